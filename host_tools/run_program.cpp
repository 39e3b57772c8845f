#include "host_tools/run_program.h"

#include <errno.h>
#include <fcntl.h>
#include <poll.h>
#include <signal.h>
#include <spawn.h>
#include <sys/wait.h>
#include <time.h>
#include <unistd.h>

#include <cstdio>

extern char** environ;

namespace host_tools {
namespace {

// Milliseconds on the monotonic clock.
long long NowMs() {
  timespec now{};
  clock_gettime(CLOCK_MONOTONIC, &now);
  return static_cast<long long>(now.tv_sec) * 1000 + now.tv_nsec / 1000000;
}

// Appends what fd delivers to output until its end, an error, or the
// deadline. Returns false when the deadline passed first.
bool ReadUntil(int fd, long long deadlineMs, std::string& output) {
  char buffer[4096];
  for (;;) {
    long long left = deadlineMs - NowMs();
    if (left <= 0) return false;
    pollfd ready{fd, POLLIN, 0};
    int polled = poll(&ready, 1, static_cast<int>(left));
    if (polled < 0 && errno == EINTR) continue;
    if (polled < 0) return true;
    if (polled == 0) return false;
    ssize_t got = read(fd, buffer, sizeof buffer);
    if (got > 0) {
      output.append(buffer, static_cast<size_t>(got));
    } else if (got < 0 && (errno == EINTR || errno == EAGAIN)) {
      continue;
    } else {
      return true;
    }
  }
}

// Closes a descriptor once, when it goes out of scope.
class FdCloser {
 public:
  explicit FdCloser(int fd) : fd_(fd) {}
  ~FdCloser() { Close(); }
  FdCloser(const FdCloser&) = delete;
  FdCloser& operator=(const FdCloser&) = delete;
  void Close() {
    if (fd_ >= 0) close(fd_);
    fd_ = -1;
  }

 private:
  int fd_;
};

// A popen pipe, closed (and its command waited for) once.
class ShellPipe {
 public:
  explicit ShellPipe(const char* commandLine) : pipe_(popen(commandLine, "r")) {}
  ~ShellPipe() { Close(); }
  ShellPipe(const ShellPipe&) = delete;
  ShellPipe& operator=(const ShellPipe&) = delete;
  FILE* get() const { return pipe_; }
  // The command's wait status; -1 when it never ran.
  int Close() {
    int status = pipe_ != nullptr ? pclose(pipe_) : -1;
    pipe_ = nullptr;
    return status;
  }

 private:
  FILE* pipe_;
};

// Spawn file actions, destroyed once.
class SpawnActions {
 public:
  SpawnActions() { ok_ = posix_spawn_file_actions_init(&actions_) == 0; }
  ~SpawnActions() {
    if (ok_) posix_spawn_file_actions_destroy(&actions_);
  }
  SpawnActions(const SpawnActions&) = delete;
  SpawnActions& operator=(const SpawnActions&) = delete;
  bool ok() const { return ok_; }
  posix_spawn_file_actions_t* get() { return &actions_; }

 private:
  posix_spawn_file_actions_t actions_;
  bool ok_ = false;
};

// The program gets standard input, output and error and nothing else of
// this process: an object manager holds sockets and pipes that a daemon
// started through an init script would otherwise keep open for as long as
// it runs (and the manager, waiting for them to close, could not stop).
bool CloseTheRest(posix_spawn_file_actions_t* actions) {
#if defined(__GLIBC__) && __GLIBC_PREREQ(2, 34)
  return posix_spawn_file_actions_addclosefrom_np(actions, STDERR_FILENO + 1) == 0;
#else
  (void)actions;  // older C libraries: descriptors without O_CLOEXEC are passed on
  return true;
#endif
}

int WaitFor(pid_t child) {
  int status = 0;
  pid_t waited;
  do {
    waited = waitpid(child, &status, 0);
  } while (waited < 0 && errno == EINTR);
  return waited == child ? status : -1;
}

}  // namespace

bool CommandOutcome::Succeeded() const {
  return !timedOut && status != -1 && WIFEXITED(status) && WEXITSTATUS(status) == 0;
}

CommandOutcome RunShellCommand(const char* commandLine) {
  CommandOutcome outcome;
  ShellPipe pipe(commandLine);
  if (pipe.get() == nullptr) return outcome;
  char buffer[4096];
  size_t got;
  while ((got = fread(buffer, 1, sizeof buffer, pipe.get())) > 0)
    outcome.output.append(buffer, got);
  outcome.status = pipe.Close();
  return outcome;
}

CommandOutcome RunProgram(const std::vector<std::string>& argv, StandardError standardError,
                          int timeLimitMs) {
  CommandOutcome outcome;
  if (argv.empty()) return outcome;
  const long long deadlineMs = NowMs() + timeLimitMs;

  int fds[2];
  if (pipe2(fds, O_CLOEXEC) != 0) return outcome;
  FdCloser readEnd(fds[0]);
  FdCloser writeEnd(fds[1]);

  SpawnActions actions;
  if (!actions.ok() ||
      posix_spawn_file_actions_addopen(actions.get(), STDIN_FILENO, "/dev/null", O_RDONLY, 0) != 0 ||
      posix_spawn_file_actions_adddup2(actions.get(), fds[1], STDOUT_FILENO) != 0 ||
      (standardError == StandardError::kDiscard &&
       posix_spawn_file_actions_addopen(actions.get(), STDERR_FILENO, "/dev/null", O_WRONLY, 0) !=
           0) ||
      !CloseTheRest(actions.get())) {
    return outcome;
  }

  std::vector<char*> args;
  args.reserve(argv.size() + 1);
  for (const std::string& arg : argv) args.push_back(const_cast<char*>(arg.c_str()));
  args.push_back(nullptr);

  pid_t child = -1;
  if (posix_spawn(&child, args[0], actions.get(), nullptr, args.data(), environ) != 0)
    return outcome;

  writeEnd.Close();  // the child holds the only write end now
  if (!ReadUntil(fds[0], deadlineMs, outcome.output)) {
    kill(child, SIGKILL);
    outcome.timedOut = true;
  }
  outcome.status = WaitFor(child);
  return outcome;
}

}  // namespace host_tools
