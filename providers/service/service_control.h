// StartService and StopService: the Samba daemons started and stopped
// through the host's init scripts, or on a systemd host without them,
// through its Samba units.
//
// Result values: 2 when Samba already runs (start) or is already stopped
// (stop); 3 when the host has neither the smb script nor a Samba unit; 4 when
// the smb script is not executable; otherwise, with init scripts, the raw
// system() status of the nmb script (0, 256 for exit 1, ...), and with
// units, 0 or the raw wait status of the first systemctl run that failed.
#pragma once

namespace quendor {

int StartSambaService();
int StopSambaService();

}  // namespace quendor
