#include "providers/assoc/association_objects.h"

#include <algorithm>

#include "conf/trevix_log.h"
#include "framework/share_identity.h"
#include "providers/assoc/element_setting_data_assn.h"
#include "providers/service/service_instance.h"
#include "providers/setting/share_setting_provider.h"
#include "providers/share/file_share_provider.h"

namespace vantrel {

std::vector<std::string> ListShareNames() {
  std::vector<ShareData> shares;
  VLX_SambaFileShare::getShares(shares);
  std::vector<std::string> names;
  names.reserve(shares.size());
  for (ShareData& share : shares) names.push_back(std::move(share.shareName));
  return names;
}

bool IsListedShare(const std::string& shareName) {
  const std::vector<std::string> names = ListShareNames();
  return std::find(names.begin(), names.end(), shareName) != names.end();
}

std::string ShareNameOfPath(const CmpiObjectPath& path) {
  const CmpiString instanceID = path.getKey("InstanceID");
  if (instanceID.charPtr() == nullptr) return std::string();
  return RemoveSambaInstanceIDPrefix(instanceID.charPtr());
}

std::string TextOf(const CmpiString& text) {
  return text.charPtr() != nullptr ? std::string(text.charPtr()) : std::string();
}

CmpiObjectPath ElementSettingDataAssnPath(const std::string& shareName,
                                          const std::string& nameSpace) {
  CmpiObjectPath path(nameSpace.c_str(), kElementSettingDataAssnClass);
  path.setKey("ManagedElement", CmpiData(VLX_SambaFileShare::getObjectPath(shareName, nameSpace)));
  path.setKey("SettingData",
              CmpiData(VLX_SambaExportedFileShareSetting::getObjectPath(shareName, nameSpace)));
  return path;
}

CmpiObjectPath ServiceAffectsElementAssnPath(const std::string& shareName,
                                             const std::string& nameSpace) {
  CmpiObjectPath path(nameSpace.c_str(), kServiceAffectsElementAssnClass);
  path.setKey(AffectedElementRole.c_str(),
              CmpiData(VLX_SambaFileShare::getObjectPath(shareName, nameSpace)));
  path.setKey(AffectingElementRole.c_str(),
              CmpiData(quendor::MakeSambaServicePath(nameSpace.c_str())));
  return path;
}

CmpiInstance MakeElementSettingDataAssnInstance(const char* className, const char* nameSpace,
                                                const std::string& shareName) {
  trevix_log::Trace("comimg to MakeElementSettingDataAssnInstance");
  const CmpiData share(VLX_SambaFileShare::getObjectPath(shareName, nameSpace));
  const CmpiData setting(VLX_SambaExportedFileShareSetting::getObjectPath(shareName, nameSpace));

  // The keys go on the instance's path as well as into its properties, so the
  // instance names itself whichever of the two an object manager reads.
  CmpiObjectPath path(nameSpace, className);
  path.setKey("ManagedElement", share);
  path.setKey("SettingData", setting);
  CmpiInstance instance(path);
  instance.setProperty("ManagedElement", share);
  instance.setProperty("SettingData", setting);
  return instance;
}

}  // namespace vantrel
