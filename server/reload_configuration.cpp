#include "server/reload_configuration.h"

namespace samba_server {

DoorAnswer ReloadConfiguration() { return RunSmbcontrol({"all", "reload-config"}); }

}  // namespace samba_server
