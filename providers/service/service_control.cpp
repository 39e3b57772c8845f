#include "providers/service/service_control.h"

#include <unistd.h>

#include <cstdlib>
#include <optional>
#include <string>
#include <vector>

#include "conf/host_paths.h"
#include "conf/trevix_log.h"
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

// Starts or stops Samba the way the host runs it: through its init scripts
// when it has them, else through its systemd units; 3 when it has neither.
int ControlSamba(const char* action, const char* missingServiceLine) {
  if (access(host_paths::kSmbInitScript, F_OK) == 0) return RunInitScripts(action);
  if (const std::optional<quendor::SambaUnits> units = quendor::FindSambaUnits()) {
    return quendor::RunSambaUnits(*units, action);
  }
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
