// The instance and reference operations of the association provider.
#include <string>
#include <vector>

#include "conf/trevix_log.h"
#include "framework/access_gate.h"
#include "providers/assoc/association_objects.h"
#include "providers/assoc/element_setting_data_assn.h"

using vantrel::ElementSettingDataAssnPath;
using vantrel::IsListedShare;
using vantrel::kElementSettingDataAssnClass;
using vantrel::kSettingClass;
using vantrel::kShareClass;
using vantrel::ListShareNames;
using vantrel::MakeElementSettingDataAssnInstance;
using vantrel::ServiceAffectsElementAssnPath;
using vantrel::ShareNameOfPath;
using vantrel::TextOf;

namespace {

// Returns the association instance of one listed share and closes the stream.
CmpiStatus ElementSettingDataAssnInstanceResponse(CmpiResult& result, const char* className,
                                                  const std::string& nameSpace,
                                                  const std::string& shareName) {
  result.returnData(MakeElementSettingDataAssnInstance(className, nameSpace.c_str(), shareName));
  result.returnDone();
  return CmpiStatus(CMPI_RC_OK);
}

}  // namespace

CmpiStatus VLX_SambaElementSettingDataAssn::enumInstanceNames(const CmpiContext& context,
                                                              CmpiResult& result,
                                                              const CmpiObjectPath& reference) {
  trevix_log::Trace("comimg to VLX_SambaElementSettingDataAssn::enumInstanceNames");
  if (!OpenServedOperation(context)) return AccessDeniedStatus();

  const std::string nameSpace = TextOf(reference.getNameSpace());
  for (const std::string& shareName : ListShareNames()) {
    result.returnData(ElementSettingDataAssnPath(shareName, nameSpace));
  }
  result.returnDone();
  return CmpiStatus(CMPI_RC_OK);
}

CmpiStatus VLX_SambaElementSettingDataAssn::enumInstances(const CmpiContext& context,
                                                          CmpiResult& result,
                                                          const CmpiObjectPath& reference,
                                                          const char**) {
  trevix_log::Trace("comimg to VLX_SambaElementSettingDataAssn::enumInstances");
  if (!OpenServedOperation(context)) return AccessDeniedStatus();

  // Always instances of VLX_SambaElementSettingDataAssn, like the names above:
  // their two properties belong to no other class.
  const std::string nameSpace = TextOf(reference.getNameSpace());
  for (const std::string& shareName : ListShareNames()) {
    result.returnData(MakeElementSettingDataAssnInstance(kElementSettingDataAssnClass,
                                                         nameSpace.c_str(), shareName));
  }
  result.returnDone();
  return CmpiStatus(CMPI_RC_OK);
}

CmpiStatus VLX_SambaElementSettingDataAssn::getInstance(const CmpiContext& context,
                                                        CmpiResult& result,
                                                        const CmpiObjectPath& instancePath,
                                                        const char**) {
  trevix_log::Trace("comimg to VLX_SambaElementSettingDataAssn::getInstance");
  if (!OpenServedOperation(context)) return AccessDeniedStatus();

  // A missing or mistyped ManagedElement key fails in the conversion below.
  const CmpiObjectPath sharePath = instancePath.getKey("ManagedElement");
  const std::string shareName = ShareNameOfPath(sharePath);
  if (!IsListedShare(shareName)) {
    throw CmpiStatus(CMPI_RC_ERR_FAILED, "Samba share does not exist ");
  }
  return ElementSettingDataAssnInstanceResponse(result, TextOf(instancePath.getClassName()).c_str(),
                                                TextOf(instancePath.getNameSpace()), shareName);
}

CmpiStatus VLX_SambaElementSettingDataAssn::references(const CmpiContext& context,
                                                       CmpiResult& result,
                                                       const CmpiObjectPath& source, const char*,
                                                       const char*, const char**) {
  trevix_log::Trace("comimg to VLX_SambaElementSettingDataAssn::references");
  if (!OpenServedOperation(context)) return AccessDeniedStatus();

  // A share and its setting both take part in the share's one
  // VLX_SambaElementSettingDataAssn; nothing else takes part in any.
  const std::string sourceClass = TextOf(source.getClassName());
  if (sourceClass == kShareClass || sourceClass == kSettingClass) {
    const std::string shareName = ShareNameOfPath(source);
    if (IsListedShare(shareName)) {
      return ElementSettingDataAssnInstanceResponse(result, kElementSettingDataAssnClass,
                                                    TextOf(source.getNameSpace()), shareName);
    }
  }
  result.returnDone();
  return CmpiStatus(CMPI_RC_OK);
}

CmpiStatus VLX_SambaElementSettingDataAssn::referenceNames(const CmpiContext& context,
                                                           CmpiResult& result,
                                                           const CmpiObjectPath& source,
                                                           const char*, const char*) {
  trevix_log::Trace("comimg to VLX_SambaElementSettingDataAssn::referenceNames");
  if (!OpenServedOperation(context)) return AccessDeniedStatus();

  const std::string nameSpace = TextOf(source.getNameSpace());
  for (const std::string& shareName : ListShareNames()) {
    result.returnData(ServiceAffectsElementAssnPath(shareName, nameSpace));
  }
  result.returnDone();
  return CmpiStatus(CMPI_RC_OK);
}
