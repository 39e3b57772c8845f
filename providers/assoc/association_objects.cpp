#include "providers/assoc/association_objects.h"

#include <algorithm>

#include "framework/path_text.h"
#include "framework/share_identity.h"
#include "providers/assoc/class_lineage.h"
#include "providers/assoc/element_setting_data_assn.h"
#include "providers/service/service_instance.h"
#include "providers/setting/share_setting_provider.h"
#include "providers/share/file_share_provider.h"

namespace vantrel {
namespace {

const std::string kManagedElementRole = "ManagedElement";
const std::string kSettingDataRole = "SettingData";

const AssociationClass kElementSettingData{kElementSettingDataAssnClass, kManagedElementRole,
                                           kSettingDataRole, EndPoint::Kind::kSetting};
const AssociationClass kServiceAffectsElement{kServiceAffectsElementAssnClass,
                                              AffectedElementRole, AffectingElementRole,
                                              EndPoint::Kind::kService};
const AssociationClass* const kAssociationClasses[] = {&kElementSettingData,
                                                       &kServiceAffectsElement};

bool IsListed(const std::vector<std::string>& shares, const std::string& shareName) {
  return std::find(shares.begin(), shares.end(), shareName) != shares.end();
}

}  // namespace

std::vector<std::string> ListShareNames() {
  std::vector<ShareData> shares;
  VLX_SambaFileShare::getShares(shares);
  std::vector<std::string> names;
  names.reserve(shares.size());
  for (ShareData& share : shares) names.push_back(std::move(share.shareName));
  return names;
}

EndPoint IdentifyEndPoint(const CmpiObjectPath& path, const std::vector<std::string>& shares) {
  const std::string className = ClassNameOf(path);
  if (SameCimName(className, kServiceClass)) {
    return quendor::IsSambaServicePath(path) ? EndPoint{EndPoint::Kind::kService, ""} : EndPoint{};
  }
  EndPoint::Kind kind;
  if (SameCimName(className, kShareClass)) {
    kind = EndPoint::Kind::kShare;
  } else if (SameCimName(className, kSettingClass)) {
    kind = EndPoint::Kind::kSetting;
  } else {
    return {};
  }
  const std::optional<std::string> instanceID = StringKeyOf(path, "InstanceID");
  if (!instanceID) return {};
  std::string shareName = RemoveSambaInstanceIDPrefix(*instanceID);
  if (!IsListed(shares, shareName)) return {};
  return {kind, std::move(shareName)};
}

const char* ClassOf(EndPoint::Kind kind) {
  switch (kind) {
    case EndPoint::Kind::kShare:
      return kShareClass;
    case EndPoint::Kind::kSetting:
      return kSettingClass;
    case EndPoint::Kind::kService:
      return kServiceClass;
    case EndPoint::Kind::kNone:
      break;
  }
  return nullptr;
}

CmpiObjectPath PathOf(const EndPoint& end, const std::string& nameSpace) {
  switch (end.kind) {
    case EndPoint::Kind::kShare:
      return VLX_SambaFileShare::getObjectPath(end.shareName, nameSpace);
    case EndPoint::Kind::kSetting:
      return VLX_SambaExportedFileShareSetting::getObjectPath(end.shareName, nameSpace);
    case EndPoint::Kind::kService:
    case EndPoint::Kind::kNone:
      break;
  }
  return quendor::MakeSambaServicePath(nameSpace.c_str());
}

EndPoint Association::OtherEnd() const {
  if (type->otherKind == EndPoint::Kind::kSetting) return {EndPoint::Kind::kSetting, shareName};
  return {EndPoint::Kind::kService, ""};
}

const char* Association::RoleOf(const EndPoint& end) const {
  if (end == ShareEnd()) return type->shareRole.c_str();
  if (end == OtherEnd()) return type->otherRole.c_str();
  return nullptr;
}

EndPoint Association::Opposite(const EndPoint& end) const {
  return end == ShareEnd() ? OtherEnd() : ShareEnd();
}

const char* Association::RoleOfOpposite(const EndPoint& end) const {
  return end == ShareEnd() ? type->otherRole.c_str() : type->shareRole.c_str();
}

std::vector<Association> AssociationsOfClass(const char* requestedClass,
                                             const std::vector<std::string>& shares) {
  std::vector<Association> associations;
  for (const AssociationClass* type : kAssociationClasses) {
    if (!IsClassOrSuperclass(requestedClass, type->name)) continue;
    for (const std::string& shareName : shares) associations.push_back({type, shareName});
  }
  return associations;
}

std::vector<Association> AssociationsOf(const EndPoint& source,
                                        const std::vector<std::string>& shares) {
  switch (source.kind) {
    case EndPoint::Kind::kShare:
      return {{&kElementSettingData, source.shareName},
              {&kServiceAffectsElement, source.shareName}};
    case EndPoint::Kind::kSetting:
      return {{&kElementSettingData, source.shareName}};
    case EndPoint::Kind::kService:
      return AssociationsOfClass(kServiceAffectsElementAssnClass, shares);
    case EndPoint::Kind::kNone:
      break;
  }
  return {};
}

std::vector<Association> FilteredAssociationsOf(const EndPoint& source,
                                                const std::vector<std::string>& shares,
                                                const char* assocClass, const char* role) {
  std::vector<Association> passed;
  for (Association& association : AssociationsOf(source, shares)) {
    if (ClassFilterAccepts(assocClass, association.type->name) &&
        RoleFilterAccepts(role, association.RoleOf(source))) {
      passed.push_back(std::move(association));
    }
  }
  return passed;
}

std::optional<Association> AssociationAt(const CmpiObjectPath& path,
                                         const std::vector<std::string>& shares) {
  const std::string requestedClass = ClassNameOf(path);
  for (const AssociationClass* type : kAssociationClasses) {
    if (!IsClassOrSuperclass(requestedClass.c_str(), type->name)) continue;
    const std::optional<CmpiObjectPath> shareEnd = ReferenceKeyOf(path, type->shareRole.c_str());
    const std::optional<CmpiObjectPath> otherEnd = ReferenceKeyOf(path, type->otherRole.c_str());
    if (!shareEnd || !otherEnd) continue;
    const EndPoint share = IdentifyEndPoint(*shareEnd, shares);
    if (share.kind != EndPoint::Kind::kShare) continue;
    Association association{type, share.shareName};
    if (IdentifyEndPoint(*otherEnd, shares) == association.OtherEnd()) return association;
  }
  return std::nullopt;
}

CmpiObjectPath AssociationPath(const Association& association, const std::string& nameSpace) {
  CmpiObjectPath path(nameSpace.c_str(), association.type->name);
  path.setKey(association.type->shareRole.c_str(),
              CmpiData(PathOf(association.ShareEnd(), nameSpace)));
  path.setKey(association.type->otherRole.c_str(),
              CmpiData(PathOf(association.OtherEnd(), nameSpace)));
  return path;
}

CmpiInstance AssociationInstance(const Association& association, const std::string& nameSpace) {
  const CmpiObjectPath path = AssociationPath(association, nameSpace);
  CmpiInstance instance(path);
  for (const std::string* role : {&association.type->shareRole, &association.type->otherRole}) {
    instance.setProperty(role->c_str(), path.getKey(role->c_str()));
  }
  return instance;
}

}  // namespace vantrel
