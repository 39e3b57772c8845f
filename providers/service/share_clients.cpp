#include "providers/service/share_clients.h"

#include <string>

#include "conf/conf_text.h"
#include "conf/trevix_log.h"
#include "framework/share_identity.h"
#include "server/close_share.h"
#include "server/samba_status.h"
#include "shares/share_access.h"

namespace quendor {
namespace {

constexpr const char* kIdentityPrefix = "Samba:";

// The share the "TheShare" parameter names; throws when it names none.
std::string ShareOfParameter(const CmpiArgs& in) {
  const CmpiData share = in.getArg("TheShare");
  if (share.isNotFound() || share.isNullValue()) {
    throw CmpiStatus(CMPI_RC_ERR_FAILED, "Parameter TheShare is missing");
  }
  if (share.type() != CMPI_ref) {
    throw CmpiStatus(CMPI_RC_ERR_FAILED, "Parameter TheShare must be a reference");
  }
  const CmpiObjectPath sharePath = share;
  const CmpiData key = sharePath.getKey("InstanceID");
  if (key.isNotFound() || key.isNullValue() || key.type() != CMPI_string) {
    throw CmpiStatus(CMPI_RC_ERR_FAILED, "Parameter TheShare has no InstanceID key");
  }
  const std::string instanceID = key.operator const char*();
  const std::string shareName = RemoveSambaInstanceIDPrefix(instanceID);
  if (instanceID.rfind(kIdentityPrefix, 0) != 0 ||
      CLIIsValidSambaShare(shareName.c_str()) != 0) {
    trevix_log::Error("Samba share %s does not exist", shareName.c_str());
    throw CmpiStatus(CMPI_RC_ERR_NOT_FOUND, "Samba share does not exist ");
  }
  return shareName;
}

}  // namespace

int DisconnectShareClients(const CmpiArgs& in) {
  trevix_log::Trace("%s", "Coming to VLX_SambaFileExportService::DisconnectShareClients");
  const std::string shareName = ShareOfParameter(in);

  const samba_server::StatusReading reading = samba_server::ReadSambaStatus();
  if (reading.outcome == samba_server::StatusReading::Outcome::kFailed) {
    throw CmpiStatus(CMPI_RC_ERR_FAILED, reading.problem.c_str());
  }
  bool connected = false;
  for (const samba_server::TreeConnect& treeConnect : reading.status.treeConnects) {
    connected |= EqualsIgnoringAsciiCase(treeConnect.shareName, shareName);
  }
  if (!connected) {
    trevix_log::Trace("Nobody is connected to %s", shareName.c_str());
    return 0;
  }
  const samba_server::DoorAnswer closed = samba_server::CloseShareConnections(shareName);
  if (!closed.Done()) {
    const std::string problem =
        closed.kind == samba_server::DoorAnswer::Kind::kToolMissing
            ? std::string("smbcontrol is missing")
            : "smbcontrol smbd close-share " + shareName + " failed (" + closed.detail + ")";
    trevix_log::Error("%s", problem.c_str());
    throw CmpiStatus(CMPI_RC_ERR_FAILED, problem.c_str());
  }
  return 0;
}

}  // namespace quendor
