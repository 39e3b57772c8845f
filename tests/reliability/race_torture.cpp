// Race torture: writer processes with several threads each create, change
// and delete shares of their own at the same moment, while readers in this
// process read the shares all along.
//
//   race_torture [--processes P] [--threads T] [--changes N] [--seed S] [--layout L]
//
// At the end every change that reported success must be in smb.conf, and
// nothing else may have changed: the shares present are exactly those the
// writers' successful changes leave, each with exactly the parameters they
// set, and the sections that nobody changed keep their lines. A reader must
// never miss an untouched share or see its lines changed. Runs on a simulated
// host of its own, with smb.conf laid as layout L (0 a plain file, 1 a chain
// of symbolic links, 2 a bind-mounted file). A bind-mounted file is written
// in place, so readers, who take no lock, may see it half written: there
// their torn reads are counted, not held against the run.
#include <sys/wait.h>

#include <atomic>
#include <chrono>
#include <cstdio>
#include <ctime>
#include <map>
#include <set>
#include <string>
#include <thread>
#include <vector>

#include "race_model.h"
#include "shares/share_access.h"
#include "simulated_host.h"
#include "smb_conf_layouts.h"
#include "torture_support.h"

namespace {

using simhost::SimulatedHost;

constexpr int kUntouchedShares = 8;

std::string BaseFile() {
  std::string text = "# Samba configuration\n[global]\n\tworkgroup = RACE\n\tnetbios name = racer\n";
  for (int i = 0; i < kUntouchedShares; ++i) {
    const std::string n = std::to_string(i);
    text += "\n# untouched share " + n + "\n[keep" + n + "]\n\tpath = /srv/keep" + n + "\n\tcomment = kept " +
            n + "\n\tread only = yes\n";
  }
  return text;
}

struct ReaderTally {
  std::atomic<long> reads{0};
  std::atomic<long> faults{0};
};

int CollectShare(const char* name, std::vector<std::string> lines, void* shares) {
  (*static_cast<std::map<std::string, std::vector<std::string>>*>(shares))[name] = std::move(lines);
  return 0;
}

// Reads all shares again and again; every untouched share must be there with
// its parameters as they were.
void Read(const std::map<std::string, std::vector<std::string>>& untouched, const std::atomic<bool>& stop,
          ReaderTally& tally) {
  while (!stop) {
    std::map<std::string, std::vector<std::string>> shares;
    CLIGetSambaSharesWithInfo(CollectShare, &shares);
    for (const auto& [name, lines] : untouched) {
      const auto found = shares.find(name);
      if (found == shares.end() || found->second != lines) ++tally.faults;
    }
    ++tally.reads;
  }
}

}  // namespace

int main(int argc, char** argv) {
  const torture::Options options(argc, argv);
  const long processes = options.Number("processes", 4);
  const long threads = options.Number("threads", 4);
  const long changes = options.Number("changes", 60);
  const unsigned seed = static_cast<unsigned>(options.Number("seed", static_cast<long>(std::time(nullptr))));

  SimulatedHost::EnterPrivateNamespace();
  SimulatedHost host;
  for (int i = 0; i < race_model::kPaths; ++i) {
    SimulatedHost::WriteFile(race_model::kPathPrefix + std::to_string(i) + "/.keep", "");
  }
  const std::string base = BaseFile();
  const auto layout = static_cast<simhost::SmbConfLayout>(options.Number("layout", 0));
  simhost::LaySmbConf(layout, base);

  // The untouched shares' lines as written, and their parameters as the
  // share layer reads them before any change.
  std::map<std::string, std::vector<std::string>> untouched;
  for (const torture::PlainSection& section : torture::ReadSections(base)) {
    if (torture::NameOf(section) != "global") untouched[torture::NameOf(section)] = section.lines;
  }
  std::map<std::string, std::vector<std::string>> untouchedAsRead;
  CLIGetSambaSharesWithInfo(CollectShare, &untouchedAsRead);
  if (untouchedAsRead.size() != kUntouchedShares) {
    std::fprintf(stderr, "race torture: the base file holds %zu shares\n", untouchedAsRead.size());
    return 1;
  }
  std::atomic<bool> stop{false};
  ReaderTally readers;
  std::vector<std::thread> reading;
  for (int i = 0; i < 2; ++i)
    reading.emplace_back(Read, std::cref(untouchedAsRead), std::cref(stop), std::ref(readers));

  std::vector<pid_t> writers;
  std::vector<std::string> outputs;
  for (long p = 0; p < processes; ++p) {
    outputs.push_back("/run/race-writer-" + std::to_string(p));
    writers.push_back(
        torture::StartWriter({"race", std::to_string(p), std::to_string(threads), std::to_string(changes),
                              std::to_string(seed + p), outputs.back()}));
  }
  int faults = 0;
  for (pid_t writer : writers) {
    const std::optional<int> status = torture::WaitStatus(writer, std::chrono::minutes(30));
    if (!status || !WIFEXITED(*status) || WEXITSTATUS(*status) != 0) {
      std::fprintf(stderr, "race torture: a writer process failed or hung\n");
      ++faults;
    }
  }
  stop = true;
  for (std::thread& reader : reading) reader.join();

  std::vector<race_model::ThreadLog> logs;
  for (const std::string& output : outputs) {
    if (!race_model::ReadLogs(output, logs)) {
      std::fprintf(stderr, "race torture: cannot read %s\n", output.c_str());
      ++faults;
    }
  }
  long succeeded = 0;
  long failed = 0;
  std::map<std::string, race_model::ShareState> expected;
  for (const race_model::ThreadLog& log : logs) {
    succeeded += log.succeeded;
    failed += log.failed;
    for (const auto& [name, share] : log.shares) {
      if (share.present) expected[name] = share;
    }
  }

  // The file as the writers left it.
  const std::string final = SimulatedHost::ReadFile(torture::kSmbConf);
  std::set<std::string> seen;
  for (const torture::PlainSection& section : torture::ReadSections(final)) {
    const std::string name = torture::NameOf(section);
    if (!seen.insert(name).second) {
      std::fprintf(stderr, "race torture: share %s appears twice\n", name.c_str());
      ++faults;
    } else if (name == "global") {
      if (section.lines != torture::ReadSections(base)[0].lines) {
        std::fprintf(stderr, "race torture: the global section changed\n");
        ++faults;
      }
    } else if (untouched.count(name)) {
      if (section.lines != untouched[name]) {
        std::fprintf(stderr, "race torture: untouched share %s changed\n", name.c_str());
        ++faults;
      }
    } else if (!expected.count(name)) {
      std::fprintf(stderr, "race torture: share %s is there, but no successful change left it\n",
                   name.c_str());
      ++faults;
    } else if (torture::PropertiesOf(section) != expected[name].properties) {
      std::fprintf(stderr, "race torture: share %s does not hold what its successful changes set\n",
                   name.c_str());
      ++faults;
    }
  }
  for (const auto& [name, share] : expected) {
    if (!seen.count(name)) {
      std::fprintf(stderr, "race torture: share %s is missing after a successful change\n", name.c_str());
      ++faults;
    }
  }
  for (const auto& [name, lines] : untouched) {
    if (!seen.count(name)) {
      std::fprintf(stderr, "race torture: untouched share %s is gone\n", name.c_str());
      ++faults;
    }
  }
  if (failed != 0) {
    std::fprintf(stderr, "race torture: %ld changes of the writers' own shares failed\n", failed);
    ++faults;
  }
  if (!simhost::LayoutIntact(layout)) {
    std::fprintf(stderr, "race torture: smb.conf no longer stands as it was laid\n");
    ++faults;
  }
  const bool inPlace = layout == simhost::SmbConfLayout::BindMount;
  if (readers.faults != 0 && !inPlace) {
    std::fprintf(stderr, "race torture: readers saw %ld torn or incomplete files\n", readers.faults.load());
    ++faults;
  }

  std::printf(
      "race torture (%s): %ld edits raced by %ld processes of %ld threads (%ld failed), %zu shares left, "
      "%ld concurrent reads (%ld torn); seed %u\n",
      simhost::LayoutName(layout), succeeded, processes, threads, failed, expected.size(),
      readers.reads.load(), readers.faults.load(), seed);
  return faults == 0 ? 0 : 1;
}
