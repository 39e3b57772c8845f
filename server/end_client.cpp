#include "server/end_client.h"

#include <time.h>

#include <fstream>
#include <string>

#include "conf/trevix_log.h"
#include "server/smbcontrol.h"

namespace samba_server {
namespace {

constexpr int kPollIntervalMs = 10;

// A process id as smbstatus writes one: decimal digits, not 0.
bool IsProcessId(const std::string& text) {
  if (text.empty() || text.size() > 10 || text == "0") return false;
  for (char c : text) {
    if (c < '0' || c > '9') return false;
  }
  return true;
}

// True while the process exists and has not ended: a process that has ended
// but is not reaped yet (a zombie) has ended.
bool ProcessRuns(const std::string& pid) {
  std::ifstream stat("/proc/" + pid + "/stat");
  std::string line;
  if (!std::getline(stat, line)) return false;
  // "<pid> (<command>) <state> ...": the command may hold blanks and ")".
  const std::string::size_type end = line.rfind(')');
  return end != std::string::npos && end + 2 < line.size() && line[end + 2] != 'Z';
}

bool WaitUntilEnded(const std::string& pid) {
  for (int waited = 0; waited < kEndClientWaitMs; waited += kPollIntervalMs) {
    if (!ProcessRuns(pid)) return true;
    const timespec pause{0, kPollIntervalMs * 1000000L};
    nanosleep(&pause, nullptr);
  }
  return !ProcessRuns(pid);
}

bool Fail(const std::string& text, std::string& problem) {
  problem = text;
  trevix_log::Error("%s", problem.c_str());
  return false;
}

}  // namespace

bool EndClient(const std::string& pid, std::string& problem) {
  if (!IsProcessId(pid)) return Fail("\"" + pid + "\" is no smbd process id", problem);
  const DoorAnswer sent = RunSmbcontrol({pid, "shutdown"});
  if (sent.kind == DoorAnswer::Kind::kToolMissing) return Fail("smbcontrol is missing", problem);
  if (!sent.Done()) return Fail("smbcontrol " + pid + " shutdown failed (" + sent.detail + ")", problem);
  if (!WaitUntilEnded(pid)) {
    return Fail("smbd process " + pid + " still runs " + std::to_string(kEndClientWaitMs) +
                    " ms after smbcontrol shutdown",
                problem);
  }
  return true;
}

}  // namespace samba_server
