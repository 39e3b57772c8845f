// Door: smbd disconnects every connection to one share.
#pragma once

#include <string>

#include "server/smbcontrol.h"

namespace samba_server {

// "smbcontrol smbd close-share NAME". smbd compares NAME with its share
// names ignoring letter case; "*" would name every share, so the caller
// passes the name of a share as Samba reads it. Clients lose the share
// (NT_STATUS_NETWORK_NAME_DELETED); those that connect again get the
// configuration as last reloaded.
DoorAnswer CloseShareConnections(const std::string& shareName);

}  // namespace samba_server
