#include "engine_benchmarks.h"

#include <benchmark/benchmark.h>
#include <fcntl.h>
#include <sys/stat.h>
#include <unistd.h>

#include <filesystem>
#include <memory>

#include "conf/atomic_replace.h"
#include "conf/host_paths.h"
#include "conf/samba_conf_file.h"
#include "shares/share_access.h"

namespace bench {
namespace {

// The directory a created share points at; it must exist for the create to
// be accepted.
constexpr const char* kNewSharePath = "/run/bench-new-share";
constexpr const char* kNewShareName = "benchnew";

// The floor for reading smb.conf into memory: one open, one fstat, a buffer
// of the file's size obtained afresh (as every request must) but not
// cleared, reads into it, nothing else.
size_t ReadFileOnce(const char* path) {
  const int fd = open(path, O_RDONLY | O_CLOEXEC);
  if (fd < 0) return 0;
  struct stat status {};
  fstat(fd, &status);
  const size_t size = static_cast<size_t>(status.st_size);
  std::unique_ptr<char[]> buffer(new char[size]);
  size_t used = 0;
  while (used < size) {
    const ssize_t got = read(fd, buffer.get() + used, size - used);
    if (got <= 0) break;
    used += static_cast<size_t>(got);
  }
  close(fd);
  benchmark::DoNotOptimize(buffer.get());
  return used;
}

void ReadFloor(benchmark::State& state, ConfInput input) {
  InstallSmbConf(*input.text);
  size_t read = 0;
  for (auto _ : state) {
    read = ReadFileOnce(host_paths::kSmbConf);
    benchmark::ClobberMemory();
  }
  if (read != input.text->size()) state.SkipWithError("smb.conf was not read whole");
  state.SetBytesProcessed(static_cast<int64_t>(state.iterations() * input.text->size()));
}

void Init(benchmark::State& state, ConfInput input) {
  InstallSmbConf(*input.text);
  size_t sections = 0;
  for (auto _ : state) {
    SambaConfFile file;
    if (file.Init() != 0) state.SkipWithError("SambaConfFile::Init failed");
    sections = file.SectionCount();
    benchmark::DoNotOptimize(sections);
  }
  // The global section and every share.
  if (sections != static_cast<size_t>(input.shares) + 1) state.SkipWithError("unexpected section count");
  state.SetBytesProcessed(static_cast<int64_t>(state.iterations() * input.text->size()));
}

void AtomicWrite(benchmark::State& state, ConfInput input) {
  InstallSmbConf(*input.text);
  for (auto _ : state) {
    if (ReplaceSmbConfAtomically(*input.text) != 0) state.SkipWithError("atomic replace failed");
  }
}

// The backup copy a change writes where smb.conf cannot be linked as the
// backup (a bind-mounted file, written in place).
void BackupCopy(benchmark::State& state, ConfInput input) {
  InstallSmbConf(*input.text);
  SambaConfFile file;
  file.Init();
  for (auto _ : state) {
    if (file.MakeBackupCopy() != 0) state.SkipWithError("MakeBackupCopy failed");
  }
}

// The floor of a change: one parse and one atomic write of the same file.
void ParseAndWrite(benchmark::State& state, ConfInput input) {
  InstallSmbConf(*input.text);
  for (auto _ : state) {
    SambaConfFile file;
    if (file.Init() != 0 || ReplaceSmbConfAtomically(*input.text) != 0) {
      state.SkipWithError("parse and write failed");
    }
  }
}

// Every iteration really changes the file: the comment of the middle share
// toggles between two values.
void Modify(benchmark::State& state, ConfInput input) {
  InstallSmbConf(*input.text);
  const std::string share = MiddleShareName(input.shares);
  const char* const values[] = {"Changed by the benchmark", "Changed back by the benchmark"};
  int64_t round = 0;
  for (auto _ : state) {
    if (CLIModifyKeyValuePair(share.c_str(), "comment", values[round++ % 2]) != 0) {
      state.SkipWithError("CLIModifyKeyValuePair failed");
    }
  }
}

void Create(benchmark::State& state, ConfInput input) {
  std::filesystem::create_directories(kNewSharePath);
  InstallSmbConf(*input.text);
  for (auto _ : state) {
    if (CLICreateSambaShare(kNewShareName, kNewSharePath, "Made by the benchmark") != 0) {
      state.SkipWithError("CLICreateSambaShare failed");
    }
    state.PauseTiming();
    InstallSmbConf(*input.text);
    state.ResumeTiming();
  }
}

void Delete(benchmark::State& state, ConfInput input) {
  InstallSmbConf(*input.text);
  const std::string share = MiddleShareName(input.shares);
  for (auto _ : state) {
    if (CLIDeleteSambaShare(share.c_str()) != 0) state.SkipWithError("CLIDeleteSambaShare failed");
    state.PauseTiming();
    InstallSmbConf(*input.text);
    state.ResumeTiming();
  }
}

}  // namespace

void RegisterEngineBenchmarks(const ConfInput& input) {
  const std::pair<const char*, void (*)(benchmark::State&, ConfInput)> benchmarks[] = {
      {"read_floor", ReadFloor}, {"init", Init},     {"atomic_write", AtomicWrite},
      {"parse_and_write", ParseAndWrite}, {"backup_copy", BackupCopy}, {"modify", Modify}, {"create", Create},
      {"delete", Delete},
  };
  for (const auto& [measure, function] : benchmarks) {
    benchmark::RegisterBenchmark(BenchName(measure, input.shares).c_str(), function, input)
        ->UseRealTime()
        ->Unit(benchmark::kMillisecond);
  }
}

}  // namespace bench
