// The access settings that ModifyExportedShare writes, as a real smbd
// enforces them for new connections: guests, hosts, listing, the connection
// limit, the write list, invalid users.
#include <sys/stat.h>

#include <memory>
#include <stdexcept>
#include <string>

#include "host_tools/run_program.h"
#include "real_smbd.h"
#include "service_test_support.h"

namespace service_test {
namespace {

using cmpihost::ValueList;

constexpr const char* kShareDir = "/run/shares/team";
const std::string kConf =
    "[global]\n\tmap to guest = Bad User\n\n"
    "[team]\n\tpath = /run/shares/team\n\tread only = yes\n\tguest ok = yes\n";

ValueList Goal(const std::string& goal) {
  ValueList in;
  in.set("goal", goal);
  return in;
}

// One command in a new connection; smbclient's answer whether or not it
// connected.
std::string Attempt(const std::string& command, const std::string& user = "", const std::string& password = "") {
  try {
    return real_smbd::RunOnce("team", command, user, password);
  } catch (const std::runtime_error& failed) {
    return failed.what();
  }
}

// One command in an open session; smbclient's answer, or why the session
// could not run it.
std::string RunIn(real_smbd::Session& session, const std::string& command) {
  try {
    return session.Run(command);
  } catch (const std::runtime_error& failed) {
    return failed.what();
  }
}

class AccessSettingsTest : public ServiceTest {
 protected:
  void SetUp() override {
    const std::string missing = real_smbd::SkipReason();
    if (!missing.empty()) GTEST_SKIP() << missing;
    sim_.WriteFile(std::string(kShareDir) + "/.keep", "");
    chmod(kShareDir, 0777);  // whoever Samba lets write may write
    WriteSmbConf(kConf);
    server_ = std::make_unique<real_smbd::Server>();
    server_->AddUser("alice", "alice-pw");
    server_->AddUser("bob", "bob-pw");
  }

  void Modify(const std::string& settings) {
    const cmpihost::Outcome outcome = Call("ModifyExportedShare", Goal("Samba:team\";" + settings));
    ASSERT_TRUE(outcome.ok()) << settings << ": " << outcome.status.text();
  }

  bool Written(const std::string& name) const { return sim_.Exists(std::string(kShareDir) + "/" + name); }

  std::unique_ptr<real_smbd::Server> server_;
};

TEST_F(AccessSettingsTest, GuestOKFalseRefusesAGuest) {
  ASSERT_FALSE(real_smbd::Denied(Attempt("ls"))) << "a guest connects before";
  Modify("GuestOK=false");
  const std::string answer = Attempt("ls");
  EXPECT_TRUE(real_smbd::Denied(answer)) << answer;
  EXPECT_FALSE(real_smbd::Denied(Attempt("ls", "alice", "alice-pw")));
}

TEST_F(AccessSettingsTest, HostsDenyRefusesALoopbackClient) {
  Modify("HostsDeny=127.0.0.1");
  const std::string answer = Attempt("ls", "alice", "alice-pw");
  EXPECT_TRUE(real_smbd::Denied(answer)) << answer;
}

TEST_F(AccessSettingsTest, BrowseableFalseHidesTheShareFromTheList) {
  const auto listed = [] {
    const host_tools::CommandOutcome list =
        host_tools::RunProgram({"/usr/bin/smbclient", "-L", "//127.0.0.1", "-U", "alice%alice-pw"});
    return list.output.find("\tteam ") != std::string::npos;
  };
  ASSERT_TRUE(listed());
  Modify("Browseable=false");
  EXPECT_FALSE(listed());
  EXPECT_FALSE(real_smbd::Denied(Attempt("ls", "alice", "alice-pw"))) << "the share is hidden, not closed";
}

TEST_F(AccessSettingsTest, MaxConnectionsOneRefusesASecondConnection) {
  Modify("MaxConnections=1");
  real_smbd::Session first("first", "team", "alice", "alice-pw");
  const std::string second = Attempt("ls", "bob", "bob-pw");
  EXPECT_NE(second.find("NT_STATUS_"), std::string::npos) << second;
  EXPECT_EQ(second.find("blocks of size"), std::string::npos) << "the second connection listed the share";
}

TEST_F(AccessSettingsTest, TheWriteListLetsItsUserWriteToAReadOnlyShare) {
  Modify("WriteList=alice");
  Attempt("mkdir by-alice", "alice", "alice-pw");
  const std::string bob = Attempt("mkdir by-bob", "bob", "bob-pw");
  EXPECT_TRUE(Written("by-alice"));
  EXPECT_FALSE(Written("by-bob"));
  EXPECT_TRUE(real_smbd::Denied(bob)) << bob;
}

// Changes that narrow what a connected client may do reach it: its
// connection to the share is closed; one that narrows nothing leaves it.
TEST_F(AccessSettingsTest, ConnectedClientsLoseWhatANarrowingChangeTakes) {
  // A connection keeps the settings it was opened with: alice may write in
  // hers once the write list names her before.
  Modify("WriteList=alice");
  real_smbd::Session guest("guest", "team");
  real_smbd::Session alice("alice", "team", "alice", "alice-pw");
  ASSERT_FALSE(real_smbd::Denied(guest.Run("ls")));
  EXPECT_EQ(alice.Run("mkdir first"), "");
  EXPECT_TRUE(Written("first"));

  Modify("Browseable=false;Comment=unlisted;WriteList=alice bob");  // nothing taken away
  EXPECT_FALSE(real_smbd::Denied(guest.Run("ls")));
  EXPECT_EQ(alice.Run("mkdir second"), "");
  EXPECT_TRUE(Written("second"));

  Modify("WriteList=bob");  // alice may no longer write
  const std::string third = RunIn(alice, "mkdir third");
  EXPECT_TRUE(real_smbd::Denied(third)) << third;
  EXPECT_FALSE(Written("third"));

  Modify("GuestOK=false");
  const std::string cutOff = RunIn(guest, "ls");
  EXPECT_TRUE(real_smbd::Denied(cutOff)) << cutOff;
}

TEST_F(AccessSettingsTest, InvalidUsersRefusesThatUser) {
  Modify("InvalidUsers=bob");
  const std::string bob = Attempt("ls", "bob", "bob-pw");
  EXPECT_TRUE(real_smbd::Denied(bob)) << bob;
  EXPECT_FALSE(real_smbd::Denied(Attempt("ls", "alice", "alice-pw")));
}

}  // namespace
}  // namespace service_test
