// The one instance of VLX_SambaFileExportService: its keys and the
// properties read from the global section of smb.conf and from the host.
#pragma once

#include <string>
#include <vector>

#include "framework/cmpi_classes.h"

// ShareInfoCallback for the global section. userData is the CmpiInstance
// being built; sets IsDomain, WorkgroupName, NetBiosName and LDAPSuffix from
// the section's property lines. Returns 0.
int GlobalParameterDisplayHandler(const char* shareName, std::vector<std::string> properties,
                                  void* userData);

namespace quendor {

inline constexpr const char* kServiceClassName = "VLX_SambaFileExportService";
inline constexpr const char* kSystemClassName = "VLX_UnitaryComputerSystem";
inline constexpr const char* kServiceName = "sambaservice";

// The object path of the service instance in nameSpace, with its four keys.
CmpiObjectPath MakeSambaServicePath(const char* nameSpace);

// True when `path` names the service instance: its four keys hold the values
// of MakeSambaServicePath as strings (the class names without regard to
// letter case). The class and namespace of `path` are not looked at.
bool IsSambaServicePath(const CmpiObjectPath& path);

// Builds the service instance on path, reading smb.conf and the host afresh.
CmpiInstance MakeSambaServiceInstance(CmpiObjectPath path);
// The same from the global section's parameter lines as CLIGetSambaShareInfo
// hands them for "global", read by the caller; the host is read afresh.
CmpiInstance MakeSambaServiceInstance(CmpiObjectPath path, std::vector<std::string> globalLines);

}  // namespace quendor
