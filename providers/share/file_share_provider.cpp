// VLX_SambaFileShare: the instance operations and the share statics.
#include "providers/share/file_share_provider.h"

#include <utility>

#include "framework/access_gate.h"
#include "framework/path_text.h"
#include "framework/property_list.h"
#include "framework/provider_frame.h"
#include "framework/share_identity.h"
#include "framework/share_results.h"
#include "shares/share_access.h"

namespace {

constexpr const char* kClassName = "VLX_SambaFileShare";

// A ShareInfoCallback whose user data is a LocalAssociatorContext: builds the
// share's instance on the context's path from the lines the enumeration hands
// over, so that the whole listing reads the configuration file once.
int LocalAssociatorLinesHandler(const char* shareName, std::vector<std::string> lines,
                                void* context) {
  auto* record = static_cast<LocalAssociatorContext*>(context);
  CmpiInstance instance(*record->path);
  FillSambaFileShareInstance(instance, shareName, std::move(lines));
  record->result->returnData(instance);
  return 0;
}

}  // namespace

VLX_SambaFileShare::VLX_SambaFileShare(const CmpiBroker& broker, const CmpiContext& context)
    : CmpiBaseMI(broker, context),
      CmpiInstanceMI(broker, context),
      CmpiMethodMI(broker, context),
      broker_(broker),
      context_(context) {
  provider_frame::OpenProviderLog();
}

VLX_SambaFileShare::~VLX_SambaFileShare() { provider_frame::CloseProviderLog(); }

CmpiStatus VLX_SambaFileShare::enumInstanceNames(const CmpiContext& context, CmpiResult& result,
                                                 const CmpiObjectPath& path) {
  if (!OpenServedOperation(context)) return AccessDeniedStatus();
  utilEnumInstanceNamesResponse(kClassName, NameSpaceOf(path), result);
  result.returnDone();
  return CmpiStatus(CMPI_RC_OK);
}

CmpiStatus VLX_SambaFileShare::enumInstances(const CmpiContext& context, CmpiResult& result,
                                             const CmpiObjectPath& path,
                                             const char** properties) {
  if (!OpenServedOperation(context)) return AccessDeniedStatus();
  // An object manager serving a request for a superclass may name that class
  // in the path; the instances keep their own.
  PropertyListResult narrowed(result, properties);
  utilEnumInstancesResponse(narrowed.stream(),
                            CmpiObjectPath(NameSpaceOf(path).c_str(), kClassName));
  result.returnDone();
  return CmpiStatus(CMPI_RC_OK);
}

CmpiStatus VLX_SambaFileShare::getInstance(const CmpiContext& context, CmpiResult& result,
                                           const CmpiObjectPath& path,
                                           const char** properties) {
  if (!OpenServedOperation(context)) return AccessDeniedStatus();
  CmpiString instanceID = path.getKey("InstanceID");
  if (instanceID.charPtr() == nullptr) {
    throw CmpiStatus(CMPI_RC_ERR_FAILED, "Cannot find InstanceID ");
  }
  std::string shareName = RemoveSambaInstanceIDPrefix(instanceID.charPtr());
  PropertyListResult narrowed(result, properties);
  narrowed.stream().returnData(
      MakeSambaFileShareInstance(shareName.c_str(), getObjectPath(shareName, NameSpaceOf(path))));
  result.returnDone();
  return CmpiStatus(CMPI_RC_OK);
}

CmpiStatus VLX_SambaFileShare::createInstance(const CmpiContext&, CmpiResult&,
                                              const CmpiObjectPath&, const CmpiInstance&) {
  provider_frame::RefuseOperation("Provider does not support createInstance ");
}

CmpiStatus VLX_SambaFileShare::deleteInstance(const CmpiContext&, CmpiResult&,
                                              const CmpiObjectPath&) {
  provider_frame::RefuseOperation("Provider does not support deleteInstance ");
}

CmpiStatus VLX_SambaFileShare::invokeMethod(const CmpiContext&, CmpiResult&,
                                            const CmpiObjectPath&, const char*, const CmpiArgs&,
                                            CmpiArgs&) {
  provider_frame::RefuseOperation("Provider does not support invokeMetod ");
}

CmpiObjectPath VLX_SambaFileShare::getObjectPath(const std::string& shareName,
                                                 const std::string& nameSpace) {
  CmpiObjectPath path(nameSpace.c_str(), kClassName);
  path.setKey("InstanceID", CmpiData(MakeSambaInstanceID(shareName).c_str()));
  return path;
}

int VLX_SambaFileShare::getShares(std::vector<ShareData>& shares) {
  shares.clear();
  CLIGetSambaShares(ShareNameHandler, &shares);
  return 0;
}

void VLX_SambaFileShare::localAssociatorResponse(CmpiResult& result, CmpiObjectPath& path) {
  LocalAssociatorContext record{&path, &result};
  CLIGetSambaSharesWithInfo(LocalAssociatorLinesHandler, &record);
}

void VLX_SambaFileShare::localAssociatorNamesResponse(CmpiResult& result, const char* nameSpace) {
  utilLocalAssociatorNamesResponse(kClassName, result, nameSpace);
}

int ShareNameHandler(const char* shareName, void* shares) {
  static_cast<std::vector<ShareData>*>(shares)->push_back(ShareData{shareName});
  return 0;
}

int LocalAssociatorShareHandler(const char* shareName, void* context) {
  auto* record = static_cast<LocalAssociatorContext*>(context);
  record->result->returnData(MakeSambaFileShareInstance(shareName, *record->path));
  return 0;
}
