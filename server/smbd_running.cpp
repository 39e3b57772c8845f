#include "server/smbd_running.h"

#include <errno.h>
#include <signal.h>
#include <sys/types.h>

#include <climits>
#include <fstream>

#include "conf/conf_text.h"
#include "conf/host_paths.h"

namespace samba_server {
namespace {

// The process number written in a pid file: decimal digits, blanks around
// them allowed. 0 when the file holds anything else.
pid_t PidFromFile(const std::string& path) {
  std::ifstream file(path);
  std::string text;
  if (!file || !std::getline(file, text, '\0')) return 0;
  trim(text);
  if (text.empty() || text.size() > 10) return 0;
  long long pid = 0;
  for (char c : text) {
    if (c < '0' || c > '9') return 0;
    pid = pid * 10 + (c - '0');
  }
  return pid > 0 && pid <= INT_MAX ? static_cast<pid_t>(pid) : 0;
}

bool ProcessExists(pid_t pid) { return kill(pid, 0) == 0 || errno == EPERM; }

}  // namespace

bool PidFileNamesLiveProcess(const std::string& pidFilePath) {
  const pid_t pid = PidFromFile(pidFilePath);
  return pid > 0 && ProcessExists(pid);
}

bool SmbdRuns() { return PidFileNamesLiveProcess(host_paths::kSmbdPidFile); }

}  // namespace samba_server
