// smb.conf never tears: a writer killed at any moment leaves the old or the
// new file whole, readers never see anything else, and writers in several
// processes and threads lose no change.
#include <dirent.h>
#include <gtest/gtest.h>
#include <signal.h>
#include <spawn.h>
#include <sys/stat.h>
#include <sys/wait.h>
#include <unistd.h>

#include <atomic>
#include <chrono>
#include <cstring>
#include <functional>
#include <string>
#include <thread>
#include <vector>

#include "shares/share_access.h"
#include "simulated_host.h"

extern char** environ;

namespace {

using simhost::SimulatedHost;

constexpr const char* kSmbConf = "/etc/samba/smb.conf";

pid_t StartTool(const std::vector<std::string>& args) {
  std::vector<char*> argv;
  std::string program = SHARE_CHANGE_TOOL;
  argv.push_back(program.data());
  std::vector<std::string> copies = args;
  for (std::string& arg : copies) argv.push_back(arg.data());
  argv.push_back(nullptr);
  // A process group of its own, so that a kill also ends the copy command
  // that the tool may be running at that moment.
  posix_spawnattr_t attributes;
  posix_spawnattr_init(&attributes);
  posix_spawnattr_setflags(&attributes, POSIX_SPAWN_SETPGROUP);
  posix_spawnattr_setpgroup(&attributes, 0);
  pid_t pid = 0;
  const int error = posix_spawn(&pid, program.c_str(), nullptr, &attributes, argv.data(), environ);
  posix_spawnattr_destroy(&attributes);
  EXPECT_EQ(error, 0) << "cannot start " << program << ": " << std::strerror(error);
  return error == 0 ? pid : -1;
}

void KillAndExpectKilled(pid_t pid) {
  ASSERT_GT(pid, 0);  // kill(0) would hit the test's own process group
  ::kill(-pid, SIGKILL);
  int status = 0;
  ASSERT_EQ(::waitpid(pid, &status, 0), pid);
  ASSERT_TRUE(WIFSIGNALED(status)) << "the tool ended by itself, status " << status;
}

void ExpectExitedCleanly(pid_t pid) {
  int status = 0;
  ASSERT_EQ(::waitpid(pid, &status, 0), pid);
  EXPECT_TRUE(WIFEXITED(status) && WEXITSTATUS(status) == 0) << "status " << status;
}

// Names in /etc/samba other than smb.conf, its backup and the lock file. A
// killed writer may leave its temporary file, but never under the name smb.conf.
std::vector<std::string> StrayEntries() {
  std::vector<std::string> stray;
  if (DIR* dir = ::opendir("/etc/samba")) {
    while (const dirent* entry = ::readdir(dir)) {
      const std::string name = entry->d_name;
      const bool temporary = name.rfind(".smb.conf.trevix-new-", 0) == 0;
      if (name != "." && name != ".." && name != "smb.conf" && name != "smb.conf.temp" &&
          name != ".smb.conf.lock" && !temporary) {
        stray.push_back(name);
      }
    }
    ::closedir(dir);
  }
  return stray;
}

mode_t ModeOf(const char* path) {
  struct stat status {};
  return ::stat(path, &status) == 0 ? (status.st_mode & 07777) : 0;
}

// How long the tool takes from its start to its first change of smb.conf;
// the kills below are spread over a few times that, however loaded the machine.
std::chrono::microseconds TimeToFirstChange(const std::vector<std::string>& args) {
  const std::string before = SimulatedHost::ReadFile(kSmbConf);
  const auto start = std::chrono::steady_clock::now();
  const pid_t pid = StartTool(args);
  while (SimulatedHost::ReadFile(kSmbConf) == before &&
         std::chrono::steady_clock::now() - start < std::chrono::seconds(10)) {
    std::this_thread::sleep_for(std::chrono::microseconds(100));
  }
  const auto elapsed = std::chrono::steady_clock::now() - start;
  KillAndExpectKilled(pid);
  return std::chrono::duration_cast<std::chrono::microseconds>(elapsed);
}

// Starts the tool with `args` and kills it, again and again, after delays
// spread over its first few changes; after each kill the file must be one of
// the states that `stateOf` knows (0 or 1; -1 for anything else). Returns how
// often each state was found.
std::vector<int> KillRepeatedly(const std::string& initial, const std::vector<std::string>& args,
                                const std::function<int(const std::string&)>& stateOf) {
  std::vector<int> seen(2, 0);
  SimulatedHost::WriteFile(kSmbConf, initial, 0640);
  const long spread = 3 * TimeToFirstChange(args).count() + 1;
  for (int round = 0; round < 120; ++round) {
    const pid_t pid = StartTool(args);
    // Steps that do not repeat one phase of a change.
    std::this_thread::sleep_for(std::chrono::microseconds((round * 997L) % spread));
    KillAndExpectKilled(pid);
    const std::string content = SimulatedHost::ReadFile(kSmbConf);
    const int state = stateOf(content);
    EXPECT_GE(state, 0) << "torn or unknown file after round " << round << ":\n" << content;
    if (state < 0) break;
    ++seen[state];
    EXPECT_EQ(ModeOf(kSmbConf), 0640u);
    EXPECT_EQ(StrayEntries(), std::vector<std::string>{});
  }
  return seen;
}

TEST(CrashConsistencyTest, AKilledModifierLeavesTheOldOrTheNewFile) {
  SimulatedHost host;
  const std::string longValue(100000, 'x');  // long writes widen the window (one argument holds at most 128 KiB)
  const std::string head = "[global]\n\tworkgroup = W\n\n[a]\n\tpath = /srv/a\n\tcomment = ";
  const std::string stateA = head + "short\n";
  const std::string stateB = head + longValue + "\n";
  const std::vector<int> seen =
      KillRepeatedly(stateA, {"toggle-comment", "a", "short", longValue}, [&](const std::string& content) {
        return content == stateA ? 0 : content == stateB ? 1 : -1;
      });
  EXPECT_GT(seen[0], 0);
  EXPECT_GT(seen[1], 0);
}

TEST(CrashConsistencyTest, AKilledCreatorOrDeleterLeavesTheOldOrTheNewFile) {
  SimulatedHost host;
  const std::string base = "[global]\n\tworkgroup = W\n";
  const std::string section = "[x]\n\tpath = /etc/samba\n\tcomment = c\n";
  // Each create appends an empty line and the section; each delete leaves
  // the empty line, which belongs to the section above.
  const auto stateOf = [&](const std::string& content) {
    if (content.compare(0, base.size(), base) != 0) return -1;
    std::string rest = content.substr(base.size());
    const bool withSection =
        rest.size() >= section.size() && rest.compare(rest.size() - section.size(), section.size(), section) == 0;
    if (withSection) rest.resize(rest.size() - section.size());
    if (rest.find_first_not_of('\n') != std::string::npos) return -1;
    if (withSection && rest.empty()) return -1;
    return withSection ? 1 : 0;
  };
  const std::vector<int> seen = KillRepeatedly(base, {"create-delete", "x", "/etc/samba"}, stateOf);
  EXPECT_GT(seen[0], 0);
  EXPECT_GT(seen[1], 0);
}

TEST(CrashConsistencyTest, ReadersSeeOnlyWholeFiles) {
  SimulatedHost host;
  const std::string head = "[a]\n\tpath = /srv/a\n\tcomment = ";
  const std::string stateA = head + "short\n";
  const std::string stateB = head + std::string(100000, 'y') + "\n";
  SimulatedHost::WriteFile(kSmbConf, stateA);
  const pid_t pid = StartTool({"toggle-comment", "a", "short", std::string(100000, 'y')});

  int changesSeen = 0;
  std::string previous = stateA;
  const auto until = std::chrono::steady_clock::now() + std::chrono::seconds(2);
  while (std::chrono::steady_clock::now() < until) {
    const std::string content = SimulatedHost::ReadFile(kSmbConf);  // throws when missing
    ASSERT_TRUE(content == stateA || content == stateB) << "a reader saw " << content.size() << " bytes";
    changesSeen += content != previous;
    previous = content;
  }
  KillAndExpectKilled(pid);
  EXPECT_GT(changesSeen, 2);
}

// The value of `key` in lines "key = value" as the share layer hands them.
std::string ValueOf(const std::vector<std::string>& lines, const std::string& key) {
  for (const std::string& line : lines) {
    if (line.rfind(key + " = ", 0) == 0) return line.substr(key.size() + 3);
  }
  return "";
}

int KeepLines(const char*, std::vector<std::string> lines, void* userData) {
  *static_cast<std::vector<std::string>*>(userData) = std::move(lines);
  return 0;
}

TEST(ConcurrencyTest, WritersInProcessesAndThreadsLoseNoChange) {
  SimulatedHost host;
  constexpr int kEach = 12;
  const std::vector<std::string> setters = {"process_share", "thread0_share", "thread1_share"};
  std::string initial = "[global]\n\tworkgroup = W\n\n[a]\n\tpath = /srv/a\n\n";
  for (const std::string& prefix : setters) {
    for (int i = 0; i < kEach; ++i) initial += "[" + prefix + std::to_string(i) + "]\n\tcomment = old\n\n";
  }
  SimulatedHost::WriteFile(kSmbConf, initial);

  std::vector<pid_t> tools;
  for (const char* prefix : {"p0_", "p1_", "p2_"}) {
    tools.push_back(StartTool({"create-many", prefix, std::to_string(kEach), "/etc/samba"}));
  }
  tools.push_back(StartTool({"set-comments", setters[0], std::to_string(kEach)}));
  std::atomic<int> failures{0};
  std::vector<std::thread> threads;
  for (const std::string& prefix : {setters[1], setters[2]}) {
    threads.emplace_back([prefix, &failures] {
      for (int i = 0; i < kEach; ++i) {
        failures += CLIModifyKeyValuePair((prefix + std::to_string(i)).c_str(), "comment", "v") != 0;
      }
    });
  }
  for (std::thread& thread : threads) thread.join();
  for (pid_t pid : tools) ExpectExitedCleanly(pid);
  EXPECT_EQ(failures.load(), 0);

  for (const char* prefix : {"p0_", "p1_", "p2_"}) {
    for (int i = 0; i < kEach; ++i) {
      EXPECT_EQ(CLIIsValidSambaShare((prefix + std::to_string(i)).c_str()), 0) << prefix << i;
    }
  }
  for (const std::string& prefix : setters) {
    for (int i = 0; i < kEach; ++i) {
      std::vector<std::string> lines;
      CLIGetSambaShareInfo(KeepLines, (prefix + std::to_string(i)).c_str(), &lines);
      EXPECT_EQ(ValueOf(lines, "comment"), "v") << prefix << i;
    }
  }
  std::vector<std::string> lines;
  CLIGetSambaShareInfo(KeepLines, "a", &lines);
  EXPECT_EQ(ValueOf(lines, "path"), "/srv/a");
}

}  // namespace
