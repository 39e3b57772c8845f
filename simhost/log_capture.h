// Reads the system log socket of the simulation.
#pragma once

#include <string>
#include <vector>

#include "simulated_host.h"

namespace simhost {

// Binds a datagram socket at socketPath and keeps reading it on a thread, so
// that libc's syslog never blocks on a full socket. When mirrorFile is given,
// every record is also appended to it as one line of text.
void StartLogCapture(const std::string& socketPath, const std::string& mirrorFile = "");

// Every record read so far, including those still queued on the socket.
std::vector<LogRecord> CapturedLog();
void ClearCapturedLog();

// "<priority name> <identity>[pid]: <message>", the mirror file's line format.
std::string FormatLogRecord(const LogRecord& record);

}  // namespace simhost
