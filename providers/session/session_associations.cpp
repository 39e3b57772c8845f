/*
 * Serves the three Samba association classes through CMPI instance and association operations.
 * Each call checks the access gate, builds a fresh LinkSource from the server's status, streams
 * paths or instances, and ends with returnDone. Calls that return instances send them through a
 * PropertyListResult, which applies the requested property list, while calls that return names
 * write straight to the result. AssociatedWith is the step that associators and associatorNames
 * share: it identifies the source, gathers its links, and keeps only the far ends that pass the
 * result filters.
 */
#include "providers/session/session_associations.h"

#include <optional>
#include <string>
#include <vector>

#include "conf/trevix_log.h"
#include "framework/access_gate.h"
#include "framework/path_text.h"
#include "framework/property_list.h"
#include "framework/provider_frame.h"
#include "providers/assoc/class_lineage.h"
#include "providers/session/session_links.h"

using sambasession::End;
using sambasession::Link;
using sambasession::LinkSource;

namespace {

// Each operation calls this once, so the share names a LinkSource caches last for that one request
// only.
LinkSource ReadLinks() { return LinkSource(sambasession::ReadStatusOrThrow()); }

// The objects at the other end of the source's associations that pass all
// four filters.
std::vector<End> AssociatedWith(LinkSource& links, const CmpiObjectPath& source,
                                const char* assocClass, const char* resultClass,
                                const char* role, const char* resultRole) {
  // An unknown class, a missing InstanceID or an object absent from this reading gives a kNone
  // end, for which LinksOf returns nothing; the result is then an empty vector rather than an
  // error.
  const End end = links.Identify(source);
  std::vector<End> associated;
  // LinksOf applies the association-class filter and the filter on the role the source plays; the
  // result-class and result-role filters are applied to the opposite end below.
  for (const Link& link : links.LinksOf(end, assocClass, role)) {
    // Every link LinksOf returns has the source as its first or second end, so Opposite gives the
    // other one.
    const End& other = link.Opposite(end);
    // For a session source, an end from VLX_SambaSessionOpenFileAssn is checked as
    // VLX_SambaOpenFile, and RoleOfOpposite gives Dependent because the session is the first end.
    if (vantrel::ClassFilterAccepts(resultClass, sambasession::ClassOf(other.kind)) &&
        vantrel::RoleFilterAccepts(resultRole, link.RoleOfOpposite(end))) {
      associated.push_back(other);
    }
  }
  return associated;
}

}  // namespace

VLX_SambaSessionConnectionAssn::VLX_SambaSessionConnectionAssn(const CmpiBroker& broker,
                                                               const CmpiContext& context)
    : CmpiBaseMI(broker, context),
      CmpiInstanceMI(broker, context),
      CmpiAssociationMI(broker, context),
      broker_(broker),
      context_(context) {
  // Paired with CloseProviderLog in the destructor, so the log stays open for the life of the
  // provider object.
  provider_frame::OpenProviderLog();
}

VLX_SambaSessionConnectionAssn::~VLX_SambaSessionConnectionAssn() {
  provider_frame::CloseProviderLog();
}

// Returns a path for every link whose association class is the requested class or lies below it,
// with both ends as reference keys.
CmpiStatus VLX_SambaSessionConnectionAssn::enumInstanceNames(const CmpiContext& context,
                                                             CmpiResult& result,
                                                             const CmpiObjectPath& reference) {
  trevix_log::Trace("%s", "comimg to VLX_SambaSessionConnectionAssn::enumInstanceNames");
  // A refused context ends the call before the server's status is read.
  if (!OpenServedOperation(context)) return AccessDeniedStatus();
  LinkSource links = ReadLinks();
  // Every returned path, including the share-end paths nested as keys, is built in the namespace
  // of the request.
  const std::string nameSpace = NameSpaceOf(reference);
  for (const Link& link : links.LinksOfClass(ClassNameOf(reference).c_str())) {
    result.returnData(LinkPath(links, link, nameSpace));
  }
  result.returnDone();
  return CmpiStatus(CMPI_RC_OK);
}

CmpiStatus VLX_SambaSessionConnectionAssn::enumInstances(const CmpiContext& context,
                                                         CmpiResult& result,
                                                         const CmpiObjectPath& reference,
                                                         const char** properties) {
  trevix_log::Trace("%s", "comimg to VLX_SambaSessionConnectionAssn::enumInstances");
  if (!OpenServedOperation(context)) return AccessDeniedStatus();
  LinkSource links = ReadLinks();
  // Instances go through narrowed.stream(), but returnDone is still called on the plain result
  // once streaming is finished.
  PropertyListResult narrowed(result, properties);
  const std::string nameSpace = NameSpaceOf(reference);
  for (const Link& link : links.LinksOfClass(ClassNameOf(reference).c_str())) {
    narrowed.stream().returnData(LinkInstance(links, link, nameSpace));
  }
  result.returnDone();
  return CmpiStatus(CMPI_RC_OK);
}

CmpiStatus VLX_SambaSessionConnectionAssn::getInstance(const CmpiContext& context,
                                                       CmpiResult& result,
                                                       const CmpiObjectPath& path,
                                                       const char** properties) {
  trevix_log::Trace("%s", "comimg to VLX_SambaSessionConnectionAssn::getInstance");
  if (!OpenServedOperation(context)) return AccessDeniedStatus();
  LinkSource links = ReadLinks();
  // LinkAt needs both reference keys, the right end kinds for the class, and a matching link in
  // this reading; any other path yields nullopt.
  const std::optional<Link> link = links.LinkAt(path);
  // A missing association is thrown as NOT_FOUND instead of being returned as a status.
  if (!link) throw CmpiStatus(CMPI_RC_ERR_NOT_FOUND, "Samba association does not exist");
  PropertyListResult narrowed(result, properties);
  narrowed.stream().returnData(LinkInstance(links, *link, NameSpaceOf(path)));
  result.returnDone();
  return CmpiStatus(CMPI_RC_OK);
}

CmpiStatus VLX_SambaSessionConnectionAssn::createInstance(const CmpiContext&, CmpiResult&,
                                                          const CmpiObjectPath&,
                                                          const CmpiInstance&) {
  provider_frame::RefuseOperation("Provider does not support createInstance");
}

CmpiStatus VLX_SambaSessionConnectionAssn::deleteInstance(const CmpiContext&, CmpiResult&,
                                                          const CmpiObjectPath&) {
  provider_frame::RefuseOperation("Provider does not support deleteInstance");
}

// Same walk as associatorNames, but it returns the full instance of each far end.
CmpiStatus VLX_SambaSessionConnectionAssn::associators(
    const CmpiContext& context, CmpiResult& result, const CmpiObjectPath& source,
    const char* assocClass, const char* resultClass, const char* role, const char* resultRole,
    const char** properties) {
  trevix_log::Trace("%s", "comimg to VLX_SambaSessionConnectionAssn::associators");
  if (!OpenServedOperation(context)) return AccessDeniedStatus();
  LinkSource links = ReadLinks();
  PropertyListResult narrowed(result, properties);
  const std::string nameSpace = NameSpaceOf(source);
  for (const End& end : AssociatedWith(links, source, assocClass, resultClass, role, resultRole)) {
    // InstanceOf can give nullopt, for example for a share dropped from smb.conf after the link
    // was built. Such ends are skipped without an error, so associators may leave out an object
    // whose path associatorNames returns.
    if (const std::optional<CmpiInstance> instance = links.InstanceOf(end, nameSpace)) {
      narrowed.stream().returnData(*instance);
    }
  }
  result.returnDone();
  return CmpiStatus(CMPI_RC_OK);
}

CmpiStatus VLX_SambaSessionConnectionAssn::associatorNames(
    const CmpiContext& context, CmpiResult& result, const CmpiObjectPath& source,
    const char* assocClass, const char* resultClass, const char* role, const char* resultRole) {
  trevix_log::Trace("%s", "comimg to VLX_SambaSessionConnectionAssn::associatorNames");
  if (!OpenServedOperation(context)) return AccessDeniedStatus();
  LinkSource links = ReadLinks();
  const std::string nameSpace = NameSpaceOf(source);
  for (const End& end : AssociatedWith(links, source, assocClass, resultClass, role, resultRole)) {
    // PathOf builds the path from the end's kind and id and does not check again that the object
    // exists.
    result.returnData(links.PathOf(end, nameSpace));
  }
  result.returnDone();
  return CmpiStatus(CMPI_RC_OK);
}

CmpiStatus VLX_SambaSessionConnectionAssn::references(const CmpiContext& context,
                                                      CmpiResult& result,
                                                      const CmpiObjectPath& source,
                                                      const char* resultClass, const char* role,
                                                      const char** properties) {
  trevix_log::Trace("%s", "comimg to VLX_SambaSessionConnectionAssn::references");
  if (!OpenServedOperation(context)) return AccessDeniedStatus();
  LinkSource links = ReadLinks();
  PropertyListResult narrowed(result, properties);
  const std::string nameSpace = NameSpaceOf(source);
  // Here resultClass filters the association class, since it is passed as LinksOf's assocClass,
  // and role filters the role the source plays; a source that is not identified yields no
  // references.
  for (const Link& link : links.LinksOf(links.Identify(source), resultClass, role)) {
    narrowed.stream().returnData(LinkInstance(links, link, nameSpace));
  }
  result.returnDone();
  return CmpiStatus(CMPI_RC_OK);
}

CmpiStatus VLX_SambaSessionConnectionAssn::referenceNames(const CmpiContext& context,
                                                          CmpiResult& result,
                                                          const CmpiObjectPath& source,
                                                          const char* resultClass,
                                                          const char* role) {
  trevix_log::Trace("%s", "comimg to VLX_SambaSessionConnectionAssn::referenceNames");
  if (!OpenServedOperation(context)) return AccessDeniedStatus();
  LinkSource links = ReadLinks();
  const std::string nameSpace = NameSpaceOf(source);
  // Same selection as references, but only the association paths are returned.
  for (const Link& link : links.LinksOf(links.Identify(source), resultClass, role)) {
    result.returnData(LinkPath(links, link, nameSpace));
  }
  result.returnDone();
  return CmpiStatus(CMPI_RC_OK);
}
