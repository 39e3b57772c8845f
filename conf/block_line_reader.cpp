#include "conf/block_line_reader.h"

#include <fcntl.h>
#include <sys/stat.h>
#include <unistd.h>

#include <cerrno>
#include <cstring>

namespace {

// Large enough for the global section of any real smb.conf in one read.
constexpr size_t kBlockSize = 64 * 1024;

}  // namespace

BlockLineReader::BlockLineReader(const char* path, size_t maxBytes)
    : fd_(::open(path, O_RDONLY | O_CLOEXEC)), maxBytes_(maxBytes) {
  struct stat status {};
  if (!fd_.valid() || (::fstat(fd_.get(), &status) == 0 && static_cast<size_t>(status.st_size) >= maxBytes_)) {
    failed_ = true;
    return;
  }
  buffer_.resize(kBlockSize);
}

bool BlockLineReader::Next(std::string_view& line) {
  if (failed_) return false;
  size_t searchFrom = begin_;
  for (;;) {
    const void* feed = std::memchr(buffer_.data() + searchFrom, '\n', end_ - searchFrom);
    if (feed != nullptr) {
      const size_t lineEnd = static_cast<size_t>(static_cast<const char*>(feed) - buffer_.data());
      line = std::string_view(buffer_.data() + begin_, lineEnd - begin_);
      begin_ = lineEnd + 1;
      return true;
    }
    const size_t searched = end_ - begin_;  // no line feed among these
    if (!Refill()) break;
    searchFrom = begin_ + searched;
  }
  if (failed_ || begin_ == end_) return false;
  line = std::string_view(buffer_.data() + begin_, end_ - begin_);  // the last line, without a line feed
  begin_ = end_;
  return true;
}

bool BlockLineReader::Refill() {
  if (atEnd_) return false;
  // The part of a line not yet handed out moves to the front; a line that
  // fills the whole buffer needs a larger one.
  const size_t pending = end_ - begin_;
  std::memmove(buffer_.data(), buffer_.data() + begin_, pending);
  begin_ = 0;
  end_ = pending;
  if (end_ == buffer_.size()) buffer_.resize(buffer_.size() * 2);
  for (;;) {
    const ssize_t got = ::read(fd_.get(), buffer_.data() + end_, buffer_.size() - end_);
    if (got > 0) {
      end_ += static_cast<size_t>(got);
      bytesRead_ += static_cast<size_t>(got);
      // A file too large for the model is not read at all there either.
      if (bytesRead_ >= maxBytes_) failed_ = true;
      return !failed_;
    }
    if (got == 0) {
      atEnd_ = true;
      return false;
    }
    if (errno != EINTR) {
      failed_ = true;
      return false;
    }
  }
}
