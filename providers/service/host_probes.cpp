#include "providers/service/host_probes.h"

#include <sys/stat.h>

#include <cstring>
#include <ctime>
#include <optional>
#include <vector>

#include "conf/conf_text.h"
#include "conf/host_paths.h"
#include "conf/trevix_log.h"
#include "host_tools/run_program.h"
#include "server/smbd_running.h"

namespace {

constexpr const char* kFirstPackageQuery = "/bin/rpm -q samba";
constexpr const char* kSecondPackageQuery = "/bin/rpm -q vostek-ukt-samba";
constexpr const char* kLocalSidCommand = "/usr/bin/net getlocalsid";
// dpkg's query for Samba: one line per package instance it knows, whatever
// its state, with tabs between the fields.
constexpr const char* kDpkgPackage = "samba";
constexpr const char* kDpkgShowFormat =
    "--showformat=${Status}\\t${Package}\\t${Version}\\t${Architecture}\\n";
constexpr const char* kInstallDateLabel = "Install Date:";
constexpr size_t kInstallDateOffset = 14;  // the label's 13 characters and one blank
constexpr size_t kInstallDateLength = 24;  // e.g. "Mon Aug  9 14:58:08 2010"

bool Succeeded(const host_tools::CommandOutcome& outcome) { return outcome.status == 0; }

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

// The first line of the package query's output, without its line feed.
std::string FirstLine(const std::string& text) { return text.substr(0, text.find('\n')); }

std::string WithoutClosingLineFeeds(std::string text) {
  while (!text.empty() && text.back() == '\n') text.pop_back();
  return text;
}

// An architecture as dpkg names it ("amd64", "arm64", "musl-linux-amd64").
bool IsArchitectureName(const std::string& name) {
  if (name.empty()) return false;
  for (unsigned char c : name) {
    if (!((c >= 'a' && c <= 'z') || (c >= '0' && c <= '9') || c == '-')) return false;
  }
  return true;
}

// Splits at every separator; empty fields are kept.
std::vector<std::string> Fields(const std::string& text, char separator) {
  std::vector<std::string> fields;
  size_t start = 0;
  for (;;) {
    size_t end = text.find(separator, start);
    fields.push_back(text.substr(start, end - start));
    if (end == std::string::npos) return fields;
    start = end + 1;
  }
}

// Samba as rpm knows it: the first of the two package queries that succeeds.
std::optional<quendor::SambaPackage> SambaFromRpm() {
  for (const char* query : {kFirstPackageQuery, kSecondPackageQuery}) {
    host_tools::CommandOutcome outcome = host_tools::RunShellCommand(query);
    if (Succeeded(outcome)) {
      return quendor::SambaPackage{quendor::SambaPackage::Source::kRpm,
                                   WithoutClosingLineFeeds(outcome.output), std::string()};
    }
  }
  return std::nullopt;
}

// Samba as dpkg knows it: the first instance whose state is "installed"
// ("install ok installed", "hold ok installed"). A package removed with its
// configuration kept ("deinstall ok config-files") or one dpkg merely heard
// of ("unknown ok not-installed") does not count.
std::optional<quendor::SambaPackage> SambaFromDpkg() {
  host_tools::CommandOutcome query = host_tools::RunProgram(
      {host_paths::kDpkgQuery, "--show", kDpkgShowFormat, kDpkgPackage},
      host_tools::StandardError::kDiscard);
  if (!Succeeded(query)) return std::nullopt;
  for (const std::string& line : Fields(query.output, '\n')) {
    const std::vector<std::string> fields = Fields(line, '\t');
    if (fields.size() != 4) continue;
    const std::vector<std::string> status = Tokens(fields[0], " ");
    if (status.size() != 3 || status[2] != "installed") continue;
    const std::string& package = fields[1];
    const std::string& version = fields[2];
    const std::string& architecture = fields[3];
    const std::string name = package + "-" + version + "." + architecture;
    if (package.empty() || version.empty() || !IsArchitectureName(architecture) ||
        !IsPlainPackageName(name)) {
      continue;
    }
    return quendor::SambaPackage{quendor::SambaPackage::Source::kDpkg, name, architecture};
  }
  return std::nullopt;
}

// A time as rpm writes an install date, in local time: "Mon Aug  9 14:58:08 2010".
std::string RpmDateText(time_t seconds) {
  struct tm local;
  if (localtime_r(&seconds, &local) == nullptr) return std::string();
  char text[64];
  size_t length = strftime(text, sizeof text, "%a %b %e %H:%M:%S %Y", &local);
  return std::string(text, length);
}


}  // namespace

std::string getInstalledRPMName() { return quendor::FindSambaPackage().name; }

std::string getInstalledRPMDate() {
  trevix_log::Trace("%s", "comimg to VLX_SambaFileExportService::getInstalledRPMName");
  const quendor::SambaPackage package = quendor::FindSambaPackage();
  if (package.source == quendor::SambaPackage::Source::kDpkg) {
    const std::optional<time_t> installed = quendor::DpkgInstallTime(package);
    return installed ? RpmDateText(*installed) : std::string();
  }
  return quendor::InstallDateOfPackage(package.name);
}

std::string getLocalSID() {
  trevix_log::Trace("%s", "coming to VLX_SambaFileExportService::getLocalSID");
  host_tools::CommandOutcome net = host_tools::RunShellCommand(kLocalSidCommand);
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
using host_tools::CommandOutcome;
using host_tools::RunProgram;

SambaPackage FindSambaPackage() {
  trevix_log::Trace("%s", "comimg to VLX_SambaFileExportService::getInstalledRPMName");
  if (std::optional<SambaPackage> package = SambaFromRpm()) return *package;
  if (std::optional<SambaPackage> package = SambaFromDpkg()) return *package;
  trevix_log::Error("%s", "getInstalledRPMName returning NULL");
  return SambaPackage();
}

std::optional<time_t> DpkgInstallTime(const SambaPackage& package) {
  if (package.source != SambaPackage::Source::kDpkg) return std::nullopt;
  const std::string infoDir = host_paths::kDpkgInfoDir;
  for (const std::string& list :
       {infoDir + "/" + kDpkgPackage + ".list",
        infoDir + "/" + kDpkgPackage + ":" + package.dpkgArchitecture + ".list"}) {
    struct stat info;
    if (stat(list.c_str(), &info) == 0 && S_ISREG(info.st_mode)) return info.st_mtime;
  }
  trevix_log::Trace("%s", "install date not present");
  return std::nullopt;
}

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
  return samba_server::PidFileNamesLiveProcess(pidFilePath);
}

}  // namespace quendor
