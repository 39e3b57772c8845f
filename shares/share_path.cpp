// The checks a share's path passes before any change writes it.
#include <stdlib.h>
#include <sys/stat.h>

#include <memory>
#include <string>

#include "shares/share_access.h"

namespace {

struct FreeDeleter {
  void operator()(char* text) const { ::free(text); }
};

// The path as the kernel resolves it, or "" when some part of it is missing
// or cannot be searched.
std::string Resolved(const std::string& path) {
  const std::unique_ptr<char, FreeDeleter> real(::realpath(path.c_str(), nullptr));
  return real ? std::string(real.get()) : std::string();
}

void DropTrailingSlashes(std::string& path) {
  while (path.size() > 1 && path.back() == '/') path.pop_back();
}

// Whether the object that an absolute path opens is itself a symbolic link,
// judged by the component that names it: trailing slashes and "." components
// at the end are dropped ("/srv/link/." names the link), the directories
// before that component are resolved as the kernel resolves them, ".." after
// a link included, and the component itself is examined without following
// it. A path that ends in ".." names a resolved directory, never a link.
// 0 not a link, -3 a link, -2 when the object cannot be examined.
int ExamineLastComponent(std::string path) {
  for (;;) {
    DropTrailingSlashes(path);
    if (path == "/") return 0;
    const size_t slash = path.rfind('/');
    const std::string last = path.substr(slash + 1);
    const std::string directory = slash == 0 ? "/" : path.substr(0, slash);
    if (last == ".") {
      path = directory;
      continue;
    }
    if (last == "..") return Resolved(path).empty() ? -2 : 0;

    const std::string realDirectory = Resolved(directory);
    if (realDirectory.empty()) return -2;
    const std::string object = (realDirectory == "/" ? "" : realDirectory) + "/" + last;
    struct stat status {};
    if (::lstat(object.c_str(), &status) != 0) return -2;
    return S_ISLNK(status.st_mode) ? -3 : 0;
  }
}

}  // namespace

int CLICheckSharePath(const char* path) {
  if (path[0] == '\0') return -2;
  // Samba would resolve a relative path against its own working directory.
  if (path[0] != '/') return -7;
  const int lastComponent = ExamineLastComponent(path);
  if (lastComponent != 0) return lastComponent;
  // And the whole path must lead to something when Samba opens it.
  struct stat status {};
  return ::stat(path, &status) == 0 ? 0 : -2;
}
