// The writer of the torture runs: makes share changes through the share
// access layer in a process of its own, so that it can be killed or run
// beside others. It runs in the mount namespace of the program that starts it.
//
//   reliability_writer create NAME PATH COMMENT
//   reliability_writer modify NAME KEY VALUE
//   reliability_writer delete NAME
//       one change; the exit status is the negated result (0 done).
//   reliability_writer race ID THREADS CHANGES SEED OUTPUT
//       THREADS threads, each making CHANGES random changes of its own shares
//       (names "w<ID>t<thread>s<slot>"); OUTPUT receives the state that the
//       successful changes leave (see race_model.h).
#include <cstdio>
#include <cstdlib>
#include <string>
#include <thread>
#include <vector>

#include "race_model.h"
#include "shares/share_access.h"

namespace {

int Usage() {
  std::fprintf(stderr,
               "usage: reliability_writer create NAME PATH COMMENT | modify NAME KEY VALUE | delete NAME\n"
               "       reliability_writer race ID THREADS CHANGES SEED OUTPUT\n");
  return 64;
}

int Race(int id, int threads, int changes, unsigned seed, const char* output) {
  std::vector<race_model::ThreadLog> logs(static_cast<size_t>(threads));
  std::vector<std::thread> running;
  for (int t = 0; t < threads; ++t) {
    running.emplace_back([&, t] {
      const std::string prefix = "w" + std::to_string(id) + "t" + std::to_string(t) + "s";
      logs[static_cast<size_t>(t)] =
          race_model::RunChanges(prefix, changes, seed * 7919u + static_cast<unsigned>(t));
    });
  }
  for (std::thread& thread : running) thread.join();
  return race_model::WriteLogs(output, logs) ? 0 : 1;
}

}  // namespace

int main(int argc, char** argv) {
  const std::string mode = argc > 1 ? argv[1] : "";
  if (mode == "create" && argc == 5) return -CLICreateSambaShare(argv[2], argv[3], argv[4]);
  if (mode == "modify" && argc == 5) return -CLIModifyKeyValuePair(argv[2], argv[3], argv[4]);
  if (mode == "delete" && argc == 3) return -CLIDeleteSambaShare(argv[2]);
  if (mode == "race" && argc == 7) {
    return Race(std::atoi(argv[2]), std::atoi(argv[3]), std::atoi(argv[4]),
                static_cast<unsigned>(std::strtoul(argv[5], nullptr, 10)), argv[6]);
  }
  return Usage();
}
