#include "conf/read_whole_file.h"

#include <fcntl.h>
#include <sys/stat.h>
#include <unistd.h>

#include <cerrno>

#include "conf/unique_fd.h"

bool ReadWholeFile(const char* path, std::string& content) {
  content.clear();
  UniqueFd fd(::open(path, O_RDONLY | O_CLOEXEC));
  if (!fd.valid()) return false;

  // The size is only a first guess: the buffer grows if the file does.
  struct stat status {};
  size_t capacity = (::fstat(fd.get(), &status) == 0 && status.st_size > 0)
                        ? static_cast<size_t>(status.st_size) + 1
                        : 4096;
  content.resize(capacity);
  size_t used = 0;
  for (;;) {
    if (used == content.size()) content.resize(content.size() * 2);
    const ssize_t got = ::read(fd.get(), &content[used], content.size() - used);
    if (got == 0) break;
    if (got < 0) {
      if (errno == EINTR) continue;
      content.clear();
      return false;
    }
    used += static_cast<size_t>(got);
  }
  content.resize(used);
  return true;
}
