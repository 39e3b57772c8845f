// The account-management library missing, broken or answering oddly: every
// served operation of every library fails as the gate promises, returns no
// data, touches no file of Samba's and runs no command. The library is loaded
// once per process and never unloaded, so each case runs the requests in a
// fresh process (gate_fresh_request) on this test's simulated host.
#include <gtest/gtest.h>
#include <spawn.h>
#include <sys/wait.h>
#include <unistd.h>

#include <filesystem>
#include <functional>
#include <sstream>
#include <string>
#include <vector>

#include "served_operations.h"
#include "simulated_host.h"

extern char** environ;

namespace gate_test {
namespace {

namespace fs = std::filesystem;
using simhost::SimulatedHost;

constexpr const char* kAccountLibrary = "/usr/lib64/libzeb_misc.so";
constexpr const char* kScript = "/etc/zeb_scripted";

// Runs gate_fresh_request for `library` and returns its output lines.
std::vector<std::string> RequestsInFreshProcess(const std::string& library) {
  int pipeEnds[2];
  EXPECT_EQ(::pipe(pipeEnds), 0);
  posix_spawn_file_actions_t actions;
  posix_spawn_file_actions_init(&actions);
  posix_spawn_file_actions_adddup2(&actions, pipeEnds[1], STDOUT_FILENO);
  posix_spawn_file_actions_addclose(&actions, pipeEnds[0]);
  std::string program = GATE_FRESH_REQUEST;
  std::string argument = library;
  char* argv[] = {program.data(), argument.data(), nullptr};
  pid_t pid = 0;
  const int error = posix_spawn(&pid, program.c_str(), &actions, nullptr, argv, environ);
  posix_spawn_file_actions_destroy(&actions);
  ::close(pipeEnds[1]);
  EXPECT_EQ(error, 0) << "cannot start " << program;

  std::string output;
  char buffer[4096];
  for (ssize_t got; (got = ::read(pipeEnds[0], buffer, sizeof buffer)) > 0;)
    output.append(buffer, static_cast<size_t>(got));
  ::close(pipeEnds[0]);
  int status = 0;
  if (error == 0) ::waitpid(pid, &status, 0);
  EXPECT_TRUE(WIFEXITED(status) && WEXITSTATUS(status) == 0)
      << "gate_fresh_request ended with status " << status;

  std::vector<std::string> lines;
  std::istringstream in(output);
  for (std::string line; std::getline(in, line);) lines.push_back(line);
  return lines;
}

void InstallAccountLibrary(const std::string& source) {
  fs::remove_all(kAccountLibrary);
  fs::copy_file(source, kAccountLibrary);
}

struct AccountLibraryCase {
  const char* what;
  std::function<void()> install;
  std::string status;  // the status every served operation ends with
};

std::vector<AccountLibraryCase> Cases() {
  return {
      {"library missing", [] { fs::remove_all(kAccountLibrary); },
       "CMPI_RC_ERR_FAILED: Failed to dlopen file: "},
      {"library is not a shared object",
       [] { SimulatedHost::WriteFile(kAccountLibrary, "not a shared object\n", 0755); },
       "CMPI_RC_ERR_FAILED: Failed to dlopen file: "},
      {"a directory in the library's place",
       [] {
         fs::remove_all(kAccountLibrary);
         fs::create_directories(kAccountLibrary);
       },
       "CMPI_RC_ERR_FAILED: Failed to dlopen file: "},
      {"library without zebGetEffectivePrivForWS", [] { InstallAccountLibrary(ZEB_WITHOUT_SYMBOL); },
       "CMPI_RC_ERR_FAILED: Failed to get symbol zebGetEffectivePrivForWS from "},
      {"function fails though it grants 0x10",
       [] {
         InstallAccountLibrary(ZEB_SCRIPTED);
         SimulatedHost::WriteFile(kScript, "1 0x10\n");
       },
       "CMPI_RC_ERR_ACCESS_DENIED"},
      {"function succeeds without writing the privilege word",
       [] {
         InstallAccountLibrary(ZEB_SCRIPTED);
         SimulatedHost::WriteFile(kScript, "0 -\n");
       },
       "CMPI_RC_ERR_ACCESS_DENIED"},
  };
}

class AccountLibraryTest : public ::testing::Test {
 protected:
  AccountLibraryTest() {
    sim_.InstallSamba();
    sim_.SetPrivilege("sambaadmin", 0x10);
    SimulatedHost::WriteFile("/etc/samba/smb.conf", "[docs]\n\tpath = /run/gate/docs\n");
    fs::create_directories(kShareDir);
    fs::create_directories(kNewShareDir);
  }

  SimulatedHost sim_;
};

TEST_F(AccountLibraryTest, EveryServedOperationFailsAsTheGatePromises) {
  for (const AccountLibraryCase& c : Cases()) {
    SCOPED_TRACE(c.what);
    c.install();
    for (const CarriedLibrary& library : ProviderLibraries()) {
      SCOPED_TRACE(library.name);
      std::vector<std::string> expected;
      for (const ServedOperation& operation : ServedOperations(library)) {
        expected.push_back(operation.name + ": " + c.status + " items=0 done=0 files=none commands=0");
      }
      EXPECT_EQ(RequestsInFreshProcess(library.name), expected);
    }
  }
}

// The scripted library does grant access when it is asked to, so the
// refusals above come from its answers.
TEST_F(AccountLibraryTest, TheScriptedLibraryLetsAPrivilegedCallerThrough) {
  InstallAccountLibrary(ZEB_SCRIPTED);
  SimulatedHost::WriteFile(kScript, "0 0x10\n");
  for (const std::string& line : RequestsInFreshProcess("libtallowen")) {
    EXPECT_EQ(line.find("CMPI_RC_ERR_ACCESS_DENIED"), std::string::npos) << line;
    EXPECT_EQ(line.find("Failed to"), std::string::npos) << line;
  }
}

}  // namespace
}  // namespace gate_test
