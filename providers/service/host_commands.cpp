#include "providers/service/host_commands.h"

#include <errno.h>
#include <fcntl.h>
#include <spawn.h>
#include <sys/wait.h>
#include <unistd.h>

#include <cstdio>

extern char** environ;

namespace quendor {
namespace {

// Appends everything readable from fd to output; stops at the end or an error.
void ReadToEnd(int fd, std::string& output) {
  char buffer[4096];
  for (;;) {
    ssize_t got = read(fd, buffer, sizeof buffer);
    if (got > 0) {
      output.append(buffer, static_cast<size_t>(got));
    } else if (got < 0 && errno == EINTR) {
      continue;
    } else {
      return;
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

}  // namespace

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

CommandOutcome RunProgram(const std::vector<std::string>& argv, StandardError standardError) {
  CommandOutcome outcome;
  if (argv.empty()) return outcome;

  int fds[2];
  if (pipe2(fds, O_CLOEXEC) != 0) return outcome;
  FdCloser readEnd(fds[0]);
  FdCloser writeEnd(fds[1]);

  posix_spawn_file_actions_t actions;
  if (posix_spawn_file_actions_init(&actions) != 0) return outcome;
  if (posix_spawn_file_actions_adddup2(&actions, fds[1], STDOUT_FILENO) != 0 ||
      (standardError == StandardError::kDiscard &&
       posix_spawn_file_actions_addopen(&actions, STDERR_FILENO, "/dev/null", O_WRONLY, 0) != 0)) {
    posix_spawn_file_actions_destroy(&actions);
    return outcome;
  }

  std::vector<char*> args;
  args.reserve(argv.size() + 1);
  for (const std::string& arg : argv) args.push_back(const_cast<char*>(arg.c_str()));
  args.push_back(nullptr);

  pid_t child = -1;
  int spawned = posix_spawn(&child, args[0], &actions, nullptr, args.data(), environ);
  posix_spawn_file_actions_destroy(&actions);
  if (spawned != 0) return outcome;

  writeEnd.Close();  // the child holds the only write end now
  ReadToEnd(fds[0], outcome.output);

  int status = 0;
  pid_t waited;
  do {
    waited = waitpid(child, &status, 0);
  } while (waited < 0 && errno == EINTR);
  if (waited == child) outcome.status = status;
  return outcome;
}

}  // namespace quendor
