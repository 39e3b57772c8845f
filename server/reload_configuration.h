// Door: every running Samba process reads its configuration again.
#pragma once

#include "server/smbcontrol.h"

namespace samba_server {

// "smbcontrol all reload-config". New connections get the new settings;
// connections already open keep what they had (see close_share.h).
DoorAnswer ReloadConfiguration();

}  // namespace samba_server
