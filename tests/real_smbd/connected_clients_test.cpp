// Share changes through the export service, checked against a real smbd and
// the clients connected to it.
#include <sys/stat.h>

#include <memory>
#include <string>

#include "real_smbd.h"
#include "service_test_support.h"

namespace service_test {
namespace {

using cmpihost::Value;
using cmpihost::ValueList;

// The share directory named here must match the path in kConf below.
constexpr const char* kShareDir = "/run/shares/pub";
// The share starts writable and open to guests, so each test can see a guest write first and be
// refused only after a change.
const std::string kConf =
    "[global]\n\tmap to guest = Bad User\n\n"
    "[pub]\n\tpath = /run/shares/pub\n\tread only = no\n\tguest ok = yes\n";

// Wraps one goal string as the method's input; a test adds SharedElementPath to the result when it
// moves the share.
ValueList Goal(const std::string& goal) {
  ValueList in;
  in.set("goal", goal);
  return in;
}

class ConnectedClientsTest : public ServiceTest {
 protected:
  // The directory and smb.conf are written before the Server starts, so smbd reads this
  // configuration from its first moment.
  void SetUp() override {
    const std::string missing = real_smbd::SkipReason();
    if (!missing.empty()) GTEST_SKIP() << missing;
    sim_.WriteFile(std::string(kShareDir) + "/.keep", "");
    chmod(kShareDir, 0777);  // the guest writes as nobody
    WriteSmbConf(kConf);
    server_ = std::make_unique<real_smbd::Server>();
  }

  bool Written(const std::string& name) const { return sim_.Exists(std::string(kShareDir) + "/" + name); }

  std::unique_ptr<real_smbd::Server> server_;
};

// Both the session opened before the change and a fresh one afterwards must be refused, and
// neither may leave a directory behind.
TEST_F(ConnectedClientsTest, AConnectedGuestStopsWritingOnceTheShareIsReadOnly) {
  real_smbd::Session guest("guest", "pub");
  EXPECT_EQ(guest.Run("mkdir before"), "");
  ASSERT_TRUE(Written("before"));

  const cmpihost::Outcome outcome = Call("ModifyExportedShare", Goal("Samba:pub\";ReadOnly=true"));
  ASSERT_TRUE(outcome.ok()) << outcome.status.text();
  EXPECT_EQ(outcome.returnValue(), Value::Uint32(0));

  const std::string answer = guest.Run("mkdir after");
  EXPECT_TRUE(real_smbd::Denied(answer)) << answer;
  EXPECT_FALSE(Written("after"));
  // With no user given, RunOnce opens a new guest connection, which reads the share's settings as
  // changed.
  const std::string fresh = real_smbd::RunOnce("pub", "mkdir fresh");
  EXPECT_TRUE(real_smbd::Denied(fresh)) << fresh;
  EXPECT_FALSE(Written("fresh"));
}

TEST_F(ConnectedClientsTest, AConnectedGuestLosesTheShareWhenItMovesAndFindsItsNewPlaceAgain) {
  // Creates the new directory with a marker file, so the listing after the move can tell the new
  // place from the old one.
  sim_.WriteFile("/run/shares/other/moved-here", "");
  real_smbd::Session guest("guest", "pub");
  EXPECT_EQ(guest.Run("mkdir before"), "");

  ValueList in = Goal("Samba:pub\"");
  in.set("SharedElementPath", "/run/shares/other");
  const cmpihost::Outcome outcome = Call("ModifyExportedShare", in);
  ASSERT_TRUE(outcome.ok()) << outcome.status.text();
  EXPECT_EQ(outcome.returnValue(), Value::Uint32(0));

  const std::string answer = guest.Run("ls");
  EXPECT_TRUE(real_smbd::Denied(answer)) << answer;
  // A new connection must list the new directory: it holds the marker and not the directory made
  // before the move.
  const std::string listing = real_smbd::RunOnce("pub", "ls");
  EXPECT_NE(listing.find("moved-here"), std::string::npos) << listing;
  EXPECT_EQ(listing.find("before"), std::string::npos) << listing;
}

TEST_F(ConnectedClientsTest, StartedFollowsTheRealSmbd) {
  EXPECT_EQ(ServiceInstance().properties.at("Started"), Value::Boolean(true));
  // Destroying the Server stops smbd, after which the service must report itself not started.
  server_.reset();
  EXPECT_EQ(ServiceInstance().properties.at("Started"), Value::Boolean(false));
}

}  // namespace
}  // namespace service_test
