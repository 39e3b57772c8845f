// Notices every open, read, write, creation, removal and rename in a few
// directories (inotify), so that a test can tell that a request touched no
// file there at all.
#pragma once

#include <string>
#include <vector>

namespace gate_test {

class FileActivity {
 public:
  explicit FileActivity(const std::vector<std::string>& directories);
  ~FileActivity();
  FileActivity(const FileActivity&) = delete;
  FileActivity& operator=(const FileActivity&) = delete;

  // What happened since the last call, one entry per event ("/etc/samba/smb.conf open").
  std::vector<std::string> Take();

 private:
  int fd_;
  std::vector<std::pair<int, std::string>> watches_;
};

}  // namespace gate_test
