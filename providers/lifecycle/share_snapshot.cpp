#include "providers/lifecycle/share_snapshot.h"

#include <exception>
#include <utility>

#include "conf/trevix_log.h"
#include "framework/property_list.h"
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
  std::vector<std::string> keyNames;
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
        RecordInstance(CmpiInstance(instance), recorder->className, recorder->keyNames));
  } catch (const CmpiStatus& status) {
    return CMPIStatus{status.rc(), nullptr};
  } catch (const std::exception&) {
    return CMPIStatus{CMPI_RC_ERR_FAILED, nullptr};
  }
  return Ok();
}

const CMPIResultFT kRecordingResultFT = {200,          Release,          Clone,      ReturnData,
                                         ReturnInstance, ReturnObjectPath, ReturnDone, ReturnError};

// A result that records into `records`; every instance goes through the
// narrowing of sent instances first, as the providers' own operations do.
class Recorder {
 public:
  Recorder(const char* className, std::vector<std::string> keyNames, std::vector<InstanceRecord>& records)
      : recording_{CMPIResult{nullptr, &kRecordingResultFT}, &records, className, std::move(keyNames)},
        result_(&recording_.result),
        sent_(result_, nullptr) {
    recording_.result.hdl = &recording_;
  }
  Recorder(const Recorder&) = delete;
  Recorder& operator=(const Recorder&) = delete;

  CmpiResult& stream() { return sent_.stream(); }

 private:
  RecordingResult recording_;
  CmpiResult result_;
  PropertyListResult sent_;
};

void RecordShares(const char* className, const std::string& nameSpace,
                  std::vector<InstanceRecord>& records) {
  Recorder recorder(className, {"InstanceID"}, records);
  utilEnumInstancesResponse(recorder.stream(), CmpiObjectPath(nameSpace.c_str(), className));
}

}  // namespace

Snapshot TakeSnapshot(const std::string& nameSpace) {
  Snapshot snapshot;
  // A share's setting instance is its share instance under the other class
  // name (both come from the same builder), so smb.conf is read once and
  // each share record is copied for the setting class.
  RecordShares(kShareClass, nameSpace, snapshot.shares);
  const size_t shareCount = snapshot.shares.size();
  snapshot.shares.reserve(2 * shareCount);
  for (size_t i = 0; i < shareCount; ++i) {
    InstanceRecord setting = snapshot.shares[i];
    setting.className = kSettingClass;
    snapshot.shares.push_back(std::move(setting));
  }
  try {
    Recorder recorder(kServiceClass, {"SystemCreationClassName", "SystemName", "CreationClassName", "Name"},
                      snapshot.service);
    recorder.stream().returnData(
        quendor::MakeSambaServiceInstance(quendor::MakeSambaServicePath(nameSpace.c_str())));
  } catch (const CmpiStatus& status) {
    trevix_log::Error("Cannot read the Samba service for its indications: %s",
                      status.msg() != nullptr ? status.msg() : "no message");
  }
  return snapshot;
}

}  // namespace lifecycle
