// Where the Samba classes stand in the DMTF model, and the request filters
// that name classes and roles.
//
// CIM names compare without regard to letter case. A filter that is null or
// empty is unset and lets everything through.
#pragma once

#include <string>

namespace vantrel {

// True when `named` is `ourClass` itself or one of its superclasses (as the
// schema declares them, from CIM_ManagedElement down). `ourClass` is one of
// the VLX_ classes.
bool IsClassOrSuperclass(const char* named, const char* ourClass);

// A class filter (association class or result class) lets `ourClass` through:
// unset, or naming it or one of its superclasses.
bool ClassFilterAccepts(const char* filter, const char* ourClass);

// A role filter lets `role` through: unset, or the same name.
bool RoleFilterAccepts(const char* filter, const char* role);

// The same CIM name (class or property), letter case aside.
bool SameCimName(const std::string& a, const std::string& b);

}  // namespace vantrel
