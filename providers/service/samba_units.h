// The Samba daemons of a host that runs them as systemd units: which units
// the host has, and systemctl run on them.
//
// RPM-based hosts name them smb.service and nmb.service, Debian-style hosts
// smbd.service and nmbd.service. systemctl itself says which are there; no
// unit file path is guessed. Every command runs /usr/bin/systemctl directly
// with fixed arguments, never through a shell.
#pragma once

#include <optional>
#include <string>

namespace quendor {

struct SambaUnits {
  std::string smb;  // "smb.service" or "smbd.service"
  std::string nmb;  // the nmb unit of the same naming, "" when the host has none
};

// The host's Samba units, or nullopt when the host does not run systemd,
// systemctl is not installed, or neither smb unit is loaded. A unit counts
// when systemctl reports its LoadState as "loaded"; a masked nmb unit is one
// the administrator switched off and is left alone.
std::optional<SambaUnits> FindSambaUnits();

// Runs "systemctl <action> <unit>" for the smb unit, then for the nmb unit
// when there is one, whatever the first did. Yields 0 when every command
// succeeded, otherwise the wait status (as system() reports it) of the first
// one that failed; -1 when systemctl could not be started.
int RunSambaUnits(const SambaUnits& units, const char* action);

}  // namespace quendor
