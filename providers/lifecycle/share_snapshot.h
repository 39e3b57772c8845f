// What the providers show at one moment: every share as VLX_SambaFileShare
// and as VLX_SambaExportedFileShareSetting, and the one
// VLX_SambaFileExportService, each as getInstance returns it.
//
// A share's instances are a function of its name and its effective values
// as the share layer hands them (one line per parameter Samba has a value
// for, whatever parameters the model holds): a reading keeps those alone,
// and each reading compares them, share by share, with the reading before.
// Instances are built only for the shares that differ, by the providers' own
// builder and narrowed as the providers send them (PropertyListResult), so
// whatever changes in how those read smb.conf is compared as the clients see
// it.
#pragma once

#include <memory>
#include <string>
#include <string_view>
#include <unordered_map>
#include <vector>

#include "providers/lifecycle/instance_record.h"

namespace lifecycle {

inline constexpr const char* kShareClass = "VLX_SambaFileShare";
inline constexpr const char* kSettingClass = "VLX_SambaExportedFileShareSetting";
inline constexpr const char* kServiceClass = "VLX_SambaFileExportService";

// One share as one reading found it.
struct ShareReading {
  std::string name;
  std::vector<std::string> values;  // its parameter lines, as the share layer hands them
};

struct ShareSnapshot {
  // In file order. A share unchanged since the reading before shares its
  // reading with that one.
  std::vector<std::shared_ptr<const ShareReading>> shares;
  // The global section's parameter lines, read right after the shares: what
  // the service shows of smb.conf at the same moment.
  std::vector<std::string> global;

  // The index of the share named exactly `name`, or shares.size(). Looks at
  // `hint` first: a share mostly keeps its place from one reading to the next.
  size_t Find(std::string_view name, size_t hint) const;

 private:
  // The index of every name (views of the names in `shares`), made by the
  // first lookup that the hint does not answer.
  mutable std::unordered_map<std::string_view, size_t> byName_;
};

// Reads smb.conf now. A share with the name and the values of a share in
// `before` shares that share's reading. Throws the CmpiStatus of a reading
// that fails.
ShareSnapshot ReadShares(const ShareSnapshot& before);

class Recorder;

// Builds the instances of shares in one namespace.
class ShareInstanceBuilder {
 public:
  explicit ShareInstanceBuilder(std::string nameSpace);
  ~ShareInstanceBuilder();
  ShareInstanceBuilder(const ShareInstanceBuilder&) = delete;
  ShareInstanceBuilder& operator=(const ShareInstanceBuilder&) = delete;

  // The share's VLX_SambaFileShare instance as the enumeration of the class
  // builds and sends it (its setting instance is the same under the
  // setting's class name: both come from the same builder). Throws the
  // CmpiStatus of a build that fails.
  InstanceRecord Build(const ShareReading& share);

 private:
  std::string nameSpace_;
  std::vector<InstanceRecord> built_;  // each built instance passes through here
  std::unique_ptr<Recorder> recorder_;  // made with the first build
};

// The service instance in `nameSpace` from the global section's lines of
// `shares` and the host read now; empty when it cannot be built.
std::vector<InstanceRecord> ReadService(const std::string& nameSpace, const ShareSnapshot& shares);

}  // namespace lifecycle
