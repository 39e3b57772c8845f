#include "providers/assoc/class_lineage.h"

#include <initializer_list>

#include "conf/conf_text.h"

namespace vantrel {
namespace {

struct Lineage {
  const char* ourClass;
  std::initializer_list<const char*> superclasses;  // nearest first
};

// Must agree with the class declarations that the object manager loads.
const Lineage kLineages[] = {
    {"VLX_SambaFileShare",
     {"CIM_FileShare", "CIM_Share", "CIM_EnabledLogicalElement", "CIM_LogicalElement",
      "CIM_ManagedSystemElement", "CIM_ManagedElement"}},
    {"VLX_SambaExportedFileShareSetting", {"CIM_SettingData", "CIM_ManagedElement"}},
    {"VLX_SambaFileExportService",
     {"CIM_Service", "CIM_EnabledLogicalElement", "CIM_LogicalElement",
      "CIM_ManagedSystemElement", "CIM_ManagedElement"}},
    {"VLX_SambaElementSettingDataAssn", {"CIM_ElementSettingData"}},
    {"VLX_SambaServiceAffectsElementAssn", {"CIM_ServiceAffectsElement"}},
    {"VLX_SambaSession",
     {"CIM_NetworkPipe", "CIM_EnabledLogicalElement", "CIM_LogicalElement",
      "CIM_ManagedSystemElement", "CIM_ManagedElement"}},
    {"VLX_SambaShareConnection",
     {"CIM_NetworkPipe", "CIM_EnabledLogicalElement", "CIM_LogicalElement",
      "CIM_ManagedSystemElement", "CIM_ManagedElement"}},
    {"VLX_SambaOpenFile", {"CIM_LogicalElement", "CIM_ManagedSystemElement", "CIM_ManagedElement"}},
    {"VLX_SambaShareConnectionAssn", {"CIM_Dependency"}},
    {"VLX_SambaSessionConnectionAssn",
     {"CIM_NetworkPipeComposition", "CIM_Component", "CIM_AbstractComponent"}},
    {"VLX_SambaSessionOpenFileAssn", {"CIM_Dependency"}},
};

bool IsUnset(const char* filter) { return filter == nullptr || *filter == '\0'; }

}  // namespace

bool SameCimName(const std::string& a, const std::string& b) {
  return EqualsIgnoringAsciiCase(a, b);
}

bool IsClassOrSuperclass(const char* named, const char* ourClass) {
  if (named == nullptr) return false;
  for (const Lineage& lineage : kLineages) {
    if (!SameCimName(lineage.ourClass, ourClass)) continue;
    if (SameCimName(named, lineage.ourClass)) return true;
    for (const char* superclass : lineage.superclasses) {
      if (SameCimName(named, superclass)) return true;
    }
  }
  return false;
}

bool ClassFilterAccepts(const char* filter, const char* ourClass) {
  return IsUnset(filter) || IsClassOrSuperclass(filter, ourClass);
}

bool RoleFilterAccepts(const char* filter, const char* role) {
  return IsUnset(filter) || SameCimName(filter, role);
}

}  // namespace vantrel
