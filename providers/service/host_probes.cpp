#include "providers/service/host_probes.h"

#include <errno.h>
#include <signal.h>
#include <sys/stat.h>

#include <climits>
#include <cstring>
#include <fstream>
#include <vector>

#include "conf/conf_text.h"
#include "conf/host_paths.h"
#include "conf/trevix_log.h"
#include "providers/service/host_commands.h"

namespace {

constexpr const char* kFirstPackageQuery = "/bin/rpm -q samba";
constexpr const char* kSecondPackageQuery = "/bin/rpm -q vostek-ukt-samba";
constexpr const char* kLocalSidCommand = "/usr/bin/net getlocalsid";
constexpr const char* kInstallDateLabel = "Install Date:";
constexpr size_t kInstallDateOffset = 14;  // the label's 13 characters and one blank
constexpr size_t kInstallDateLength = 24;  // e.g. "Mon Aug  9 14:58:08 2010"

bool Succeeded(const quendor::CommandOutcome& outcome) { return outcome.status == 0; }

// A package name as rpm prints it: letters, digits and ._+~:- only. Anything
// else is not handed to the detailed query.
bool IsPlainPackageName(const std::string& name) {
  if (name.empty()) return false;
  for (unsigned char c : name) {
    bool plain = (c >= 'a' && c <= 'z') || (c >= 'A' && c <= 'Z') || (c >= '0' && c <= '9') ||
                 (c != '\0' && std::strchr("._+~:-", c) != nullptr);
    if (!plain) return false;
  }
  return true;
}

// The first line of the package query's output, without its line feed.
std::string FirstLine(const std::string& text) { return text.substr(0, text.find('\n')); }

// Splits at every byte of separators; runs of separators make no empty token.
std::vector<std::string> Tokens(const std::string& text, const char* separators) {
  std::vector<std::string> tokens;
  size_t start = text.find_first_not_of(separators);
  while (start != std::string::npos) {
    size_t end = text.find_first_of(separators, start);
    tokens.push_back(text.substr(start, end - start));
    start = text.find_first_not_of(separators, end);
  }
  return tokens;
}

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

std::string getInstalledRPMName() {
  trevix_log::Trace("%s", "comimg to VLX_SambaFileExportService::getInstalledRPMName");
  quendor::CommandOutcome query = quendor::RunShellCommand(kFirstPackageQuery);
  if (Succeeded(query)) return query.output;
  query = quendor::RunShellCommand(kSecondPackageQuery);
  if (Succeeded(query)) return query.output;
  trevix_log::Error("%s", "getInstalledRPMName returning NULL");
  return std::string();
}

std::string getInstalledRPMDate() {
  trevix_log::Trace("%s", "comimg to VLX_SambaFileExportService::getInstalledRPMName");
  return quendor::InstallDateOfPackage(getInstalledRPMName());
}

std::string getLocalSID() {
  trevix_log::Trace("%s", "coming to VLX_SambaFileExportService::getLocalSID");
  quendor::CommandOutcome net = quendor::RunShellCommand(kLocalSidCommand);
  if (Succeeded(net)) {
    // "SID for domain HOST is: S-1-5-21-..." : the SID is the fifth token after "SID".
    std::vector<std::string> tokens = Tokens(net.output, ": \n\r\t\v");
    for (size_t i = 0; i < tokens.size(); ++i) {
      if (tokens[i] != "SID") continue;
      if (i + 5 < tokens.size()) {
        trevix_log::Trace("returning SID from getLocalSID, SID value is %s", tokens[i + 5].c_str());
        return tokens[i + 5];
      }
      break;
    }
  }
  trevix_log::Trace("%s", "returning NULL from getLocalSID");
  return std::string();
}

namespace quendor {

std::string InstallDateOfPackage(const std::string& packageQueryOutput) {
  // Only the first listed package is asked about, as one argument of rpm
  // itself: the query's output never reaches a shell.
  std::string package = FirstLine(packageQueryOutput);
  if (!IsPlainPackageName(package)) return std::string();
  CommandOutcome details = RunProgram({host_paths::kRpm, "-qi", package});
  if (!Succeeded(details)) return std::string();

  size_t label = details.output.find(kInstallDateLabel);
  if (label == std::string::npos) {
    trevix_log::Trace("%s", "install date not present");
    return std::string();
  }
  size_t start = label + kInstallDateOffset;
  if (start > details.output.size()) return std::string();
  std::string date = details.output.substr(start, kInstallDateLength);
  return trim(date);
}

bool _pidFileValid(const std::string& pidFilePath) {
  trevix_log::Trace("%s", "comimg to VLX_SambaFileExportService::_pidFileValid");
  struct stat info;
  if (stat(pidFilePath.c_str(), &info) != 0) {
    trevix_log::Trace("Not able to stat to %s", pidFilePath.c_str());
    return false;
  }
  pid_t pid = PidFromFile(pidFilePath);
  return pid > 0 && ProcessExists(pid);
}

}  // namespace quendor
