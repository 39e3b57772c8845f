// A change in place reaches the running server: which smbcontrol messages
// go out, what the caller learns, and what is logged, for a server that runs
// or not and a tool that works, is missing or fails.
#include <gtest/gtest.h>
#include <syslog.h>
#include <unistd.h>

#include <algorithm>
#include <filesystem>
#include <string>
#include <vector>

#include "shares/share_access.h"
#include "simulated_host.h"

namespace {

using simhost::SimulatedHost;
using Runs = std::vector<std::vector<std::string>>;

constexpr const char* kSmbcontrol = "/usr/bin/smbcontrol";
// Share data starts with read only = no, so setting yes is a real change to access and setting no
// is none.
const std::string kConf = "[global]\n\tworkgroup = SALES\n[data]\n\tpath = /run/shares/data\n\tread only = no\n";

// Each value is one call in Make.
enum class Change { kCreate, kComment, kReadOnly, kReadOnlyOtherCase, kSameReadOnly, kRelease };
// What the installed smbcontrol does: exits 0, is absent, or exits 1 for reload-config or for
// close-share.
enum class Tool { kWorks, kMissing, kReloadFails, kCloseFails };

struct ServerCase {
  const char* name;
  Change change;
  bool running;
  Tool tool;
  ServerStep step;
  // Every smbcontrol argument list expected, in order.
  Runs runs;
  std::vector<std::string> errors;  // LOG_ERR lines
};

// "--" first: no share name is ever read as one of smbcontrol's options.
const std::vector<std::string> kReload = {"--", "all", "reload-config"};
// As the table below shows, close-share goes only to smbd and only for read only yes or a release,
// which take access away; create and comment get a reload alone.
const std::vector<std::string> kClose = {"--", "smbd", "close-share", "data"};
// Scripted as well, so a close-share of the new share would succeed and show in the runs, where no
// case lists it.
const std::vector<std::string> kCloseNew = {"--", "smbd", "close-share", "new"};

class RunningServerTest : public ::testing::TestWithParam<ServerCase> {
 protected:
  void Prepare(const ServerCase& c) {
    sim_.WriteFile("/run/shares/data/.keep", "");
    sim_.WriteFile("/run/shares/new/.keep", "");
    sim_.WriteFile("/etc/samba/smb.conf", kConf);
    // A running server gets this test's own pid, a process that is alive; otherwise the pid is 0.
    sim_.SetSmbdPid(c.running ? getpid() : 0);
    if (c.tool == Tool::kMissing) {
      std::filesystem::remove(kSmbcontrol);
    } else {
      sim_.FakeProgram(kSmbcontrol);
      sim_.ScriptCommand("smbcontrol", kReload, c.tool == Tool::kReloadFails ? 1 : 0, "");
      for (const auto& close : {kClose, kCloseNew}) {
        sim_.ScriptCommand("smbcontrol", close, c.tool == Tool::kCloseFails ? 1 : 0, "");
      }
    }
    // Cleared last, so the comparisons see only the runs and log lines of the change itself.
    sim_.ClearCommands();
    sim_.ClearLog();
  }

  int Make(Change change, ServerStep* step) {
    std::string problem;
    switch (change) {
      case Change::kCreate:
        return CLICreateSambaShare("new", "/run/shares/new", "c", "", "", &problem, step);
      case Change::kComment:
        return CLIModifySambaShare("data", {{"comment", "x"}}, &problem, step);
      case Change::kReadOnly:
        return CLIModifySambaShare("data", {{"read only", "yes"}}, &problem, step);
      case Change::kReadOnlyOtherCase:
        // The upper-case name and the inverted synonym writable = no ask for the same as read only
        // = yes, so the same messages are expected.
        return CLIModifySambaShare("DATA", {{"writable", "no"}}, &problem, step);
      case Change::kSameReadOnly:
        return CLIModifySambaShare("data", {{"read only", "no"}}, &problem, step);
      case Change::kRelease:
        return CLIDeleteSambaShare("data", &problem, step);
    }
    // Reached only for a value outside the enum.
    return 1;
  }

  Runs SmbcontrolRuns() const {
    Runs runs;
    for (const simhost::CommandRecord& record : sim_.Commands()) {
      if (record.program == "smbcontrol") runs.push_back(record.args);
    }
    return runs;
  }

  std::vector<std::string> Lines(int priority) const {
    std::vector<std::string> lines;
    for (const simhost::LogRecord& record : sim_.Log()) {
      if (record.priority == priority) lines.push_back(record.message);
    }
    return lines;
  }

  SimulatedHost sim_;
};

TEST_P(RunningServerTest, TheServerLearnsEveryChangeThatIsInPlace) {
  const ServerCase& c = GetParam();
  Prepare(c);

  // Starts as kApplied, which the case with nothing to send expects, so a call that leaves the
  // step untouched passes there.
  ServerStep step = ServerStep::kApplied;
  ASSERT_EQ(Make(c.change, &step), 0);

  EXPECT_EQ(step, c.step);
  EXPECT_EQ(SmbcontrolRuns(), c.runs);
  EXPECT_EQ(Lines(LOG_ERR), c.errors);
  // Setting read only to the no it already has leaves the file alone, so only the other changes
  // are checked for a new file.
  if (c.change != Change::kSameReadOnly) {
    EXPECT_NE(sim_.ReadFile("/etc/samba/smb.conf"), kConf);  // the file keeps the change
  }
  if (c.step == ServerStep::kSkipped) {
    const std::vector<std::string> info = Lines(LOG_INFO);
    // The only skipped case with a running server is the one without smbcontrol.
    const std::string why = c.running ? "smbcontrol is not installed" : "smbd does not run";
    EXPECT_NE(std::find_if(info.begin(), info.end(),
                           [&](const std::string& line) { return line.rfind(why, 0) == 0; }),
              info.end())
        << why;
  }
}

// A failed reload or close-share is logged once at LOG_ERR, naming the share and the exit status.
const char* const kReloadFailed =
    "The running Samba server did not apply the change of share data: smbcontrol all reload-config "
    "failed (exit status 1)";
const char* const kCloseFailed =
    "The running Samba server did not apply the change of share data: smbcontrol smbd close-share "
    "failed (exit status 1)";

// clang-format off
const ServerCase kCases[] = {
    // name                            change                     smbd   smbcontrol          step                  runs                 LOG_ERR
    {"create",                         Change::kCreate,            true,  Tool::kWorks,       ServerStep::kApplied, {kReload},           {}},
    {"comment",                        Change::kComment,           true,  Tool::kWorks,       ServerStep::kApplied, {kReload},           {}},
    {"read only yes",                  Change::kReadOnly,          true,  Tool::kWorks,       ServerStep::kApplied, {kReload, kClose},   {}},
    {"writable no, other letter case", Change::kReadOnlyOtherCase, true,  Tool::kWorks,       ServerStep::kApplied, {kReload, kClose},   {}},
    {"nothing changes",                Change::kSameReadOnly,      true,  Tool::kWorks,       ServerStep::kApplied, {},                  {}},
    {"release",                        Change::kRelease,           true,  Tool::kWorks,       ServerStep::kApplied, {kReload, kClose},   {}},
    {"smbd does not run",              Change::kReadOnly,          false, Tool::kWorks,       ServerStep::kSkipped, {},                  {}},
    {"smbcontrol missing",             Change::kRelease,           true,  Tool::kMissing,     ServerStep::kSkipped, {},                  {}},
    {"reload fails",                   Change::kReadOnly,          true,  Tool::kReloadFails, ServerStep::kFailed,  {kReload},           {kReloadFailed}},
    {"close-share fails",              Change::kRelease,           true,  Tool::kCloseFails,  ServerStep::kFailed,  {kReload, kClose},   {kCloseFailed}},
};
// clang-format on

std::string CaseName(const ::testing::TestParamInfo<ServerCase>& info) {
  // Keeps letters and digits only, as test names allow no blanks or commas: "writable no, other
  // letter case" becomes writablenootherlettercase.
  std::string name;
  for (char ch : std::string(info.param.name)) {
    if (std::isalnum(static_cast<unsigned char>(ch))) name += ch;
  }
  return name;
}

// Each row of kCases is one instance, named by CaseName.
INSTANTIATE_TEST_SUITE_P(Cases, RunningServerTest, ::testing::ValuesIn(kCases), CaseName);

}  // namespace
