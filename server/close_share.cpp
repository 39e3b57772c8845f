#include "server/close_share.h"

#include "conf/host_paths.h"
#include "conf/trevix_log.h"
#include "host_tools/run_program.h"

namespace samba_server {

bool CloseShareConnections(const std::string& shareName, std::string& problem) {
  // "--" ends the options: a share name may start with "-".
  const host_tools::CommandOutcome ran =
      host_tools::RunProgram({host_paths::kSmbcontrol, "--", "smbd", "close-share", shareName});
  if (ran.Succeeded()) return true;
  problem = "smbcontrol smbd close-share " + shareName + " failed (wait status " +
            std::to_string(ran.status) + (ran.timedOut ? ", timed out)" : ")");
  trevix_log::Error("%s", problem.c_str());
  return false;
}

}  // namespace samba_server
