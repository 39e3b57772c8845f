// Serialises the changes of smb.conf across threads and processes, and clears
// up after a change whose writer was killed.
#pragma once

#include <string>
#include <string_view>

#include "conf/unique_fd.h"

// Holds an exclusive flock on the lock file of /etc/samba from construction
// to destruction. Each object opens the lock file itself, so two objects
// exclude each other in one process as well as in two. A change takes the
// lock before it reads smb.conf and keeps it until the new file is in place;
// readers take none.
//
// The lock file also holds a note of what the holder is doing that a kill
// would leave unfinished: the name of a temporary file it is about to give a
// name ("T <path>"), or the file it is about to overwrite in place
// ("I <path>"). The next holder, right after locking, removes that temporary
// file or puts the backup copy back into that file. The note is written
// before the step it covers, so only files that a lock holder made are ever
// removed.
class SmbConfChangeLock {
 public:
  SmbConfChangeLock();  // waits until the lock is free, then finishes a killed change
  ~SmbConfChangeLock();
  SmbConfChangeLock(const SmbConfChangeLock&) = delete;
  SmbConfChangeLock& operator=(const SmbConfChangeLock&) = delete;

  // false when the lock file could not be opened or locked (for example
  // because /etc/samba is missing or read-only), or a killed change could not
  // be finished; the change must not go ahead.
  bool Held() const { return held_; }

  // The lock that the calling thread holds, or null.
  static SmbConfChangeLock* OfThisThread();

  // Notes that a temporary file is about to appear at `path`.
  bool NoteTemporaryFile(const std::string& path);
  // Notes that `path` is about to be overwritten in place, after the backup.
  bool NoteInPlaceWrite(const std::string& path);
  // Ends an in-place note once the file holds its whole new content.
  bool ClearNote();

 private:
  bool WriteNote(char kind, std::string_view path);
  bool FinishKilledChange();

  UniqueFd fd_;
  bool held_ = false;
};
