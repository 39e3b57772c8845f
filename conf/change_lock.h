// Serialises the changes of smb.conf across threads and processes.
#pragma once

#include "conf/unique_fd.h"

// Holds an exclusive flock on the lock file of /etc/samba from construction
// to destruction. Each object opens the lock file itself, so two objects
// exclude each other in one process as well as in two. A change takes the
// lock before it reads smb.conf and keeps it until the new file is in place;
// readers take none.
class SmbConfChangeLock {
 public:
  SmbConfChangeLock();  // waits until the lock is free
  SmbConfChangeLock(const SmbConfChangeLock&) = delete;
  SmbConfChangeLock& operator=(const SmbConfChangeLock&) = delete;

  // false when the lock file could not be opened or locked (for example
  // because /etc/samba is missing or read-only); the change must not go ahead.
  bool Held() const { return held_; }

 private:
  UniqueFd fd_;
  bool held_ = false;
};
