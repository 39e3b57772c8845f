// Reads a whole file into memory in one go.
#pragma once

#include <cstddef>
#include <memory>
#include <string_view>

// The bytes of a file. The buffer is allocated without being cleared: the
// read fills it, and clearing megabytes first would only cost time.
class FileBytes {
 public:
  std::string_view view() const { return std::string_view(data_.get(), size_); }
  size_t size() const { return size_; }
  void clear() {
    data_.reset();
    size_ = 0;
  }

 private:
  friend bool ReadWholeFile(const char* path, FileBytes& content);

  std::unique_ptr<char[]> data_;
  size_t size_ = 0;
};

// Replaces `content` by the bytes of the file at `path`. false when the file
// cannot be opened or a read fails; `content` is then empty.
bool ReadWholeFile(const char* path, FileBytes& content);
