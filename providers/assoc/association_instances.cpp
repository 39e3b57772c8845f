// The instance and reference operations of the association provider.
#include <optional>
#include <string>
#include <vector>

#include "conf/trevix_log.h"
#include "framework/access_gate.h"
#include "framework/path_text.h"
#include "framework/property_list.h"
#include "providers/assoc/association_objects.h"
#include "providers/assoc/element_setting_data_assn.h"

using vantrel::Association;
using vantrel::AssociationAt;
using vantrel::AssociationInstance;
using vantrel::AssociationPath;
using vantrel::AssociationsOfClass;
using vantrel::IdentifyEndPoint;
using vantrel::ListShareNames;

namespace {

// The associations in which `source` takes part, filtered by association
// class and by the role the source plays.
std::vector<Association> ReferencesOf(const CmpiObjectPath& source, const char* resultClass,
                                      const char* role) {
  const std::vector<std::string> shares = ListShareNames();
  return vantrel::FilteredAssociationsOf(IdentifyEndPoint(source, shares), shares, resultClass,
                                         role);
}

}  // namespace

CmpiStatus VLX_SambaElementSettingDataAssn::enumInstanceNames(const CmpiContext& context,
                                                              CmpiResult& result,
                                                              const CmpiObjectPath& reference) {
  trevix_log::Trace("comimg to VLX_SambaElementSettingDataAssn::enumInstanceNames");
  if (!OpenServedOperation(context)) return AccessDeniedStatus();

  const std::string nameSpace = NameSpaceOf(reference);
  for (const Association& association :
       AssociationsOfClass(ClassNameOf(reference).c_str(), ListShareNames())) {
    result.returnData(AssociationPath(association, nameSpace));
  }
  result.returnDone();
  return CmpiStatus(CMPI_RC_OK);
}

CmpiStatus VLX_SambaElementSettingDataAssn::enumInstances(const CmpiContext& context,
                                                          CmpiResult& result,
                                                          const CmpiObjectPath& reference,
                                                          const char** properties) {
  trevix_log::Trace("comimg to VLX_SambaElementSettingDataAssn::enumInstances");
  if (!OpenServedOperation(context)) return AccessDeniedStatus();

  PropertyListResult narrowed(result, properties);
  const std::string nameSpace = NameSpaceOf(reference);
  for (const Association& association :
       AssociationsOfClass(ClassNameOf(reference).c_str(), ListShareNames())) {
    narrowed.stream().returnData(AssociationInstance(association, nameSpace));
  }
  result.returnDone();
  return CmpiStatus(CMPI_RC_OK);
}

CmpiStatus VLX_SambaElementSettingDataAssn::getInstance(const CmpiContext& context,
                                                        CmpiResult& result,
                                                        const CmpiObjectPath& instancePath,
                                                        const char** properties) {
  trevix_log::Trace("comimg to VLX_SambaElementSettingDataAssn::getInstance");
  if (!OpenServedOperation(context)) return AccessDeniedStatus();

  const std::optional<Association> association = AssociationAt(instancePath, ListShareNames());
  if (!association) {
    throw CmpiStatus(CMPI_RC_ERR_NOT_FOUND, "Samba association does not exist");
  }
  PropertyListResult narrowed(result, properties);
  narrowed.stream().returnData(AssociationInstance(*association, NameSpaceOf(instancePath)));
  result.returnDone();
  return CmpiStatus(CMPI_RC_OK);
}

CmpiStatus VLX_SambaElementSettingDataAssn::references(const CmpiContext& context,
                                                       CmpiResult& result,
                                                       const CmpiObjectPath& source,
                                                       const char* resultClass, const char* role,
                                                       const char** properties) {
  trevix_log::Trace("comimg to VLX_SambaElementSettingDataAssn::references");
  if (!OpenServedOperation(context)) return AccessDeniedStatus();

  PropertyListResult narrowed(result, properties);
  const std::string nameSpace = NameSpaceOf(source);
  for (const Association& association : ReferencesOf(source, resultClass, role)) {
    narrowed.stream().returnData(AssociationInstance(association, nameSpace));
  }
  result.returnDone();
  return CmpiStatus(CMPI_RC_OK);
}

CmpiStatus VLX_SambaElementSettingDataAssn::referenceNames(const CmpiContext& context,
                                                           CmpiResult& result,
                                                           const CmpiObjectPath& source,
                                                           const char* resultClass,
                                                           const char* role) {
  trevix_log::Trace("comimg to VLX_SambaElementSettingDataAssn::referenceNames");
  if (!OpenServedOperation(context)) return AccessDeniedStatus();

  const std::string nameSpace = NameSpaceOf(source);
  for (const Association& association : ReferencesOf(source, resultClass, role)) {
    result.returnData(AssociationPath(association, nameSpace));
  }
  result.returnDone();
  return CmpiStatus(CMPI_RC_OK);
}
