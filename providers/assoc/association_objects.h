// The objects the association provider ties together and the associations
// between them, built from the current share names. Shared by the provider's
// operations; nothing here is exported.
//
// Two association classes each tie every share, in their first role, to one
// other object:
//  - VLX_SambaElementSettingDataAssn: ManagedElement, the share;
//    SettingData, the share's own setting;
//  - VLX_SambaServiceAffectsElementAssn: AffectedElement, the share;
//    AffectingElement, the one service instance.
#pragma once

#include <optional>
#include <string>
#include <tuple>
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

// One object that takes part in associations.
struct EndPoint {
  enum class Kind { kNone, kShare, kSetting, kService };
  Kind kind = Kind::kNone;
  std::string shareName;  // of a share or a setting

  bool operator==(const EndPoint& o) const {
    return kind == o.kind && shareName == o.shareName;
  }
  bool operator<(const EndPoint& o) const {
    return std::tie(kind, shareName) < std::tie(o.kind, o.shareName);
  }
};

// The object that `path` names among the listed `shares` and the service.
// Kind::kNone for a path of another class, a share or setting that is not
// listed, a service path with other keys, or a key missing or mistyped. Class
// names compare without regard to letter case; a share name is read from
// InstanceID as the share providers read it (its first six characters
// dropped) and must be listed exactly.
EndPoint IdentifyEndPoint(const CmpiObjectPath& path, const std::vector<std::string>& shares);

// The class of an end point of that kind (nullptr for kNone).
const char* ClassOf(EndPoint::Kind kind);

// The object path of an end point in `nameSpace`.
CmpiObjectPath PathOf(const EndPoint& end, const std::string& nameSpace);

// An association class: the roles of its two ends, and what the second end is.
struct AssociationClass {
  const char* name;
  const std::string& shareRole;
  const std::string& otherRole;
  EndPoint::Kind otherKind;  // kSetting: the share's own setting; kService: the service
};

// One association instance: a class and the share it ties.
struct Association {
  const AssociationClass* type;
  std::string shareName;

  EndPoint ShareEnd() const { return {EndPoint::Kind::kShare, shareName}; }
  EndPoint OtherEnd() const;
  // The role that `end` plays in this association; nullptr when it takes no part.
  const char* RoleOf(const EndPoint& end) const;
  // The other end than `end` (which takes part), and the role it plays.
  EndPoint Opposite(const EndPoint& end) const;
  const char* RoleOfOpposite(const EndPoint& end) const;
};

// The associations of every class that is `requestedClass` or lies below it,
// class by class, one per listed share in file order.
std::vector<Association> AssociationsOfClass(const char* requestedClass,
                                             const std::vector<std::string>& shares);

// The associations in which `source` takes part: a share's own two, a
// setting's VLX_SambaElementSettingDataAssn, the service's
// VLX_SambaServiceAffectsElementAssn with every listed share.
std::vector<Association> AssociationsOf(const EndPoint& source,
                                        const std::vector<std::string>& shares);

// Those of AssociationsOf(source) that pass a request's filters: the
// association class (naming it or a superclass) and the role that `source`
// plays. Unset filters let everything through.
std::vector<Association> FilteredAssociationsOf(const EndPoint& source,
                                                const std::vector<std::string>& shares,
                                                const char* assocClass, const char* role);

// The association that `path` names: a class that is `path`'s class or lies
// below it, whose two reference keys name the ends of one existing
// association. nullopt when there is none.
std::optional<Association> AssociationAt(const CmpiObjectPath& path,
                                         const std::vector<std::string>& shares);

// The path of an association in `nameSpace`: the share's key first.
CmpiObjectPath AssociationPath(const Association& association, const std::string& nameSpace);

// The instance of an association: its path, and both references as
// properties as well as keys.
CmpiInstance AssociationInstance(const Association& association, const std::string& nameSpace);

}  // namespace vantrel
