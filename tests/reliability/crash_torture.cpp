// Crash torture: share changes killed with SIGKILL at random moments.
//
//   crash_torture [--kills N] [--seed S] [--shares M] [--layout L]
//
// Each round picks a change (create, modify or delete, in turn) of the
// current smb.conf, lets a writer make it once to learn the file it leaves,
// puts the old file back, runs the writer again and kills it after a random
// delay within the change's duration. smb.conf must then hold exactly the old
// or exactly the new content, with its mode kept, the backup the old
// content (a file of its own once smb.conf is the new one), and the next
// change must find the lock free. Rounds continue until N kills landed before the writer
// finished. Runs on a simulated host of its own, with smb.conf kept as layout
// L: 0 a plain file, 1 a chain of symbolic links, 2 a bind-mounted file. A
// bind-mounted file is written in place, so a reader may find it torn until
// the next lock holder has put the backup back; there the check follows the
// next lock, everywhere else it comes right after the kill and again after
// the next lock, which must also have removed every temporary file.
#include <sys/wait.h>

#include <algorithm>
#include <chrono>
#include <cstdio>
#include <ctime>
#include <optional>
#include <random>
#include <string>
#include <thread>
#include <vector>

#include "conf/change_lock.h"
#include "simulated_host.h"
#include "smb_conf_layouts.h"
#include "torture_support.h"

namespace {

using simhost::SimulatedHost;
using Clock = std::chrono::steady_clock;

constexpr const char* kSharePath = "/run/torture-paths/share";
constexpr int kMode = 0640;
constexpr std::chrono::seconds kHangLimit{60};

struct Tally {
  long kills = 0;
  long leftOld = 0;
  long leftNew = 0;
  long finishedFirst = 0;
  long putBack = 0;  // written in place when killed, whole again after the next lock
};

std::string BaseFile(long shares) {
  std::string text = "# Samba configuration\n[global]\n\tworkgroup = TORTURE\n\tserver string = %h\n";
  for (long i = 0; i < shares; ++i) {
    text += "\n# share " + std::to_string(i) + "\n[base" + std::to_string(i) + "]\n\tpath = /srv/base" +
            std::to_string(i) + "\n\tcomment = base share " + std::to_string(i) + "\n\tread only = no\n";
  }
  return text;
}

// The writer's arguments for round `round` on a file whose shares are `names`.
std::vector<std::string> PickChange(long round, const std::vector<std::string>& names, std::mt19937& random) {
  const std::string pad(random() % 3000, 'p');  // longer files, longer writes
  const int kind = names.empty() ? 0 : static_cast<int>(round % 3);
  if (kind == 0)
    return {"create", "new" + std::to_string(round), kSharePath,
            "made in round " + std::to_string(round) + pad};
  const std::string& name = names[random() % names.size()];
  if (kind == 1) {
    // Every round's comment is new, so every modify changes the file.
    const char* keys[] = {"comment", "Comment", "COM MENT"};
    return {"modify", name, keys[random() % 3], "round " + std::to_string(round) + pad};
  }
  return {"delete", name};
}

void Apply(const std::vector<std::string>& change, std::vector<std::string>& names) {
  if (change[0] == "create") names.push_back(change[1]);
  if (change[0] == "delete") names.erase(std::find(names.begin(), names.end(), change[1]));
}

[[noreturn]] void Torn(long round, const std::vector<std::string>& change, const std::string& before,
                       const std::string& after, const std::string& found) {
  const std::string keep = "/tmp/crash-torture-round-" + std::to_string(round);
  std::fprintf(stderr, "crash torture: round %ld (%s %s): smb.conf is neither the old nor the new file\n",
               round, change[0].c_str(), change[1].c_str());
  // The three files are kept outside the simulation for a look.
  for (const auto& [suffix, text] : {std::pair{".old", &before}, {".new", &after}, {".found", &found}}) {
    if (FILE* out = std::fopen((keep + suffix).c_str(), "w")) {
      std::fwrite(text->data(), 1, text->size(), out);
      std::fclose(out);
    }
  }
  std::fprintf(stderr, "crash torture: kept as %s.{old,new,found}\n", keep.c_str());
  std::exit(1);
}

[[noreturn]] void Broken(const char* what, long round) {
  std::fprintf(stderr, "crash torture: round %ld: %s\n", round, what);
  std::exit(1);
}

}  // namespace

int main(int argc, char** argv) {
  const torture::Options options(argc, argv);
  const long wantedKills = options.Number("kills", 1000);
  const unsigned seed = static_cast<unsigned>(options.Number("seed", static_cast<long>(std::time(nullptr))));
  std::mt19937 random(seed);

  SimulatedHost::EnterPrivateNamespace();
  SimulatedHost host;
  SimulatedHost::WriteFile(std::string(kSharePath) + "/.keep", "");
  const auto layout = static_cast<simhost::SmbConfLayout>(options.Number("layout", 0));
  const std::string holder = simhost::LaySmbConf(layout, BaseFile(options.Number("shares", 200)), kMode);
  std::vector<std::string> names;
  for (long i = 0; i < options.Number("shares", 200); ++i) names.push_back("base" + std::to_string(i));

  Tally tally;
  for (long round = 0; tally.kills < wantedKills; ++round) {
    const std::string before = SimulatedHost::ReadFile(torture::kSmbConf);
    const std::vector<std::string> change = PickChange(round, names, random);

    // The change made whole once: the file it leaves, and how long it takes.
    const auto started = Clock::now();
    const pid_t dryRun = torture::StartWriter(change);
    const std::optional<int> status = torture::WaitStatus(dryRun, kHangLimit);
    if (!status) Broken("a writer did not finish (is the lock still held?)", round);
    if (!WIFEXITED(*status) || WEXITSTATUS(*status) != 0)
      Broken("a writer that was not killed failed", round);
    const auto duration = Clock::now() - started;
    const std::string after = SimulatedHost::ReadFile(torture::kSmbConf);
    if (after == before) Broken("the change changed nothing", round);
    SimulatedHost::WriteFile(torture::kSmbConf, before, kMode);

    // Half the kills anywhere in the change, half in its second half, where
    // the backup, the write and the rename happen.
    const double from = round % 2 ? 0.5 : 0.0;
    const double to = round % 2 ? 1.05 : 1.15;
    const double share = from + (to - from) * std::uniform_real_distribution<double>(0, 1)(random);
    const pid_t writer = torture::StartWriter(change);
    std::this_thread::sleep_for(std::chrono::duration_cast<std::chrono::microseconds>(duration * share));
    const int killed = torture::KillWriter(writer);

    const std::string atKill = SimulatedHost::ReadFile(torture::kSmbConf);
    if (atKill != before && atKill != after) {
      if (layout != simhost::SmbConfLayout::BindMount) Torn(round, change, before, after, atKill);
      ++tally.putBack;
    }
    {
      SmbConfChangeLock next;
      if (!next.Held()) Broken("the next change cannot go ahead", round);
    }
    const std::string found = SimulatedHost::ReadFile(torture::kSmbConf);
    if (found != before && found != after) Torn(round, change, before, after, found);
    if (torture::ModeOf(holder.c_str()) != kMode) Broken("smb.conf lost its mode", round);
    // The dry run left the old content in the backup, and the killed run
    // keeps it there whenever it got that far.
    if (SimulatedHost::ReadFile(torture::kBackup) != before) Broken("the backup lost the old content", round);
    if (found == after && torture::SameFile(torture::kBackup, torture::kSmbConf))
      Broken("the backup is the new smb.conf itself", round);
    if (!simhost::LayoutIntact(layout)) Broken("smb.conf no longer stands as it was laid", round);
    if (WIFSIGNALED(killed)) {
      ++tally.kills;
      ++(found == after ? tally.leftNew : tally.leftOld);
    } else {
      ++tally.finishedFirst;
      if (found != after) Broken("a writer that finished left the old file", round);
    }
    if (found == after) Apply(change, names);
    // The next lock holder removed what a killed writer left.
    if (!simhost::TemporaryFilesOfLayouts().empty()) Broken("a temporary file outlived the next lock", round);
  }

  std::printf(
      "crash torture (%s): %ld kills survived (smb.conf left old: %ld, new: %ld; killed mid-write in "
      "place and put back by the next lock: %ld); %ld writers finished before their kill; no temporary "
      "file outlived the next lock; seed %u\n",
      simhost::LayoutName(layout), tally.kills, tally.leftOld, tally.leftNew, tally.putBack,
      tally.finishedFirst, seed);
  // A killed in-place write is always undone, so the bind-mounted file keeps
  // the new content only when the kill comes after the writer's last step.
  const bool inPlace = layout == simhost::SmbConfLayout::BindMount;
  if (tally.leftOld == 0 || (tally.leftNew == 0 && !inPlace)) {
    std::fprintf(stderr, "crash torture: the kills did not land on both sides of the replace\n");
    return 1;
  }
  return 0;
}
