#include "providers/lifecycle/share_snapshot.h"

#include <exception>

#include "conf/trevix_log.h"
#include "framework/share_results.h"
#include "providers/service/service_instance.h"

namespace lifecycle {
namespace {

// A CMPIResult that records every instance returned into it, for running
// the providers' enumeration helpers outside a request.
struct RecordingResult {
  CMPIResult result;
  std::vector<InstanceRecord>* records;
  const char* className;
};

CMPIStatus Ok() { return CMPIStatus{CMPI_RC_OK, nullptr}; }
CMPIStatus Refused() { return CMPIStatus{CMPI_RC_ERR_NOT_SUPPORTED, nullptr}; }

RecordingResult* RecorderOf(const CMPIResult* result) {
  return static_cast<RecordingResult*>(result->hdl);
}

CMPIStatus Release(CMPIResult*) { return Ok(); }
CMPIResult* Clone(const CMPIResult*, CMPIStatus* rc) {
  if (rc != nullptr) *rc = Refused();
  return nullptr;
}
CMPIStatus ReturnData(const CMPIResult*, const CMPIValue*, CMPIType) { return Refused(); }
CMPIStatus ReturnObjectPath(const CMPIResult*, const CMPIObjectPath*) { return Refused(); }
CMPIStatus ReturnDone(const CMPIResult*) { return Ok(); }
CMPIStatus ReturnError(const CMPIResult*, const CMPIError*) { return Refused(); }

CMPIStatus ReturnInstance(const CMPIResult* result, const CMPIInstance* instance) {
  RecordingResult* recorder = RecorderOf(result);
  try {
    recorder->records->push_back(
        RecordInstance(CmpiInstance(instance), recorder->className, {"InstanceID"}));
  } catch (const CmpiStatus& status) {
    return CMPIStatus{status.rc(), nullptr};
  } catch (const std::exception&) {
    return CMPIStatus{CMPI_RC_ERR_FAILED, nullptr};
  }
  return Ok();
}

const CMPIResultFT kRecordingResultFT = {200,          Release,          Clone,      ReturnData,
                                         ReturnInstance, ReturnObjectPath, ReturnDone, ReturnError};

void RecordShares(const char* className, const std::string& nameSpace,
                  std::vector<InstanceRecord>& records) {
  RecordingResult recorder{CMPIResult{nullptr, &kRecordingResultFT}, &records, className};
  recorder.result.hdl = &recorder;
  CmpiResult result(&recorder.result);
  utilEnumInstancesResponse(result, CmpiObjectPath(nameSpace.c_str(), className));
}

}  // namespace

Snapshot TakeSnapshot(const std::string& nameSpace) {
  Snapshot snapshot;
  RecordShares(kShareClass, nameSpace, snapshot.shares);
  RecordShares(kSettingClass, nameSpace, snapshot.shares);
  try {
    CmpiInstance service =
        quendor::MakeSambaServiceInstance(quendor::MakeSambaServicePath(nameSpace.c_str()));
    snapshot.service.push_back(RecordInstance(
        service, kServiceClass, {"SystemCreationClassName", "SystemName", "CreationClassName", "Name"}));
  } catch (const CmpiStatus& status) {
    trevix_log::Error("Cannot read the Samba service for its indications: %s",
                      status.msg() != nullptr ? status.msg() : "no message");
  }
  return snapshot;
}

}  // namespace lifecycle
