#include "providers/service/service_control.h"

#include <unistd.h>

#include <cstdlib>
#include <optional>
#include <string>
#include <vector>

#include "conf/host_paths.h"
#include "conf/trevix_log.h"
#include "host_tools/run_program.h"
#include "providers/service/host_probes.h"
#include "providers/service/samba_units.h"

namespace {

// The command line of a word list: every word followed by one blank
// ("/etc/init.d/smb start " with its trailing blank).
std::string CommandLine(const std::vector<std::string>& words) {
  std::string line;
  for (const std::string& word : words) line += word + " ";
  return line;
}

// Runs the smb script, then the nmb script, with action; yields what
// system() returned for the nmb script. The smb script's outcome is not
// looked at, and only the smb script is tested beforehand.
int RunInitScripts(const char* action) {
  std::vector<std::string> words = {host_paths::kSmbInitScript, action};
  if (access(host_paths::kSmbInitScript, X_OK) != 0) {
    trevix_log::Trace("%s", "Access is denied to /etc/init.d/smb");
    return 4;
  }
  int smbStatus = system(CommandLine(words).c_str());
  (void)smbStatus;  // the nmb script runs whatever the smb script did
  words[0] = host_paths::kNmbInitScript;
  return system(CommandLine(words).c_str());
}

// One of Debian's init scripts with action, run directly; its wait status.
int RunDebianInitScript(const char* script, const char* action) {
  const host_tools::CommandOutcome outcome = host_tools::RunProgram({script, action});
  if (!outcome.Succeeded()) {
    trevix_log::Error("%s %s failed, wait status %d%s", script, action, outcome.status,
                      outcome.timedOut ? " (killed at its time limit)" : "");
  }
  return outcome.Succeeded() ? 0 : outcome.status;
}

// Debian's scripts: smbd, then nmbd when the host has it, whatever smbd's
// did; 0 when both succeeded, else the wait status of the first that failed.
int RunDebianInitScripts(const char* action) {
  if (access(host_paths::kSmbdInitScript, X_OK) != 0) {
    trevix_log::Trace("%s", "Access is denied to /etc/init.d/smbd");
    return 4;
  }
  const int smbdStatus = RunDebianInitScript(host_paths::kSmbdInitScript, action);
  if (access(host_paths::kNmbdInitScript, F_OK) != 0) return smbdStatus;
  const int nmbdStatus = RunDebianInitScript(host_paths::kNmbdInitScript, action);
  return smbdStatus != 0 ? smbdStatus : nmbdStatus;
}

// Starts or stops Samba the way the host runs it: through its smb and nmb
// init scripts when it has them, else through its systemd units when systemd
// runs, else through Debian's smbd and nmbd init scripts (a Debian-family
// host without systemd running: a container, sysvinit); 3 when it has none.
int ControlSamba(const char* action, const char* missingServiceLine) {
  if (access(host_paths::kSmbInitScript, F_OK) == 0) return RunInitScripts(action);
  if (const std::optional<quendor::SambaUnits> units = quendor::FindSambaUnits()) {
    return quendor::RunSambaUnits(*units, action);
  }
  if (access(host_paths::kSmbdInitScript, F_OK) == 0) return RunDebianInitScripts(action);
  trevix_log::Trace("%s", missingServiceLine);
  return 3;
}

}  // namespace

namespace quendor {

int StartSambaService() {
  trevix_log::Trace("%s", "Coming to VLX_SambaFileExportService::StartSambaService()");
  if (_pidFileValid(host_paths::kSmbdPidFile)) {
    trevix_log::Trace("%s", "Samba is already running");
    return 2;
  }
  return ControlSamba("start", "samba service does not exist");
}

int StopSambaService() {
  trevix_log::Trace("%s", "Coming to VLX_SambaFileExportService::StopSambaService()");
  if (!_pidFileValid(host_paths::kSmbdPidFile)) {
    trevix_log::Trace("%s", "Samba is already stopped");
    return 2;
  }
  return ControlSamba("stop", "Samba Service does not exist");
}

}  // namespace quendor
