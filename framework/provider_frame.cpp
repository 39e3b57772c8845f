// The non-template parts of the provider frame.
#include "framework/provider_frame.h"

#include <syslog.h>

#include <map>
#include <string>

#include "conf/trevix_log.h"

namespace provider_frame {
namespace {

// The system log is process-wide: the last provider of this library to go
// closes it, so that the ones still loaded keep the identity.
std::mutex logMutex;
int providersWithLog = 0;

// A message string that needs no broker, for callers that handed none. It
// lives as long as the library; releasing or cloning it changes nothing.
struct FrameString {
  CMPIString string;
  std::string text;
};

CMPIStatus ReleaseNothing(CMPIString*) { return CMPIStatus{CMPI_RC_OK, nullptr}; }

CMPIString* CloneAsItself(const CMPIString* string, CMPIStatus* rc) {
  if (rc != nullptr) *rc = CMPIStatus{CMPI_RC_OK, nullptr};
  return const_cast<CMPIString*>(string);
}

const char* TextOf(const CMPIString* string, CMPIStatus* rc) {
  if (rc != nullptr) *rc = CMPIStatus{CMPI_RC_OK, nullptr};
  return static_cast<const char*>(string->hdl);
}

const CMPIStringFT frameStringFT = {kFrameVersion, ReleaseNothing, CloneAsItself, TextOf};

// One string per text, made once.
CMPIString* FrameMessage(const std::string& text) {
  static std::mutex mutex;
  static std::map<std::string, FrameString> made;
  std::lock_guard<std::mutex> lock(mutex);
  auto [entry, added] = made.try_emplace(text);
  if (added) {
    entry->second.text = text;
    entry->second.string = CMPIString{const_cast<char*>(entry->second.text.c_str()), &frameStringFT};
  }
  return &entry->second.string;
}

}  // namespace

void OpenProviderLog() {
  std::lock_guard<std::mutex> lock(logMutex);
  ++providersWithLog;
  trevix_log::OpenWithDefaultMask();
}

void CloseProviderLog() {
  std::lock_guard<std::mutex> lock(logMutex);
  if (providersWithLog > 0 && --providersWithLog == 0) trevix_log::Close();
}

bool IsUsableBroker(const CMPIBroker* broker) {
  return broker != nullptr && broker->bft != nullptr && broker->eft != nullptr;
}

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
  try {
    const std::string message =
        std::string("Cannot create provider ") + providerName + ": " + reason;
    if (!IsUsableBroker(broker)) {
      rc->msg = FrameMessage(message);
    } else if (broker->eft->newString != nullptr) {
      rc->msg = broker->eft->newString(broker, message.c_str(), nullptr);
    }
  } catch (...) {
    // Out of memory even for the message: the code alone has to do.
  }
}

}  // namespace provider_frame
