#include "conf/change_lock.h"

#include <fcntl.h>
#include <sys/file.h>

#include <dirent.h>
#include <unistd.h>

#include <cerrno>
#include <string>
#include <string_view>

#include "conf/host_paths.h"

namespace {

// A writer killed between creating its temporary file and renaming it leaves
// that file behind. Temporary files exist only while their writer holds the
// lock, so once we hold it every one of them is such a leftover.
void RemoveLeftoverTemporaryFiles() {
  const std::string_view pattern = host_paths::kSmbConfTempPattern;
  const std::string_view directory = pattern.substr(0, pattern.rfind('/'));
  const std::string_view name = pattern.substr(pattern.rfind('/') + 1);
  const std::string_view prefix = name.substr(0, name.find('X'));
  DIR* entries = ::opendir(std::string(directory).c_str());
  if (entries == nullptr) return;
  while (const dirent* entry = ::readdir(entries)) {
    const std::string_view candidate = entry->d_name;
    if (candidate.size() == name.size() && candidate.substr(0, prefix.size()) == prefix) {
      ::unlinkat(::dirfd(entries), entry->d_name, 0);
    }
  }
  ::closedir(entries);
}

}  // namespace

SmbConfChangeLock::SmbConfChangeLock() {
  // flock needs no write access, so an existing lock file is opened read-only
  // and is created only when missing.
  fd_ = UniqueFd(::open(host_paths::kSmbConfLock, O_RDONLY | O_CLOEXEC));
  if (!fd_.valid() && errno == ENOENT) {
    fd_ = UniqueFd(::open(host_paths::kSmbConfLock, O_RDONLY | O_CREAT | O_CLOEXEC, 0600));
  }
  if (!fd_.valid()) return;
  int result;
  do {
    result = ::flock(fd_.get(), LOCK_EX);
  } while (result != 0 && errno == EINTR);
  held_ = (result == 0);
  if (held_) RemoveLeftoverTemporaryFiles();
}
