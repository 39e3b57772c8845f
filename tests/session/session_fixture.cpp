/*
 * Helpers for the session tests: reading recorded smbstatus outputs, replacing text, a short-lived
 * child process, and object paths in kNameSpace. SessionTest's constructor installs Samba,
 * privileges root, makes this process the smbd pid and writes kRecordedShares as smb.conf, so each
 * test starts from the same host. ServerLists scripts what smbstatus prints. ErrorLog and
 * SmbcontrolRuns read back the simulated host's log and command records.
 */
#include "session_fixture.h"

#include <signal.h>
#include <sys/wait.h>
#include <syslog.h>
#include <unistd.h>

#include <fstream>
#include <iterator>

namespace session_test {

std::string Recorded(const std::string& name) {
  std::ifstream in(std::string(FIXTURE_DIR) + "/" + name);
  EXPECT_TRUE(in) << name;
  return std::string(std::istreambuf_iterator<char>(in), std::istreambuf_iterator<char>());
}

std::string Replaced(std::string text, const std::string& from, const std::string& to) {
  // The search resumes after the inserted text, so a `to` that contains `from` is not replaced
  // again. For example, "aa" with "a" replaced by "ab" gives "abab".
  for (std::string::size_type at = text.find(from); at != std::string::npos;
       at = text.find(from, at + to.size())) {
    text.replace(at, from.size(), to);
  }
  return text;
}

// The child sleeps and then calls _exit(0), so it skips the parent's destructors and test
// teardown. The parent keeps the child's pid.
ChildProcess::ChildProcess(int lifetimeMs) : pid_(fork()) {
  if (pid_ == 0) {
    usleep(static_cast<useconds_t>(lifetimeMs) * 1000);
    _exit(0);
  }
}

// The child is killed whether or not it has already ended, then reaped so that no zombie remains.
ChildProcess::~ChildProcess() {
  if (pid_ <= 0) return;
  kill(pid_, SIGKILL);
  waitpid(pid_, nullptr, 0);
}

ObjectPath ClassPath(const std::string& className) { return ObjectPath(kNameSpace, className); }

ObjectPath SharePath(const std::string& share) {
  return ObjectOf("VLX_SambaFileShare", "Samba:" + share);
}

ObjectPath ObjectOf(const std::string& className, const std::string& instanceID) {
  return ObjectPath(kNameSpace, className).key("InstanceID", instanceID);
}

SessionTest::SessionTest() {
  simulation.InstallSamba();
  simulation.SetPrivilege("root", 0x10);
  simulation.SetSmbdPid(getpid());
  simulation.WriteFile("/etc/samba/smb.conf", kRecordedShares);
}

void SessionTest::ServerLists(const std::string& json, int status) {
  simhost::SimulatedHost::ScriptCommand("smbstatus", {"--json"}, status, json);
}

std::vector<std::string> SessionTest::ErrorLog() {
  std::vector<std::string> lines;
  for (const simhost::LogRecord& record : simhost::SimulatedHost::Log()) {
    // Only records at error priority under the identity TREVIX count.
    if (record.priority == LOG_ERR && record.identity == "TREVIX") lines.push_back(record.message);
  }
  return lines;
}

std::vector<std::string> SessionTest::SmbcontrolRuns() {
  std::vector<std::string> runs;
  for (const simhost::CommandRecord& command : simhost::SimulatedHost::Commands()) {
    if (command.program != "smbcontrol") continue;
    std::string line;
    // Joins the arguments with single spaces and no leading space.
    for (const std::string& arg : command.args) line += (line.empty() ? "" : " ") + arg;
    runs.push_back(line);
  }
  return runs;
}

}  // namespace session_test
