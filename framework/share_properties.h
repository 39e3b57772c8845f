// The properties of a share's instance that each show one share parameter,
// in the order an instance sets them: one table for what VLX_SambaFileShare
// and VLX_SambaExportedFileShareSetting show and for what the goal of
// CreateExportedShare and ModifyExportedShare sets ("<property>=", all but
// PathName, which the methods take as SharedElementPath).
#pragma once

#include <cstddef>

#include "conf/samba_parameters.h"

struct ShareProperty {
  const char* name;
  SambaParameter parameter;
};

// The CIM type of each follows the parameter's: String a string, Boolean a
// boolean, List a string array, Integer a uint32.
inline constexpr ShareProperty kShareProperties[] = {
    {"PathName", SambaParameter::Path},
    {"Comment", SambaParameter::Comment},
    {"ReadOnly", SambaParameter::ReadOnly},
    {"InheritACLs", SambaParameter::InheritAcls},
    {"ValidUsers", SambaParameter::ValidUsers},
    {"InvalidUsers", SambaParameter::InvalidUsers},
    {"ReadList", SambaParameter::ReadList},
    {"WriteList", SambaParameter::WriteList},
    {"AdminUsers", SambaParameter::AdminUsers},
    {"GuestOK", SambaParameter::GuestOk},
    {"GuestOnly", SambaParameter::GuestOnly},
    {"Browseable", SambaParameter::Browseable},
    {"HostsAllow", SambaParameter::HostsAllow},
    {"HostsDeny", SambaParameter::HostsDeny},
    {"MaxConnections", SambaParameter::MaxConnections},
};
static_assert(sizeof kShareProperties / sizeof kShareProperties[0] == kShareParameterCount,
              "one property per share parameter");

constexpr bool InParameterOrder() {
  for (size_t i = 0; i < kShareParameterCount; ++i) {
    if (static_cast<size_t>(kShareProperties[i].parameter) != i) return false;
  }
  return true;
}
static_assert(InParameterOrder(), "the rows follow SambaParameter");

// The property that shows the share parameter `parameter`.
inline const char* PropertyOf(SambaParameter parameter) {
  return kShareProperties[static_cast<size_t>(parameter)].name;
}
