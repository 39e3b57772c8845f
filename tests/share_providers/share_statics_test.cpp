// The exported functions that the association provider and other callers use,
// called as a C++ caller sees them from the plug-ins.
#include <filesystem>
#include <string>
#include <vector>

#include "cmpihost/host.h"
#include "framework/share_identity.h"
#include "providers/setting/share_setting_provider.h"
#include "providers/share/file_share_provider.h"
#include "share_fixture.h"

using cmpihost::Context;
using cmpihost::ObjectPath;
using cmpihost::Outcome;
using cmpihost::Value;
using simhost::SimulatedHost;

namespace share_test {
namespace {

TEST(ShareIdentityTest, InstanceIDsAndShareNames) {
  EXPECT_EQ(MakeSambaInstanceID("data"), "Samba:data");
  EXPECT_EQ(MakeSambaInstanceID(""), "Samba:");
  EXPECT_EQ(MakeSambaInstanceID("Team Files"), "Samba:Team Files");
  const std::vector<std::pair<std::string, std::string>> names = {
      {"Samba:data", "data"}, {"XYZABCdata", "data"}, {"samba:Data", "Data"},
      {"Samba:", ""},         {"abc", ""},           {"", ""},
      {"Samba:a:b", "a:b"},
  };
  for (const auto& [instanceID, shareName] : names) {
    EXPECT_EQ(RemoveSambaInstanceIDPrefix(instanceID), shareName) << instanceID;
  }
}

// The statics make broker objects through the process-wide broker of the
// class library inside their plug-in, which it takes from the plug-in's first
// provider object; each test makes one in libtallowen and one in libferngild
// and then calls inside a request of its own, so everything is freed after.
class ShareStaticsTest : public ShareProvidersTest {
 protected:
  ShareStaticsTest() {
    InstanceMIOf(AllServed()[0]);
    InstanceMIOf(AllServed()[2]);
  }
};

TEST_F(ShareStaticsTest, ObjectPathsAreBuiltForAnyName) {
  cmpihost::Host::Request request(host_);
  SimulatedHost::ClearLog();
  for (const std::string name : {"data", "no such share", ""}) {
    EXPECT_EQ(cmpihost::ReadObjectPath(VLX_SambaFileShare::getObjectPath(name, "root/cimv2").getEnc()),
              ObjectPath("root/cimv2", kShareClass).key("InstanceID", "Samba:" + name));
    EXPECT_EQ(cmpihost::ReadObjectPath(
                  VLX_SambaExportedFileShareSetting::getObjectPath(name, "root/samba").getEnc()),
              ObjectPath("root/samba", kSettingClass).key("InstanceID", "Samba:" + name));
  }
  // The setting's path function logs at LOG_ERR on every call; the share's never.
  EXPECT_EQ(ErrorLines(), std::vector<std::string>(
                              3, "comimg to VLX_SambaExportedFileShareSetting::getObjectPath"));
  EXPECT_FALSE(SimulatedHost::Exists("/etc/samba/smb.conf"));
}

TEST_F(ShareStaticsTest, GetSharesReplacesTheListWithTheCurrentShares) {
  WriteSmbConf("[global]\n[homes]\n[data]\n[Data]\n");
  std::vector<ShareData> shares = {{"stale"}, {"older"}};
  EXPECT_EQ(VLX_SambaFileShare::getShares(shares), 0);
  std::vector<std::string> names;
  for (const ShareData& share : shares) names.push_back(share.shareName);
  EXPECT_EQ(names, (std::vector<std::string>{"homes", "data"}));  // [Data] goes on with data

  std::filesystem::remove("/etc/samba/smb.conf");
  EXPECT_EQ(VLX_SambaFileShare::getShares(shares), 0);
  EXPECT_TRUE(shares.empty());
}

TEST_F(ShareStaticsTest, AssociatorResponsesReturnEveryShareAndLeaveTheStreamOpen) {
  WriteSmbConf("[global]\n[homes]\n\tcomment = Home\n[data]\n\tpath = /srv/data\n");
  Outcome instances;
  Outcome names;
  {
    cmpihost::Host::Request request(host_);
    CmpiResult instanceResult(request.result(instances));
    CmpiObjectPath path(request.path(ObjectPath("root/cimv2", kShareClass)));
    VLX_SambaFileShare::localAssociatorResponse(instanceResult, path);
    CmpiResult nameResult(request.result(names));
    VLX_SambaFileShare::localAssociatorNamesResponse(nameResult, "root/cimv2");
  }
  ASSERT_EQ(instances.instances().size(), 2u);
  EXPECT_EQ(instances.doneCount(), 0u);
  EXPECT_EQ(instances.instances()[0].properties.at("ElementName"), Value::String("homes"));
  EXPECT_EQ(instances.instances()[0].properties.at("Comment"), Value::String("Home"));
  EXPECT_EQ(instances.instances()[1].properties.at("PathName"), Value::String("/srv/data"));
  for (const auto& instance : instances.instances()) {
    EXPECT_EQ(instance.properties.at("FileSharingProtocol"), Value::Sint32(3));
    EXPECT_EQ(instance.className(), kShareClass);
  }
  EXPECT_EQ(names.paths(),
            (std::vector<ObjectPath>{
                ObjectPath("root/cimv2", kShareClass).key("InstanceID", "Samba:homes"),
                ObjectPath("root/cimv2", kShareClass).key("InstanceID", "Samba:data")}));
  EXPECT_EQ(names.doneCount(), 0u);
}

}  // namespace
}  // namespace share_test
