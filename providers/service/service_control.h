// StartService and StopService: the Samba daemons started and stopped
// through the host's init scripts.
//
// Result values: 2 when Samba already runs (start) or is already stopped
// (stop); 3 when the smb script is missing; 4 when it is not executable;
// otherwise the raw system() status of the nmb script (0, 256 for exit 1, ...).
#pragma once

namespace quendor {

int StartSambaService();
int StopSambaService();

}  // namespace quendor
