// The simulated host must keep the machine untouched while giving the code
// under test the fixed paths it expects.
#include <syslog.h>
#include <unistd.h>

#include <cstdio>
#include <fstream>

#include <gtest/gtest.h>

#include "simulated_host.h"

using simhost::SimulatedHost;

namespace {

// Runs a command line through popen and collects its standard output in blocks of up to 256 bytes
// until fread returns 0. The status set is pclose's raw wait status, so an exit code of 1 arrives
// as 256.
std::string RunThroughShell(const char* commandLine, int* status) {
  FILE* pipe = popen(commandLine, "r");
  std::string output;
  char buffer[256];
  while (size_t n = fread(buffer, 1, sizeof buffer, pipe)) output.append(buffer, n);
  *status = pclose(pipe);
  return output;
}

}  // namespace

// Inside the scope, a file written at /etc/samba/smb.conf is stored under the host's state
// directory, at etc/upper/samba/smb.conf. Once the host is destroyed, that directory is gone.
TEST(SimulatedHostTest, FilesLandInTheStateDirectoryNotOnTheMachine) {
  std::string stateDir;
  {
    SimulatedHost host;
    stateDir = host.stateDir();
    SimulatedHost::WriteFile("/etc/samba/smb.conf", "[global]\n");
    EXPECT_EQ(SimulatedHost::ReadFile("/etc/samba/smb.conf"), "[global]\n");
    EXPECT_TRUE(SimulatedHost::Exists(stateDir + "/etc/upper/samba/smb.conf"));
  }
  EXPECT_FALSE(SimulatedHost::Exists(stateDir));
  // A real /etc/samba/smb.conf may exist on the machine; the check only requires that it does not
  // hold what the simulation wrote.
  EXPECT_FALSE(SimulatedHost::Exists("/etc/samba/smb.conf") &&
               SimulatedHost::ReadFile("/etc/samba/smb.conf") == "[global]\n");
}

// Files, the Samba install, the smbd pid file and the systemd marker left by one host are all
// absent in the next. The misc library path is present in a fresh host.
TEST(SimulatedHostTest, EachHostStartsEmpty) {
  {
    SimulatedHost host;
    SimulatedHost::WriteFile("/etc/samba/smb.conf", "x");
    SimulatedHost::InstallSamba();
    SimulatedHost::SetSmbdPid(getpid());
    SimulatedHost::RunSystemd(true);
  }
  SimulatedHost host;
  EXPECT_FALSE(SimulatedHost::Exists("/etc/samba/smb.conf"));
  EXPECT_FALSE(SimulatedHost::Exists("/usr/sbin/smbd"));
  EXPECT_FALSE(SimulatedHost::Exists("/var/run/samba/smbd.pid"));
  EXPECT_FALSE(SimulatedHost::Exists("/run/systemd/system"));
  EXPECT_TRUE(SimulatedHost::Exists("/usr/lib64/libzeb_misc.so"));
}

TEST(SimulatedHostTest, FakeCommandsAnswerAsScriptedAndShellLinesAreRecorded) {
  SimulatedHost host;
  SimulatedHost::ScriptCommand("rpm", {"-q", "samba"}, 0, "samba-4.17.12-1.x86_64\n");
  int status = -1;
  EXPECT_EQ(RunThroughShell("/bin/rpm -q samba", &status), "samba-4.17.12-1.x86_64\n");
  EXPECT_EQ(status, 0);
  EXPECT_EQ(RunThroughShell("/bin/rpm -q vostek-ukt-samba", &status), "");
  // rpm is scripted only for "-q samba"; other arguments give empty output and exit code 1.
  EXPECT_EQ(status, 256);
  // The trailing space is kept and appears the same way in ShellLines.
  EXPECT_EQ(system("/etc/init.d/smb start "), 0);

  const std::vector<std::string> expectedLines = {"/bin/rpm -q samba", "/bin/rpm -q vostek-ukt-samba",
                                                  "/etc/init.d/smb start "};
  EXPECT_EQ(SimulatedHost::ShellLines(), expectedLines);
  const auto commands = SimulatedHost::Commands();
  // The three shell lines lead to six recorded program runs. The scripted rpm call is at index 1,
  // and the init script, recorded as "smb", is at index 5.
  ASSERT_EQ(commands.size(), 6u);
  EXPECT_EQ(commands[1].program, "rpm");
  EXPECT_EQ(commands[1].args, (std::vector<std::string>{"-q", "samba"}));
  EXPECT_EQ(commands[5].program, "smb");
}

// Only messages that pass the current setlogmask are recorded, each with the identity, facility
// and LOG_PID flag of the openlog in force and the message already formatted. The LOG_INFO message
// under LOG_UPTO(LOG_ERR) is dropped, which leaves two entries.
TEST(SimulatedHostTest, LogShowsWhatPassesTheMaskWithIdentityAndPidFlag) {
  SimulatedHost host;
  openlog("TREVIX", LOG_PID, LOG_DAEMON);
  setlogmask(LOG_UPTO(LOG_ERR));
  syslog(LOG_INFO, "filtered");
  syslog(LOG_ERR, "Section %s does not exists", "docs");
  closelog();
  openlog("OTHER", 0, LOG_USER);
  setlogmask(LOG_UPTO(LOG_DEBUG));
  syslog(LOG_INFO, "plain");
  closelog();

  const auto log = SimulatedHost::Log();
  ASSERT_EQ(log.size(), 2u);
  EXPECT_EQ(log[0].priority, LOG_ERR);
  EXPECT_EQ(log[0].facility, LOG_DAEMON);
  EXPECT_EQ(log[0].identity, "TREVIX");
  EXPECT_TRUE(log[0].hasPid);
  EXPECT_EQ(log[0].message, "Section docs does not exists");
  EXPECT_EQ(log[1].identity, "OTHER");
  EXPECT_FALSE(log[1].hasPid);
  EXPECT_EQ(log[1].priority, LOG_INFO);
}

TEST(SimulatedHostTest, HostNameAndPrivilegePolicyAreScripted) {
  SimulatedHost host;
  SimulatedHost::SetHostName("alpha");
  char name[64] = {};
  gethostname(name, sizeof name);
  EXPECT_STREQ(name, "alpha");
  // Each call adds one line to the privileges file in call order, the value in decimal (0x10 as
  // 16), and an empty name written as "".
  SimulatedHost::SetPrivilege("root", 0x10);
  SimulatedHost::SetPrivilege("", 0x30);
  EXPECT_EQ(SimulatedHost::ReadFile("/etc/zeb_misc/privileges"), "root 16\n\"\" 48\n");
}

// Package tools are fakes like the others; a test that builds or installs
// packages inside the simulation lets unscripted runs reach the real ones.
TEST(SimulatedHostTest, PackageToolsAreFakesUntilATestAsksForTheRealOnes) {
  SimulatedHost host;
  SimulatedHost::ScriptCommand("dpkg-query", {"--show", "samba"}, 0, "samba\t4.17\n");
  int status = -1;
  EXPECT_EQ(RunThroughShell("/usr/bin/dpkg-query --show samba", &status), "samba\t4.17\n");
  EXPECT_EQ(status, 0);
  for (const char* program : {"rpm", "dpkg-query"}) {
    SCOPED_TRACE(program);
    // Neither program is scripted for --version, so this line tells the fake from the real
    // program; stderr is discarded so only standard output is compared.
    const std::string version = std::string("/usr/bin/") + program + " --version 2>/dev/null";
    EXPECT_EQ(RunThroughShell(version.c_str(), &status), "");
    EXPECT_NE(status, 0);
    // Enabling the real program assumes both tools are installed on the test machine. It is
    // switched off again so the next program and the final check start from fakes.
    SimulatedHost::UseRealCommand(program, true);
    EXPECT_NE(RunThroughShell(version.c_str(), &status), "");
    EXPECT_EQ(status, 0);
    SimulatedHost::UseRealCommand(program, false);
  }
  // A script still wins over the real program.
  SimulatedHost::UseRealCommand("dpkg-query", true);
  // With the real dpkg-query enabled, the scripted arguments still get the scripted answer.
  EXPECT_EQ(RunThroughShell("/usr/bin/dpkg-query --show samba", &status), "samba\t4.17\n");
}
