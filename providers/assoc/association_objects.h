// The objects the association provider hands out, built from share names.
// Shared by the provider's operations; nothing here is exported.
#pragma once

#include <string>
#include <vector>

#include "framework/cmpi_classes.h"

namespace vantrel {

inline constexpr const char* kElementSettingDataAssnClass = "VLX_SambaElementSettingDataAssn";
inline constexpr const char* kServiceAffectsElementAssnClass = "VLX_SambaServiceAffectsElementAssn";
inline constexpr const char* kShareClass = "VLX_SambaFileShare";
inline constexpr const char* kSettingClass = "VLX_SambaExportedFileShareSetting";
inline constexpr const char* kServiceClass = "VLX_SambaFileExportService";

// The names of the current shares, in file order.
std::vector<std::string> ListShareNames();

// True when `shareName` is one of the current shares (exact, case counts).
bool IsListedShare(const std::string& shareName);

// The share name that a share or setting path names through its key
// InstanceID (the first six characters dropped, as the share providers read
// it). Empty when the key holds no text.
std::string ShareNameOfPath(const CmpiObjectPath& path);

// The characters of a CIM string, "" when it holds none.
std::string TextOf(const CmpiString& text);

// VLX_SambaElementSettingDataAssn path of a share: key ManagedElement (the
// share's path), then SettingData (the path of its setting), all in `nameSpace`.
CmpiObjectPath ElementSettingDataAssnPath(const std::string& shareName,
                                          const std::string& nameSpace);

// VLX_SambaServiceAffectsElementAssn path of a share: key AffectedElement (the
// share's path), then AffectingElement (the path of the service instance).
CmpiObjectPath ServiceAffectsElementAssnPath(const std::string& shareName,
                                             const std::string& nameSpace);

// The association instance of a share and its setting, of class `className` in
// `nameSpace`: properties ManagedElement and SettingData, the same values as
// the keys of its path.
CmpiInstance MakeElementSettingDataAssnInstance(const char* className, const char* nameSpace,
                                                const std::string& shareName);

}  // namespace vantrel
