// The associators of provider vantrel: from the service to its shares and
// from a share to the service.
#include <string>
#include <vector>

#include "assoc_fixture.h"

namespace assoc_test {
namespace {

using cmpihost::AssocFilter;
using cmpihost::Instance;
using cmpihost::Outcome;
using cmpihost::Value;

// Filters that the operations do not look at; every answer must be the same with each.
std::vector<AssocFilter> IgnoredFilters() {
  return {AssocFilter{},
          AssocFilter{std::string("VLX_SambaElementSettingDataAssn"),
                      std::string("VLX_SambaExportedFileShareSetting"),
                      std::string("ManagedElement"), std::string("SettingData")},
          AssocFilter{std::string("CIM_Nothing"), std::string("CIM_Nothing"), std::string(""),
                      std::string("")}};
}

TEST_F(AssocProviderTest, AssociatorNamesWalkBetweenTheServiceAndItsShares) {
  WriteSmbConf(kTwoShares);
  struct Case {
    ObjectPath source;
    std::vector<ObjectPath> expected;
  };
  const Case cases[] = {
      {ServicePath(), {SharePath("docs"), SharePath("music")}},
      // Keys of the source are not looked at.
      {ClassPath("VLX_SambaFileExportService"), {SharePath("docs"), SharePath("music")}},
      {SharePath("docs"), {ServicePath()}},
      {SharePath("nope"), {ServicePath()}},
      {SettingPath("docs"), {}},
      {ElementSettingDataPath("docs"), {}},
      {ObjectPath(kNameSpace, "vlx_sambafileexportservice"), {}},
      {ObjectPath(kNameSpace, "VLX_SambaFileShare ").key("InstanceID", "Samba:docs"), {}},
  };
  for (const Case& c : cases) {
    for (const AssocFilter& filter : IgnoredFilters()) {
      SCOPED_TRACE(c.source.toString());
      const Outcome out = associationMI.associatorNames(root, c.source, filter);
      ASSERT_TRUE(out.ok()) << out.status.text();
      EXPECT_EQ(out.paths(), c.expected);
      EXPECT_EQ(out.doneAt, std::vector<std::size_t>{c.expected.size()});
    }
  }
}

TEST_F(AssocProviderTest, AssociatorsOfTheServiceAreTheShareInstances) {
  WriteSmbConf(kTwoShares);
  for (const AssocFilter& filter : IgnoredFilters()) {
    const Outcome out = associationMI.associators(root, ServicePath(), filter);
    ASSERT_TRUE(out.ok()) << out.status.text();
    const std::vector<Instance> shares = out.instances();
    ASSERT_EQ(shares.size(), 2u);
    const char* const names[] = {"docs", "music"};
    const char* const paths[] = {"/srv/docs", "/srv/music"};
    for (std::size_t i = 0; i < shares.size(); ++i) {
      SCOPED_TRACE(names[i]);
      EXPECT_EQ(shares[i].className(), "VLX_SambaFileShare");
      EXPECT_EQ(shares[i].nameSpace(), kNameSpace);
      const cmpihost::ValueList& p = shares[i].properties;
      EXPECT_EQ(p.at("InstanceID"), Value::String(std::string("Samba:") + names[i]));
      EXPECT_EQ(p.at("ElementName"), Value::String(names[i]));
      EXPECT_EQ(p.at("FileSharingProtocol"), Value::Sint32(3));
      EXPECT_EQ(p.at("PathName"), Value::String(paths[i]));
    }
    EXPECT_EQ(shares[0].properties.at("Comment"), Value::String("Documents"));
    EXPECT_EQ(out.doneAt, std::vector<std::size_t>{2});
  }
}

TEST_F(AssocProviderTest, AssociatorsOfAnyShareAreTheOneServiceInstanceClosedOnce) {
  WriteSmbConf(kTwoShares);
  for (const ObjectPath& source : {SharePath("docs"), SharePath("music"), SharePath("nope"),
                                   ClassPath("VLX_SambaFileShare")}) {
    for (const AssocFilter& filter : IgnoredFilters()) {
      SCOPED_TRACE(source.toString());
      const Outcome out = associationMI.associators(root, source, filter);
      ASSERT_TRUE(out.ok()) << out.status.text();
      const std::vector<Instance> services = out.instances();
      ASSERT_EQ(services.size(), 1u);
      EXPECT_EQ(services[0].path, ServicePath());
      EXPECT_EQ(services[0].properties.at("Name"), Value::String("sambaservice"));
      EXPECT_EQ(services[0].properties.at("WorkgroupName"), Value::String("SALES"));
      EXPECT_EQ(out.doneAt, std::vector<std::size_t>{1});
    }
  }
}

TEST_F(AssocProviderTest, AssociatorsRefuseEveryOtherSource) {
  WriteSmbConf(kTwoShares);
  const cmpihost::Status refused{CMPI_RC_ERR_FAILED, "Provider does not support associator"};
  for (const ObjectPath& source :
       {SettingPath("docs"), ElementSettingDataPath("docs"), ServiceAffectsElementPath("docs"),
        ObjectPath(kNameSpace, "vlx_sambafileshare").key("InstanceID", "Samba:docs"),
        ClassPath("VLX_SambaFileExportServiceX")}) {
    SCOPED_TRACE(source.toString());
    const Outcome out = associationMI.associators(root, source);
    EXPECT_EQ(out.status, refused);
    EXPECT_TRUE(out.items.empty());
    EXPECT_EQ(out.doneCount(), 0u);
  }
}

}  // namespace
}  // namespace assoc_test
