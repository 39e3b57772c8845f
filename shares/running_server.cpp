/*
 * Brings a share change already written to the running smbd. It skips everything when smbd's pid
 * file names no live process, otherwise asks all processes to reload their configuration, and only
 * after a reload that succeeded closes the share's connections when the change asks for it. StepOf
 * turns each smbcontrol answer into a ServerStep and logs a missing tool at trace level and a
 * failure at error level.
 */
#include "shares/running_server.h"

#include "conf/trevix_log.h"
#include "server/close_share.h"
#include "server/reload_configuration.h"
#include "server/smbd_running.h"

namespace {

using samba_server::DoorAnswer;

// The step of one door: applied, skipped because the tool is missing, or failed.
ServerStep StepOf(const DoorAnswer& answer, const char* what, const std::string& shareName) {
  switch (answer.kind) {
    case DoorAnswer::Kind::kDone:
      return ServerStep::kApplied;
    case DoorAnswer::Kind::kToolMissing:
      trevix_log::Trace("smbcontrol is not installed: share %s changed in the configuration only",
                        shareName.c_str());
      return ServerStep::kSkipped;
    case DoorAnswer::Kind::kFailed:
      // A failure leaves the switch and reaches the error log below.
      break;
  }
  trevix_log::Error("The running Samba server did not apply the change of share %s: %s failed (%s)",
                    shareName.c_str(), what, answer.detail.c_str());
  return ServerStep::kFailed;
}

}  // namespace

ServerStep ApplyToRunningServer(const FinishedShareChange& change) {
  if (!samba_server::SmbdRuns()) {
    trevix_log::Trace("smbd does not run: share %s changed in the configuration only",
                      change.shareName.c_str());
    return ServerStep::kSkipped;
  }
  const ServerStep reloaded =
      StepOf(samba_server::ReloadConfiguration(), "smbcontrol all reload-config", change.shareName);
  // A skipped or failed reload is returned as it is, and close-share is never tried after it.
  if (reloaded != ServerStep::kApplied || !change.closeConnections) return reloaded;
  return StepOf(samba_server::CloseShareConnections(change.shareName), "smbcontrol smbd close-share",
                change.shareName);
}
