#include "server/close_share.h"

namespace samba_server {

DoorAnswer CloseShareConnections(const std::string& shareName) {
  return RunSmbcontrol({"smbd", "close-share", shareName});
}

}  // namespace samba_server
