// The associator operations of the association provider: they walk from the
// Samba service to its shares and from a share to the service.
#include <string>

#include "conf/trevix_log.h"
#include "framework/access_gate.h"
#include "providers/assoc/association_objects.h"
#include "providers/assoc/element_setting_data_assn.h"
#include "providers/service/export_service.h"
#include "providers/service/service_instance.h"
#include "providers/share/file_share_provider.h"

using vantrel::kServiceClass;
using vantrel::kShareClass;
using vantrel::TextOf;

CmpiStatus VLX_SambaElementSettingDataAssn::associators(const CmpiContext& context,
                                                        CmpiResult& result,
                                                        const CmpiObjectPath& source, const char*,
                                                        const char*, const char*, const char*,
                                                        const char** properties) {
  trevix_log::Trace("comimg to VLX_SambaElementSettingDataAssn::associators");
  if (!OpenServedOperation(context)) return AccessDeniedStatus();

  const std::string sourceClass = TextOf(source.getClassName());
  const std::string nameSpace = TextOf(source.getNameSpace());
  if (sourceClass == kServiceClass) {
    CmpiObjectPath sharePath(nameSpace.c_str(), kShareClass);
    VLX_SambaFileShare::localAssociatorResponse(result, sharePath);
    result.returnDone();
    return CmpiStatus(CMPI_RC_OK);
  }
  if (sourceClass == kShareClass) {
    // enumInstancesResponse closes the stream itself; its status is not
    // passed on (the caller passed the same checks a moment ago).
    VLX_SambaFileExportService::enumInstancesResponse(
        context, result, quendor::MakeSambaServicePath(nameSpace.c_str()), properties);
    return CmpiStatus(CMPI_RC_OK);
  }
  throw CmpiStatus(CMPI_RC_ERR_FAILED, "Provider does not support associator");
}

CmpiStatus VLX_SambaElementSettingDataAssn::associatorNames(const CmpiContext& context,
                                                            CmpiResult& result,
                                                            const CmpiObjectPath& source,
                                                            const char*, const char*, const char*,
                                                            const char*) {
  trevix_log::Trace("comimg to VLX_SambaElementSettingDataAssn::associatorNames");
  if (!OpenServedOperation(context)) return AccessDeniedStatus();

  const std::string sourceClass = TextOf(source.getClassName());
  const std::string nameSpace = TextOf(source.getNameSpace());
  if (sourceClass == kServiceClass) {
    VLX_SambaFileShare::localAssociatorNamesResponse(result, nameSpace.c_str());
  } else if (sourceClass == kShareClass) {
    result.returnData(quendor::MakeSambaServicePath(nameSpace.c_str()));
  }
  result.returnDone();
  return CmpiStatus(CMPI_RC_OK);
}
