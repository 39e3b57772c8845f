// StartService and StopService: the Samba daemons started and stopped
// through the host's smb and nmb init scripts, or on a systemd host without
// them, through its Samba units, or on a Debian-family host without systemd
// running, through Debian's smbd and nmbd init scripts.
//
// Result values: 2 when Samba already runs (start) or is already stopped
// (stop); 3 when the host has none of the smb script, a Samba unit and the
// smbd script; 4 when the smb script (or, without it, the smbd script) is not
// executable; otherwise, with the smb and nmb scripts, the raw system()
// status of the nmb script (0, 256 for exit 1, ...), and with units or
// Debian's scripts, 0 or the raw wait status of the first run that failed.
// Whether Samba runs is what the service's Started says (server/smbd_running.h).
#pragma once

namespace quendor {

int StartSambaService();
int StopSambaService();

}  // namespace quendor
