// The door that disconnects a share's clients: `smbcontrol smbd close-share
// NAME` ends every tree connect to the share (the clients get
// NT_STATUS_NETWORK_NAME_DELETED on their next request there); their
// sessions and their connections to other shares stay.
#pragma once

#include <string>

namespace samba_server {

// Asks smbd to close every connection to the share `shareName` (as Samba
// names it; it compares names without regard to letter case). Returns false,
// with a sentence in `problem` logged at LOG_ERR, when smbcontrol fails.
bool CloseShareConnections(const std::string& shareName, std::string& problem);

}  // namespace samba_server
