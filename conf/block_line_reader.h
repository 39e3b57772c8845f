// Reads a file front to back in blocks and hands it out one line at a time,
// so a reader that stops early reads little more than the lines it looked at.
#pragma once

#include <cstddef>
#include <string_view>
#include <vector>

#include "conf/unique_fd.h"

class BlockLineReader {
 public:
  // Opens the file; a file that cannot be opened, or that holds `maxBytes`
  // bytes or more, reads as failed.
  BlockLineReader(const char* path, size_t maxBytes);
  BlockLineReader(const BlockLineReader&) = delete;
  BlockLineReader& operator=(const BlockLineReader&) = delete;

  // The next line, without its line feed, as SambaConfFile::Line cuts lines:
  // a last line without a line feed is a line too, an empty file has none.
  // The view stays valid until the next call. false at the end of the file
  // and after a failure.
  bool Next(std::string_view& line);
  // true once the file could not be opened or read, or turned out too large.
  bool failed() const { return failed_; }

 private:
  // Reads more of the file behind the bytes not yet handed out. false at the
  // end of the file or on failure.
  bool Refill();

  UniqueFd fd_;
  size_t maxBytes_;
  size_t bytesRead_ = 0;
  bool failed_ = false;
  bool atEnd_ = false;
  std::vector<char> buffer_;
  size_t begin_ = 0;  // first byte not yet handed out
  size_t end_ = 0;    // one past the last byte read
};
