// The kernel's file notification (inotify) on smb.conf.
//
// Programs replace smb.conf rather than write it (the providers, editors,
// configuration management: a new file renamed over the old one), so the
// watch is on the directory that names it, for events of that name. When
// smb.conf is a symbolic link (or a chain of them), the directory of every
// name along the chain is watched too, down to the file the links lead to,
// and that file itself for writes in place (a bind-mounted smb.conf).
//
// Samba's registry (registry.tdb), which `net conf` changes in place, is
// watched through its directory too: a writer's closing of it counts as a
// change when the file is not as it was at the last look (its size, times or
// inode), so a reader that opens it for writing and changes nothing (net
// conf list, which every reading of the registry runs) is no change.
//
// A burst of events (a rename and the writes around it, an editor's several
// steps) is read as one change: after the first event, the watch waits
// until no further event arrives for kQuietMilliseconds, no writer that
// created or wrote smb.conf in place still has it open (a slow copy over
// it) and smb.conf, if it was removed, is back (a writer that removes it and
// then makes it anew), at most kBurstMilliseconds in all: a removal that
// stays is seen after that limit. Between changes the thread sleeps
// in poll() with no timeout, so an idle watch takes no CPU time.
#pragma once

#include <sys/stat.h>

#include <map>
#include <set>
#include <string>

#include "conf/unique_fd.h"

struct inotify_event;

namespace lifecycle {

class ConfWatch {
 public:
  static constexpr int kQuietMilliseconds = 25;
  static constexpr int kBurstMilliseconds = 1000;

  // `registryPath`: the registry database, or "" for none.
  explicit ConfWatch(std::string confPath, std::string registryPath = "");
  ConfWatch(const ConfWatch&) = delete;
  ConfWatch& operator=(const ConfWatch&) = delete;

  // Sets up the notification and the watches. Returns 0, or the errno of
  // the failure (no directory along the way could be watched, no inotify).
  int Open();
  // Waits for the next change; true once one has arrived and the burst is
  // over, false as soon as Interrupt() has been called.
  bool WaitForChange();
  // True when an event about smb.conf arrived since WaitForChange returned:
  // a reading made meanwhile may have met a file half written. The next
  // WaitForChange then waits for the end of that burst.
  bool ChangedMeanwhile();
  // Makes WaitForChange return false, now or at its next call. Any thread.
  void Interrupt();
  // Follows the links again and watches what the path leads to now (a
  // replaced file is a new one to watch). Call after every change.
  void Rearm();

 private:
  struct WatchedDirectory {
    std::string path;
    std::set<std::string> names;  // the names in it that lead to smb.conf
  };

  // Reads the pending events; true when one of them concerns smb.conf.
  // Keeps writing_ up to date.
  bool ReadEvents();
  bool Concerns(int wd, const char* name);
  // Whether the registry is not as it was at the last look; looks again.
  bool RegistryChanged();
  // Whether `event`, which concerns smb.conf, leaves a writer at work in it.
  bool LeavesWriterAtWork(const struct inotify_event& event) const;

  std::string confPath_;
  UniqueFd notify_;
  UniqueFd wakeup_;
  std::map<int, WatchedDirectory> directories_;
  // The last event about smb.conf made or wrote it in place, and no writer
  // closed it since.
  bool writing_ = false;
  // ChangedMeanwhile found an event: a burst has begun.
  bool pending_ = false;
  // The watch on the file the path leads to, or -1.
  int fileWatch_ = -1;
  // The registry's directory, watched for its name, and the file as last seen.
  std::string registryPath_;
  int registryWatch_ = -1;
  struct stat registrySeen_ {};
};

}  // namespace lifecycle
