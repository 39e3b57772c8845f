#include "conf/read_whole_file.h"

#include <fcntl.h>
#include <sys/stat.h>
#include <unistd.h>

#include <cerrno>
#include <cstring>
#include <utility>

#include "conf/unique_fd.h"

namespace {

// A buffer of `size` bytes left uninitialised: `new char[n]` does not clear
// it, where make_unique<char[]> would.
std::unique_ptr<char[]> UninitialisedBuffer(size_t size) { return std::unique_ptr<char[]>(new char[size]); }

}  // namespace

bool ReadWholeFile(const char* path, FileBytes& content) {
  content.clear();
  UniqueFd fd(::open(path, O_RDONLY | O_CLOEXEC));
  if (!fd.valid()) return false;

  // The size is only a first guess: the buffer grows if the file does. One
  // byte more than the size lets the read that finds the end need no growth.
  struct stat status {};
  size_t capacity = (::fstat(fd.get(), &status) == 0 && status.st_size > 0)
                        ? static_cast<size_t>(status.st_size) + 1
                        : 4096;
  std::unique_ptr<char[]> buffer = UninitialisedBuffer(capacity);
  size_t used = 0;
  for (;;) {
    if (used == capacity) {
      std::unique_ptr<char[]> larger = UninitialisedBuffer(capacity * 2);
      std::memcpy(larger.get(), buffer.get(), used);
      buffer = std::move(larger);
      capacity *= 2;
    }
    const ssize_t got = ::read(fd.get(), buffer.get() + used, capacity - used);
    if (got == 0) break;
    if (got < 0) {
      if (errno == EINTR) continue;
      return false;
    }
    used += static_cast<size_t>(got);
  }
  content.data_ = std::move(buffer);
  content.size_ = used;
  return true;
}
