// paired_timing: times two commands run in turn, A B A B ..., as whole
// processes (their output thrown away), and prints the median wall time of
// each and the median of the ratios A/B pair by pair, so that a drift of the
// machine's speed during the run touches both sides of every pair alike.
//
//   paired_timing RUNS -- COMMAND_A [ARG...] -- COMMAND_B [ARG...]
//
// One warm-up pair is run first and not counted. Prints one line:
//   a_ms=<median> b_ms=<median> ratio=<median of A/B> min_ratio=<..> max_ratio=<..>
// Exits 1 when a command cannot be started or does not exit with status 0.
#include <fcntl.h>
#include <spawn.h>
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

// Runs argv with its standard output on /dev/null; its wall time in ms, or
// a negative number when it failed.
double TimeOnce(std::vector<char*>& argv) {
  posix_spawn_file_actions_t actions;
  posix_spawn_file_actions_init(&actions);
  posix_spawn_file_actions_addopen(&actions, STDOUT_FILENO, "/dev/null", O_WRONLY, 0);
  const double started = NowMs();
  pid_t child = -1;
  const int spawned = posix_spawn(&child, argv[0], &actions, nullptr, argv.data(), environ);
  posix_spawn_file_actions_destroy(&actions);
  if (spawned != 0) return -1;
  int status = 0;
  if (waitpid(child, &status, 0) != child) return -1;
  const double took = NowMs() - started;
  return WIFEXITED(status) && WEXITSTATUS(status) == 0 ? took : -1;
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

  std::vector<double> aTimes, bTimes, ratios;
  for (int run = 0; run <= runs; ++run) {
    const double aMs = TimeOnce(a);
    const double bMs = TimeOnce(b);
    if (aMs < 0 || bMs < 0) {
      std::fprintf(stderr, "paired_timing: %s failed\n", aMs < 0 ? a[0] : b[0]);
      return 1;
    }
    if (run == 0) continue;  // the warm-up pair
    aTimes.push_back(aMs);
    bTimes.push_back(bMs);
    ratios.push_back(aMs / bMs);
  }
  std::printf("a_ms=%.2f b_ms=%.2f ratio=%.3f min_ratio=%.3f max_ratio=%.3f\n", Median(aTimes),
              Median(bTimes), Median(ratios), *std::min_element(ratios.begin(), ratios.end()),
              *std::max_element(ratios.begin(), ratios.end()));
  return 0;
}
