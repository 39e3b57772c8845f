// Facts about the host that the export service reads when it needs them:
// the installed Samba package and its install date, the machine SID, and
// whether the Samba daemon runs. Nothing is cached; a probe that cannot
// get its fact answers with an empty string (or false) and never throws.
#pragma once

#include <string>

// Output of the first package query that succeeds ("/bin/rpm -q samba",
// then "/bin/rpm -q vostek-ukt-samba"), line feed included, or "".
std::string getInstalledRPMName();

// The "Install Date:" text (at most 24 characters, trimmed) of the installed
// package, or "".
std::string getInstalledRPMDate();

// The machine SID from "/usr/bin/net getlocalsid", or "".
std::string getLocalSID();

namespace quendor {

// The install date that getInstalledRPMDate finds, for a package query output
// the caller already has: the detailed query runs, the package queries do not
// run again.
std::string InstallDateOfPackage(const std::string& packageQueryOutput);

// True when the pid file exists and names a live process (one that exists,
// even if this process may not signal it). A file left by a dead daemon is
// stale and counts as false.
bool _pidFileValid(const std::string& pidFilePath);

}  // namespace quendor
