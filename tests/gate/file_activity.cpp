#include "file_activity.h"

#include <sys/inotify.h>
#include <unistd.h>

#include <cerrno>
#include <cstring>
#include <stdexcept>

namespace gate_test {
namespace {

constexpr uint32_t kWatched = IN_OPEN | IN_ACCESS | IN_MODIFY | IN_ATTRIB | IN_CLOSE_WRITE | IN_CREATE |
                              IN_DELETE | IN_MOVED_FROM | IN_MOVED_TO | IN_DELETE_SELF | IN_MOVE_SELF;

std::string Describe(uint32_t mask) {
  std::string text;
  const std::pair<uint32_t, const char*> names[] = {{IN_OPEN, "open"},
                                                    {IN_ACCESS, "read"},
                                                    {IN_MODIFY, "write"},
                                                    {IN_ATTRIB, "attributes"},
                                                    {IN_CLOSE_WRITE, "close after write"},
                                                    {IN_CREATE, "create"},
                                                    {IN_DELETE, "delete"},
                                                    {IN_MOVED_FROM, "rename from"},
                                                    {IN_MOVED_TO, "rename to"},
                                                    {IN_DELETE_SELF, "delete"},
                                                    {IN_MOVE_SELF, "move"}};
  for (const auto& [bit, name] : names) {
    if (mask & bit) text += std::string(text.empty() ? "" : ", ") + name;
  }
  return text;
}

}  // namespace

FileActivity::FileActivity(const std::vector<std::string>& directories)
    : fd_(inotify_init1(IN_NONBLOCK | IN_CLOEXEC)) {
  if (fd_ < 0) throw std::runtime_error(std::string("inotify_init1: ") + std::strerror(errno));
  for (const std::string& directory : directories) {
    const int watch = inotify_add_watch(fd_, directory.c_str(), kWatched);
    if (watch < 0) throw std::runtime_error("inotify_add_watch " + directory + ": " + std::strerror(errno));
    watches_.emplace_back(watch, directory);
  }
}

FileActivity::~FileActivity() { ::close(fd_); }

std::vector<std::string> FileActivity::Take() {
  std::vector<std::string> events;
  alignas(inotify_event) char buffer[64 * 1024];
  for (;;) {
    const ssize_t size = ::read(fd_, buffer, sizeof buffer);
    if (size <= 0) return events;  // EAGAIN: nothing more queued
    for (ssize_t at = 0; at < size;) {
      const auto* event = reinterpret_cast<const inotify_event*>(buffer + at);
      std::string path;
      for (const auto& [watch, directory] : watches_) {
        if (watch == event->wd) path = directory;
      }
      if (event->len > 0) path += std::string("/") + event->name;
      if (!(event->mask & IN_IGNORED)) events.push_back(path + " " + Describe(event->mask));
      at += static_cast<ssize_t>(sizeof(inotify_event) + event->len);
    }
  }
}

}  // namespace gate_test
