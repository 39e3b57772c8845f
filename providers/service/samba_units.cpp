#include "providers/service/samba_units.h"

#include <sys/stat.h>
#include <unistd.h>

#include <string>
#include <utility>

#include "conf/host_paths.h"
#include "conf/trevix_log.h"
#include "host_tools/run_program.h"

namespace quendor {
using host_tools::CommandOutcome;
using host_tools::RunProgram;
namespace {

// The smb unit and its nmb companion, for each naming, in the order asked.
constexpr std::pair<const char*, const char*> kUnitNamings[] = {
    {"smb.service", "nmb.service"},
    {"smbd.service", "nmbd.service"},
};

bool HostRunsSystemd() {
  struct stat info;
  return stat(host_paths::kSystemdRunDir, &info) == 0 && S_ISDIR(info.st_mode) &&
         access(host_paths::kSystemctl, X_OK) == 0;
}

// "systemctl show -p LoadState --value <unit>" prints the state and a line feed.
bool UnitLoaded(const char* unit) {
  const CommandOutcome shown =
      RunProgram({host_paths::kSystemctl, "show", "-p", "LoadState", "--value", unit});
  return shown.status == 0 && (shown.output == "loaded\n" || shown.output == "loaded");
}

int RunSystemctl(const char* action, const std::string& unit) {
  const int status = RunProgram({host_paths::kSystemctl, action, unit}).status;
  if (status != 0) {
    trevix_log::Error("systemctl %s %s failed, wait status %d", action, unit.c_str(), status);
  }
  return status;
}

}  // namespace

std::optional<SambaUnits> FindSambaUnits() {
  if (!HostRunsSystemd()) return std::nullopt;
  for (const auto& [smb, nmb] : kUnitNamings) {
    if (UnitLoaded(smb)) return SambaUnits{smb, UnitLoaded(nmb) ? nmb : ""};
  }
  return std::nullopt;
}

int RunSambaUnits(const SambaUnits& units, const char* action) {
  const int smbStatus = RunSystemctl(action, units.smb);
  if (units.nmb.empty()) return smbStatus;
  const int nmbStatus = RunSystemctl(action, units.nmb);
  return smbStatus != 0 ? smbStatus : nmbStatus;
}

}  // namespace quendor
