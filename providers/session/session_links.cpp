/*
 * Builds association links from one ConnectedObjects reading and, only when a share end is needed,
 * the share names from VLX_SambaFileShare::getShares. Three static AssociationClass records hold
 * each class's name and its two role names. Their addresses identify the type, and FirstKindOf and
 * SecondKindOf derive the end kinds from that address. LinksOfType lists the links of one class
 * from the status lists; LinksOfClass, LinksOf and LinkAt choose classes by name or by an end's
 * kind and filter what it yields. Identify turns a path into an End only for an object that exists
 * now, and PathOf, InstanceOf, LinkPath and LinkInstance turn ends and links back into CIM paths
 * and instances.
 */
#include "providers/session/session_links.h"

#include "framework/path_text.h"
#include "framework/share_identity.h"
#include "providers/assoc/class_lineage.h"
#include "providers/share/file_share_provider.h"

using samba_server::FileOpen;
using samba_server::Session;
using samba_server::TreeConnect;

namespace sambasession {
namespace {

// The first role names the first end of each Link, and the second role names the second end.
const AssociationClass kShareConnectionAssn{kShareConnectionAssnClass, "Antecedent", "Dependent"};
const AssociationClass kSessionConnectionAssn{kSessionConnectionAssnClass, "GroupComponent",
                                              "PartComponent"};
const AssociationClass kSessionOpenFileAssn{kSessionOpenFileAssnClass, "Antecedent", "Dependent"};
// The order of this array sets the order in which LinksOfClass and LinksOf return links.
const AssociationClass* const kAssociationClasses[] = {
    &kShareConnectionAssn, &kSessionConnectionAssn, &kSessionOpenFileAssn};

// The classes at both ends of each association class.
End::Kind FirstKindOf(const AssociationClass* type) {
  // This holds because only these three records exist: the share-connection class has a share
  // first, and both session classes have a session first.
  return type == &kShareConnectionAssn ? End::Kind::kShare : End::Kind::kSession;
}
End::Kind SecondKindOf(const AssociationClass* type) {
  // Only the open-file class has an open file second; both connection classes have a share
  // connection second.
  return type == &kSessionOpenFileAssn ? End::Kind::kOpenFile : End::Kind::kShareConnection;
}

// Each name is compared with SameCimName against each kind's own class; no superclass lookup is
// done here, so a name that matches none gives kNone.
End::Kind KindOfClass(const std::string& className) {
  for (End::Kind kind : {End::Kind::kShare, End::Kind::kSession, End::Kind::kShareConnection,
                         End::Kind::kOpenFile}) {
    if (vantrel::SameCimName(className, ClassOf(kind))) return kind;
  }
  return End::Kind::kNone;
}

}  // namespace

// LinksOf relies on the nullptr result to drop links in which the source takes no part.
const char* Link::RoleOf(const End& end) const {
  if (end == first) return type->firstRole;
  if (end == second) return type->secondRole;
  return nullptr;
}

// Any end not equal to first yields first, so callers must pass an end that belongs to the link.
const End& Link::Opposite(const End& end) const { return end == first ? second : first; }

const char* Link::RoleOfOpposite(const End& end) const {
  return end == first ? type->secondRole : type->firstRole;
}

const char* ClassOf(End::Kind kind) {
  switch (kind) {
    case End::Kind::kShare:
      return "VLX_SambaFileShare";
    case End::Kind::kSession:
      return kSessionClass;
    case End::Kind::kShareConnection:
      return kShareConnectionClass;
    case End::Kind::kOpenFile:
      return kOpenFileClass;
    case End::Kind::kNone:
      break;
  }
  return nullptr;
}

LinkSource::LinkSource(samba_server::SambaStatus status) : objects_(std::move(status)) {}

// The first call fills the cache. emplace sets the optional even when getShares yields no shares,
// so an empty list is not read a second time.
const std::vector<std::string>& LinkSource::ShareNames() {
  if (!shareNames_) {
    std::vector<ShareData> shares;
    VLX_SambaFileShare::getShares(shares);
    shareNames_.emplace();
    for (ShareData& share : shares) shareNames_->push_back(std::move(share.shareName));
  }
  return *shareNames_;
}

// Returns the smb.conf spelling, so a served name that differs only in letter case still gives the
// listed name, and share ends always carry the listed name.
std::optional<std::string> LinkSource::ListedShare(const std::string& served) {
  for (const std::string& name : ShareNames()) {
    if (vantrel::SameCimName(name, served)) return name;
  }
  return std::nullopt;
}

End LinkSource::Identify(const CmpiObjectPath& path) {
  const End::Kind kind = KindOfClass(ClassNameOf(path));
  const std::optional<std::string> instanceID = StringKeyOf(path, "InstanceID");
  // A path with an unknown class or no InstanceID key identifies nothing.
  if (kind == End::Kind::kNone || !instanceID) return {};
  bool exists = false;
  std::string id = *instanceID;
  switch (kind) {
    case End::Kind::kShare: {
      // A share's id is its InstanceID with the prefix removed, and it must equal a listed name
      // exactly, with letter case counted.
      id = RemoveSambaInstanceIDPrefix(*instanceID);
      for (const std::string& name : ShareNames()) exists |= name == id;
      break;
    }
    case End::Kind::kSession:
      exists = objects_.FindSession(id) != nullptr;
      break;
    case End::Kind::kShareConnection:
      exists = objects_.FindTreeConnect(id) != nullptr;
      break;
    case End::Kind::kOpenFile:
      exists = objects_.FindOpen(id) != nullptr;
      break;
    case End::Kind::kNone:
      break;
  }
  // An object missing from this reading gives an empty End, so later lookups by kind find nothing.
  return exists ? End{kind, id} : End{};
}

std::vector<Link> LinkSource::LinksOfType(const AssociationClass& type) {
  std::vector<Link> links;
  const auto sessionEnd = [](const Session& session) {
    return End{End::Kind::kSession, SessionInstanceID(session)};
  };
  // Opens whose session is not found in the reading are skipped, so such an open has no session
  // link.
  if (&type == &kSessionOpenFileAssn) {
    for (const FileOpen& open : objects_.status().opens) {
      if (const Session* session = objects_.SessionOf(open)) {
        links.push_back({&type, sessionEnd(*session), {End::Kind::kOpenFile, OpenInstanceID(open)}});
      }
    }
    return links;
  }
  // Both connection classes walk the tree connects; only the share branch reads the share names.
  for (const TreeConnect& treeConnect : objects_.status().treeConnects) {
    const End connection{End::Kind::kShareConnection, TreeConnectInstanceID(treeConnect)};
    if (&type == &kSessionConnectionAssn) {
      if (const Session* session = objects_.SessionOf(treeConnect)) {
        links.push_back({&type, sessionEnd(*session), connection});
      }
    } else if (const std::optional<std::string> share = ListedShare(treeConnect.shareName)) {
      links.push_back({&type, {End::Kind::kShare, *share}, connection});
    }
  }
  return links;
}

std::vector<Link> LinkSource::LinksOfClass(const char* requestedClass) {
  std::vector<Link> links;
  for (const AssociationClass* type : kAssociationClasses) {
    // Classes that are not the requested class or below it are skipped, and their links are never
    // built.
    if (!vantrel::IsClassOrSuperclass(requestedClass, type->name)) continue;
    for (Link& link : LinksOfType(*type)) links.push_back(std::move(link));
  }
  return links;
}

std::vector<Link> LinkSource::LinksOf(const End& source, const char* assocClass,
                                      const char* role) {
  std::vector<Link> passed;
  // An unidentified source takes part in no association.
  if (source.kind == End::Kind::kNone) return passed;
  for (const AssociationClass* type : kAssociationClasses) {
    // Skips classes the source's kind cannot appear in; an open-file source, for example, visits
    // only VLX_SambaSessionOpenFileAssn.
    if (FirstKindOf(type) != source.kind && SecondKindOf(type) != source.kind) continue;
    if (!vantrel::ClassFilterAccepts(assocClass, type->name)) continue;
    for (Link& link : LinksOfType(*type)) {
      const char* played = link.RoleOf(source);
      if (played != nullptr && vantrel::RoleFilterAccepts(role, played)) {
        passed.push_back(std::move(link));
      }
    }
  }
  return passed;
}

std::optional<Link> LinkSource::LinkAt(const CmpiObjectPath& path) {
  const std::string requestedClass = ClassNameOf(path);
  for (const AssociationClass* type : kAssociationClasses) {
    if (!vantrel::IsClassOrSuperclass(requestedClass.c_str(), type->name)) continue;
    const std::optional<CmpiObjectPath> first = ReferenceKeyOf(path, type->firstRole);
    const std::optional<CmpiObjectPath> second = ReferenceKeyOf(path, type->secondRole);
    if (!first || !second) continue;
    const End firstEnd = Identify(*first);
    const End secondEnd = Identify(*second);
    // Rejects keys of the wrong kind for the class, such as a session named as the Antecedent of
    // VLX_SambaShareConnectionAssn.
    if (firstEnd.kind != FirstKindOf(type) || secondEnd.kind != SecondKindOf(type)) continue;
    for (Link& link : LinksOfType(*type)) {
      if (link.first == firstEnd && link.second == secondEnd) return std::move(link);
    }
  }
  return std::nullopt;
}

CmpiObjectPath LinkSource::PathOf(const End& end, const std::string& nameSpace) const {
  // Share paths come from the file-share provider; every other kind uses an InstanceID key.
  if (end.kind == End::Kind::kShare) return VLX_SambaFileShare::getObjectPath(end.id, nameSpace);
  CmpiObjectPath path(nameSpace.c_str(), ClassOf(end.kind));
  path.setKey("InstanceID", CmpiData(end.id.c_str()));
  return path;
}

std::optional<CmpiInstance> LinkSource::InstanceOf(const End& end,
                                                   const std::string& nameSpace) const {
  switch (end.kind) {
    case End::Kind::kShare:
      try {
        return MakeSambaFileShareInstance(end.id.c_str(), PathOf(end, nameSpace));
      } catch (const CmpiStatus&) {
        return std::nullopt;  // removed from smb.conf since it was listed
      }
    case End::Kind::kSession:
      // Connected objects are looked up again, so an id absent from this reading yields nullopt.
      if (const Session* session = objects_.FindSession(end.id)) {
        return SessionInstance(*session, nameSpace);
      }
      break;
    case End::Kind::kShareConnection:
      if (const TreeConnect* treeConnect = objects_.FindTreeConnect(end.id)) {
        return TreeConnectInstance(*treeConnect, nameSpace);
      }
      break;
    case End::Kind::kOpenFile:
      if (const FileOpen* open = objects_.FindOpen(end.id)) {
        return OpenInstance(objects_, *open, nameSpace);
      }
      break;
    case End::Kind::kNone:
      break;
  }
  return std::nullopt;
}

CmpiObjectPath LinkPath(const LinkSource& source, const Link& link, const std::string& nameSpace) {
  // The keys are named by the class's role names and hold the paths of the ends.
  CmpiObjectPath path(nameSpace.c_str(), link.type->name);
  path.setKey(link.type->firstRole, CmpiData(source.PathOf(link.first, nameSpace)));
  path.setKey(link.type->secondRole, CmpiData(source.PathOf(link.second, nameSpace)));
  return path;
}

CmpiInstance LinkInstance(const LinkSource& source, const Link& link, const std::string& nameSpace) {
  const CmpiObjectPath path = LinkPath(source, link, nameSpace);
  CmpiInstance instance(path);
  // The reference properties are copied from the path's own keys, so the instance and its path
  // always agree.
  for (const char* role : {link.type->firstRole, link.type->secondRole}) {
    instance.setProperty(role, path.getKey(role));
  }
  return instance;
}

}  // namespace sambasession
