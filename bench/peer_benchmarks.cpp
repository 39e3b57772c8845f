#include "peer_benchmarks.h"

#include <benchmark/benchmark.h>
#include <fcntl.h>
#include <spawn.h>
#include <sys/wait.h>

#include <filesystem>
#include <fstream>
#include <iterator>
#include <vector>


extern char** environ;

namespace bench {
namespace {

constexpr const char* kCat = "/bin/cat";
constexpr const char* kTestparm = "/usr/bin/testparm";
constexpr const char* kAugtool = "/usr/bin/augtool";
// augtool's view of the file under its root, and the lens that reads it.
constexpr const char* kAugtoolTransform = "Samba incl /etc/samba/smb.conf";
constexpr const char* kAugtoolConf = "/files/etc/samba/smb.conf";

// Runs a program with its output thrown away; its exit status, or -1.
int RunQuietly(const std::vector<std::string>& argv) {
  posix_spawn_file_actions_t actions;
  posix_spawn_file_actions_init(&actions);
  posix_spawn_file_actions_addopen(&actions, STDOUT_FILENO, "/dev/null", O_WRONLY, 0);
  posix_spawn_file_actions_addopen(&actions, STDERR_FILENO, "/dev/null", O_WRONLY, 0);
  std::vector<char*> args;
  for (const std::string& arg : argv) args.push_back(const_cast<char*>(arg.c_str()));
  args.push_back(nullptr);
  pid_t child = -1;
  const int spawned = posix_spawn(&child, args[0], &actions, nullptr, args.data(), environ);
  posix_spawn_file_actions_destroy(&actions);
  if (spawned != 0) return -1;
  int status = 0;
  if (waitpid(child, &status, 0) != child) return -1;
  return WIFEXITED(status) ? WEXITSTATUS(status) : -1;
}

void WriteText(const std::string& path, const std::string& text) {
  std::filesystem::create_directories(std::filesystem::path(path).parent_path());
  std::ofstream(path, std::ios::binary | std::ios::trunc) << text;
}

std::string ReadText(const std::string& path) {
  std::ifstream in(path, std::ios::binary);
  return std::string(std::istreambuf_iterator<char>(in), std::istreambuf_iterator<char>());
}

void Cat(benchmark::State& state, ConfInput input) {
  for (auto _ : state) {
    if (RunQuietly({kCat, input.file}) != 0) state.SkipWithError("cat failed");
  }
}

void Testparm(benchmark::State& state, ConfInput input) {
  for (auto _ : state) {
    if (RunQuietly({kTestparm, "-s", input.file}) != 0) state.SkipWithError("testparm failed");
  }
}

// One augtool change: a root holding only smb.conf, the commands in a file,
// the file put back as generated before every run.
struct AugtoolChange {
  const char* name;
  std::string commands;
  // What the changed file must (or, for a removal, must no longer) hold.
  std::string witness;
  bool witnessRemoved;
};

void Augtool(benchmark::State& state, ConfInput input, AugtoolChange change, std::string workDir) {
  const std::string root = workDir + "/augtool-" + change.name + "-" + std::to_string(input.shares);
  const std::string smbConf = root + "/etc/samba/smb.conf";
  const std::string commandFile = root + "/commands.aug";
  WriteText(commandFile, change.commands);
  const std::vector<std::string> argv = {kAugtool, "--noautoload", "--root", root,
                                         "--transform", kAugtoolTransform, "--file", commandFile};
  std::string changed;
  for (auto _ : state) {
    state.PauseTiming();
    WriteText(smbConf, *input.text);
    state.ResumeTiming();
    if (RunQuietly(argv) != 0) state.SkipWithError("augtool failed");
    state.PauseTiming();
    changed = ReadText(smbConf);
    state.ResumeTiming();
  }
  const bool holdsWitness = changed.find(change.witness) != std::string::npos;
  if (holdsWitness == change.witnessRemoved) state.SkipWithError("augtool did not make the change");
}

std::vector<AugtoolChange> AugtoolChanges(int shares) {
  const std::string share = MiddleShareName(shares);
  const std::string target = std::string(kAugtoolConf) + "/target[. = \"" + share + "\"]";
  const std::string added = std::string(kAugtoolConf) + "/target[last()]";
  return {
      {"modify", "set " + target + "/comment \"Changed by augtool\"\nsave\n", "Changed by augtool", false},
      {"create",
       "set " + std::string(kAugtoolConf) + "/target[last()+1] benchnew\n" + "set " + added +
           "/path /run/bench-new-share\n" + "set " + added + "/comment \"Made by augtool\"\nsave\n",
       "[benchnew]", false},
      {"delete", "rm " + target + "\nsave\n", "[" + share + "]", true},
  };
}

}  // namespace

void RegisterPeerBenchmarks(const ConfInput& input, const std::string& workDir) {
  benchmark::RegisterBenchmark(BenchName("cat", input.shares).c_str(), Cat, input)
      ->UseRealTime()
      ->Unit(benchmark::kMillisecond);
  benchmark::RegisterBenchmark(BenchName("testparm", input.shares).c_str(), Testparm, input)
      ->UseRealTime()
      ->Unit(benchmark::kMillisecond);
  if (input.shares > kMaxAugtoolShares) return;
  for (const AugtoolChange& change : AugtoolChanges(input.shares)) {
    const std::string measure = std::string("augtool_") + change.name;
    auto* registered = benchmark::RegisterBenchmark(BenchName(measure.c_str(), input.shares).c_str(), Augtool,
                                                    input, change, workDir)
                           ->UseRealTime()
                           ->Unit(benchmark::kMillisecond);
    // Runs of many seconds each, a thousand times the providers' figures:
    // one is enough.
    if (input.shares >= kOneAugtoolRunFrom) registered->Repetitions(1);
  }
}

}  // namespace bench
