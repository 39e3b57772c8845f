// Enumerating shares into a CMPI result.
#include "framework/share_results.h"

#include <utility>
#include <vector>

#include "conf/trevix_log.h"
#include "framework/share_identity.h"
#include "shares/share_access.h"

namespace {

// A ShareInfoCallback whose user data is a ShareInstanceContext: builds the
// share's instance from the lines the enumeration hands over, so that the whole
// enumeration reads the configuration file once.
int ShareInstanceFromLinesHandler(const char* shareName, std::vector<std::string> lines,
                                  void* context) {
  trevix_log::Trace("coming to CIMSambaShareHandler..........");
  auto* record = static_cast<ShareInstanceContext*>(context);
  CmpiObjectPath path(record->nameSpace, record->className);
  CmpiInstance instance(path);
  FillSambaFileShareInstance(instance, shareName, std::move(lines));
  record->result->returnData(instance);
  return 0;
}

}  // namespace

int InstanceNamesHandler(const char* shareName, void* context) {
  trevix_log::Trace("Comimg to InstanceNamesHandler .............");
  auto* record = static_cast<ShareNameContext*>(context);
  CmpiObjectPath path(record->nameSpace.c_str(), record->className);
  path.setKey("InstanceID", CmpiData(MakeSambaInstanceID(shareName).c_str()));
  record->result->returnData(path);
  return 0;
}

int CIMSambaShareHandler(const char* shareName, void* context) {
  trevix_log::Trace("coming to CIMSambaShareHandler..........");
  auto* record = static_cast<ShareInstanceContext*>(context);
  CmpiObjectPath path(record->nameSpace, record->className);
  record->result->returnData(MakeSambaFileShareInstance(shareName, path));
  return 0;
}

void utilEnumInstancesResponse(CmpiResult& result, const CmpiObjectPath& path) {
  trevix_log::Trace("Comimg to utilEnumInstancesResponse .............");
  CmpiString className = path.getClassName();
  CmpiString nameSpace = path.getNameSpace();
  ShareInstanceContext record{className.charPtr(), nameSpace.charPtr(), &result};
  CLIGetSambaSharesWithInfo(ShareInstanceFromLinesHandler, &record);
}

void utilEnumInstanceNamesResponse(const char* className, const std::string& nameSpace,
                                   CmpiResult& result) {
  trevix_log::Trace("Comimg to utilEnumInstanceNamesResponse .............");
  ShareNameContext record{className, nameSpace, &result};
  CLIGetSambaShares(InstanceNamesHandler, &record);
}

void utilLocalAssociatorNamesResponse(const char* className, CmpiResult& result,
                                      const char* nameSpace) {
  trevix_log::Trace("Comimg to utilLocalAssociatorNamesResponse .............");
  ShareNameContext record{className, nameSpace != nullptr ? nameSpace : "", &result};
  CLIGetSambaShares(InstanceNamesHandler, &record);
}
