// What the providers show at one moment: every share as VLX_SambaFileShare
// and as VLX_SambaExportedFileShareSetting, and the one
// VLX_SambaFileExportService, each as getInstance returns it. The instances
// are built by the providers' own enumeration and service functions and
// narrowed as the providers send them (PropertyListResult), so that whatever
// changes in how those read smb.conf is compared as the clients see it.
#pragma once

#include <string>
#include <vector>

#include "providers/lifecycle/instance_record.h"

namespace lifecycle {

inline constexpr const char* kShareClass = "VLX_SambaFileShare";
inline constexpr const char* kSettingClass = "VLX_SambaExportedFileShareSetting";
inline constexpr const char* kServiceClass = "VLX_SambaFileExportService";

struct Snapshot {
  // The share instances, then the setting instances, each in file order.
  std::vector<InstanceRecord> shares;
  // The service instance; absent when it could not be built.
  std::vector<InstanceRecord> service;
};

// Reads smb.conf and the host now, building the instances in `nameSpace`.
// Throws the CmpiStatus of an enumeration that fails; a service instance
// that cannot be built leaves `service` empty.
Snapshot TakeSnapshot(const std::string& nameSpace);

}  // namespace lifecycle
