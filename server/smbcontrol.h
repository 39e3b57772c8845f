// smbcontrol, the tool that sends messages to the running Samba processes:
// every door of this room that sends one goes through here.
#pragma once

#include <string>
#include <vector>

namespace samba_server {

// What a door of the running server answered.
struct DoorAnswer {
  enum class Kind {
    kDone,         // the tool ran and exited with status 0
    kToolMissing,  // the tool is not installed (not executable at its path)
    kFailed,       // it exited otherwise, was killed at its time limit, or could not start
  };
  Kind kind = Kind::kFailed;
  std::string detail;  // for kFailed: how, in words ("exit status 1")

  bool Done() const { return kind == Kind::kDone; }
};

// How long smbcontrol may take. Sending a message takes milliseconds; a
// hung tool must not hold the object manager's thread, nor the change lock.
inline constexpr int kSmbcontrolTimeLimitMs = 10000;

// Runs "/usr/bin/smbcontrol -- <arguments>" (destination, message type,
// parameters), without a shell.
DoorAnswer RunSmbcontrol(const std::vector<std::string>& arguments);

}  // namespace samba_server
