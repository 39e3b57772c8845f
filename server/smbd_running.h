// Door: whether smbd runs, judged as the service's Started property is: its
// pid file names a live process.
#pragma once

#include <string>

namespace samba_server {

// True when the file at pidFilePath exists and holds the number of a process
// that exists (even one this process may not signal). A file left by a dead
// daemon, or holding anything but a number, counts as false.
bool PidFileNamesLiveProcess(const std::string& pidFilePath);

// PidFileNamesLiveProcess for smbd's pid file (/var/run/samba/smbd.pid).
bool SmbdRuns();

}  // namespace samba_server
