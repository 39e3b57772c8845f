// The associations between connected objects and shares, built from one
// reading of the server's status and, where a share takes part, the share
// names of smb.conf. Shared by the operations of the association provider.
//
// Three association classes each tie a first end to a second:
//  - VLX_SambaShareConnectionAssn: Antecedent a share (VLX_SambaFileShare),
//    Dependent one of its connections (VLX_SambaShareConnection);
//  - VLX_SambaSessionConnectionAssn: GroupComponent a session
//    (VLX_SambaSession), PartComponent one of its connections;
//  - VLX_SambaSessionOpenFileAssn: Antecedent a session, Dependent a file it
//    holds open (VLX_SambaOpenFile).
// A connection's share is the share of smb.conf whose name is the one Samba
// serves, letter case aside; a connection to a share that smb.conf no longer
// lists (or to a user's home directory, which Samba serves under the user's
// name) has no share end.
#pragma once

#include <optional>
#include <string>
#include <vector>

#include "framework/cmpi_classes.h"
#include "providers/session/connected_objects.h"

namespace sambasession {

inline constexpr const char* kShareConnectionAssnClass = "VLX_SambaShareConnectionAssn";
inline constexpr const char* kSessionConnectionAssnClass = "VLX_SambaSessionConnectionAssn";
inline constexpr const char* kSessionOpenFileAssnClass = "VLX_SambaSessionOpenFileAssn";

// One object at an end of an association.
struct End {
  enum class Kind { kNone, kShare, kSession, kShareConnection, kOpenFile };
  Kind kind = Kind::kNone;
  std::string id;  // the share name as smb.conf lists it, or the InstanceID

  bool operator==(const End& o) const { return kind == o.kind && id == o.id; }
};

struct AssociationClass {
  const char* name;
  const char* firstRole;
  const char* secondRole;
};

// One association instance.
struct Link {
  const AssociationClass* type;
  End first;
  End second;

  // The role `end` plays; nullptr when it takes no part.
  const char* RoleOf(const End& end) const;
  // The end opposite `end` (which takes part) and its role.
  const End& Opposite(const End& end) const;
  const char* RoleOfOpposite(const End& end) const;
};

// What the association operations read: the status, and the share names
// once a share takes part.
class LinkSource {
 public:
  explicit LinkSource(samba_server::SambaStatus status);

  const ConnectedObjects& objects() const { return objects_; }

  // The object `path` names: a share that smb.conf lists (its InstanceID
  // "Samba:" and the exact name), or a connected object of this reading.
  // Kind::kNone for anything else.
  End Identify(const CmpiObjectPath& path);

  // The associations of every class that is `requestedClass` or lies below it.
  std::vector<Link> LinksOfClass(const char* requestedClass);
  // The associations `source` takes part in that pass the association class
  // filter and the filter on the role `source` plays.
  std::vector<Link> LinksOf(const End& source, const char* assocClass, const char* role);

  // The association `path` names: a class that is the path's class or lies
  // below it, whose two reference keys name the ends of one existing link.
  std::optional<Link> LinkAt(const CmpiObjectPath& path);

  CmpiObjectPath PathOf(const End& end, const std::string& nameSpace) const;
  // The end's instance; nullopt for a share that smb.conf no longer lists.
  std::optional<CmpiInstance> InstanceOf(const End& end, const std::string& nameSpace) const;

 private:
  const std::vector<std::string>& ShareNames();
  // The listed share Samba serves as `served`, letter case aside.
  std::optional<std::string> ListedShare(const std::string& served);
  std::vector<Link> LinksOfType(const AssociationClass& type);

  ConnectedObjects objects_;
  std::optional<std::vector<std::string>> shareNames_;
};

const char* ClassOf(End::Kind kind);

// The path of an association: both ends as reference keys.
CmpiObjectPath LinkPath(const LinkSource& source, const Link& link, const std::string& nameSpace);
// The instance of an association: its path, and both references as properties.
CmpiInstance LinkInstance(const LinkSource& source, const Link& link, const std::string& nameSpace);

}  // namespace sambasession
