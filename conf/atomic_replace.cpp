#include "conf/atomic_replace.h"

#include <fcntl.h>
#include <limits.h>
#include <sys/random.h>
#include <sys/stat.h>
#include <time.h>
#include <unistd.h>

#include <cerrno>
#include <cstdint>
#include <cstdio>

#include "conf/change_lock.h"
#include "conf/host_paths.h"
#include "conf/read_whole_file.h"
#include "conf/unique_fd.h"

namespace {

// As many links as the kernel follows in one path.
constexpr int kMaxLinkHops = 40;

struct Ownership {
  uid_t owner = 0;
  gid_t group = 0;
  mode_t mode = 0644;
};

// The owner and mode of the file at `path`, root and 0644 when there is none;
// false when it exists but cannot be examined.
bool OwnershipOf(const std::string& path, Ownership& ownership) {
  struct stat status {};
  if (::stat(path.c_str(), &status) != 0) return errno == ENOENT;
  ownership.owner = status.st_uid;
  ownership.group = status.st_gid;
  ownership.mode = status.st_mode & 07777;
  return true;
}

std::string DirectoryOf(const std::string& path) {
  const size_t slash = path.rfind('/');
  if (slash == std::string::npos) return ".";
  return slash == 0 ? "/" : path.substr(0, slash);
}

bool WriteAll(int fd, std::string_view data) {
  while (!data.empty()) {
    const ssize_t written = ::write(fd, data.data(), data.size());
    if (written < 0) {
      if (errno == EINTR) continue;
      return false;
    }
    data.remove_prefix(static_cast<size_t>(written));
  }
  return true;
}

bool WriteAll(int fd, const ContentPieces& content) {
  for (std::string_view piece : content.Pieces()) {
    if (!WriteAll(fd, piece)) return false;
  }
  return true;
}

bool SyncDirectory(const std::string& directory) {
  UniqueFd fd(::open(directory.c_str(), O_RDONLY | O_DIRECTORY | O_CLOEXEC));
  return fd.valid() && ::fsync(fd.get()) == 0;
}

// A name in `directory` that nobody else uses: our prefix and 64 random bits.
std::string NewTemporaryName(const std::string& directory) {
  uint64_t bits = 0;
  if (::getrandom(&bits, sizeof bits, GRND_NONBLOCK) != sizeof bits) {
    timespec now {};
    ::clock_gettime(CLOCK_MONOTONIC, &now);
    bits = (static_cast<uint64_t>(now.tv_nsec) << 20) ^ static_cast<uint64_t>(now.tv_sec) ^
           (static_cast<uint64_t>(::getpid()) << 44);
  }
  char hex[17];
  std::snprintf(hex, sizeof hex, "%016llx", static_cast<unsigned long long>(bits));
  return directory + "/" + host_paths::kOwnTemporaryPrefix + hex;
}

// Fills the new file completely and flushes it; false on the first failing step.
bool FillNewFile(int fd, const ContentPieces& content, const Ownership& ownership) {
  return WriteAll(fd, content) && ::fchown(fd, ownership.owner, ownership.group) == 0 &&
         ::fchmod(fd, ownership.mode) == 0 &&  // after fchown, which may clear set-id bits
         ::fsync(fd) == 0;
}

// Gives the unnamed file `fd` the name `path`.
bool LinkUnnamedFile(int fd, const std::string& path) {
  char self[64];
  std::snprintf(self, sizeof self, "/proc/self/fd/%d", fd);
  return ::linkat(AT_FDCWD, self, AT_FDCWD, path.c_str(), AT_SYMLINK_FOLLOW) == 0;
}

// Writes `content` into a new file beside `path` and renames it over `path`.
// 0 when it is in place. -1 otherwise, with the rename's errno in
// `renameError` (0 when an earlier step failed); the new file is then gone.
int WriteBesideAndRename(SmbConfChangeLock& lock, const std::string& path, const ContentPieces& content,
                         const Ownership& ownership, int& renameError) {
  renameError = 0;
  const std::string directory = DirectoryOf(path);
  const std::string name = NewTemporaryName(directory);
  UniqueFd fd(::open(directory.c_str(), O_TMPFILE | O_WRONLY | O_CLOEXEC, 0600));
  bool named = false;
  if (!fd.valid()) {
    // A file system without unnamed files (EOPNOTSUPP; EISDIR or EINVAL from
    // older kernels): the file gets its noted name right away.
    if (errno != EOPNOTSUPP && errno != EISDIR && errno != EINVAL) return -1;
    if (!lock.NoteTemporaryFile(name)) return -1;
    fd = UniqueFd(::open(name.c_str(), O_WRONLY | O_CREAT | O_EXCL | O_NOFOLLOW | O_CLOEXEC, 0600));
    if (!fd.valid()) return -1;
    named = true;
  }
  bool ready = FillNewFile(fd.get(), content, ownership);
  if (ready && !named) {
    ready = lock.NoteTemporaryFile(name) && LinkUnnamedFile(fd.get(), name);
    named = ready;
  }
  ready = ready && fd.Close();
  if (ready && ::rename(name.c_str(), path.c_str()) == 0) return 0;
  if (ready) renameError = errno;
  if (named) ::unlink(name.c_str());
  return -1;
}

// Runs `change` with the change lock: the calling thread's, or one taken for it.
template <class Change>
int UnderChangeLock(Change change) {
  if (SmbConfChangeLock* held = SmbConfChangeLock::OfThisThread()) return change(*held);
  SmbConfChangeLock own;
  if (!own.Held()) return -1;
  return change(own);
}

// True when the backup copy is a file of its own (not another name of
// `target`), holds exactly `current`, and it and its directory entry are on
// disk.
bool BackupHoldsAndIsSynced(const std::string& target, std::string_view current) {
  FileBytes backup;
  if (!ReadWholeFile(host_paths::kSmbConfBackup, backup) || backup.view() != current) return false;
  UniqueFd fd(::open(host_paths::kSmbConfBackup, O_RDONLY | O_NOFOLLOW | O_CLOEXEC));
  struct stat backupStatus {};
  struct stat targetStatus {};
  if (!fd.valid() || ::fstat(fd.get(), &backupStatus) != 0 || ::stat(target.c_str(), &targetStatus) != 0 ||
      (backupStatus.st_dev == targetStatus.st_dev && backupStatus.st_ino == targetStatus.st_ino)) {
    return false;
  }
  return ::fsync(fd.get()) == 0 && SyncDirectory(host_paths::kSambaConfDir);
}

int WriteInPlaceAfterBackup(SmbConfChangeLock& lock, const std::string& target, const ContentPieces& content) {
  FileBytes old;
  if (!ReadWholeFile(target.c_str(), old) || !BackupHoldsAndIsSynced(target, old.view())) return -1;
  if (!lock.NoteInPlaceWrite(target)) return -1;
  if (OverwriteInPlace(target.c_str(), content)) return lock.ClearNote() ? 0 : -1;
  // The old content goes back; should that fail too, the note stays and the
  // next lock holder puts the backup back.
  if (OverwriteInPlace(target.c_str(), old.view())) lock.ClearNote();
  return -1;
}

// Replaces the file `target` (smb.conf, or the file its links lead to) by
// one holding `content`: by rename, or in place where it cannot be renamed over.
int ReplaceResolved(SmbConfChangeLock& lock, const std::string& target, const Ownership& ownership,
                    const ContentPieces& content) {
  int renameError = 0;
  if (WriteBesideAndRename(lock, target, content, ownership, renameError) == 0) {
    // The rename is durable only once the directory entry is on disk; the
    // backup's entry in /etc/samba goes to disk with it.
    const std::string directory = DirectoryOf(target);
    const bool synced = SyncDirectory(directory) &&
                        (directory == host_paths::kSambaConfDir || SyncDirectory(host_paths::kSambaConfDir));
    return synced ? 0 : -1;
  }
  // A mount point cannot be renamed over: it is written in place.
  if (renameError == EBUSY || renameError == EXDEV) return WriteInPlaceAfterBackup(lock, target, content);
  return -1;
}

enum class Backup { Linked, NotLinked, Failed };

// Errors of link() that say the file cannot have a second name in
// /etc/samba: another file system or mount (a bind-mounted file), one
// without hard links, a file with too many links or none there yet.
bool CannotLinkThere(int error) {
  return error == EXDEV || error == EPERM || error == EMLINK || error == ENOENT || error == EOPNOTSUPP;
}

// Makes the backup's name a second name of the file `target`, which the
// change then replaces by rename: the old file stays untouched under its
// inode, so the backup holds its content without a copy or a flush. A
// temporary name (noted first) takes the link, then is renamed over the
// backup's name, so whatever stood there is replaced and never followed.
// NotLinked when the file cannot be linked there (the backup must then be
// copied), Failed when a step fails otherwise.
Backup LinkBackup(SmbConfChangeLock& lock, const std::string& target) {
  const std::string name = NewTemporaryName(host_paths::kSambaConfDir);
  if (!lock.NoteTemporaryFile(name)) return Backup::Failed;
  if (::link(target.c_str(), name.c_str()) != 0) return CannotLinkThere(errno) ? Backup::NotLinked : Backup::Failed;
  // link() takes a symbolic link as it is; one put at `target` since it was
  // resolved is no backup.
  struct stat status {};
  if (::lstat(name.c_str(), &status) != 0 || !S_ISREG(status.st_mode)) {
    ::unlink(name.c_str());
    return Backup::NotLinked;
  }
  const bool renamed = ::rename(name.c_str(), host_paths::kSmbConfBackup) == 0;
  // A rename between two names of one file (the backup already was another
  // name of smb.conf) leaves both names: the temporary one goes either way.
  ::unlink(name.c_str());
  return renamed ? Backup::Linked : Backup::Failed;
}

}  // namespace

bool ResolveSmbConf(std::string& target) {
  std::string path = host_paths::kSmbConf;
  for (int hop = 0; hop <= kMaxLinkHops; ++hop) {
    struct stat status {};
    if (::lstat(path.c_str(), &status) != 0) {
      if (errno != ENOENT) return false;
      target = path;  // nothing there yet: a rewrite creates the file here
      return true;
    }
    if (!S_ISLNK(status.st_mode)) {
      target = path;
      return true;
    }
    char link[PATH_MAX];
    const ssize_t length = ::readlink(path.c_str(), link, sizeof link);
    if (length <= 0 || static_cast<size_t>(length) == sizeof link) return false;
    const std::string next(link, static_cast<size_t>(length));
    path = next[0] == '/' ? next : DirectoryOf(path) + "/" + next;
  }
  errno = ELOOP;
  return false;
}

bool OverwriteInPlace(const char* path, const ContentPieces& content) {
  UniqueFd fd(::open(path, O_WRONLY | O_NOFOLLOW | O_CLOEXEC));
  return fd.valid() && WriteAll(fd.get(), content) &&
         ::ftruncate(fd.get(), static_cast<off_t>(content.Size())) == 0 && ::fsync(fd.get()) == 0 &&
         fd.Close();
}

bool OverwriteInPlace(const char* path, std::string_view content) {
  return OverwriteInPlace(path, ContentPieces(content));
}

int ReplaceSmbConfAtomically(std::string_view content) { return ReplaceSmbConfAtomically(ContentPieces(content)); }

int ReplaceSmbConfAtomically(const ContentPieces& content) {
  return UnderChangeLock([&](SmbConfChangeLock& lock) {
    std::string target;
    Ownership ownership;
    if (!ResolveSmbConf(target) || !OwnershipOf(target, ownership)) return -1;
    return ReplaceResolved(lock, target, ownership, content);
  });
}

int ReplaceSmbConfKeepingBackup(std::string_view old, const ContentPieces& content) {
  return UnderChangeLock([&](SmbConfChangeLock& lock) {
    std::string target;
    Ownership ownership;
    if (!ResolveSmbConf(target) || !OwnershipOf(target, ownership)) return -1;
    const Backup backup = LinkBackup(lock, target);
    if (backup == Backup::Failed) return -1;
    int renameError = 0;
    if (backup == Backup::NotLinked &&
        WriteBesideAndRename(lock, host_paths::kSmbConfBackup, ContentPieces(old), ownership, renameError) != 0) {
      return -1;
    }
    if (ReplaceResolved(lock, target, ownership, content) == 0) return 0;
    // smb.conf stays as it was; its backup is made a file of its own again,
    // so that a later write in place of smb.conf leaves the backup alone.
    if (backup == Backup::Linked) {
      WriteBesideAndRename(lock, host_paths::kSmbConfBackup, ContentPieces(old), ownership, renameError);
    }
    return -1;
  });
}

int ReplaceBackupCopy(std::string_view content) {
  return UnderChangeLock([&](SmbConfChangeLock& lock) {
    std::string target;
    Ownership ownership;
    if (!ResolveSmbConf(target) || !OwnershipOf(target, ownership)) return -1;
    int renameError = 0;
    return WriteBesideAndRename(lock, host_paths::kSmbConfBackup, ContentPieces(content), ownership, renameError);
  });
}
