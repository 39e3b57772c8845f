// The door that ends one client: `smbcontrol PID shutdown` asks the smbd
// process that serves the client's connection to end. The client loses the
// connection (NT_STATUS_CONNECTION_DISCONNECTED) and every session over it,
// with their tree connects and open files.
#pragma once

#include <string>

namespace samba_server {

// How long EndClient waits for the process to end once asked.
inline constexpr int kEndClientWaitMs = 5000;

// Asks the smbd process `pid` (decimal, as smbstatus lists it) to shut down
// and waits until it has ended. Returns false, with a sentence in `problem`
// logged at LOG_ERR, when pid is no process id, smbcontrol is missing or
// fails, or the process still runs after kEndClientWaitMs.
bool EndClient(const std::string& pid, std::string& problem);

}  // namespace samba_server
