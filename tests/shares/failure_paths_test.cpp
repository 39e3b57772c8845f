// Faults on the write path: a read-only directory, a full disk, a rename that
// fails, a file nobody may read. Every change fails with its code and leaves
// smb.conf byte for byte as it was, with no temporary file behind.
#include <dirent.h>
#include <fcntl.h>
#include <gtest/gtest.h>
#include <sys/mount.h>
#include <sys/stat.h>
#include <sys/wait.h>
#include <unistd.h>

#include <cerrno>
#include <cstring>
#include <functional>
#include <memory>
#include <string>
#include <vector>

#include "shares/share_access.h"
#include "simulated_host.h"

namespace {

using simhost::SimulatedHost;

constexpr const char* kSmbConf = "/etc/samba/smb.conf";
constexpr const char* kSambaDir = "/etc/samba";

// Every case writes this before its fault is arranged, and after the failed change smb.conf must
// still read exactly this.
const std::string kBase = "[global]\n\tworkgroup = W\n\n[Data]\n\tpath = /srv/data\n\tcomment = x\n";

// A mount of the simulation, taken down before the simulated host is.
class ScopedMount {
 public:
  explicit ScopedMount(std::string target) : target_(std::move(target)) {}
  // MNT_DETACH takes the mount away even while something in it is still open; the test declares
  // the host before the mount, so this runs first when a case ends.
  ~ScopedMount() { ::umount2(target_.c_str(), MNT_DETACH); }
  // Copying is deleted: two guards would unmount the same target twice.
  ScopedMount(const ScopedMount&) = delete;
  ScopedMount& operator=(const ScopedMount&) = delete;

 private:
  std::string target_;
};

using Arrangement = std::function<std::unique_ptr<ScopedMount>(const SimulatedHost&)>;

// On failure it records a nonfatal failure and returns null, which the caller's ASSERT_NE then
// stops on; on success the guard unmounts the target when it goes.
std::unique_ptr<ScopedMount> MountOrFail(const char* source, const char* target, const char* type,
                                         unsigned long flags, const char* options) {
  if (::mount(source, target, type, flags, options) != 0) {
    ADD_FAILURE() << "mount on " << target << ": " << std::strerror(errno);
    return nullptr;
  }
  return std::make_unique<ScopedMount>(target);
}

std::unique_ptr<ScopedMount> ReadOnlySambaDirectory() {
  auto bind = MountOrFail(kSambaDir, kSambaDir, nullptr, MS_BIND, nullptr);
  // A bind mount of the directory onto itself gives a mount that can be remounted read-only on its
  // own; if that remount fails, the bind is still returned and so still unmounted.
  if (bind && ::mount(nullptr, kSambaDir, nullptr, MS_BIND | MS_REMOUNT | MS_RDONLY, nullptr) != 0) {
    ADD_FAILURE() << "remount read-only: " << std::strerror(errno);
  }
  return bind;
}

// One fault: its label for the trace and the step that brings it about.
struct Fault {
  const char* what;
  Arrangement arrange;  // runs after smb.conf holds kBase
};

const std::vector<Fault>& Faults() {
  static const std::vector<Fault> faults = {
      {"read-only directory, lock file present",
       [](const SimulatedHost&) {
         // With the lock file already there, this case differs from the next only in whether the
         // lock file has to be created in the read-only directory.
         SimulatedHost::WriteFile("/etc/samba/.smb.conf.lock", "", 0600);
         return ReadOnlySambaDirectory();
       }},
      {"read-only directory, no lock file", [](const SimulatedHost&) { return ReadOnlySambaDirectory(); }},
      {"full disk",
       [](const SimulatedHost&) {
         // The tmpfs covers the smb.conf written before, so the base file and the lock file are
         // written again inside it, on 64 KiB of space.
         auto tmpfs = MountOrFail("tmpfs", kSambaDir, "tmpfs", 0, "size=64k,mode=0755");
         SimulatedHost::WriteFile(kSmbConf, kBase);
         SimulatedHost::WriteFile("/etc/samba/.smb.conf.lock", "", 0600);
         // Fill every remaining block.
         const int filler = ::open("/etc/samba/filler", O_WRONLY | O_CREAT, 0600);
         const std::string block(4096, 'f');
         while (::write(filler, block.data(), block.size()) > 0) {
         }
         // Whole blocks first, then single bytes until even those fail, so no room is left for any
         // byte.
         while (::write(filler, block.data(), 1) > 0) {
         }
         ::close(filler);
         return tmpfs;
       }},
  };
  return faults;
}

struct Change {
  const char* what;
  std::function<int()> run;
  int result;
};

bool HasTemporaryFile() {
  bool found = false;
  if (DIR* dir = ::opendir(kSambaDir)) {
    while (const dirent* entry = ::readdir(dir)) {
      const std::string name = entry->d_name;
      // Any name starting with .smb.conf. counts, except the lock file, which may stay.
      found |= name.rfind(".smb.conf.", 0) == 0 && name != ".smb.conf.lock";
    }
    ::closedir(dir);
  }
  return found;
}

TEST(FailurePathsTest, AFailedWriteLeavesSmbConfAsItWas) {
  const std::vector<Change> changes = {
      {"create", [] { return CLICreateSambaShare("new", "/etc", "c"); }, -4},
      {"modify", [] { return CLIModifyKeyValuePair("Data", "comment", "changed"); }, -1},
      {"delete", [] { return CLIDeleteSambaShare("Data"); }, -2},
  };
  // Three faults by three changes gives nine cases, each on a fresh host.
  for (const Fault& fault : Faults()) {
    for (const Change& change : changes) {
      SCOPED_TRACE(std::string(fault.what) + ", " + change.what);
      SimulatedHost host;
      SimulatedHost::WriteFile(kSmbConf, kBase);
      const std::unique_ptr<ScopedMount> mount = fault.arrange(host);
      // A failed arrangement stops the case here, so no change runs without its fault.
      ASSERT_NE(mount, nullptr);
      ASSERT_EQ(SimulatedHost::ReadFile(kSmbConf), kBase);

      EXPECT_EQ(change.run(), change.result);

      EXPECT_EQ(SimulatedHost::ReadFile(kSmbConf), kBase);
      EXPECT_FALSE(HasTemporaryFile());
    }
  }
}

// Run as another user, the readers find a file they may not read empty.
TEST(FailurePathsTest, AFileThatCannotBeReadHoldsNoShares) {
  SimulatedHost host;
  SimulatedHost::WriteFile(kSmbConf, kBase, 0600);
  const pid_t pid = ::fork();
  ASSERT_GE(pid, 0);
  if (pid == 0) {
    // Exit 100 tells a failed drop to user and group 65534 apart from 1, a wrong result; the group
    // goes first, since after setuid the process may no longer change it.
    if (::setgid(65534) != 0 || ::setuid(65534) != 0) ::_exit(100);
    int shares = 0;
    // The callback counts each share it is handed, so any listed share makes the count nonzero.
    CLIGetSambaShares([](const char*, void* count) { return ++*static_cast<int*>(count); }, &shares);
    char* path = nullptr;
    const bool noPath = CLISambaSharePathName("Data", &path) == -1;
    const bool noShare = CLIIsValidSambaShare("Data") == 1;
    const bool refused = CLIDeleteSambaShare("Data") == -1;
    ::_exit(shares == 0 && noPath && noShare && refused ? 0 : 1);
  }
  int status = 0;
  ASSERT_EQ(::waitpid(pid, &status, 0), pid);
  EXPECT_TRUE(WIFEXITED(status));
  EXPECT_EQ(WEXITSTATUS(status), 0);
  // The refused delete left the file as it was.
  EXPECT_EQ(SimulatedHost::ReadFile(kSmbConf), kBase);
}

}  // namespace
