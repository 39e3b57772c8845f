#include "provider_benchmarks.h"

#include <benchmark/benchmark.h>
#include <fcntl.h>
#include <spawn.h>
#include <sys/wait.h>
#include <unistd.h>

#include <cstdio>
#include <map>

#include "conf/host_paths.h"
#include "simulated_host.h"

extern char** environ;

namespace bench {
namespace {

using simhost::SimulatedHost;

constexpr const char* kNameSpace = "root/cimv2";
constexpr const char* kPrincipal = "benchadmin";
constexpr std::uint32_t kSambaPrivilege = 0x10;
constexpr const char* kPackage = "samba-4.17.12-1.el9";

cmpihost::ObjectPath ServicePath() {
  return cmpihost::ObjectPath(kNameSpace, "VLX_SambaFileExportService")
      .key("SystemCreationClassName", "VLX_UnitaryComputerSystem")
      .key("SystemName", "VLX_UnitaryComputerSystem")
      .key("CreationClassName", "VLX_SambaFileExportService")
      .key("Name", "sambaservice");
}

void CheckOutcome(benchmark::State& state, const cmpihost::Outcome& outcome, size_t expectedItems) {
  if (!outcome.ok()) {
    state.SkipWithError(("provider failed: " + outcome.status.text()).c_str());
  } else if (outcome.items.size() != expectedItems) {
    state.SkipWithError("provider returned an unexpected number of items");
  }
}

void EnumNames(benchmark::State& state, ConfInput input, ProviderHandles providers) {
  InstallSmbConf(*input.text);
  const cmpihost::Context principal = BenchPrincipal();
  for (auto _ : state) {
    const cmpihost::Outcome outcome =
        providers.shares->enumInstanceNames(principal, {kNameSpace, "VLX_SambaFileShare"});
    CheckOutcome(state, outcome, static_cast<size_t>(input.shares));
  }
}

void EnumInstances(benchmark::State& state, ConfInput input, ProviderHandles providers) {
  InstallSmbConf(*input.text);
  const cmpihost::Context principal = BenchPrincipal();
  for (auto _ : state) {
    const cmpihost::Outcome outcome =
        providers.shares->enumInstances(principal, {kNameSpace, "VLX_SambaFileShare"});
    CheckOutcome(state, outcome, static_cast<size_t>(input.shares));
  }
}

// One command the service ran, as it ran it: a command line handed to the
// shell, or a program started directly with its arguments.
struct RecordedCommand {
  bool throughShell = false;
  std::string commandLine;
  std::vector<std::string> argv;
};

// Where the simulated host's fake commands stand on the real host.
std::string ProgramPath(const std::string& fakeName) {
  static const std::map<std::string, std::string> paths = {
      {"rpm", host_paths::kRpm},
      {"net", host_paths::kNet},
      {"smb", host_paths::kSmbInitScript},
      {"nmb", host_paths::kNmbInitScript},
  };
  auto found = paths.find(fakeName);
  return found != paths.end() ? found->second : fakeName;
}

std::string FirstWordBaseName(const std::string& commandLine) {
  const std::string word = commandLine.substr(0, commandLine.find(' '));
  return word.substr(word.rfind('/') + 1);
}

// Reads the command log: a shell run followed by the run of the tool its line
// names is one command through the shell; a tool run on its own was started
// directly.
std::vector<RecordedCommand> ReadRecordedCommands() {
  std::vector<RecordedCommand> commands;
  bool shellAwaitsTool = false;
  for (const simhost::CommandRecord& record : SimulatedHost::Commands()) {
    if (record.program == "sh -c") {
      RecordedCommand command;
      command.throughShell = true;
      command.commandLine = record.args.empty() ? std::string() : record.args.front();
      commands.push_back(command);
      shellAwaitsTool = true;
      continue;
    }
    if (shellAwaitsTool && FirstWordBaseName(commands.back().commandLine) == record.program) {
      shellAwaitsTool = false;
      continue;
    }
    RecordedCommand command;
    command.argv.push_back(ProgramPath(record.program));
    command.argv.insert(command.argv.end(), record.args.begin(), record.args.end());
    commands.push_back(command);
    shellAwaitsTool = false;
  }
  return commands;
}

size_t CountShells(const std::vector<RecordedCommand>& commands) {
  size_t shells = 0;
  for (const RecordedCommand& command : commands) shells += command.throughShell ? 1 : 0;
  return shells;
}

// Runs a command the way the service does: popen for a command line, a
// direct start with a pipe for a program, its output read to the end.
bool RunLikeTheService(const RecordedCommand& command) {
  std::string output;
  char buffer[4096];
  if (command.throughShell) {
    FILE* pipe = popen(command.commandLine.c_str(), "r");
    if (pipe == nullptr) return false;
    size_t got;
    while ((got = fread(buffer, 1, sizeof buffer, pipe)) > 0) output.append(buffer, got);
    pclose(pipe);
    return true;
  }
  int fds[2];
  if (pipe2(fds, O_CLOEXEC) != 0) return false;
  posix_spawn_file_actions_t actions;
  posix_spawn_file_actions_init(&actions);
  posix_spawn_file_actions_adddup2(&actions, fds[1], STDOUT_FILENO);
  std::vector<char*> args;
  for (const std::string& arg : command.argv) args.push_back(const_cast<char*>(arg.c_str()));
  args.push_back(nullptr);
  pid_t child = -1;
  const int spawned = posix_spawn(&child, args[0], &actions, nullptr, args.data(), environ);
  posix_spawn_file_actions_destroy(&actions);
  close(fds[1]);
  ssize_t got;
  while (spawned == 0 && (got = read(fds[0], buffer, sizeof buffer)) > 0) output.append(buffer, got);
  close(fds[0]);
  if (spawned != 0) return false;
  waitpid(child, nullptr, 0);
  return true;
}

cmpihost::Outcome GetServiceInstance(ProviderHandles providers) {
  return providers.service->getInstance(BenchPrincipal(), ServicePath());
}

void ServiceInstance(benchmark::State& state, ConfInput input, ProviderHandles providers) {
  InstallSmbConf(*input.text);
  SimulatedHost::ClearCommands();
  const cmpihost::Outcome first = GetServiceInstance(providers);
  CheckOutcome(state, first, 1);
  const std::vector<RecordedCommand> commands = ReadRecordedCommands();
  for (auto _ : state) {
    benchmark::DoNotOptimize(GetServiceInstance(providers));
  }
  // Counted from the first call: each call runs the same commands.
  state.counters["commands"] = static_cast<double>(commands.size());
  state.counters["through_shell"] = static_cast<double>(CountShells(commands));
}

// The commands of one getInstance on their own: what the processes cost.
void ServiceCommands(benchmark::State& state, ConfInput input, ProviderHandles providers) {
  InstallSmbConf(*input.text);
  SimulatedHost::ClearCommands();
  CheckOutcome(state, GetServiceInstance(providers), 1);
  const std::vector<RecordedCommand> commands = ReadRecordedCommands();
  for (auto _ : state) {
    for (const RecordedCommand& command : commands) {
      if (!RunLikeTheService(command)) state.SkipWithError("a recorded command could not be run");
    }
  }
  state.counters["commands"] = static_cast<double>(commands.size());
}

}  // namespace

std::vector<std::string> DescribeServiceCommands(ProviderHandles providers) {
  SimulatedHost::ClearCommands();
  GetServiceInstance(providers);
  std::vector<std::string> described;
  for (const RecordedCommand& command : ReadRecordedCommands()) {
    if (command.throughShell) {
      described.push_back("sh -c '" + command.commandLine + "'");
    } else {
      std::string line;
      for (const std::string& arg : command.argv) line += (line.empty() ? "" : " ") + arg;
      described.push_back(line);
    }
  }
  return described;
}

cmpihost::Context BenchPrincipal() { return cmpihost::Context::Principal(kPrincipal); }

void PrepareServedHost() {
  SimulatedHost::InstallSamba();
  SimulatedHost::SetPrivilege(kPrincipal, kSambaPrivilege);
  SimulatedHost::ScriptCommand("rpm", {"-q", "samba"}, 0, std::string(kPackage) + "\n");
  SimulatedHost::ScriptCommand("rpm", {"-qi", kPackage}, 0,
                               "Name        : samba\nVersion     : 4.17.12\n"
                               "Install Date: Mon Aug  9 14:58:08 2010 Build Host: builder\n");
  SimulatedHost::ScriptCommand("net", {"getlocalsid"}, 0,
                               "SID for domain SIMHOST is: S-1-5-21-1111-2222-3333\n");
}

void RegisterProviderBenchmarks(const ConfInput& input, ProviderHandles providers) {
  const std::pair<const char*, void (*)(benchmark::State&, ConfInput, ProviderHandles)> benchmarks[] = {
      {"enum_names", EnumNames},
      {"enum_instances", EnumInstances},
      {"service_instance", ServiceInstance},
      {"service_commands", ServiceCommands},
  };
  for (const auto& [measure, function] : benchmarks) {
    benchmark::RegisterBenchmark(BenchName(measure, input.shares).c_str(), function, input, providers)
        ->UseRealTime()
        ->Unit(benchmark::kMillisecond);
  }
}

}  // namespace bench
