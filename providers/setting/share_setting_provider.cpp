// VLX_SambaExportedFileShareSetting: the instance operations and getObjectPath.
#include "providers/setting/share_setting_provider.h"

#include <syslog.h>

#include "conf/trevix_log.h"
#include "framework/access_gate.h"
#include "framework/path_text.h"
#include "framework/property_list.h"
#include "framework/provider_frame.h"
#include "framework/share_identity.h"
#include "framework/share_results.h"

namespace {

constexpr const char* kClassName = "VLX_SambaExportedFileShareSetting";

// The path of a share's setting instance; getObjectPath without its log line.
CmpiObjectPath SettingPath(const std::string& shareName, const std::string& nameSpace) {
  CmpiObjectPath path(nameSpace.c_str(), kClassName);
  path.setKey("InstanceID", CmpiData(MakeSambaInstanceID(shareName).c_str()));
  return path;
}

}  // namespace

VLX_SambaExportedFileShareSetting::VLX_SambaExportedFileShareSetting(const CmpiBroker& broker,
                                                                     const CmpiContext& context)
    : CmpiBaseMI(broker, context),
      CmpiInstanceMI(broker, context),
      CmpiMethodMI(broker, context),
      broker_(broker),
      context_(context) {
  provider_frame::OpenProviderLog();
}

VLX_SambaExportedFileShareSetting::~VLX_SambaExportedFileShareSetting() {
  provider_frame::CloseProviderLog();
}

CmpiStatus VLX_SambaExportedFileShareSetting::enumInstanceNames(const CmpiContext& context,
                                                                CmpiResult& result,
                                                                const CmpiObjectPath& path) {
  trevix_log::Trace("calling VLX_SambaExportedFileShareSetting::enumInstanceNames.................");
  if (!OpenServedOperation(context)) return AccessDeniedStatus();
  utilEnumInstanceNamesResponse(kClassName, NameSpaceOf(path), result);
  result.returnDone();
  return CmpiStatus(CMPI_RC_OK);
}

CmpiStatus VLX_SambaExportedFileShareSetting::enumInstances(const CmpiContext& context,
                                                            CmpiResult& result,
                                                            const CmpiObjectPath& path,
                                                            const char** properties) {
  trevix_log::Trace("calling VLX_SambaExportedFileShareSetting::enumInstances.................");
  if (!OpenServedOperation(context)) return AccessDeniedStatus();
  // An object manager serving a request for a superclass may name that class
  // in the path; the instances keep their own.
  PropertyListResult narrowed(result, properties);
  utilEnumInstancesResponse(narrowed.stream(),
                            CmpiObjectPath(NameSpaceOf(path).c_str(), kClassName));
  result.returnDone();
  return CmpiStatus(CMPI_RC_OK);
}

CmpiStatus VLX_SambaExportedFileShareSetting::getInstance(const CmpiContext& context,
                                                          CmpiResult& result,
                                                          const CmpiObjectPath& path,
                                                          const char** properties) {
  trevix_log::Trace("calling VLX_SambaExportedFileShareSetting::getInstance.................");
  if (!OpenServedOperation(context)) return AccessDeniedStatus();
  CmpiString instanceID = path.getKey("InstanceID");
  if (instanceID.charPtr() == nullptr) {
    trevix_log::Error("Cannot find InstanceID");
    throw CmpiStatus(CMPI_RC_ERR_FAILED, "Cannot find InstanceID ");
  }
  std::string shareName = RemoveSambaInstanceIDPrefix(instanceID.charPtr());
  PropertyListResult narrowed(result, properties);
  narrowed.stream().returnData(
      MakeSambaFileShareInstance(shareName.c_str(), SettingPath(shareName, NameSpaceOf(path))));
  result.returnDone();
  return CmpiStatus(CMPI_RC_OK);
}

CmpiStatus VLX_SambaExportedFileShareSetting::createInstance(const CmpiContext&, CmpiResult&,
                                                             const CmpiObjectPath&,
                                                             const CmpiInstance&) {
  provider_frame::RefuseOperation(LOG_ERR,
                                  "comimg to VLX_SambaExportedFileShareSetting::createInstance "
                                  "which is not supported by this provider",
                                  "Provider does not support createInstance ");
}

CmpiStatus VLX_SambaExportedFileShareSetting::deleteInstance(const CmpiContext&, CmpiResult&,
                                                             const CmpiObjectPath&) {
  provider_frame::RefuseOperation(LOG_ERR,
                                  "comimg to VLX_SambaExportedFileShareSetting::deleteInstance "
                                  "which is not supported by this provider",
                                  "Provider does not support deleteInstance");
}

CmpiStatus VLX_SambaExportedFileShareSetting::invokeMethod(const CmpiContext&, CmpiResult&,
                                                           const CmpiObjectPath&, const char*,
                                                           const CmpiArgs&, CmpiArgs&) {
  provider_frame::RefuseOperation(LOG_ERR,
                                  "comimg to VLX_SambaExportedFileShareSetting::invokeMethod "
                                  "which is not supported by this provider",
                                  "Provider does not support invokeMetod");
}

CmpiObjectPath VLX_SambaExportedFileShareSetting::getObjectPath(const std::string& shareName,
                                                                const std::string& nameSpace) {
  trevix_log::Error("comimg to VLX_SambaExportedFileShareSetting::getObjectPath");
  return SettingPath(shareName, nameSpace);
}
