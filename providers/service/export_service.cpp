#include "providers/service/export_service.h"

#include <syslog.h>

#include <cstring>

#include "conf/trevix_log.h"
#include "framework/access_gate.h"
#include "framework/path_text.h"
#include "framework/property_list.h"
#include "framework/provider_frame.h"
#include "providers/service/service_control.h"
#include "providers/service/service_instance.h"
#include "providers/service/share_clients.h"
#include "providers/service/share_methods.h"

namespace {

// Returns the instance in the namespace of `path`, narrowed to the property
// list, and closes the stream. The instance has its own class and keys
// whatever class `path` names: an object manager serving a request for a
// superclass may name that class.
CmpiStatus ReturnServiceInstance(CmpiResult& result, const CmpiObjectPath& path,
                                 const char** properties) {
  PropertyListResult narrowed(result, properties);
  narrowed.stream().returnData(quendor::MakeSambaServiceInstance(
      quendor::MakeSambaServicePath(NameSpaceOf(path).c_str())));
  result.returnDone();
  return CmpiStatus(CMPI_RC_OK);
}

// Runs the method named exactly methodName (case counts) and yields its
// return value; throws for a name the service does not know.
CMPIUint32 DispatchMethod(const char* methodName, const CmpiArgs& in) {
  if (methodName == nullptr) methodName = "";
  if (std::strcmp(methodName, "StartService") == 0)
    return static_cast<CMPIUint32>(quendor::StartSambaService());
  if (std::strcmp(methodName, "StopService") == 0)
    return static_cast<CMPIUint32>(quendor::StopSambaService());
  if (std::strcmp(methodName, "CreateExportedShare") == 0)
    return static_cast<CMPIUint32>(CreateExportedShare(in));
  if (std::strcmp(methodName, "ReleaseExportedShare") == 0)
    return static_cast<CMPIUint32>(ReleaseExportedShare(in));
  if (std::strcmp(methodName, "ModifyExportedShare") == 0)
    return static_cast<CMPIUint32>(ModifyExportedShare(in));
  if (std::strcmp(methodName, "DisconnectShareClients") == 0)
    return static_cast<CMPIUint32>(quendor::DisconnectShareClients(in));
  trevix_log::Error("%s method called which is not supported by this provider", methodName);
  throw CmpiStatus(CMPI_RC_ERR_FAILED,
                   "Some unknown method called which is not supported by this provider");
}

}  // namespace

VLX_SambaFileExportService::VLX_SambaFileExportService(const CmpiBroker& broker,
                                                       const CmpiContext& context)
    : CmpiBaseMI(broker, context),
      CmpiInstanceMI(broker, context),
      CmpiMethodMI(broker, context),
      broker_(broker),
      context_(context) {
  provider_frame::OpenProviderLog();
}

VLX_SambaFileExportService::~VLX_SambaFileExportService() { provider_frame::CloseProviderLog(); }

CmpiStatus VLX_SambaFileExportService::enumInstanceNames(const CmpiContext& context,
                                                         CmpiResult& result,
                                                         const CmpiObjectPath& path) {
  if (!OpenServedOperation(context)) return AccessDeniedStatus();
  trevix_log::Trace("%s", "VLX_SambaFileExportService::enumInstanceNames() called");
  CmpiString nameSpace = path.getNameSpace();
  result.returnData(quendor::MakeSambaServicePath(nameSpace.charPtr()));
  result.returnDone();
  return CmpiStatus(CMPI_RC_OK);
}

CmpiStatus VLX_SambaFileExportService::enumInstances(const CmpiContext& context, CmpiResult& result,
                                                     const CmpiObjectPath& path,
                                                     const char** properties) {
  if (!OpenServedOperation(context)) return AccessDeniedStatus();
  trevix_log::Trace("%s", "VLX_SambaFileExportService::enumInstances() called");
  return ReturnServiceInstance(result, path, properties);
}

// Every path names the one service: the request's keys are not compared.
CmpiStatus VLX_SambaFileExportService::getInstance(const CmpiContext& context, CmpiResult& result,
                                                   const CmpiObjectPath& path,
                                                   const char** properties) {
  trevix_log::Trace("%s", "VLX_SambaFileExportService::getInstanceNames() called");
  if (!OpenServedOperation(context)) return AccessDeniedStatus();
  return ReturnServiceInstance(result, path, properties);
}

CmpiStatus VLX_SambaFileExportService::enumInstancesResponse(const CmpiContext& context,
                                                             CmpiResult& result,
                                                             const CmpiObjectPath& path,
                                                             const char** properties) {
  if (!OpenServedOperation(context)) return AccessDeniedStatus();
  trevix_log::Trace("%s", "enumInstances() called");
  return ReturnServiceInstance(result, path, properties);
}

CmpiStatus VLX_SambaFileExportService::createInstance(const CmpiContext& /*context*/,
                                                      CmpiResult& /*result*/,
                                                      const CmpiObjectPath& /*path*/,
                                                      const CmpiInstance& /*instance*/) {
  provider_frame::RefuseOperation(
      LOG_ERR, "VLX_SambaFileExportService::createInstance() called which is not supported",
      "Provider does not support createInstance");
}

CmpiStatus VLX_SambaFileExportService::deleteInstance(const CmpiContext& /*context*/,
                                                      CmpiResult& /*result*/,
                                                      const CmpiObjectPath& /*path*/) {
  provider_frame::RefuseOperation(
      LOG_ERR, "VLX_SambaFileExportService::deleteInstance() called which is not supported",
      "Provider does not support deleteInstance");
}

CmpiStatus VLX_SambaFileExportService::invokeMethod(const CmpiContext& context, CmpiResult& result,
                                                    const CmpiObjectPath& /*path*/,
                                                    const char* methodName, const CmpiArgs& in,
                                                    CmpiArgs& /*out*/) {
  trevix_log::Trace("%s", "VLX_SambaFileExportService::invokemethod() called");
  if (!OpenServedOperation(context)) return AccessDeniedStatus();
  trevix_log::Trace("method name is %s ", methodName != nullptr ? methodName : "");
  CMPIUint32 value = DispatchMethod(methodName, in);
  result.returnData(CmpiData(value));
  result.returnDone();
  return CmpiStatus(CMPI_RC_OK);
}
