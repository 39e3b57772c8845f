// Test main for suites that start a real smbd (real_smbd.h): the tests run in
// private PID and network namespaces of their own, on the simulated host.
//
// This process stays outside and waits. Its child is the first process of
// the new PID namespace: it collects every process that ends orphaned there
// (smbd's daemons, smbclient) and waits for the tests, which its own child
// runs. When the tests end, the first process ends, and with it every
// process left in the namespace; when this process is killed, they all go.
#include <gtest/gtest.h>
#include <net/if.h>
#include <sched.h>
#include <signal.h>
#include <sys/ioctl.h>
#include <sys/mount.h>
#include <sys/prctl.h>
#include <sys/socket.h>
#include <sys/wait.h>
#include <unistd.h>

#include <cstdio>
#include <cstring>

#include "simulated_host.h"

namespace {

int ExitCode(int status) { return WIFEXITED(status) ? WEXITSTATUS(status) : 128 + WTERMSIG(status); }

int WaitFor(pid_t child) {
  int status = 0;
  while (waitpid(child, &status, 0) < 0) {
    if (errno != EINTR) return 1;
  }
  return ExitCode(status);
}

// The network namespace's loopback interface, up.
bool LoopbackUp() {
  const int fd = socket(AF_INET, SOCK_DGRAM | SOCK_CLOEXEC, 0);
  if (fd < 0) return false;
  ifreq request{};
  std::strncpy(request.ifr_name, "lo", IFNAMSIZ - 1);
  bool up = ioctl(fd, SIOCGIFFLAGS, &request) == 0;
  request.ifr_flags |= IFF_UP;
  up = up && ioctl(fd, SIOCSIFFLAGS, &request) == 0;
  close(fd);
  return up;
}

int RunTests(int argc, char** argv) {
  if (!LoopbackUp()) {
    std::perror("real smbd tests: loopback");
    return 1;
  }
  simhost::SimulatedHost::EnterPrivateNamespace();
  // /proc of this PID namespace: the tools that look up processes see its own.
  if (mount("proc", "/proc", "proc", MS_NOSUID | MS_NODEV | MS_NOEXEC, nullptr) != 0) {
    std::perror("real smbd tests: mount /proc");
    return 1;
  }
  testing::InitGoogleTest(&argc, argv);
  return RUN_ALL_TESTS();
}

// The first process of the PID namespace: collects orphans until the tests end.
[[noreturn]] void FirstProcess(int argc, char** argv) {
  prctl(PR_SET_PDEATHSIG, SIGKILL);
  const pid_t tests = fork();
  if (tests < 0) _exit(1);
  if (tests == 0) {
    prctl(PR_SET_PDEATHSIG, SIGKILL);
    std::fflush(nullptr);
    _exit(RunTests(argc, argv));
  }
  for (;;) {
    int status = 0;
    const pid_t ended = wait(&status);
    if (ended == tests) _exit(ExitCode(status));
    if (ended < 0 && errno != EINTR) _exit(1);
  }
}

}  // namespace

int main(int argc, char** argv) {
  for (int i = 1; i < argc; ++i) {
    if (std::strcmp(argv[i], "--gtest_list_tests") == 0) {
      testing::InitGoogleTest(&argc, argv);
      return RUN_ALL_TESTS();
    }
  }
  if (unshare(CLONE_NEWPID | CLONE_NEWNET) != 0) {
    std::perror("real smbd tests: unshare (they need root)");
    return 1;
  }
  const pid_t first = fork();
  if (first < 0) return 1;
  if (first == 0) FirstProcess(argc, argv);
  // The namespace ends with its first process, and this process can start no
  // other in it: it leaves without the exit handlers (LeakSanitizer's check
  // would start one, and fail).
  const int code = WaitFor(first);
  std::fflush(nullptr);
  _exit(code);
}
