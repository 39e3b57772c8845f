// The non-template parts of the provider frame.
#include "framework/provider_frame.h"

#include <syslog.h>

#include <string>

#include "conf/trevix_log.h"

namespace provider_frame {

void OpenProviderLog() { trevix_log::OpenWithDefaultMask(); }

void CloseProviderLog() { trevix_log::Close(); }

void RefuseOperation(const char* statusMessage) {
  throw CmpiStatus(CMPI_RC_ERR_FAILED, statusMessage);
}

void RefuseOperation(int logPriority, const char* logLine, const char* statusMessage) {
  syslog(logPriority, "%s", logLine);
  RefuseOperation(statusMessage);
}

void ReportCreationFailure(const CMPIBroker* broker, CMPIStatus* rc, const char* providerName,
                           const char* reason) noexcept {
  if (rc == nullptr) return;
  rc->rc = CMPI_RC_ERR_FAILED;
  rc->msg = nullptr;
  if (broker == nullptr || broker->eft == nullptr || broker->eft->newString == nullptr) return;
  try {
    const std::string message =
        std::string("Cannot create provider ") + providerName + ": " + reason;
    rc->msg = broker->eft->newString(broker, message.c_str(), nullptr);
  } catch (...) {
    // Out of memory even for the message: the code alone has to do.
  }
}

}  // namespace provider_frame
