// Cutting clients off: ForceClose() of a VLX_SambaSession, and the service's
// DisconnectShareClients(TheShare).
#include <gtest/gtest.h>

#include <unistd.h>

#include <string>
#include <vector>

#include "session_fixture.h"

namespace session_test {
namespace {

using cmpihost::Outcome;
using cmpihost::Value;
using cmpihost::ValueList;

// alice's second session in several_clients.json, served by process 28468.
const std::string kAlice = "Samba:session:2153027399:9390595936246448915";
const char* const kAlicesProcess = "\"28468\"";

ObjectPath ServicePath() {
  return ObjectPath(kNameSpace, "VLX_SambaFileExportService")
      .key("SystemCreationClassName", "VLX_UnitaryComputerSystem")
      .key("SystemName", "VLX_UnitaryComputerSystem")
      .key("CreationClassName", "VLX_SambaFileExportService")
      .key("Name", "sambaservice");
}

ValueList TheShare(const std::string& instanceID) {
  ValueList in;
  in.set("TheShare", Value::Ref(ObjectOf("VLX_SambaFileShare", instanceID)));
  return in;
}

class SessionMethodsTest : public SessionTest {
 public:
  // Lists several_clients.json with alice's smbd process played by `client`.
  void ListWithAliceServedBy(const ChildProcess& client) {
    ServerLists(Replaced(Recorded("several_clients.json"), kAlicesProcess, "\"" + client.pid() + "\""));
  }
};

TEST_F(SessionMethodsTest, ForceCloseEndsTheProcessThatServesTheClient) {
  ChildProcess client(200);
  ListWithAliceServedBy(client);
  simulation.ScriptCommand("smbcontrol", {"--", client.pid(), "shutdown"}, 0, "");
  const Outcome closed = methods.invokeMethod(root, ObjectOf("VLX_SambaSession", kAlice), "ForceClose");
  ASSERT_TRUE(closed.ok()) << closed.status.text();
  ASSERT_TRUE(closed.returnValue().has_value());
  EXPECT_EQ(*closed.returnValue(), Value::Uint32(0));
  EXPECT_EQ(SmbcontrolRuns(), std::vector<std::string>{"-- " + client.pid() + " shutdown"});
}

TEST_F(SessionMethodsTest, ForceCloseOfASessionThatIsGoneIsNotFoundAndEndsNothing) {
  ChildProcess client(60000);
  ListWithAliceServedBy(client);
  struct Case {
    const char* label;
    ObjectPath session;
    bool smbdRuns;
  };
  const Case cases[] = {
      {"another process had that session id", ObjectOf("VLX_SambaSession", "Samba:session:2153027399:1"), true},
      {"no key", ClassPath("VLX_SambaSession"), true},
      {"smbd does not run", ObjectOf("VLX_SambaSession", kAlice), false},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.label);
    simulation.SetSmbdPid(c.smbdRuns ? getpid() : 0);
    const Outcome closed = methods.invokeMethod(root, c.session, "ForceClose");
    EXPECT_EQ(closed.status.rc, CMPI_RC_ERR_NOT_FOUND);
    EXPECT_EQ(closed.status.message, std::optional<std::string>("Samba session does not exist"));
    EXPECT_FALSE(closed.returnValue().has_value());
  }
  EXPECT_TRUE(SmbcontrolRuns().empty());
}

TEST_F(SessionMethodsTest, ForceCloseReportsAServerThatDidNotEndTheClient) {
  ChildProcess client(60000);
  ListWithAliceServedBy(client);
  const Outcome closed = methods.invokeMethod(root, ObjectOf("VLX_SambaSession", kAlice), "ForceClose");
  EXPECT_EQ(closed.status.rc, CMPI_RC_ERR_FAILED);
  EXPECT_EQ(closed.status.message,
            std::optional<std::string>("smbcontrol " + client.pid() + " shutdown failed (exit status 1)"));
  EXPECT_EQ(ErrorLog(), std::vector<std::string>{*closed.status.message});
}

TEST_F(SessionMethodsTest, OnlyASessionHasForceCloseAndOnlyAPrivilegedCallerUsesIt) {
  ChildProcess client(60000);
  ListWithAliceServedBy(client);
  const Outcome refused = methods.invokeMethod(stranger, ObjectOf("VLX_SambaSession", kAlice), "ForceClose");
  EXPECT_EQ(refused.status.rc, CMPI_RC_ERR_ACCESS_DENIED);
  for (const auto& [className, method] :
       {std::pair{"VLX_SambaOpenFile", "ForceClose"}, {"VLX_SambaSession", "forceclose"},
        {"VLX_SambaSession", "Close"}}) {
    SCOPED_TRACE(std::string(className) + "." + method);
    EXPECT_EQ(methods.invokeMethod(root, ObjectOf(className, kAlice), method).status.rc,
              CMPI_RC_ERR_FAILED);
  }
  EXPECT_TRUE(SmbcontrolRuns().empty());
}

TEST_F(SessionMethodsTest, DisconnectShareClientsClosesTheSharesConnectionsOnly) {
  struct Case {
    const char* label;
    std::string recorded;
    std::string share;
    std::vector<std::string> runs;
  };
  const Case cases[] = {
      {"connected", "several_clients.json", "Team Files ü", {"-- smbd close-share Team Files ü"}},
      {"connected, four clients", "several_clients.json", "pub", {"-- smbd close-share pub"}},
      // After close-share jürgen's session stays, with no connection to the share.
      {"nobody connected", "session_without_tree_connect.json", "Team Files ü", {}},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.label);
    simulation.ClearCommands();
    ServerLists(Recorded(c.recorded));
    simulation.ScriptCommand("smbcontrol", {"--", "smbd", "close-share", c.share}, 0, "");
    const Outcome done = service.invokeMethod(root, ServicePath(), "DisconnectShareClients",
                                              TheShare("Samba:" + c.share));
    ASSERT_TRUE(done.ok()) << done.status.text();
    EXPECT_EQ(done.returnValue(), std::optional<Value>(Value::Uint32(0)));
    EXPECT_EQ(SmbcontrolRuns(), c.runs);
  }
}

TEST_F(SessionMethodsTest, DisconnectShareClientsRefusals) {
  ServerLists(Recorded("several_clients.json"));
  struct Case {
    const char* label;
    ValueList in;
    CMPIrc rc;
    const char* message;
  };
  ValueList notAReference;
  notAReference.set("TheShare", "Samba:pub");
  const Case cases[] = {
      {"no such share", TheShare("Samba:nothere"), CMPI_RC_ERR_NOT_FOUND, "Samba share does not exist "},
      {"another letter case", TheShare("Samba:PUB"), CMPI_RC_ERR_NOT_FOUND, "Samba share does not exist "},
      {"no identity prefix", TheShare("Other:pub"), CMPI_RC_ERR_NOT_FOUND, "Samba share does not exist "},
      {"missing", ValueList(), CMPI_RC_ERR_FAILED, "Parameter TheShare is missing"},
      {"not a reference", notAReference, CMPI_RC_ERR_FAILED, "Parameter TheShare must be a reference"},
      // smbcontrol, unscripted, fails.
      {"the server fails", TheShare("Samba:pub"), CMPI_RC_ERR_FAILED,
       "smbcontrol smbd close-share pub failed (exit status 1)"},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.label);
    const Outcome done = service.invokeMethod(root, ServicePath(), "DisconnectShareClients", c.in);
    EXPECT_EQ(done.status.rc, c.rc);
    EXPECT_EQ(done.status.message, std::optional<std::string>(c.message));
  }
  EXPECT_EQ(SmbcontrolRuns(), std::vector<std::string>{"-- smbd close-share pub"});
}

TEST_F(SessionMethodsTest, DisconnectShareClientsWithoutServerOrPrivilegeRunsNothing) {
  ServerLists(Recorded("several_clients.json"));
  EXPECT_EQ(service.invokeMethod(stranger, ServicePath(), "DisconnectShareClients", TheShare("Samba:pub"))
                .status.rc,
            CMPI_RC_ERR_ACCESS_DENIED);
  simulation.SetSmbdPid(0);
  const Outcome done =
      service.invokeMethod(root, ServicePath(), "DisconnectShareClients", TheShare("Samba:pub"));
  ASSERT_TRUE(done.ok()) << done.status.text();
  EXPECT_EQ(done.returnValue(), std::optional<Value>(Value::Uint32(0)));
  EXPECT_TRUE(simulation.Commands().empty());
}

}  // namespace
}  // namespace session_test
