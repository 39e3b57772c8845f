// Every system call of a share change fails in turn, on every way of keeping
// smb.conf, with and without unnamed temporary files: the writer runs with
// the interposed library syscall_faults.c, which first counts the calls of a
// clean change and then fails each one of them once. After every failure the
// change reports it, smb.conf is exactly the old or exactly the new file, the
// layout stands, the backup (where there is one) holds the old content in a
// file of its own, no file is left behind, and the next change may go ahead.
#include <gtest/gtest.h>
#include <spawn.h>
#include <sys/wait.h>

#include <cerrno>
#include <fstream>
#include <map>
#include <sstream>
#include <string>
#include <vector>

#include "conf/change_lock.h"
#include "simulated_host.h"
#include "smb_conf_layouts.h"
#include "torture_support.h"

extern char** environ;

namespace {

using simhost::SimulatedHost;
using simhost::SmbConfLayout;

constexpr const char* kSmbConf = "/etc/samba/smb.conf";
constexpr const char* kSharePath = "/run/fault-paths/share";
constexpr const char* kCounts = "/run/fault-paths/counts";
const std::string kBefore =
    "# managed\n[global]\n\tworkgroup = FAULTS\n\n[docs]\n\tpath = /srv/docs\n\tcomment = Docs\n";

struct Change {
  const char* what;
  std::vector<std::string> args;
};

const std::vector<Change> kChanges = {
    {"create", {"create", "new", kSharePath, "made"}},
    {"modify", {"modify", "docs", "comment", "changed"}},
    {"delete", {"delete", "docs"}},
};

// Runs the writer with `args` and the extra environment; its exit status.
int RunWriter(const std::vector<std::string>& args, const std::vector<std::string>& extraEnvironment) {
  std::vector<std::string> arguments = {RELIABILITY_WRITER};
  arguments.insert(arguments.end(), args.begin(), args.end());
  std::vector<std::string> environment = extraEnvironment;
  environment.push_back(std::string("LD_PRELOAD=") + SYSCALL_FAULTS_LIBRARY);
  // A sanitized writer accepts a library before its runtime.
  environment.push_back("ASAN_OPTIONS=verify_asan_link_order=0:detect_leaks=0");
  for (char** entry = environ; *entry != nullptr; ++entry) {
    const std::string text = *entry;
    if (text.rfind("LD_PRELOAD=", 0) != 0 && text.rfind("ASAN_OPTIONS=", 0) != 0) environment.push_back(text);
  }
  std::vector<char*> argv;
  for (std::string& text : arguments) argv.push_back(text.data());
  argv.push_back(nullptr);
  std::vector<char*> envp;
  for (std::string& text : environment) envp.push_back(text.data());
  envp.push_back(nullptr);
  pid_t pid = 0;
  if (::posix_spawn(&pid, argv[0], nullptr, nullptr, argv.data(), envp.data()) != 0) return -1;
  int status = 0;
  while (::waitpid(pid, &status, 0) < 0 && errno == EINTR) {
  }
  return WIFEXITED(status) ? WEXITSTATUS(status) : 128 + WTERMSIG(status);
}

std::map<std::string, long> ReadCounts() {
  std::map<std::string, long> counts;
  std::istringstream text(SimulatedHost::ReadFile(kCounts));
  std::string kind;
  long count = 0;
  while (text >> kind >> count) counts[kind] = count;
  return counts;
}

// A fresh host with smb.conf laid in `layout`; its content when the clean
// change is done.
void LayHost(SmbConfLayout layout) {
  simhost::LaySmbConf(layout, kBefore, 0640);
  SimulatedHost::WriteFile(std::string(kSharePath) + "/.keep", "");
}

TEST(WritePathFaultsTest, EveryFailingCallLeavesTheOldOrTheNewFileAndIsReported) {
  for (SmbConfLayout layout : simhost::AllSmbConfLayouts()) {
    for (const bool unnamedFiles : {true, false}) {
      for (const Change& change : kChanges) {
        const std::string where = std::string(simhost::LayoutName(layout)) + ", " +
                                  (unnamedFiles ? "unnamed" : "named") + " temporary files, " + change.what;
        SCOPED_TRACE(where);
        std::vector<std::string> environment;
        if (!unnamedFiles) environment.push_back("WRITE_PATH_NO_TMPFILE=1");

        std::map<std::string, long> counts;
        std::string after;
        {
          SimulatedHost host;
          LayHost(layout);
          std::vector<std::string> counting = environment;
          counting.push_back(std::string("WRITE_PATH_COUNTS=") + kCounts);
          ASSERT_EQ(RunWriter(change.args, counting), 0);
          after = SimulatedHost::ReadFile(kSmbConf);
          ASSERT_NE(after, kBefore);
          counts = ReadCounts();
        }
        // Every change opens, writes, flushes files and directories, renames
        // and links (the old file as the backup, which a bind-mounted file
        // refuses; an unnamed file); it truncates only a file that it
        // writes in place.
        const std::map<std::string, bool> occurs = {
            {"open", true},   {"write", true}, {"fsync", true}, {"dirfsync", true}, {"rename", true},
            {"link", true}, {"truncate", layout == SmbConfLayout::BindMount}};
        for (const auto& [kind, expected] : occurs) {
          EXPECT_EQ(counts[kind] > 0, expected) << kind;
          for (long nth = 1; nth <= counts[kind]; ++nth) {
            SCOPED_TRACE(std::string(kind) + " #" + std::to_string(nth));
            SimulatedHost host;
            LayHost(layout);
            std::vector<std::string> failing = environment;
            failing.push_back("WRITE_PATH_FAULT=" + std::string(kind) + ":" + std::to_string(nth) + ":5");
            EXPECT_NE(RunWriter(change.args, failing), 0);
            const std::string found = SimulatedHost::ReadFile(kSmbConf);
            EXPECT_TRUE(found == kBefore || found == after) << found;
            EXPECT_TRUE(simhost::LayoutIntact(layout));
            if (SimulatedHost::Exists(torture::kBackup)) {
              EXPECT_EQ(SimulatedHost::ReadFile(torture::kBackup), kBefore);
              EXPECT_FALSE(torture::SameFile(torture::kBackup, kSmbConf));
            }
            EXPECT_EQ(simhost::TemporaryFilesOfLayouts(), std::vector<std::string>{});
            // The next lock holder finds the file whole, whatever it finishes.
            SmbConfChangeLock next;
            EXPECT_TRUE(next.Held());
            const std::string settled = SimulatedHost::ReadFile(kSmbConf);
            EXPECT_TRUE(settled == kBefore || settled == after) << settled;
          }
        }
      }
    }
  }
}

}  // namespace
