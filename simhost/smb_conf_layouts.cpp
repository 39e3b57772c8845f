#include "smb_conf_layouts.h"

#include <sys/mount.h>
#include <sys/stat.h>
#include <unistd.h>

#include <cerrno>
#include <cstring>
#include <filesystem>
#include <stdexcept>

#include "simulated_host.h"

namespace fs = std::filesystem;

namespace simhost {
namespace {

constexpr const char* kSmbConf = "/etc/samba/smb.conf";
constexpr const char* kFirstLink = "../samba-managed/current.conf";
constexpr const char* kSecondLink = "/etc/samba-managed/current.conf";
constexpr const char* kManagedFile = "/etc/samba-managed/real/smb.conf";
constexpr const char* kVolumeFile = "/etc/samba-volume/smb.conf";

void Check(bool ok, const std::string& what) {
  if (!ok) throw std::runtime_error("smb.conf layout: " + what + ": " + std::strerror(errno));
}

std::string LinkAt(const char* path) {
  std::error_code error;
  const fs::path target = fs::read_symlink(path, error);
  return error ? std::string() : target.string();
}

dev_t DeviceOf(const char* path) {
  struct stat status {};
  return ::stat(path, &status) == 0 ? status.st_dev : 0;
}

}  // namespace

const std::vector<SmbConfLayout>& AllSmbConfLayouts() {
  static const std::vector<SmbConfLayout> layouts = {SmbConfLayout::PlainFile, SmbConfLayout::SymlinkChain,
                                                     SmbConfLayout::BindMount};
  return layouts;
}

const char* LayoutName(SmbConfLayout layout) {
  switch (layout) {
    case SmbConfLayout::PlainFile: return "plain file";
    case SmbConfLayout::SymlinkChain: return "symbolic link chain";
    case SmbConfLayout::BindMount: return "bind mount";
  }
  return "?";
}

std::string LaySmbConf(SmbConfLayout layout, const std::string& content, mode_t mode) {
  // Whatever an earlier laying left at smb.conf goes first: its mount, its link.
  ::umount2(kSmbConf, MNT_DETACH);
  ::unlink(kSmbConf);
  ::unlink(kSecondLink);
  switch (layout) {
    case SmbConfLayout::PlainFile:
      SimulatedHost::WriteFile(kSmbConf, content, mode);
      return kSmbConf;
    case SmbConfLayout::SymlinkChain:
      SimulatedHost::WriteFile(kManagedFile, content, mode);
      fs::create_directories("/etc/samba");
      Check(::symlink(kFirstLink, kSmbConf) == 0, "link smb.conf");
      Check(::symlink(kManagedFile, kSecondLink) == 0, "link current.conf");
      return kManagedFile;
    case SmbConfLayout::BindMount:
      SimulatedHost::WriteFile(kVolumeFile, content, mode);
      SimulatedHost::WriteFile(kSmbConf, "", 0644);
      Check(::mount(kVolumeFile, kSmbConf, nullptr, MS_BIND, nullptr) == 0, "bind mount smb.conf");
      return kVolumeFile;
  }
  return kSmbConf;
}

bool LayoutIntact(SmbConfLayout layout) {
  switch (layout) {
    case SmbConfLayout::PlainFile: {
      struct stat status {};
      return ::lstat(kSmbConf, &status) == 0 && S_ISREG(status.st_mode);
    }
    case SmbConfLayout::SymlinkChain:
      return LinkAt(kSmbConf) == kFirstLink && LinkAt(kSecondLink) == kManagedFile;
    case SmbConfLayout::BindMount: {
      struct stat mounted {};
      struct stat volume {};
      return ::stat(kSmbConf, &mounted) == 0 && ::stat(kVolumeFile, &volume) == 0 &&
             mounted.st_ino == volume.st_ino && DeviceOf(kSmbConf) == DeviceOf(kVolumeFile);
    }
  }
  return false;
}

std::vector<std::string> TemporaryFilesOfLayouts() {
  std::vector<std::string> found;
  for (const std::string directory : {"/etc/samba", "/etc/samba-managed/real", "/etc/samba-volume"}) {
    for (const std::string& name : SimulatedHost::DirectoryNames(directory)) {
      if (name.rfind(".smb.conf.", 0) == 0 && name != ".smb.conf.lock") found.push_back(directory + "/" + name);
    }
  }
  return found;
}

}  // namespace simhost
