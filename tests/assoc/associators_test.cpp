// The associators of provider vantrel: from a share to its setting and to the
// service, from a setting to its share, from the service to every share.
#include <string>
#include <vector>

#include "assoc_fixture.h"

namespace assoc_test {
namespace {

using cmpihost::AssocFilter;
using cmpihost::Instance;
using cmpihost::OptionalName;
using cmpihost::Outcome;
using cmpihost::Value;

// Builds an AssocFilter from four strings in the order assocClass, resultClass, role, resultRole.
// nullptr leaves a field unset, while "" sets it to an empty name, which the cases below show
// filters nothing.
AssocFilter Filter(const char* assocClass, const char* resultClass, const char* role,
                   const char* resultRole) {
  const auto named = [](const char* text) { return text ? OptionalName{text} : OptionalName{}; };
  return {named(assocClass), named(resultClass), named(role), named(resultRole)};
}

// Prints "(unset)" for an absent field, so a trace tells an unset filter from an empty one.
std::string Describe(const AssocFilter& f) {
  const auto text = [](const OptionalName& n) { return n.value_or("(unset)"); };
  return "assocClass " + text(f.assocClass) + ", resultClass " + text(f.resultClass) +
         ", role " + text(f.role) + ", resultRole " + text(f.resultRole);
}

TEST_F(AssocProviderTest, AssociatorsWalkBothAssociationsBothWaysThroughEveryFilter) {
  WriteSmbConf(kTwoShares);
  // Default-constructed, so all four fields are unset.
  const AssocFilter none;
  struct Case {
    ObjectPath source;
    AssocFilter filter;
    std::vector<ObjectPath> expected;
  };
  const ObjectPath share = SharePath("docs");
  const ObjectPath setting = SettingPath("docs");
  const ObjectPath service = ServicePath();
  const std::vector<ObjectPath> bothShares = {SharePath("docs"), SharePath("music")};
  // For a share, results come setting first, then service. assocClass picks the association.
  // resultClass matches the target's hierarchy: the setting is CIM_SettingData, the service
  // CIM_Service and CIM_EnabledLogicalElement, and both are CIM_ManagedElement. role is the
  // source's part and resultRole the target's. The filters combine, so ElementSettingData with
  // CIM_Service yields nothing. The source class matches case-insensitively but untrimmed: a
  // trailing space matches nothing. Association paths as sources also yield nothing.
  const Case cases[] = {
      {share, none, {setting, service}},
      {share, Filter("", "", "", ""), {setting, service}},
      {share, Filter("VLX_SambaElementSettingDataAssn", nullptr, nullptr, nullptr), {setting}},
      {share, Filter("cim_serviceaffectselement", nullptr, nullptr, nullptr), {service}},
      {share, Filter("CIM_Nothing", nullptr, nullptr, nullptr), {}},
      {share, Filter(nullptr, "CIM_SettingData", nullptr, nullptr), {setting}},
      {share, Filter(nullptr, "CIM_Service", nullptr, nullptr), {service}},
      {share, Filter(nullptr, "CIM_EnabledLogicalElement", nullptr, nullptr), {service}},
      {share, Filter(nullptr, "CIM_ManagedElement", nullptr, nullptr), {setting, service}},
      {share, Filter(nullptr, "VLX_SambaExportedFileShareSetting", nullptr, nullptr), {setting}},
      {share, Filter(nullptr, "CIM_FileShare", nullptr, nullptr), {}},
      {share, Filter(nullptr, nullptr, "ManagedElement", nullptr), {setting}},
      {share, Filter(nullptr, nullptr, "AffectedElement", nullptr), {service}},
      {share, Filter(nullptr, nullptr, "SettingData", nullptr), {}},
      {share, Filter(nullptr, nullptr, nullptr, "settingdata"), {setting}},
      {share, Filter(nullptr, nullptr, nullptr, "AffectingElement"), {service}},
      {share, Filter(nullptr, nullptr, nullptr, "ManagedElement"), {}},
      {share, Filter("CIM_ElementSettingData", "CIM_Service", nullptr, nullptr), {}},
      {setting, none, {share}},
      {setting,
       Filter("CIM_ElementSettingData", "CIM_FileShare", "SettingData", "ManagedElement"),
       {share}},
      {setting, Filter("CIM_ServiceAffectsElement", nullptr, nullptr, nullptr), {}},
      {setting, Filter(nullptr, "CIM_SettingData", nullptr, nullptr), {}},
      {setting, Filter(nullptr, nullptr, "ManagedElement", nullptr), {}},
      {service, none, bothShares},
      {service,
       Filter("VLX_SambaServiceAffectsElementAssn", "CIM_Share", "AffectingElement",
              "AffectedElement"),
       bothShares},
      {service, Filter("CIM_ElementSettingData", nullptr, nullptr, nullptr), {}},
      {service, Filter(nullptr, "CIM_SettingData", nullptr, nullptr), {}},
      {service, Filter(nullptr, nullptr, "AffectedElement", nullptr), {}},
      {ObjectPath(kNameSpace, "VLX_SAMBAFILESHARE").key("InstanceID", "Samba:docs"), none,
       {setting, service}},
      // Sources associated with nothing.
      {SharePath("nope"), none, {}},
      {SettingPath("Docs"), none, {}},
      {SharePath("global"), none, {}},
      {ServicePath().key("Name", "otherservice"), none, {}},
      {ClassPath("VLX_SambaFileExportService"), none, {}},
      {ElementSettingDataPath("docs"), none, {}},
      {ServiceAffectsElementPath("docs"), none, {}},
      {ObjectPath(kNameSpace, "VLX_SambaFileShare ").key("InstanceID", "Samba:docs"), none, {}},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.source.toString() + ", " + Describe(c.filter));
    const Outcome names = associationMI.associatorNames(root, c.source, c.filter);
    ASSERT_TRUE(names.ok()) << names.status.text();
    EXPECT_EQ(names.paths(), c.expected);
    EXPECT_EQ(names.doneAt, std::vector<std::size_t>{c.expected.size()});

    const Outcome instances = associationMI.associators(root, c.source, c.filter);
    ASSERT_TRUE(instances.ok()) << instances.status.text();
    // Only the paths are compared here. Instance contents are checked in the next test.
    EXPECT_EQ(PathsOf(instances.instances()), c.expected);
    EXPECT_EQ(instances.doneAt, std::vector<std::size_t>{c.expected.size()});
  }
}

// The associated instances are those that the share, setting and service
// providers of the same library hand out for the same paths.
TEST_F(AssocProviderTest, AssociatedInstancesAreThoseTheirProvidersGive) {
  WriteSmbConf(kTwoShares);
  // Asks the named provider of the same library. EXPECT rather than ASSERT is used because ASSERT
  // needs a void-returning function and this lambda returns a vector.
  const auto fetch = [this](const char* provider, const ObjectPath& path) {
    const Outcome out = library.instanceMI(provider).getInstance(root, path);
    EXPECT_TRUE(out.ok()) << out.status.text();
    return out.instances();
  };
  const std::vector<Instance> share = fetch("tallowen", SharePath("docs"));
  const std::vector<Instance> music = fetch("tallowen", SharePath("music"));
  const std::vector<Instance> setting = fetch("ferngild", SettingPath("docs"));
  const std::vector<Instance> service = fetch("quendor", ServicePath());
  // Each fetch yields exactly one instance, so the [0] accesses below refer to existing elements.
  ASSERT_EQ(share.size() + music.size() + setting.size() + service.size(), 4u);
  // Spot-checks that the providers read the file just written before the instances are compared.
  EXPECT_EQ(setting[0].properties.at("Comment"), Value::String("Documents"));
  EXPECT_EQ(service[0].properties.at("WorkgroupName"), Value::String("SALES"));

  // The associators must equal those instances exactly and in order: the setting, then the
  // service.
  EXPECT_EQ(associationMI.associators(root, SharePath("docs")).instances(),
            (std::vector<Instance>{setting[0], service[0]}));
  EXPECT_EQ(associationMI.associators(root, SettingPath("docs")).instances(), share);
  EXPECT_EQ(associationMI.associators(root, ServicePath()).instances(),
            (std::vector<Instance>{share[0], music[0]}));
}

// A property list narrows every associated instance; its keys stay.
TEST_F(AssocProviderTest, AssociatedInstancesHonourThePropertyList) {
  WriteSmbConf(kTwoShares);
  using Names = std::vector<std::string>;
  // The service path's four keys, which survive any property list.
  const Names serviceKeys = {"SystemCreationClassName", "SystemName", "CreationClassName", "Name"};
  struct Case {
    cmpihost::PropertyList properties;
    Names setting;
    Names service;
  };
  // List names match case-insensitively but come back spelled as the class spells them. An empty
  // list or an unknown name leaves only the keys. Keys come first, then listed properties in the
  // provider's order.
  const Case cases[] = {
      {Names{"PathName"}, {"InstanceID", "PathName"}, serviceKeys},
      {Names{"pathname", "WORKGROUPNAME"}, {"InstanceID", "PathName"},
       {"SystemCreationClassName", "SystemName", "CreationClassName", "Name", "WorkgroupName"}},
      {Names{}, {"InstanceID"}, serviceKeys},
      {Names{"NoSuchProperty"}, {"InstanceID"}, serviceKeys},
  };
  for (const Case& c : cases) {
    // {} is an empty filter; the property list is the fourth argument.
    const Outcome out = associationMI.associators(root, SharePath("docs"), {}, c.properties);
    ASSERT_TRUE(out.ok()) << out.status.text();
    ASSERT_EQ(out.instances().size(), 2u);
    EXPECT_EQ(out.instances()[0].properties.names(), c.setting);
    EXPECT_EQ(out.instances()[1].properties.names(), c.service);
    EXPECT_EQ(out.instances()[0].path, SettingPath("docs"));
    EXPECT_EQ(out.instances()[1].path, ServicePath());
  }
  // Without a list, every property.
  const Outcome all = associationMI.associators(root, SharePath("docs"));
  ASSERT_EQ(all.instances().size(), 2u);
  // Without a list, the setting instance carries every property in the order its provider sets
  // them, InstanceID first.
  EXPECT_EQ(all.instances()[0].properties.names(),
            (Names{"InstanceID", "FileSharingProtocol", "ElementName", "PathName", "Comment", "ReadOnly",
                   "InheritACLs", "ValidUsers", "InvalidUsers", "ReadList", "WriteList", "AdminUsers", "GuestOK",
                   "GuestOnly", "Browseable", "HostsAllow", "HostsDeny", "MaxConnections"}));
}

}  // namespace
}  // namespace assoc_test
