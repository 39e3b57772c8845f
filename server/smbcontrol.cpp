#include "server/smbcontrol.h"

#include <sys/wait.h>
#include <unistd.h>

#include "conf/host_paths.h"
#include "host_tools/run_program.h"

namespace samba_server {
namespace {

// A wait status in words, for the log.
std::string HowItEnded(const host_tools::CommandOutcome& outcome) {
  if (outcome.timedOut) return "killed after " + std::to_string(kSmbcontrolTimeLimitMs / 1000) + " s";
  if (outcome.status == -1) return "could not be started";
  if (WIFEXITED(outcome.status)) return "exit status " + std::to_string(WEXITSTATUS(outcome.status));
  if (WIFSIGNALED(outcome.status)) return "ended by signal " + std::to_string(WTERMSIG(outcome.status));
  return "wait status " + std::to_string(outcome.status);
}

}  // namespace

DoorAnswer RunSmbcontrol(const std::vector<std::string>& arguments) {
  if (access(host_paths::kSmbcontrol, X_OK) != 0) return {DoorAnswer::Kind::kToolMissing, ""};
  // "--" ends smbcontrol's options: a share named "-dash" would otherwise
  // be read as the option -d (its debug level).
  std::vector<std::string> argv = {host_paths::kSmbcontrol, "--"};
  argv.insert(argv.end(), arguments.begin(), arguments.end());
  const host_tools::CommandOutcome outcome =
      host_tools::RunProgram(argv, host_tools::StandardError::kInherit, kSmbcontrolTimeLimitMs);
  if (outcome.Succeeded()) return {DoorAnswer::Kind::kDone, ""};
  return {DoorAnswer::Kind::kFailed, HowItEnded(outcome)};
}

}  // namespace samba_server
