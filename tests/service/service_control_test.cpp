// StartService and StopService: when the init scripts or the systemd units
// run, the exact commands, and the result values.
#include <sys/stat.h>
#include <unistd.h>

#include <cctype>
#include <filesystem>
#include <ostream>
#include <utility>

#include "service_test_support.h"

namespace service_test {
namespace {

using cmpihost::Outcome;
using cmpihost::Value;

// How the smbd pid file is set up: Stopped writes 0, Running the test's own live pid, Stale a pid
// of a dead process.
enum class Daemon { Stopped, Running, Stale };
enum class Script { Present, Missing, NotExecutable };

// One row of the init-script table; Prepare turns it into host state and the test compares the
// call against it.
struct ControlCase {
  const char* name;
  const char* method;
  Daemon daemon;
  Script smb;
  int smbExit;
  int nmbExit;  // -1: no nmb script at all
  // The uint32 the method must return.
  std::uint32_t returned;
  // The exact command lines the method must hand to the shell, in order.
  std::vector<std::string> shellLines;
};

// gtest names a failing case by this instead of its bytes.
void PrintTo(const ControlCase& c, std::ostream* os) { *os << c.name; }

// Compared exactly with sim_.ShellLines(), trailing blank included.
const std::vector<std::string> kStartLines = {"/etc/init.d/smb start ", "/etc/init.d/nmb start "};
const std::vector<std::string> kStopLines = {"/etc/init.d/smb stop ", "/etc/init.d/nmb stop "};

// gtest's name for a case: the letters and digits of its name.
template <typename Case>
std::string CaseName(const ::testing::TestParamInfo<Case>& info) {
  // gtest test names may contain only letters, digits and underscores, so "start: stale pid file"
  // becomes "startstalepidfile"; names must stay distinct after stripping.
  std::string name;
  for (char ch : std::string(info.param.name)) {
    if (std::isalnum(static_cast<unsigned char>(ch))) name += ch;
  }
  return name;
}

class ServiceControlTest : public ServiceTest {};

// One fresh simulated host per case: the cases remove and change init scripts.
class ScriptRunTest : public ServiceTest, public ::testing::WithParamInterface<ControlCase> {
 protected:
  // Order matters: daemon state and scripts are set first, then the fake script exit codes, and
  // ClearCommands last so that setup activity does not appear in the recorded commands.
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
    // The file stays but loses its execute bits, which the table expects to yield result 4 instead
    // of the 3 for a missing script.
    if (c.smb == Script::NotExecutable) chmod("/etc/init.d/smb", 0644);
    if (c.nmbExit < 0) std::filesystem::remove("/etc/init.d/nmb");
    const std::string action = c.method == std::string("StartService") ? "start" : "stop";
    sim_.ScriptCommand("smb", {action}, c.smbExit, "");
    // No exit code is registered for a removed nmb script.
    if (c.nmbExit >= 0) sim_.ScriptCommand("nmb", {action}, c.nmbExit, "");
    sim_.ClearCommands();
  }
};

TEST_P(ScriptRunTest, ScriptsRunOnlyWhenTheDaemonIsInTheOtherState) {
  const ControlCase& c = GetParam();
  Prepare(c);

  Outcome outcome = Call(c.method);

  ASSERT_TRUE(outcome.ok()) << outcome.status.text();
  // Per the table, 0 is success, 2 means already in that state, 3 no smb script, 4 not executable;
  // an nmb failure returns its wait status, as exit 1 gives 256 (1 << 8), while an smb failure
  // still returns 0.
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
                         CaseName<ControlCase>);

// A host that runs Samba under systemd: the init scripts are gone (unless a
// case keeps them), and the fake systemctl knows the units of the case.
using Units = std::vector<std::pair<std::string, std::string>>;  // unit, LoadState
using Runs = std::vector<std::vector<std::string>>;              // systemctl arguments

// Unit names and LoadState values given to sim_.SetUnit; RPM hosts name the units smb and nmb,
// Debian hosts smbd and nmbd.
const Units kRpmUnits = {{"smb.service", "loaded"}, {"nmb.service", "loaded"}};
const Units kDebianUnits = {{"smbd.service", "loaded"}, {"nmbd.service", "loaded"}};
const Units kDebianNoNmb = {{"smbd.service", "loaded"}};
// A masked nmbd unit is expected to be left alone while smbd still starts.
const Units kDebianMaskedNmb = {{"smbd.service", "loaded"}, {"nmbd.service", "masked"}};
// A masked smbd unit counts as no Samba unit, giving result 3.
const Units kMaskedSmbd = {{"smbd.service", "masked"}, {"nmbd.service", "loaded"}};

// The argument list systemctl gets when the method asks for a unit's LoadState.
std::vector<std::string> Show(const char* unit) { return {"show", "-p", "LoadState", "--value", unit}; }

// Expected query order: smb.service first, and when it is loaded, nmb.service.
const Runs kRpmLookup = {Show("smb.service"), Show("nmb.service")};
// When smb.service is not loaded, the method tries smbd.service and then nmbd.service.
const Runs kDebianLookup = {Show("smb.service"), Show("smbd.service"), Show("nmbd.service")};
// The lookup stops after smbd.service when neither Samba unit is usable.
const Runs kNoUnitLookup = {Show("smb.service"), Show("smbd.service")};

// Takes runs by value so the shared lookup constants stay unchanged when actions are appended.
Runs Then(Runs runs, const Runs& more) {
  runs.insert(runs.end(), more.begin(), more.end());
  return runs;
}

// One row of the systemd table.
struct SystemdCase {
  const char* name;
  const char* method;
  bool running;          // the smbd pid file names a live process
  bool initScripts;      // /etc/init.d/smb and nmb stay
  bool systemd;          // /run/systemd/system exists
  bool systemctl;        // /usr/bin/systemctl is installed
  Units units;
  std::vector<std::pair<std::string, int>> failing;  // "start smbd.service", exit status
  // Expected return; on failure it is the first failing command's wait status, as exit 1 gives
  // 256.
  std::uint32_t returned;
  // Every systemctl argument list the method must run, queries included, in order.
  Runs systemctlRuns;
  std::vector<std::string> shellLines;
  // Expected LOG_ERR lines, one per failing systemctl run; each names the wait status, as exit 3
  // gives 768.
  std::vector<std::string> errorLines;
};

void PrintTo(const SystemdCase& c, std::ostream* os) { *os << c.name; }

class SystemdRunTest : public ServiceTest, public ::testing::WithParamInterface<SystemdCase> {
 protected:
  void Prepare(const SystemdCase& c) {
    sim_.SetSmbdPid(c.running ? getpid() : 0);
    // Removing both init scripts matters: the "init scripts win" cases show that while they exist,
    // they run and systemctl is never queried.
    if (!c.initScripts) {
      std::filesystem::remove("/etc/init.d/smb");
      std::filesystem::remove("/etc/init.d/nmb");
    }
    sim_.RunSystemd(c.systemd);
    if (!c.systemctl) std::filesystem::remove("/usr/bin/systemctl");
    for (const auto& [unit, loadState] : c.units) sim_.SetUnit(unit, loadState);
    // Each failing entry splits at its first blank into action and unit, so "start smbd.service"
    // registers systemctl with {"start","smbd.service"} and that exit status.
    for (const auto& [command, exitStatus] : c.failing) {
      const auto blank = command.find(' ');
      sim_.ScriptCommand("systemctl", {command.substr(0, blank), command.substr(blank + 1)},
                         exitStatus, "");
    }
    sim_.ClearCommands();
  }

  // Keeps only systemctl records, and only their arguments, for comparison with systemctlRuns.
  Runs SystemctlRuns() const {
    Runs runs;
    for (const simhost::CommandRecord& record : sim_.Commands()) {
      if (record.program == "systemctl") runs.push_back(record.args);
    }
    return runs;
  }
};

TEST_P(SystemdRunTest, UnitsFoundBySystemctlAndRunWithoutAShell) {
  const SystemdCase& c = GetParam();
  Prepare(c);

  Outcome outcome = Call(c.method);

  ASSERT_TRUE(outcome.ok()) << outcome.status.text();
  EXPECT_EQ(outcome.returnValue(), Value::Uint32(c.returned));
  EXPECT_EQ(outcome.doneAt, std::vector<size_t>{1});
  EXPECT_EQ(SystemctlRuns(), c.systemctlRuns);
  // systemctl is run directly, so in the systemd-only cases no shell line may appear.
  EXPECT_EQ(sim_.ShellLines(), c.shellLines);
  EXPECT_EQ(ErrorLog(), c.errorLines);
}

// clang-format off
const std::vector<SystemdCase> kSystemdCases = {
    // name, method, running, init scripts, systemd, systemctl, units, failing commands, result,
    // systemctl runs, shell lines, LOG_ERR lines
    {"start: RPM-style units", "StartService", false, false, true, true, kRpmUnits, {}, 0,
     Then(kRpmLookup, {{"start", "smb.service"}, {"start", "nmb.service"}}), {}, {}},
    {"stop: RPM-style units", "StopService", true, false, true, true, kRpmUnits, {}, 0,
     Then(kRpmLookup, {{"stop", "smb.service"}, {"stop", "nmb.service"}}), {}, {}},
    {"start: Debian-style units", "StartService", false, false, true, true, kDebianUnits, {}, 0,
     Then(kDebianLookup, {{"start", "smbd.service"}, {"start", "nmbd.service"}}), {}, {}},
    {"stop: Debian-style units", "StopService", true, false, true, true, kDebianUnits, {}, 0,
     Then(kDebianLookup, {{"stop", "smbd.service"}, {"stop", "nmbd.service"}}), {}, {}},
    {"start: no nmb unit", "StartService", false, false, true, true, kDebianNoNmb, {}, 0,
     Then(kDebianLookup, {{"start", "smbd.service"}}), {}, {}},
    {"stop: no nmb unit", "StopService", true, false, true, true, kDebianNoNmb, {}, 0,
     Then(kDebianLookup, {{"stop", "smbd.service"}}), {}, {}},
    {"start: masked nmb unit left alone", "StartService", false, false, true, true, kDebianMaskedNmb, {}, 0,
     Then(kDebianLookup, {{"start", "smbd.service"}}), {}, {}},
    {"start: smb unit fails, nmb unit starts", "StartService", false, false, true, true, kDebianUnits,
     {{"start smbd.service", 1}}, 256,
     Then(kDebianLookup, {{"start", "smbd.service"}, {"start", "nmbd.service"}}), {},
     {"systemctl start smbd.service failed, wait status 256"}},
    {"start: nmb unit fails", "StartService", false, false, true, true, kRpmUnits,
     {{"start nmb.service", 3}}, 3 << 8,
     Then(kRpmLookup, {{"start", "smb.service"}, {"start", "nmb.service"}}), {},
     {"systemctl start nmb.service failed, wait status 768"}},
    {"start: both fail, the first counts", "StartService", false, false, true, true, kRpmUnits,
     {{"start smb.service", 1}, {"start nmb.service", 3}}, 256,
     Then(kRpmLookup, {{"start", "smb.service"}, {"start", "nmb.service"}}), {},
     {"systemctl start smb.service failed, wait status 256",
      "systemctl start nmb.service failed, wait status 768"}},
    {"stop: failing, no nmb unit", "StopService", true, false, true, true, kDebianNoNmb,
     {{"stop smbd.service", 1}}, 256,
     Then(kDebianLookup, {{"stop", "smbd.service"}}), {},
     {"systemctl stop smbd.service failed, wait status 256"}},
    {"start: already running", "StartService", true, false, true, true, kRpmUnits, {}, 2, {}, {}, {}},
    {"stop: already stopped", "StopService", false, false, true, true, kRpmUnits, {}, 2, {}, {}, {}},
    {"start: no Samba unit", "StartService", false, false, true, true, {}, {}, 3, kNoUnitLookup, {}, {}},
    {"stop: masked smb unit", "StopService", true, false, true, true, kMaskedSmbd, {}, 3, kNoUnitLookup, {}, {}},
    {"start: systemd not running", "StartService", false, false, false, true, kRpmUnits, {}, 3, {}, {}, {}},
    {"stop: no systemctl", "StopService", true, false, true, false, kDebianUnits, {}, 3, {}, {}, {}},
    {"start: init scripts win", "StartService", false, true, true, true, kRpmUnits, {}, 0, {}, kStartLines, {}},
    {"stop: init scripts win", "StopService", true, true, true, true, kDebianUnits, {}, 0, {}, kStopLines, {}},
};
// clang-format on

INSTANTIATE_TEST_SUITE_P(Cases, SystemdRunTest, ::testing::ValuesIn(kSystemdCases),
                         CaseName<SystemdCase>);

// A Debian-family host without systemd running: Samba's init scripts are
// /etc/init.d/smbd and nmbd (fakes here), run directly without a shell.
enum class Other { kNone, kSmbScript, kSystemdUnits };
using ProgramRuns = std::vector<std::pair<std::string, std::vector<std::string>>>;

// One row of the Debian init-script table; with no smb scripts and no systemd units, the method
// falls back to /etc/init.d/smbd and nmbd.
struct DebianCase {
  const char* name;
  const char* method;
  bool running;
  Script smbd;
  bool nmbd;       // /etc/init.d/nmbd is there
  int smbdExit;
  int nmbdExit;
  Other other;     // what else the host has to start Samba with
  // Expected return; as elsewhere, 2 is already in that state, 3 no script, 4 not executable, and
  // a failing run gives its wait status.
  std::uint32_t returned;
  ProgramRuns runs;  // fake programs run (the init scripts, systemctl), in order
  std::vector<std::string> errorLines;
};

void PrintTo(const DebianCase& c, std::ostream* os) { *os << c.name; }

class DebianScriptTest : public ServiceTest, public ::testing::WithParamInterface<DebianCase> {
 protected:
  void Prepare(const DebianCase& c) {
    sim_.SetSmbdPid(c.running ? getpid() : 0);
    // The smb and nmb init scripts are kept only for kSmbScript, the case where they take
    // precedence over smbd and nmbd.
    if (c.other != Other::kSmbScript) {
      std::filesystem::remove("/etc/init.d/smb");
      std::filesystem::remove("/etc/init.d/nmb");
    }
    // Only smbd.service is loaded, so per that case's runs nmbd.service is queried but only
    // smbd.service is started.
    if (c.other == Other::kSystemdUnits) {
      sim_.RunSystemd(true);
      sim_.SetUnit("smbd.service", "loaded");
    }
    if (c.smbd != Script::Missing) sim_.FakeProgram("/etc/init.d/smbd");
    // The fake script is created first and only then made non-executable.
    if (c.smbd == Script::NotExecutable) chmod("/etc/init.d/smbd", 0644);
    if (c.nmbd) sim_.FakeProgram("/etc/init.d/nmbd");
    const std::string action = c.method == std::string("StartService") ? "start" : "stop";
    // Exit codes are registered for both scripts even when a script is absent; a missing script is
    // simply never run.
    sim_.ScriptCommand("smbd", {action}, c.smbdExit, "");
    sim_.ScriptCommand("nmbd", {action}, c.nmbdExit, "");
    sim_.ClearCommands();
  }

  // Shell invocations are recorded as "sh -c" and dropped here, so scripts run through a shell
  // still appear under their own program name.
  ProgramRuns Runs() const {
    ProgramRuns runs;
    for (const simhost::CommandRecord& record : sim_.Commands()) {
      if (record.program != "sh -c") runs.push_back({record.program, record.args});
    }
    return runs;
  }
};

TEST_P(DebianScriptTest, SmbdAndNmbdScriptsRunWhenTheHostHasNothingElse) {
  const DebianCase& c = GetParam();
  Prepare(c);

  Outcome outcome = Call(c.method);

  ASSERT_TRUE(outcome.ok()) << outcome.status.text();
  EXPECT_EQ(outcome.returnValue(), Value::Uint32(c.returned));
  EXPECT_EQ(Runs(), c.runs);
  // Shell lines are expected only when the smb scripts are present and run.
  EXPECT_EQ(sim_.ShellLines(), c.other == Other::kSmbScript ? kStartLines : std::vector<std::string>{});
  EXPECT_EQ(ErrorLog(), c.errorLines);
}

// smbd runs before nmbd, each with the action as its single argument.
const ProgramRuns kDebianStart = {{"smbd", {"start"}}, {"nmbd", {"start"}}};
const ProgramRuns kDebianStop = {{"smbd", {"stop"}}, {"nmbd", {"stop"}}};

// clang-format off
const std::vector<DebianCase> kDebianCases = {
    // name                          method          running smbd script            nmbd   smbd nmbd other                 result  runs            LOG_ERR lines
    {"start",                        "StartService", false,  Script::Present,       true,  0,   0,   Other::kNone,         0,      kDebianStart,   {}},
    {"stop",                         "StopService",  true,   Script::Present,       true,  0,   0,   Other::kNone,         0,      kDebianStop,    {}},
    {"start: smbd fails, nmbd runs", "StartService", false,  Script::Present,       true,  1,   0,   Other::kNone,         256,    kDebianStart,
     {"/etc/init.d/smbd start failed, wait status 256"}},
    {"stop: nmbd fails",             "StopService",  true,   Script::Present,       true,  0,   3,   Other::kNone,         3 << 8, kDebianStop,
     {"/etc/init.d/nmbd stop failed, wait status 768"}},
    {"start: no nmbd script",        "StartService", false,  Script::Present,       false, 0,   0,   Other::kNone,         0,      {{"smbd", {"start"}}}, {}},
    {"start: smbd not executable",   "StartService", false,  Script::NotExecutable, true,  0,   0,   Other::kNone,         4,      {},             {}},
    {"start: already running",       "StartService", true,   Script::Present,       true,  0,   0,   Other::kNone,         2,      {},             {}},
    {"stop: already stopped",        "StopService",  false,  Script::Present,       true,  0,   0,   Other::kNone,         2,      {},             {}},
    {"start: no script at all",      "StartService", false,  Script::Missing,       false, 0,   0,   Other::kNone,         3,      {},             {}},
    {"start: the smb script wins",   "StartService", false,  Script::Present,       true,  0,   0,   Other::kSmbScript,    0,
     {{"smb", {"start"}}, {"nmb", {"start"}}}, {}},
    {"start: systemd units win",     "StartService", false,  Script::Present,       true,  0,   0,   Other::kSystemdUnits, 0,
     {{"systemctl", {"show", "-p", "LoadState", "--value", "smb.service"}},
      {"systemctl", {"show", "-p", "LoadState", "--value", "smbd.service"}},
      {"systemctl", {"show", "-p", "LoadState", "--value", "nmbd.service"}},
      {"systemctl", {"start", "smbd.service"}}}, {}},
};
// clang-format on

INSTANTIATE_TEST_SUITE_P(Cases, DebianScriptTest, ::testing::ValuesIn(kDebianCases),
                         CaseName<DebianCase>);

TEST_F(ServiceControlTest, ScriptsGetTheActionAsTheirOneArgumentInOrder) {
  // Drops records left by fixture setup, so only the two calls are compared.
  sim_.ClearCommands();

  Call("StartService");
  // Making the smbd pid the test's own live process lets StopService see a running daemon;
  // otherwise, as in "stop: stopped", it returns 2 and runs nothing.
  sim_.SetSmbdPid(getpid());
  Call("StopService");

  std::vector<std::pair<std::string, std::vector<std::string>>> scripts;
  for (const simhost::CommandRecord& record : sim_.Commands()) {
    // Filters out "sh -c" records so that each script appears once, by name.
    if (record.program != "sh -c") scripts.push_back({record.program, record.args});
  }
  EXPECT_EQ(scripts,
            (std::vector<std::pair<std::string, std::vector<std::string>>>{
                {"smb", {"start"}}, {"nmb", {"start"}}, {"smb", {"stop"}}, {"nmb", {"stop"}}}));
}

TEST_F(ServiceControlTest, ServiceMethodsAnswerNoOneWithoutThePrivilege) {
  // A privilege of 0 for guest must deny every method below, unknown names included.
  sim_.SetPrivilege("guest", 0);
  const cmpihost::Context guest = cmpihost::Context::Principal("guest");

  for (const char* method : {"StartService", "StopService", "CreateExportedShare",
                             "ModifyExportedShare", "ReleaseExportedShare", "NoSuchMethod"}) {
    SCOPED_TRACE(method);
    Outcome outcome = methods_.invokeMethod(guest, ServicePath(), method, {});
    // Access denied carries no message text.
    EXPECT_EQ(outcome.status, (cmpihost::Status{CMPI_RC_ERR_ACCESS_DENIED, std::nullopt}));
    EXPECT_TRUE(outcome.items.empty());
    // Nothing may be delivered or marked done, and no command may run.
    EXPECT_EQ(outcome.doneCount(), 0u);
  }
  EXPECT_TRUE(sim_.Commands().empty());
}

TEST_F(ServiceControlTest, WithoutSambaEveryMethodNameFails) {
  // With Samba absent, even an unknown method name must get the Samba-missing failure.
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
