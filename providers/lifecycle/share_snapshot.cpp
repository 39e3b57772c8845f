#include "providers/lifecycle/share_snapshot.h"

#include <exception>
#include <utility>

#include "conf/trevix_log.h"
#include "framework/property_list.h"
#include "framework/share_identity.h"
#include "providers/service/service_instance.h"
#include "shares/share_access.h"

namespace lifecycle {
namespace {

// A CMPIResult that records every instance returned into it, for running
// the providers' builders outside a request.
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

// What one reading of the shares works with (the user data of its callback).
struct Reading {
  const ShareSnapshot& before;
  ShareSnapshot after;
};

// A ShareInfoCallback whose user data is the Reading.
int ReadShare(const char* shareName, std::vector<std::string> values, void* userData) {
  Reading& reading = *static_cast<Reading*>(userData);
  const size_t same = reading.before.Find(shareName, reading.after.shares.size());
  if (same < reading.before.shares.size() && reading.before.shares[same]->values == values) {
    reading.after.shares.push_back(reading.before.shares[same]);
  } else {
    reading.after.shares.push_back(std::make_shared<const ShareReading>(ShareReading{shareName, std::move(values)}));
  }
  return 0;
}

// A ShareInfoCallback that keeps the lines in the vector of its user data.
int KeepLines(const char*, std::vector<std::string> lines, void* kept) {
  *static_cast<std::vector<std::string>*>(kept) = std::move(lines);
  return 0;
}

}  // namespace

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

size_t ShareSnapshot::Find(std::string_view name, size_t hint) const {
  if (hint < shares.size() && shares[hint]->name == name) return hint;
  if (byName_.empty()) {
    byName_.reserve(shares.size());
    for (size_t i = 0; i < shares.size(); ++i) byName_.emplace(shares[i]->name, i);
  }
  const auto found = byName_.find(name);
  return found == byName_.end() ? shares.size() : found->second;
}

ShareSnapshot ReadShares(const ShareSnapshot& before) {
  Reading reading{before, {}};
  reading.after.shares.reserve(before.shares.size());
  CLIGetSambaSharesWithInfo(ReadShare, &reading);
  CLIGetSambaShareInfo(KeepLines, "global", &reading.after.global);
  return std::move(reading.after);
}

ShareInstanceBuilder::ShareInstanceBuilder(std::string nameSpace) : nameSpace_(std::move(nameSpace)) {}

ShareInstanceBuilder::~ShareInstanceBuilder() = default;

InstanceRecord ShareInstanceBuilder::Build(const ShareReading& share) {
  if (recorder_ == nullptr) {
    recorder_ = std::make_unique<Recorder>(kShareClass, std::vector<std::string>{"InstanceID"}, built_);
  }
  CmpiInstance instance(CmpiObjectPath(nameSpace_.c_str(), kShareClass));
  FillSambaFileShareInstance(instance, share.name.c_str(), share.values);
  recorder_->stream().returnData(instance);
  if (built_.empty()) throw CmpiStatus(CMPI_RC_ERR_FAILED, "A share's instance was not built");
  InstanceRecord record = std::move(built_.back());
  built_.clear();
  return record;
}

std::vector<InstanceRecord> ReadService(const std::string& nameSpace, const ShareSnapshot& shares) {
  std::vector<InstanceRecord> service;
  try {
    Recorder recorder(kServiceClass, {"SystemCreationClassName", "SystemName", "CreationClassName", "Name"},
                      service);
    recorder.stream().returnData(
        quendor::MakeSambaServiceInstance(quendor::MakeSambaServicePath(nameSpace.c_str()), shares.global));
  } catch (const CmpiStatus& status) {
    trevix_log::Error("Cannot read the Samba service for its indications: %s",
                      status.msg() != nullptr ? status.msg() : "no message");
  }
  return service;
}

}  // namespace lifecycle
