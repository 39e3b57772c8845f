// Facts about the host that the export service reads when it needs them:
// the installed Samba package and its install date, the machine SID, and
// whether the Samba daemon runs. Nothing is cached; a probe that cannot
// get its fact answers with an empty string (or false) and never throws.
#pragma once

#include <time.h>

#include <optional>
#include <string>

// The installed Samba package (see quendor::FindSambaPackage), or "".
std::string getInstalledRPMName();

// The install date of that package as rpm writes it ("Mon Aug  9 14:58:08
// 2010", at most 24 characters, trimmed), or "".
std::string getInstalledRPMDate();

// The machine SID from "/usr/bin/net getlocalsid", or "".
std::string getLocalSID();

namespace quendor {

// The Samba package as the package manager that knows it names it.
struct SambaPackage {
  enum class Source { kNone, kRpm, kDpkg };
  Source source = Source::kNone;
  // rpm: the package query's output without its closing line feed
  // ("samba-4.17.12-0.1.x86_64"); dpkg: "samba-<version>.<architecture>";
  // "" when neither knows Samba.
  std::string name;
  std::string dpkgArchitecture;  // dpkg only: part of the file list's name
};

// Asks rpm ("/bin/rpm -q samba", then "/bin/rpm -q vostek-ukt-samba"), and
// when rpm is missing or knows neither, dpkg-query for an installed "samba".
SambaPackage FindSambaPackage();

// The install date that getInstalledRPMDate finds, for a package query output
// the caller already has: the detailed query runs, the package queries do not
// run again.
std::string InstallDateOfPackage(const std::string& packageQueryOutput);

// dpkg records no install date: the time it last changed the package's file
// list stands for it. nullopt for a package dpkg did not name, or without a
// file list.
std::optional<time_t> DpkgInstallTime(const SambaPackage& package);

// True when the pid file exists and names a live process (one that exists,
// even if this process may not signal it). A file left by a dead daemon is
// stale and counts as false.
bool _pidFileValid(const std::string& pidFilePath);

}  // namespace quendor
