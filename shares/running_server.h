// A finished change of a share, brought to the running Samba server.
//
// Every change path calls ApplyToRunningServer once its change is in place
// (smb.conf written, or a registry share changed): the server reloads its
// configuration, and when the change narrows what the share's connected
// clients may do (share_narrowing.h) or removes the share, their connections
// are closed, so that no client keeps access that the change took away.
// Clients that connect again, as Windows clients do by themselves, get the
// new settings.
#pragma once

#include <string>

struct FinishedShareChange {
  // The share as Samba matches it: the name of its section (or registry key).
  std::string shareName;
  // Connected clients must lose their connections: the change narrows what
  // they may do, or the share is gone.
  bool closeConnections = false;
};

enum class ServerStep {
  kApplied,  // reloaded, and the connections closed when they had to be
  kSkipped,  // smbd does not run, or Samba's tools are missing: the change
             // takes effect when smbd starts (logged at LOG_INFO)
  kFailed,   // smbd runs but a step failed: connected clients may keep what
             // the change took away (logged at LOG_ERR)
};

ServerStep ApplyToRunningServer(const FinishedShareChange& change);
