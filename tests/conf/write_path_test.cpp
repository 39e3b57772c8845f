// Where a change writes: through links to the file they lead to, into a
// bind-mounted file in place, the backup (the old file itself where smb.conf
// is renamed over, else a copy made in this process), and leftovers of
// killed writers removed only when a lock holder noted them.
#include <gtest/gtest.h>
#include <sys/stat.h>
#include <unistd.h>

#include <functional>
#include <string>
#include <vector>

#include "conf/atomic_replace.h"
#include "conf/change_lock.h"
#include "conf/samba_conf_file.h"
#include "simulated_host.h"
#include "smb_conf_layouts.h"

namespace {

using simhost::SimulatedHost;
using simhost::SmbConfLayout;

constexpr const char* kSmbConf = "/etc/samba/smb.conf";
constexpr const char* kBackup = "/etc/samba/smb.conf.temp";
constexpr const char* kLock = "/etc/samba/.smb.conf.lock";
const std::string kBefore = "[global]\n\tworkgroup = W\n\n[docs]\n\tpath = /srv/docs\n";

// Every name in the directories a change may write to that is not one of
// the files the layouts and the change keep.
std::vector<std::string> StrayFiles() {
  std::vector<std::string> stray;
  for (const char* dir : {"/etc/samba", "/etc/samba-managed", "/etc/samba-managed/real", "/etc/samba-volume"}) {
    for (const std::string& name : SimulatedHost::DirectoryNames(dir)) {
      if (name != "smb.conf" && name != "smb.conf.temp" && name != ".smb.conf.lock" && name != "real" &&
          name != "current.conf")
        stray.push_back(std::string(dir) + "/" + name);
    }
  }
  return stray;
}

struct Change {
  const char* what;
  std::function<int(SambaConfFile&)> make;
  std::string after;
};

const std::vector<Change>& Changes() {
  static const std::vector<Change> changes = {
      {"append", [](SambaConfFile& f) { return f.WriteNewSection("new", "/srv/new", "n"); },
       kBefore + "\n[new]\n\tpath = /srv/new\n\tcomment = n\n"},
      {"remove", [](SambaConfFile& f) { return f.RemoveSection("docs"); }, "[global]\n\tworkgroup = W\n\n"},
      {"modify",
       [](SambaConfFile& f) {
         std::string key = "path";
         std::string value = "/srv/x";
         return f.ModifySection("docs", key, value, PropertyKeyMatched);
       },
       "[global]\n\tworkgroup = W\n\n[docs]\n\tpath = /srv/x\n"},
  };
  return changes;
}

TEST(WritePathTest, EveryChangeReachesTheFileOfEveryLayoutAndKeepsTheLayout) {
  for (SmbConfLayout layout : simhost::AllSmbConfLayouts()) {
    for (const Change& change : Changes()) {
      SCOPED_TRACE(std::string(simhost::LayoutName(layout)) + ": " + change.what);
      SimulatedHost host;
      const std::string holder = simhost::LaySmbConf(layout, kBefore, 0640);
      SambaConfFile file;
      ASSERT_EQ(file.Init(), 0);
      SmbConfChangeLock lock;
      ASSERT_TRUE(lock.Held());
      ASSERT_EQ(file.MakeBackupCopy(), 0);
      EXPECT_EQ(change.make(file), 0);

      EXPECT_EQ(SimulatedHost::ReadFile(holder), change.after);
      EXPECT_EQ(SimulatedHost::ReadFile(kSmbConf), change.after);
      EXPECT_TRUE(simhost::LayoutIntact(layout));
      EXPECT_EQ(SimulatedHost::ReadFile(kBackup), kBefore);
      struct stat status {};
      ASSERT_EQ(::stat(holder.c_str(), &status), 0);
      EXPECT_EQ(status.st_mode & 07777, 0640u);
      EXPECT_EQ(StrayFiles(), std::vector<std::string>{});
    }
  }
}

TEST(WritePathTest, AMountPointIsWrittenInPlaceOnlyOverACompleteBackup) {
  struct Case {
    const char* what;
    std::function<void()> prepare;
  };
  const std::vector<Case> cases = {
      {"no backup at all", [] {}},
      {"a backup of other content", [] { SimulatedHost::WriteFile(kBackup, "[old]\n"); }},
      {"a symbolic link at the backup's name", [] { ASSERT_EQ(::symlink(kSmbConf, kBackup), 0); }},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.what);
    SimulatedHost host;
    const std::string holder = simhost::LaySmbConf(SmbConfLayout::BindMount, kBefore);
    c.prepare();
    SambaConfFile file;
    ASSERT_EQ(file.Init(), 0);
    EXPECT_EQ(file.RemoveSection("docs"), -1);
    EXPECT_EQ(SimulatedHost::ReadFile(holder), kBefore);
    EXPECT_TRUE(simhost::LayoutIntact(SmbConfLayout::BindMount));
    EXPECT_EQ(StrayFiles(), std::vector<std::string>{});
  }
}

TEST(WritePathTest, TheBackupHoldsTheBytesInitReadAndReplacesALinkAtItsName) {
  SimulatedHost host;
  SimulatedHost::WriteFile(kSmbConf, kBefore, 0640);
  ASSERT_EQ(::chown(kSmbConf, 12, 34), 0);
  SimulatedHost::WriteFile("/etc/victim", "keep me\n");
  ASSERT_EQ(::symlink("/etc/victim", kBackup), 0);
  SambaConfFile file;
  ASSERT_EQ(file.Init(), 0);
  SimulatedHost::WriteFile(kSmbConf, "[changed meanwhile]\n", 0640);

  EXPECT_EQ(file.MakeBackupCopy(), 0);
  EXPECT_EQ(SimulatedHost::ReadFile(kBackup), kBefore);
  EXPECT_EQ(SimulatedHost::ReadFile("/etc/victim"), "keep me\n");
  struct stat status {};
  ASSERT_EQ(::lstat(kBackup, &status), 0);
  EXPECT_TRUE(S_ISREG(status.st_mode));
  EXPECT_EQ(status.st_mode & 07777, 0640u);
  EXPECT_EQ(status.st_uid, 12u);
  EXPECT_EQ(status.st_gid, 34u);
  EXPECT_EQ(SimulatedHost::ShellLines(), std::vector<std::string>{});  // no process started

  // Nothing read, nothing to copy: the old backup stays.
  ASSERT_EQ(::unlink(kSmbConf), 0);
  SambaConfFile unread;
  EXPECT_EQ(unread.Init(), -1);
  EXPECT_EQ(unread.MakeBackupCopy(), -1);
  EXPECT_EQ(SimulatedHost::ReadFile(kBackup), kBefore);
}

// A change keeps the file it replaces as the backup: where smb.conf is
// renamed over, the old file itself under a second name (no copy); where it
// is written in place, a copy. Either way the backup is afterwards a file of
// its own with the old content and smb.conf's owner and mode, whatever stood
// at its name.
TEST(WritePathTest, AChangeKeepsTheFileItReplacesAsTheBackup) {
  struct AtBackup {
    const char* what;
    std::function<void()> prepare;
  };
  const std::vector<AtBackup> atBackup = {
      {"no backup yet", [] {}},
      {"an older backup", [] { SimulatedHost::WriteFile(kBackup, "[older]\n"); }},
      {"a symbolic link at the backup's name", [] { ASSERT_EQ(::symlink("/etc/victim", kBackup), 0); }},
  };
  const std::string after = kBefore + "\n[new]\n";
  for (SmbConfLayout layout : simhost::AllSmbConfLayouts()) {
    for (const AtBackup& c : atBackup) {
      SCOPED_TRACE(std::string(simhost::LayoutName(layout)) + ", " + c.what);
      SimulatedHost host;
      const std::string holder = simhost::LaySmbConf(layout, kBefore, 0640);
      ASSERT_EQ(::chown(holder.c_str(), 12, 34), 0);
      SimulatedHost::WriteFile("/etc/victim", "keep me\n");
      c.prepare();
      struct stat old {};
      ASSERT_EQ(::stat(holder.c_str(), &old), 0);

      EXPECT_EQ(ReplaceSmbConfKeepingBackup(kBefore, ContentPieces(after)), 0);

      EXPECT_EQ(SimulatedHost::ReadFile(kSmbConf), after);
      EXPECT_EQ(SimulatedHost::ReadFile(kBackup), kBefore);
      struct stat backup {};
      struct stat now {};
      ASSERT_EQ(::lstat(kBackup, &backup), 0);
      ASSERT_EQ(::stat(holder.c_str(), &now), 0);
      EXPECT_TRUE(S_ISREG(backup.st_mode));
      EXPECT_EQ(backup.st_mode & 07777, 0640u);
      EXPECT_EQ(backup.st_uid, 12u);
      EXPECT_EQ(backup.st_gid, 34u);
      EXPECT_NE(backup.st_ino, now.st_ino);
      EXPECT_EQ(backup.st_ino == old.st_ino, layout != SmbConfLayout::BindMount);
      EXPECT_EQ(SimulatedHost::ReadFile("/etc/victim"), "keep me\n");
      EXPECT_TRUE(simhost::LayoutIntact(layout));
      EXPECT_EQ(StrayFiles(), std::vector<std::string>{});
    }
  }
}

TEST(WritePathTest, AHardLinkedFileIsReplacedAndItsOtherNameKeepsTheOldContent) {
  SimulatedHost host;
  SimulatedHost::WriteFile(kSmbConf, kBefore);
  ASSERT_EQ(::link(kSmbConf, "/etc/samba/smb.conf.hardlink"), 0);
  SambaConfFile file;
  ASSERT_EQ(file.Init(), 0);
  ASSERT_EQ(file.RemoveSection("docs"), 0);
  EXPECT_EQ(SimulatedHost::ReadFile(kSmbConf), "[global]\n\tworkgroup = W\n\n");
  EXPECT_EQ(SimulatedHost::ReadFile("/etc/samba/smb.conf.hardlink"), kBefore);
}

// The note that a killed lock holder left in the lock file.
void LeaveNote(const std::string& note) { SimulatedHost::WriteFile(kLock, note + std::string(1, '\0'), 0600); }

TEST(WritePathTest, OnlyTheTemporaryFileThatALockHolderNotedIsRemoved) {
  const std::string ours = "/etc/samba/.smb.conf.trevix-new-0123456789abcdef";
  const std::vector<std::string> administrators = {"/etc/samba/.smb.conf.backup", "/etc/samba/.smb.conf.orig01",
                                                   "/etc/samba/.smb.conf.Ab12Cd",
                                                   "/etc/samba/.smb.conf.trevix-new-mine"};
  struct Case {
    const char* what;
    std::string note;
    bool oursRemoved;
  };
  const std::vector<Case> cases = {
      {"our noted file goes", "T " + ours, true},
      {"a note naming an administrator's file removes nothing", "T /etc/samba/.smb.conf.backup", false},
      {"a note of another kind removes nothing", "X " + ours, false},
      {"no note removes nothing", "", false},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.what);
    SimulatedHost host;
    SimulatedHost::WriteFile(kSmbConf, kBefore);
    for (const std::string& path : administrators) SimulatedHost::WriteFile(path, "mine\n");
    SimulatedHost::WriteFile(ours, "half a fi");
    LeaveNote(c.note);
    {
      SmbConfChangeLock lock;
      EXPECT_TRUE(lock.Held());
    }
    for (const std::string& path : administrators) EXPECT_EQ(SimulatedHost::ReadFile(path), "mine\n") << path;
    EXPECT_EQ(SimulatedHost::Exists(ours), !c.oursRemoved);
    EXPECT_EQ(SimulatedHost::ReadFile(kSmbConf), kBefore);
  }
}

TEST(WritePathTest, AnInPlaceWriteThatWasKilledGetsTheBackupBack) {
  for (SmbConfLayout layout : {SmbConfLayout::BindMount, SmbConfLayout::PlainFile}) {
    SCOPED_TRACE(simhost::LayoutName(layout));
    SimulatedHost host;
    const std::string holder = simhost::LaySmbConf(layout, "[new, half writ");
    SimulatedHost::WriteFile(kBackup, kBefore);
    LeaveNote("I " + holder);
    {
      SmbConfChangeLock lock;
      EXPECT_TRUE(lock.Held());
    }
    EXPECT_EQ(SimulatedHost::ReadFile(kSmbConf), kBefore);
    EXPECT_TRUE(simhost::LayoutIntact(layout));

    // Done once: the next holder leaves the file alone.
    SimulatedHost::WriteFile(holder, "[later]\n");
    SmbConfChangeLock next;
    EXPECT_TRUE(next.Held());
    EXPECT_EQ(SimulatedHost::ReadFile(kSmbConf), "[later]\n");
  }
}

TEST(WritePathTest, AKilledInPlaceWriteWithoutItsBackupKeepsEveryChangeOut) {
  SimulatedHost host;
  const std::string holder = simhost::LaySmbConf(SmbConfLayout::BindMount, "[new, half writ");
  LeaveNote("I " + holder);
  SmbConfChangeLock lock;
  EXPECT_FALSE(lock.Held());
  EXPECT_EQ(SimulatedHost::ReadFile(holder), "[new, half writ");
}

}  // namespace
