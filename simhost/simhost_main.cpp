// simhost: runs a command on the simulated Samba host.
//
//   simhost --state DIR -- COMMAND [ARG...]
//
// The first run with a new DIR lays a fresh host (empty /etc/samba, fake rpm,
// net and init scripts, the account-management stand-in); later runs with the
// same DIR find it as the previous run left it. System log lines that pass
// libc's log mask are appended to DIR/syslog.log, the command lines handed to
// the shell and the fake commands' runs to DIR/run/upper/simhost/commands.log.
#include <sys/wait.h>
#include <unistd.h>

#include <cstring>
#include <filesystem>
#include <iostream>
#include <string>

#include "log_capture.h"
#include "simulated_host.h"

namespace {

int Usage() {
  std::cerr << "usage: simhost --state DIR -- COMMAND [ARG...]\n";
  return 2;
}

int RunAndWait(char** argv) {
  const pid_t child = fork();
  if (child == 0) {
    execvp(argv[0], argv);
    std::cerr << "simhost: cannot run " << argv[0] << ": " << std::strerror(errno) << "\n";
    _exit(127);
  }
  int status = 0;
  if (child < 0 || waitpid(child, &status, 0) < 0) return 127;
  return WIFEXITED(status) ? WEXITSTATUS(status) : 128 + WTERMSIG(status);
}

}  // namespace

int main(int argc, char** argv) {
  if (argc < 5 || std::strcmp(argv[1], "--state") != 0 || std::strcmp(argv[3], "--") != 0) return Usage();
  try {
    const std::string stateDir = std::filesystem::absolute(argv[2]);
    std::filesystem::create_directories(stateDir);
    simhost::SimulatedHost::EnterPrivateNamespace(stateDir + "/syslog.log");
    simhost::SimulatedHost host(stateDir);
    const int status = RunAndWait(argv + 4);
    simhost::CapturedLog();  // reads what is still queued into the mirror file
    return status;
  } catch (const std::exception& error) {
    std::cerr << error.what() << "\n";
    return 1;
  }
}
