#include "providers/lifecycle/conf_watch.h"

#include <errno.h>
#include <limits.h>
#include <poll.h>
#include <sys/eventfd.h>
#include <sys/inotify.h>
#include <sys/stat.h>
#include <time.h>
#include <unistd.h>

#include <cstdint>
#include <utility>
#include <vector>

namespace lifecycle {
namespace {

// Events on a directory that can replace, remove or write a name in it.
constexpr std::uint32_t kDirectoryEvents = IN_CREATE | IN_DELETE | IN_MOVED_FROM | IN_MOVED_TO |
                                           IN_CLOSE_WRITE | IN_MODIFY | IN_ATTRIB | IN_DELETE_SELF |
                                           IN_MOVE_SELF | IN_ONLYDIR;
// Events on the file itself: writes in place, and its end.
constexpr std::uint32_t kFileEvents = IN_MODIFY | IN_CLOSE_WRITE | IN_DELETE_SELF | IN_MOVE_SELF;
// Events on the registry's directory that can change the registry: a writer
// closing it (net writes it through a shared mapping, which gives no
// modification events), and its replacement or removal.
constexpr std::uint32_t kRegistryEvents =
    IN_CLOSE_WRITE | IN_CREATE | IN_DELETE | IN_MOVED_FROM | IN_MOVED_TO | IN_ONLYDIR;
// The longest chain of links followed, as the kernel allows.
constexpr int kMaxLinks = 40;

std::pair<std::string, std::string> SplitPath(const std::string& path) {
  const std::string::size_type slash = path.find_last_of('/');
  if (slash == std::string::npos) return {".", path};
  if (slash == 0) return {"/", path.substr(1)};
  return {path.substr(0, slash), path.substr(slash + 1)};
}

// The names along the chain of links from `path`, each as its directory and
// its name in it, the last one the file the chain leads to (which may not exist).
std::vector<std::pair<std::string, std::string>> NamesAlongLinks(const std::string& path) {
  std::vector<std::pair<std::string, std::string>> names;
  std::string current = path;
  for (int hop = 0; hop <= kMaxLinks; ++hop) {
    auto [directory, name] = SplitPath(current);
    names.emplace_back(directory, name);
    struct stat status;
    if (lstat(current.c_str(), &status) != 0 || !S_ISLNK(status.st_mode)) break;
    char target[PATH_MAX];
    const ssize_t length = readlink(current.c_str(), target, sizeof target - 1);
    if (length <= 0) break;
    target[length] = '\0';
    current = target[0] == '/' ? std::string(target) : directory + "/" + target;
  }
  return names;
}

long long NowMilliseconds() {
  struct timespec now;
  clock_gettime(CLOCK_MONOTONIC, &now);
  return static_cast<long long>(now.tv_sec) * 1000 + now.tv_nsec / 1000000;
}

}  // namespace

ConfWatch::ConfWatch(std::string confPath, std::string registryPath)
    : confPath_(std::move(confPath)), registryPath_(std::move(registryPath)) {}

int ConfWatch::Open() {
  notify_ = UniqueFd(inotify_init1(IN_NONBLOCK | IN_CLOEXEC));
  if (!notify_.valid()) return errno;
  wakeup_ = UniqueFd(eventfd(0, EFD_NONBLOCK | EFD_CLOEXEC));
  if (!wakeup_.valid()) return errno;
  RegistryChanged();
  Rearm();
  return directories_.empty() ? ENOENT : 0;
}

void ConfWatch::Rearm() {
  std::map<int, WatchedDirectory> directories;
  const auto names = NamesAlongLinks(confPath_);
  for (const auto& [directory, name] : names) {
    const int wd = inotify_add_watch(notify_.get(), directory.c_str(), kDirectoryEvents);
    if (wd < 0) continue;
    directories[wd].path = directory;
    directories[wd].names.insert(name);
  }
  // The same file keeps its watch; a new one gets its own.
  const std::string file = names.back().first + "/" + names.back().second;
  int fileWatch = inotify_add_watch(notify_.get(), file.c_str(), kFileEvents);
  if (directories.count(fileWatch) != 0) fileWatch = -1;  // a directory named smb.conf

  for (const auto& [wd, unused] : directories_) {
    if (directories.count(wd) == 0 && wd != fileWatch) inotify_rm_watch(notify_.get(), wd);
  }
  if (fileWatch_ >= 0 && fileWatch_ != fileWatch && directories.count(fileWatch_) == 0) {
    inotify_rm_watch(notify_.get(), fileWatch_);
  }
  directories_ = std::move(directories);
  fileWatch_ = fileWatch;
  // A registry directory that is missing now may come later.
  if (!registryPath_.empty() && registryWatch_ < 0) {
    registryWatch_ = inotify_add_watch(notify_.get(), SplitPath(registryPath_).first.c_str(), kRegistryEvents);
  }
}

bool ConfWatch::RegistryChanged() {
  struct stat now {};
  if (stat(registryPath_.c_str(), &now) != 0) now = {};
  const struct stat& seen = registrySeen_;
  const bool changed = now.st_ino != seen.st_ino || now.st_size != seen.st_size ||
                       now.st_mtim.tv_sec != seen.st_mtim.tv_sec || now.st_mtim.tv_nsec != seen.st_mtim.tv_nsec ||
                       now.st_ctim.tv_sec != seen.st_ctim.tv_sec || now.st_ctim.tv_nsec != seen.st_ctim.tv_nsec;
  registrySeen_ = now;
  return changed;
}

bool ConfWatch::Concerns(int wd, const char* name) {
  if (wd == registryWatch_ && registryWatch_ >= 0) {
    return name != nullptr && SplitPath(registryPath_).second == name && RegistryChanged();
  }
  if (wd == fileWatch_) return true;
  auto directory = directories_.find(wd);
  if (directory == directories_.end()) return false;
  // An event about the directory itself (removed, renamed) concerns every name in it.
  return name == nullptr || directory->second.names.count(name) != 0;
}

bool ConfWatch::LeavesWriterAtWork(const struct inotify_event& event) const {
  if (event.mask & IN_MODIFY) return true;
  // smb.conf gone and not back yet: a writer that removes it and then makes
  // it anew is between its two steps.
  if (event.mask & (IN_DELETE | IN_MOVED_FROM | IN_DELETE_SELF | IN_MOVE_SELF)) {
    struct stat status;
    return stat(confPath_.c_str(), &status) != 0;
  }
  if (!(event.mask & IN_CREATE) || event.len == 0) return false;
  // A new regular file is being written by its maker (a copy over smb.conf);
  // a new link or directory is complete as it appears.
  auto directory = directories_.find(event.wd);
  struct stat status;
  return directory != directories_.end() &&
         lstat((directory->second.path + "/" + event.name).c_str(), &status) == 0 && S_ISREG(status.st_mode);
}

bool ConfWatch::ReadEvents() {
  alignas(struct inotify_event) char buffer[16 * 1024];
  bool concerned = false;
  for (;;) {
    const ssize_t length = read(notify_.get(), buffer, sizeof buffer);
    if (length <= 0) return concerned;
    for (ssize_t offset = 0; offset < length;) {
      const auto* event = reinterpret_cast<const struct inotify_event*>(buffer + offset);
      if (event->mask & IN_Q_OVERFLOW) {
        concerned = true;  // events were lost: compare to be sure
      } else if (!(event->mask & IN_IGNORED) && Concerns(event->wd, event->len > 0 ? event->name : nullptr)) {
        concerned = true;
        // A close after writing, a rename or a removal ends a writer's work
        // (the registry is looked at only once its writer closed it).
        if (event->wd == registryWatch_) {
        } else if (LeavesWriterAtWork(*event)) {
          writing_ = true;
        } else if (event->mask & (IN_CLOSE_WRITE | IN_MOVED_TO | IN_MOVED_FROM | IN_DELETE)) {
          // Not the end of the old file itself (IN_DELETE_SELF, IN_MOVE_SELF):
          // it comes once its last reader has closed it, which may be while a
          // new smb.conf is still being written.
          writing_ = false;
        }
      }
      offset += static_cast<ssize_t>(sizeof(struct inotify_event) + event->len);
    }
  }
}

bool ConfWatch::WaitForChange() {
  struct pollfd fds[2] = {{wakeup_.get(), POLLIN, 0}, {notify_.get(), POLLIN, 0}};
  bool changed = pending_;
  long long burstEnd = NowMilliseconds() + kBurstMilliseconds;
  pending_ = false;
  for (;;) {
    int timeout = -1;
    if (changed) {
      const long long left = burstEnd - NowMilliseconds();
      if (left <= 0) return true;
      // While a writer is at work, only its end (an event) or the burst's limit ends the wait.
      timeout = static_cast<int>(left < kQuietMilliseconds || writing_ ? left : kQuietMilliseconds);
    }
    const int ready = poll(fds, 2, timeout);
    if (ready < 0 && errno == EINTR) continue;
    if (fds[0].revents != 0) return false;
    if (ready == 0) return true;  // quiet after the burst
    if (ready < 0) return false;
    if (ReadEvents() && !changed) {
      changed = true;
      burstEnd = NowMilliseconds() + kBurstMilliseconds;
    }
  }
}

bool ConfWatch::ChangedMeanwhile() {
  pending_ = pending_ || ReadEvents();
  return pending_;
}

void ConfWatch::Interrupt() {
  const std::uint64_t one = 1;
  if (wakeup_.valid()) {
    ssize_t written = write(wakeup_.get(), &one, sizeof one);
    (void)written;
  }
}

}  // namespace lifecycle
