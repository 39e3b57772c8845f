#include "conf/atomic_replace.h"

#include <fcntl.h>
#include <stdlib.h>
#include <sys/stat.h>
#include <unistd.h>

#include <cerrno>
#include <string>

#include "conf/host_paths.h"
#include "conf/unique_fd.h"

namespace {

struct Ownership {
  uid_t owner = 0;
  gid_t group = 0;
  mode_t mode = 0644;
};

// The owner and mode that the new file takes over; false when smb.conf exists
// but cannot be examined.
bool CurrentOwnership(Ownership& ownership) {
  struct stat status {};
  if (::stat(host_paths::kSmbConf, &status) != 0) return errno == ENOENT;
  ownership.owner = status.st_uid;
  ownership.group = status.st_gid;
  ownership.mode = status.st_mode & 07777;
  return true;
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

// Fills the temporary file completely; false on the first failing step.
bool FillTemporaryFile(UniqueFd& fd, std::string_view content, const Ownership& ownership) {
  return WriteAll(fd.get(), content) &&
         ::fchown(fd.get(), ownership.owner, ownership.group) == 0 &&
         ::fchmod(fd.get(), ownership.mode) == 0 &&  // after fchown, which may clear set-id bits
         ::fsync(fd.get()) == 0 && fd.Close();
}

}  // namespace

int ReplaceSmbConfAtomically(std::string_view content) {
  Ownership ownership;
  if (!CurrentOwnership(ownership)) return -1;

  std::string temporaryPath = host_paths::kSmbConfTempPattern;
  UniqueFd fd(::mkostemp(temporaryPath.data(), O_CLOEXEC));
  if (!fd.valid()) return -1;

  if (!FillTemporaryFile(fd, content, ownership) ||
      ::rename(temporaryPath.c_str(), host_paths::kSmbConf) != 0) {
    ::unlink(temporaryPath.c_str());
    return -1;
  }

  // The rename is only durable once the directory entry is on disk. The new
  // file is in place whatever this reports, so the change counts as done.
  UniqueFd directory(::open(host_paths::kSambaConfDir, O_RDONLY | O_DIRECTORY | O_CLOEXEC));
  if (directory.valid()) ::fsync(directory.get());
  return 0;
}
