#include "log_capture.h"

#include <poll.h>
#include <sys/eventfd.h>
#include <sys/socket.h>
#include <sys/un.h>
#include <syslog.h>
#include <unistd.h>

#include <cerrno>
#include <cstdint>
#include <cstring>
#include <fstream>
#include <mutex>
#include <stdexcept>
#include <thread>

namespace simhost {
namespace {

// The capture's state. Its reader thread is stopped and joined when the
// process exits, before the records it fills are destroyed; otherwise a
// record arriving during exit would be pushed into a destroyed vector.
struct Capture {
  std::mutex mutex;
  std::vector<LogRecord> records;
  std::string mirrorFile;
  int socket = -1;
  int stopEvent = -1;  // an eventfd the reader also waits on
  pid_t owner = 0;     // the process that started the reader
  std::thread reader;

  ~Capture() {
    if (!reader.joinable()) return;
    if (getpid() == owner) {
      const uint64_t one = 1;
      if (write(stopEvent, &one, sizeof one) == static_cast<ssize_t>(sizeof one)) reader.join();
      else reader.detach();
    } else {
      reader.detach();  // a forked child holds a copy of the thread, not the thread
    }
  }
};

Capture gCapture;
std::mutex& gMutex = gCapture.mutex;
std::vector<LogRecord>& gRecords = gCapture.records;
std::string& gMirrorFile = gCapture.mirrorFile;
int& gSocket = gCapture.socket;

// Parses what glibc's syslog sends: "<PRI>Mmm dd hh:mm:ss IDENT[PID]: MESSAGE".
LogRecord ParseDatagram(const std::string& text) {
  LogRecord record;
  const auto close = text.find('>');
  if (text.empty() || text[0] != '<' || close == std::string::npos) {
    record.message = text;
    return record;
  }
  const int pri = std::stoi(text.substr(1, close - 1));
  record.facility = pri & LOG_FACMASK;
  record.priority = LOG_PRI(pri);
  std::string rest = text.substr(close + 1);
  const std::size_t timestampLength = 16;  // "Dec 12 12:00:00 "
  rest = rest.size() > timestampLength ? rest.substr(timestampLength) : "";
  const auto colon = rest.find(": ");
  std::string tag = colon == std::string::npos ? "" : rest.substr(0, colon);
  record.message = colon == std::string::npos ? rest : rest.substr(colon + 2);
  const auto bracket = tag.find('[');
  record.hasPid = bracket != std::string::npos;
  record.identity = tag.substr(0, bracket);
  return record;
}

// Reads every datagram queued now. Caller holds gMutex.
void DrainLocked() {
  char buffer[65536];
  for (;;) {
    const ssize_t size = recv(gSocket, buffer, sizeof buffer, MSG_DONTWAIT);
    if (size < 0) {
      if (errno == EINTR) continue;
      return;
    }
    gRecords.push_back(ParseDatagram(std::string(buffer, static_cast<std::size_t>(size))));
    if (!gMirrorFile.empty()) {
      std::ofstream(gMirrorFile, std::ios::app) << FormatLogRecord(gRecords.back()) << "\n";
    }
  }
}

void ReadUntilStopped() {
  pollfd waiting[2] = {{gSocket, POLLIN, 0}, {gCapture.stopEvent, POLLIN, 0}};
  for (;;) {
    if (poll(waiting, 2, -1) < 0 && errno != EINTR) return;
    if (waiting[1].revents != 0) return;
    std::lock_guard<std::mutex> lock(gMutex);
    DrainLocked();
  }
}

const char* PriorityName(int priority) {
  static const char* const names[] = {"LOG_EMERG",   "LOG_ALERT",  "LOG_CRIT", "LOG_ERR",
                                      "LOG_WARNING", "LOG_NOTICE", "LOG_INFO", "LOG_DEBUG"};
  return priority >= 0 && priority < 8 ? names[priority] : "LOG_?";
}

}  // namespace

void StartLogCapture(const std::string& socketPath, const std::string& mirrorFile) {
  gMirrorFile = mirrorFile;
  gSocket = socket(AF_UNIX, SOCK_DGRAM | SOCK_CLOEXEC, 0);
  sockaddr_un address{};
  address.sun_family = AF_UNIX;
  std::strncpy(address.sun_path, socketPath.c_str(), sizeof address.sun_path - 1);
  unlink(socketPath.c_str());
  if (gSocket < 0 || bind(gSocket, reinterpret_cast<sockaddr*>(&address), sizeof address) != 0) {
    throw std::runtime_error("simulated host: cannot bind " + socketPath + ": " + std::strerror(errno));
  }
  int bufferSize = 4 << 20;
  setsockopt(gSocket, SOL_SOCKET, SO_RCVBUF, &bufferSize, sizeof bufferSize);
  gCapture.stopEvent = eventfd(0, EFD_CLOEXEC);
  if (gCapture.stopEvent < 0) {
    throw std::runtime_error(std::string("simulated host: no eventfd: ") + std::strerror(errno));
  }
  gCapture.owner = getpid();
  gCapture.reader = std::thread(ReadUntilStopped);
}

std::vector<LogRecord> CapturedLog() {
  std::lock_guard<std::mutex> lock(gMutex);
  if (gSocket >= 0) DrainLocked();
  return gRecords;
}

void ClearCapturedLog() {
  std::lock_guard<std::mutex> lock(gMutex);
  if (gSocket >= 0) DrainLocked();
  gRecords.clear();
}

std::string FormatLogRecord(const LogRecord& record) {
  return std::string(PriorityName(record.priority)) + " " + record.identity +
         (record.hasPid ? "[pid]" : "") + ": " + record.message;
}

}  // namespace simhost
