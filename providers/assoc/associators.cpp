// The associator operations of the association provider: from a share to its
// setting and to the service, from a setting to its share, and from the
// service to every share.
#include <set>
#include <string>
#include <vector>

#include "conf/trevix_log.h"
#include "framework/access_gate.h"
#include "framework/path_text.h"
#include "framework/property_list.h"
#include "framework/share_identity.h"
#include "providers/assoc/association_objects.h"
#include "providers/assoc/class_lineage.h"
#include "providers/assoc/element_setting_data_assn.h"
#include "providers/service/service_instance.h"
#include "shares/share_access.h"

using vantrel::Association;
using vantrel::EndPoint;

namespace {

// The objects associated with `source` through the associations that pass
// the filters: association class, result class (each naming the class or a
// superclass), the role of the source and the role of the result.
std::vector<EndPoint> AssociatedWith(const CmpiObjectPath& source, const char* assocClass,
                                     const char* resultClass, const char* role,
                                     const char* resultRole) {
  const std::vector<std::string> shares = vantrel::ListShareNames();
  const EndPoint end = vantrel::IdentifyEndPoint(source, shares);
  std::vector<EndPoint> associated;
  for (const Association& association :
       vantrel::FilteredAssociationsOf(end, shares, assocClass, role)) {
    EndPoint other = association.Opposite(end);
    if (vantrel::ClassFilterAccepts(resultClass, vantrel::ClassOf(other.kind)) &&
        vantrel::RoleFilterAccepts(resultRole, association.RoleOfOpposite(end))) {
      associated.push_back(std::move(other));
    }
  }
  return associated;
}

// User data of WantedShareInstancesHandler; lives on the caller's stack.
struct WantedShareInstances {
  const std::set<EndPoint>* wanted;  // shares and settings to return
  const std::string* nameSpace;
  CmpiResult* result;
};

// A ShareInfoCallback: returns the share's instance and its setting's, each
// when wanted, built from the lines the enumeration hands over.
int WantedShareInstancesHandler(const char* shareName, std::vector<std::string> lines,
                                void* context) {
  const auto* record = static_cast<const WantedShareInstances*>(context);
  for (const EndPoint::Kind kind : {EndPoint::Kind::kShare, EndPoint::Kind::kSetting}) {
    const EndPoint end{kind, shareName};
    if (record->wanted->count(end) == 0) continue;
    CmpiInstance instance(vantrel::PathOf(end, *record->nameSpace));
    FillSambaFileShareInstance(instance, shareName, lines);
    record->result->returnData(instance);
  }
  return 0;
}

// Returns the instances of `ends`: the shares and settings from one reading
// of smb.conf, in file order, then the service.
void ReturnInstances(CmpiResult& result, const std::vector<EndPoint>& ends,
                     const std::string& nameSpace) {
  std::set<EndPoint> wanted;
  bool serviceWanted = false;
  for (const EndPoint& end : ends) {
    if (end.kind == EndPoint::Kind::kService) {
      serviceWanted = true;
    } else {
      wanted.insert(end);
    }
  }
  if (!wanted.empty()) {
    WantedShareInstances record{&wanted, &nameSpace, &result};
    CLIGetSambaSharesWithInfo(WantedShareInstancesHandler, &record);
  }
  if (serviceWanted) {
    const CmpiInstance service =
        quendor::MakeSambaServiceInstance(quendor::MakeSambaServicePath(nameSpace.c_str()));
    result.returnData(service);
  }
}

}  // namespace

CmpiStatus VLX_SambaElementSettingDataAssn::associators(
    const CmpiContext& context, CmpiResult& result, const CmpiObjectPath& source,
    const char* assocClass, const char* resultClass, const char* role, const char* resultRole,
    const char** properties) {
  trevix_log::Trace("comimg to VLX_SambaElementSettingDataAssn::associators");
  if (!OpenServedOperation(context)) return AccessDeniedStatus();

  PropertyListResult narrowed(result, properties);
  ReturnInstances(narrowed.stream(),
                  AssociatedWith(source, assocClass, resultClass, role, resultRole),
                  NameSpaceOf(source));
  result.returnDone();
  return CmpiStatus(CMPI_RC_OK);
}

CmpiStatus VLX_SambaElementSettingDataAssn::associatorNames(
    const CmpiContext& context, CmpiResult& result, const CmpiObjectPath& source,
    const char* assocClass, const char* resultClass, const char* role, const char* resultRole) {
  trevix_log::Trace("comimg to VLX_SambaElementSettingDataAssn::associatorNames");
  if (!OpenServedOperation(context)) return AccessDeniedStatus();

  const std::string nameSpace = NameSpaceOf(source);
  for (const EndPoint& end : AssociatedWith(source, assocClass, resultClass, role, resultRole)) {
    result.returnData(vantrel::PathOf(end, nameSpace));
  }
  result.returnDone();
  return CmpiStatus(CMPI_RC_OK);
}
