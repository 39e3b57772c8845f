// paired_timing: times two commands run in turn, A B A B ..., as whole
// processes (their output thrown away), and prints the median wall time of
// each and the median of the ratios A/B pair by pair, so that a drift of the
// machine's speed during the run touches both sides of every pair alike; and
// the same of their CPU time (user and system, the processes they waited for
// included), which a busy machine disturbs less than wall time.
//
//   paired_timing RUNS -- COMMAND_A [ARG...] -- COMMAND_B [ARG...]
//
// One warm-up pair is run first and not counted. Prints one line:
//   a_ms=<median> b_ms=<median> ratio=<median of A/B> min_ratio=<..> max_ratio=<..>
//   a_cpu_ms=<median> b_cpu_ms=<median> cpu_ratio=<median of A/B>
// Exits 1 when a command cannot be started or does not exit with status 0.
#include <fcntl.h>
#include <spawn.h>
#include <sys/resource.h>
#include <sys/wait.h>
#include <time.h>
#include <unistd.h>

#include <algorithm>
#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <vector>

extern char** environ;

namespace {

double NowMs() {
  timespec now{};
  clock_gettime(CLOCK_MONOTONIC, &now);
  return static_cast<double>(now.tv_sec) * 1000.0 + static_cast<double>(now.tv_nsec) / 1e6;
}

struct Timing {
  double wallMs = -1;  // negative when the command failed
  double cpuMs = 0;
};

double Ms(const timeval& t) {
  return static_cast<double>(t.tv_sec) * 1000.0 + static_cast<double>(t.tv_usec) / 1000.0;
}

// Runs argv with its standard output on /dev/null.
Timing TimeOnce(std::vector<char*>& argv) {
  Timing timing;
  posix_spawn_file_actions_t actions;
  posix_spawn_file_actions_init(&actions);
  posix_spawn_file_actions_addopen(&actions, STDOUT_FILENO, "/dev/null", O_WRONLY, 0);
  const double started = NowMs();
  pid_t child = -1;
  const int spawned = posix_spawn(&child, argv[0], &actions, nullptr, argv.data(), environ);
  posix_spawn_file_actions_destroy(&actions);
  if (spawned != 0) return timing;
  int status = 0;
  rusage usage{};
  if (wait4(child, &status, 0, &usage) != child) return timing;
  const double took = NowMs() - started;
  if (!WIFEXITED(status) || WEXITSTATUS(status) != 0) return timing;
  timing.wallMs = took;
  timing.cpuMs = Ms(usage.ru_utime) + Ms(usage.ru_stime);
  return timing;
}

double Median(std::vector<double> values) {
  std::sort(values.begin(), values.end());
  const std::size_t n = values.size();
  return n % 2 == 1 ? values[n / 2] : (values[n / 2 - 1] + values[n / 2]) / 2;
}

int Usage() {
  std::fprintf(stderr, "usage: paired_timing RUNS -- COMMAND_A [ARG...] -- COMMAND_B [ARG...]\n");
  return 2;
}

}  // namespace

int main(int argc, char** argv) {
  if (argc < 6 || std::strcmp(argv[2], "--") != 0) return Usage();
  const int runs = std::atoi(argv[1]);
  if (runs < 1) return Usage();
  std::vector<char*> a;
  std::vector<char*> b;
  int i = 3;
  for (; i < argc && std::strcmp(argv[i], "--") != 0; ++i) a.push_back(argv[i]);
  for (++i; i < argc; ++i) b.push_back(argv[i]);
  if (a.empty() || b.empty()) return Usage();
  a.push_back(nullptr);
  b.push_back(nullptr);

  std::vector<double> aTimes, bTimes, ratios, aCpu, bCpu, cpuRatios;
  for (int run = 0; run <= runs; ++run) {
    const Timing aRun = TimeOnce(a);
    const Timing bRun = TimeOnce(b);
    if (aRun.wallMs < 0 || bRun.wallMs < 0) {
      std::fprintf(stderr, "paired_timing: %s failed\n", aRun.wallMs < 0 ? a[0] : b[0]);
      return 1;
    }
    if (run == 0) continue;  // the warm-up pair
    aTimes.push_back(aRun.wallMs);
    bTimes.push_back(bRun.wallMs);
    ratios.push_back(aRun.wallMs / bRun.wallMs);
    aCpu.push_back(aRun.cpuMs);
    bCpu.push_back(bRun.cpuMs);
    if (bRun.cpuMs > 0) cpuRatios.push_back(aRun.cpuMs / bRun.cpuMs);
  }
  std::printf("a_ms=%.2f b_ms=%.2f ratio=%.3f min_ratio=%.3f max_ratio=%.3f a_cpu_ms=%.2f "
              "b_cpu_ms=%.2f cpu_ratio=%.3f\n",
              Median(aTimes), Median(bTimes), Median(ratios),
              *std::min_element(ratios.begin(), ratios.end()),
              *std::max_element(ratios.begin(), ratios.end()), Median(aCpu), Median(bCpu),
              cpuRatios.empty() ? 0.0 : Median(cpuRatios));
  return 0;
}
