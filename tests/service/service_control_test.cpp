// StartService and StopService: when the init scripts run, the exact command
// lines handed to the shell, and the result values.
#include <sys/stat.h>
#include <unistd.h>

#include <cctype>
#include <filesystem>
#include <ostream>

#include "service_test_support.h"

namespace service_test {
namespace {

using cmpihost::Outcome;
using cmpihost::Value;

enum class Daemon { Stopped, Running, Stale };
enum class Script { Present, Missing, NotExecutable };

struct ControlCase {
  const char* name;
  const char* method;
  Daemon daemon;
  Script smb;
  int smbExit;
  int nmbExit;  // -1: no nmb script at all
  std::uint32_t returned;
  std::vector<std::string> shellLines;
};

// gtest names a failing case by this instead of its bytes.
void PrintTo(const ControlCase& c, std::ostream* os) { *os << c.name; }

const std::vector<std::string> kStartLines = {"/etc/init.d/smb start ", "/etc/init.d/nmb start "};
const std::vector<std::string> kStopLines = {"/etc/init.d/smb stop ", "/etc/init.d/nmb stop "};

class ServiceControlTest : public ServiceTest {};

// One fresh simulated host per case: the cases remove and change init scripts.
class ScriptRunTest : public ServiceTest, public ::testing::WithParamInterface<ControlCase> {
 protected:
  void Prepare(const ControlCase& c) {
    switch (c.daemon) {
      case Daemon::Stopped:
        sim_.SetSmbdPid(0);
        break;
      case Daemon::Running:
        sim_.SetSmbdPid(getpid());
        break;
      case Daemon::Stale:
        sim_.SetSmbdPid(DeadPid());
        break;
    }
    if (c.smb == Script::Missing) std::filesystem::remove("/etc/init.d/smb");
    if (c.smb == Script::NotExecutable) chmod("/etc/init.d/smb", 0644);
    if (c.nmbExit < 0) std::filesystem::remove("/etc/init.d/nmb");
    const std::string action = c.method == std::string("StartService") ? "start" : "stop";
    sim_.ScriptCommand("smb", {action}, c.smbExit, "");
    if (c.nmbExit >= 0) sim_.ScriptCommand("nmb", {action}, c.nmbExit, "");
    sim_.ClearCommands();
  }
};

TEST_P(ScriptRunTest, ScriptsRunOnlyWhenTheDaemonIsInTheOtherState) {
  const ControlCase& c = GetParam();
  Prepare(c);

  Outcome outcome = Call(c.method);

  ASSERT_TRUE(outcome.ok()) << outcome.status.text();
  EXPECT_EQ(outcome.returnValue(), Value::Uint32(c.returned));
  EXPECT_EQ(outcome.doneAt, std::vector<size_t>{1});
  EXPECT_EQ(sim_.ShellLines(), c.shellLines);
}

// clang-format off
const std::vector<ControlCase> kControlCases = {
    // name                           method          daemon           smb script             smb nmb result  shell lines
    {"start: running",                "StartService", Daemon::Running, Script::Present,       0, 0,  2,       {}},
    {"start: stopped",                "StartService", Daemon::Stopped, Script::Present,       0, 0,  0,       kStartLines},
    {"start: stale pid file",         "StartService", Daemon::Stale,   Script::Present,       0, 0,  0,       kStartLines},
    {"start: no smb script",          "StartService", Daemon::Stopped, Script::Missing,       0, 0,  3,       {}},
    {"start: smb not executable",     "StartService", Daemon::Stopped, Script::NotExecutable, 0, 0,  4,       {}},
    {"start: smb fails, nmb works",   "StartService", Daemon::Stopped, Script::Present,       1, 0,  0,       kStartLines},
    {"start: nmb exits 1",            "StartService", Daemon::Stopped, Script::Present,       0, 1,  256,     kStartLines},
    {"start: no nmb script",          "StartService", Daemon::Stopped, Script::Present,       0, -1, 127 << 8, kStartLines},
    {"stop: stopped",                 "StopService",  Daemon::Stopped, Script::Present,       0, 0,  2,       {}},
    {"stop: stale pid file",          "StopService",  Daemon::Stale,   Script::Present,       0, 0,  2,       {}},
    {"stop: running",                 "StopService",  Daemon::Running, Script::Present,       0, 0,  0,       kStopLines},
    {"stop: no smb script",           "StopService",  Daemon::Running, Script::Missing,       0, 0,  3,       {}},
    {"stop: smb not executable",      "StopService",  Daemon::Running, Script::NotExecutable, 0, 0,  4,       {}},
    {"stop: nmb exits 3",             "StopService",  Daemon::Running, Script::Present,       0, 3,  3 << 8,  kStopLines},
};
// clang-format on

INSTANTIATE_TEST_SUITE_P(Cases, ScriptRunTest, ::testing::ValuesIn(kControlCases),
                         [](const ::testing::TestParamInfo<ControlCase>& info) {
                           std::string name;
                           for (char ch : std::string(info.param.name)) {
                             if (std::isalnum(static_cast<unsigned char>(ch))) name += ch;
                           }
                           return name;
                         });

TEST_F(ServiceControlTest, ScriptsGetTheActionAsTheirOneArgumentInOrder) {
  sim_.ClearCommands();

  Call("StartService");
  sim_.SetSmbdPid(getpid());
  Call("StopService");

  std::vector<std::pair<std::string, std::vector<std::string>>> scripts;
  for (const simhost::CommandRecord& record : sim_.Commands()) {
    if (record.program != "sh -c") scripts.push_back({record.program, record.args});
  }
  EXPECT_EQ(scripts,
            (std::vector<std::pair<std::string, std::vector<std::string>>>{
                {"smb", {"start"}}, {"nmb", {"start"}}, {"smb", {"stop"}}, {"nmb", {"stop"}}}));
}

TEST_F(ServiceControlTest, ServiceMethodsAnswerNoOneWithoutThePrivilege) {
  sim_.SetPrivilege("guest", 0);
  const cmpihost::Context guest = cmpihost::Context::Principal("guest");

  for (const char* method : {"StartService", "StopService", "CreateExportedShare",
                             "ModifyExportedShare", "ReleaseExportedShare", "NoSuchMethod"}) {
    SCOPED_TRACE(method);
    Outcome outcome = methods_.invokeMethod(guest, ServicePath(), method, {});
    EXPECT_EQ(outcome.status, (cmpihost::Status{CMPI_RC_ERR_ACCESS_DENIED, std::nullopt}));
    EXPECT_TRUE(outcome.items.empty());
    EXPECT_EQ(outcome.doneCount(), 0u);
  }
  EXPECT_TRUE(sim_.Commands().empty());
}

TEST_F(ServiceControlTest, WithoutSambaEveryMethodNameFails) {
  sim_.InstallSamba(false);

  for (const char* method : {"StartService", "NoSuchMethod"}) {
    SCOPED_TRACE(method);
    Outcome outcome = Call(method);
    EXPECT_EQ(outcome.status,
              (cmpihost::Status{CMPI_RC_ERR_FAILED,
                                std::string("No Samba Service found on this machine")}));
    EXPECT_EQ(outcome.doneCount(), 0u);
  }
  EXPECT_TRUE(sim_.Commands().empty());
}

}  // namespace
}  // namespace service_test
