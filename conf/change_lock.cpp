#include "conf/change_lock.h"

#include <fcntl.h>
#include <sys/file.h>
#include <sys/stat.h>
#include <unistd.h>

#include <cerrno>
#include <cstring>

#include "conf/atomic_replace.h"
#include "conf/host_paths.h"
#include "conf/read_whole_file.h"

namespace {

// Initial-exec: one pointer in the static TLS block, so the plug-ins need no
// TLS resolver from the dynamic loader.
__attribute__((tls_model("initial-exec"))) thread_local SmbConfChangeLock* tLockOfThisThread = nullptr;

// A note is its kind, a blank, the path and a NUL; what follows the NUL is
// left from longer notes and means nothing. A lone NUL is no note.
constexpr char kTemporaryFile = 'T';
constexpr char kInPlaceWrite = 'I';
constexpr size_t kMaxNote = 8192;

bool IsOwnTemporaryName(const std::string& path) {
  const std::string name = path.substr(path.rfind('/') + 1);
  return name.rfind(host_paths::kOwnTemporaryPrefix, 0) == 0 &&
         name.size() == std::strlen(host_paths::kOwnTemporaryPrefix) + 16;
}

// Removes the temporary file that a killed holder had named. Only a regular
// file under the name the note gives is removed.
void RemoveNotedTemporaryFile(const std::string& path) {
  struct stat status {};
  if (IsOwnTemporaryName(path) && ::lstat(path.c_str(), &status) == 0 && S_ISREG(status.st_mode)) {
    ::unlink(path.c_str());
  }
}

// Puts the backup copy, the file as it was before the killed change, back
// into the file that the change was overwriting in place.
bool PutBackupBack(const std::string& path) {
  FileBytes backup;
  return ReadWholeFile(host_paths::kSmbConfBackup, backup) && OverwriteInPlace(path.c_str(), backup.view());
}

}  // namespace

SmbConfChangeLock::SmbConfChangeLock() {
  fd_ = UniqueFd(::open(host_paths::kSmbConfLock, O_RDWR | O_CREAT | O_NOFOLLOW | O_CLOEXEC, 0600));
  if (!fd_.valid()) return;
  int result;
  do {
    result = ::flock(fd_.get(), LOCK_EX);
  } while (result != 0 && errno == EINTR);
  held_ = result == 0 && FinishKilledChange();
  if (held_ && tLockOfThisThread == nullptr) tLockOfThisThread = this;
}

SmbConfChangeLock::~SmbConfChangeLock() {
  if (tLockOfThisThread == this) tLockOfThisThread = nullptr;
}

SmbConfChangeLock* SmbConfChangeLock::OfThisThread() { return tLockOfThisThread; }

bool SmbConfChangeLock::NoteTemporaryFile(const std::string& path) { return WriteNote(kTemporaryFile, path); }

bool SmbConfChangeLock::NoteInPlaceWrite(const std::string& path) { return WriteNote(kInPlaceWrite, path); }

bool SmbConfChangeLock::ClearNote() { return ::pwrite(fd_.get(), "", 1, 0) == 1; }

bool SmbConfChangeLock::WriteNote(char kind, std::string_view path) {
  std::string note(1, kind);
  note += ' ';
  note += path;
  note += '\0';
  if (note.size() > kMaxNote) return false;
  return ::pwrite(fd_.get(), note.data(), note.size(), 0) == static_cast<ssize_t>(note.size());
}

bool SmbConfChangeLock::FinishKilledChange() {
  char buffer[kMaxNote];
  const ssize_t got = ::pread(fd_.get(), buffer, sizeof buffer, 0);
  if (got < 0) return false;
  const std::string_view text(buffer, static_cast<size_t>(got));
  const size_t end = text.find('\0');
  if (end == std::string_view::npos || end < 3 || text[1] != ' ') return true;  // no note
  const std::string path(text.substr(2, end - 2));
  if (text[0] == kTemporaryFile) {
    // Once the writer renamed it, the name is gone and nothing is removed.
    RemoveNotedTemporaryFile(path);
    return true;
  }
  if (text[0] == kInPlaceWrite) return PutBackupBack(path) && ClearNote();
  return true;
}
