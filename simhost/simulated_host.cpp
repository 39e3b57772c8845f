#include "simulated_host.h"

#include <fcntl.h>
#include <sched.h>
#include <sys/mount.h>
#include <sys/socket.h>
#include <sys/stat.h>
#include <sys/un.h>
#include <unistd.h>

#include <algorithm>
#include <cerrno>
#include <cstdlib>
#include <cstring>
#include <filesystem>
#include <fstream>
#include <iterator>
#include <mutex>
#include <sstream>
#include <stdexcept>
#include <syslog.h>
#include <thread>
#include <utility>
#include <vector>

#include "../zeb_misc/privilege_policy.h"
#include "log_capture.h"

namespace fs = std::filesystem;

namespace simhost {
namespace {

constexpr const char* kControlDir = "/run/simhost";
constexpr const char* kCommandLog = "/run/simhost/commands.log";
constexpr const char* kResponses = "/run/simhost/responses.tsv";
constexpr const char* kUnitsDir = "/run/simhost/units";
constexpr const char* kRealCommandsDir = "/run/simhost/real";
constexpr const char* kKeptProgramsDir = "/usr/libexec/simhost";
constexpr const char* kKeptSambaDir = "/usr/libexec/simhost/samba";
constexpr const char* kSystemdRunDir = "/run/systemd/system";

[[noreturn]] void Fail(const std::string& what) {
  throw std::runtime_error("simulated host: " + what + ": " + std::strerror(errno));
}

void Check(bool ok, const std::string& what) {
  if (!ok) Fail(what);
}

std::string MakeTempDir(const char* pattern) {
  std::string path = pattern;
  Check(mkdtemp(path.data()) != nullptr, "mkdtemp " + path);
  return path;
}

// Mounts a file system of the simulation over `target`, and binds the
// checkout and the build directory back at their own places where they lie
// below it: the simulation hides the machine's files there, not the tests'
// own (which may be a mount of their own there, or take writes that must
// not land in the simulation's layer).
void MountKeepingOwnFiles(const char* source, const char* target, const char* type, const char* options) {
  std::vector<std::pair<std::string, int>> kept;
  for (const char* own : {SIMHOST_SOURCE_DIR, SIMHOST_BUILD_DIR}) {
    std::error_code error;
    const std::string path = fs::canonical(own, error).string();
    if (error) continue;
    if (path == target) Fail(path + " is the checkout or the build directory; the simulation lays its own over it");
    if (path.rfind(std::string(target) + "/", 0) != 0) continue;
    // Held open across the mount: by its path it would lead into the new one.
    const int fd = open(path.c_str(), O_PATH | O_DIRECTORY | O_CLOEXEC);
    Check(fd >= 0, "open " + path);
    kept.emplace_back(path, fd);
  }
  Check(mount(source, target, type, 0, options) == 0, std::string(type) + " on " + target);
  for (const auto& [path, fd] : kept) {
    fs::create_directories(path);
    const std::string held = "/proc/self/fd/" + std::to_string(fd);
    Check(mount(held.c_str(), path.c_str(), nullptr, MS_BIND | MS_REC, nullptr) == 0, "bind back " + path);
    close(fd);
  }
}

// Lays an overlay over `target` whose changes land in stateDir/name.
std::string MountOverlay(const std::string& stateDir, const std::string& name, const char* target) {
  const std::string upper = stateDir + "/" + name + "/upper";
  const std::string work = stateDir + "/" + name + "/work";
  fs::create_directories(upper);
  fs::create_directories(work);
  const std::string options =
      std::string("lowerdir=") + target + ",upperdir=" + upper + ",workdir=" + work;
  MountKeepingOwnFiles("overlay", target, "overlay", options.c_str());
  return target;
}

void RemoveIfPresent(const std::string& path) {
  std::error_code ignored;
  if (fs::is_directory(fs::symlink_status(path, ignored))) {
    for (const auto& entry : fs::directory_iterator(path)) fs::remove_all(entry.path());
  } else {
    fs::remove(path, ignored);
  }
}

void InstallFake(const char* source, const char* target) {
  fs::create_directories(fs::path(target).parent_path());
  fs::remove(target);
  fs::copy_file(std::string(SIMHOST_FAKES_DIR) + "/" + source, target);
  fs::permissions(target, fs::perms(0755));
}

// The machine's own Samba daemons and Debian's init scripts for them are put
// aside before the simulation hides them, for tests that start a real smbd
// (tests/real_smbd); the simulated host itself has neither until such a test
// puts them back. A machine without Samba leaves the directory empty.
void KeepRealSamba() {
  fs::create_directories(kKeptSambaDir);
  for (const auto& [real, kept] : {std::pair{"/usr/sbin/smbd", "smbd"},
                                   {"/usr/sbin/nmbd", "nmbd"},
                                   {"/etc/init.d/smbd", "init.d-smbd"},
                                   {"/etc/init.d/nmbd", "init.d-nmbd"}}) {
    const std::string keptPath = std::string(kKeptSambaDir) + "/" + kept;
    if (fs::exists(real) && !fs::exists(keptPath)) fs::copy_file(real, keptPath);
    std::error_code ignored;
    fs::remove(real, ignored);
  }
}

// Puts the simulated host's own programs and an empty Samba in place.
void LayFreshHost() {
  RemoveIfPresent("/etc/samba");
  fs::create_directories("/etc/samba");
  RemoveIfPresent("/run/samba");
  fs::create_directories("/run/samba");
  RemoveIfPresent(kControlDir);
  fs::create_directories(std::string(kControlDir) + "/responses");
  fs::create_directories(kUnitsDir);
  fs::create_directories(kRealCommandsDir);
  SimulatedHost::RunSystemd(false);
  SimulatedHost::WriteFile(kCommandLog, "");
  SimulatedHost::WriteFile(kResponses, "");
  KeepRealSamba();
  SimulatedHost::InstallSamba(false);

  // The machine's own package and Samba tools stay at hand for a test that
  // lets a command reach them (UseRealCommand): packaging runs dpkg-query and
  // rpm, Samba's registry is read and changed with net conf, a real smbd is
  // asked with smbstatus and smbcontrol.
  fs::create_directories(kKeptProgramsDir);
  for (const char* program : {"rpm", "dpkg-query", "net", "smbstatus", "smbcontrol"}) {
    const std::string real = std::string("/usr/bin/") + program;
    const std::string kept = std::string(kKeptProgramsDir) + "/" + program;
    if (fs::exists(real) && !fs::exists(kept)) fs::copy_file(real, kept);
  }
  InstallFake("fake-command", "/usr/bin/rpm");
  InstallFake("fake-command", "/usr/bin/dpkg-query");
  InstallFake("fake-command", "/usr/bin/net");
  InstallFake("fake-command", "/usr/bin/smbstatus");
  InstallFake("fake-command", "/usr/bin/smbcontrol");
  InstallFake("fake-command", "/etc/init.d/smb");
  InstallFake("fake-command", "/etc/init.d/nmb");
  InstallFake("fake-command", "/usr/bin/systemctl");
  InstallFake("recording-sh", "/usr/bin/sh");
  // net conf reaches the machine's net, against a registry of the
  // simulation's own: empty until a test fills it.
  SimulatedHost::UseRealCommand("net conf", true);
  fs::create_directories("/var/lib/samba");
  RemoveIfPresent("/var/lib/samba/registry.tdb");

  fs::create_directories("/usr/lib64");
  fs::remove("/usr/lib64/libzeb_misc.so");
  fs::copy_file(SIMHOST_ZEB_MISC_LIBRARY, "/usr/lib64/libzeb_misc.so");
  fs::create_directories(fs::path(zeb_misc::kPolicyFile).parent_path());
  SimulatedHost::WriteFile(zeb_misc::kPolicyFile, "");
  SimulatedHost::SetHostName("simhost");
}

std::vector<std::string> Split(const std::string& text, char separator) {
  std::vector<std::string> parts;
  std::string::size_type start = 0;
  while (start <= text.size()) {
    auto end = text.find(separator, start);
    if (end == std::string::npos) end = text.size();
    parts.push_back(text.substr(start, end - start));
    start = end + 1;
  }
  return parts;
}

}  // namespace

void SimulatedHost::EnterPrivateNamespace(const std::string& logMirrorFile) {
  Check(unshare(CLONE_NEWNS | CLONE_NEWUTS) == 0, "unshare (the simulated host needs root)");
  Check(mount(nullptr, "/", nullptr, MS_REC | MS_PRIVATE, nullptr) == 0, "make mounts private");
  // /dev/log does not exist on every machine; an overlay on /dev gives the
  // simulation its own without touching the machine's /dev.
  static const std::string devState = MakeTempDir("/tmp/simhost-dev-XXXXXX");
  MountOverlay(devState, "dev", "/dev");
  std::atexit([] {
    umount2("/dev", MNT_DETACH);
    std::error_code ignored;
    fs::remove_all(devState, ignored);
  });
  MountKeepingOwnFiles("tmpfs", "/dev/shm", "tmpfs", nullptr);
  StartLogCapture("/dev/log", logMirrorFile);
}

SimulatedHost::SimulatedHost(const std::string& stateDir) : stateDir_(stateDir) {
  if (stateDir_.empty()) {
    stateDir_ = MakeTempDir("/tmp/simhost-XXXXXX");
    ownsStateDir_ = true;
  }
  const bool alreadyLaid = fs::exists(stateDir_ + "/laid");
  for (const auto& [name, target] : {std::pair{"etc", "/etc"}, {"usr", "/usr"}, {"var", "/var"}, {"run", "/run"}}) {
    mounts_.push_back(MountOverlay(stateDir_, name, target));
  }
  if (!alreadyLaid) {
    LayFreshHost();
    WriteFile(stateDir_ + "/laid", "");
  }
  ClearLog();
}

SimulatedHost::~SimulatedHost() {
  for (auto it = mounts_.rbegin(); it != mounts_.rend(); ++it) umount2(it->c_str(), MNT_DETACH);
  if (ownsStateDir_) {
    std::error_code ignored;
    fs::remove_all(stateDir_, ignored);
  }
}

void SimulatedHost::WriteFile(const std::string& path, const std::string& content, mode_t mode) {
  fs::create_directories(fs::path(path).parent_path());
  std::ofstream out(path, std::ios::binary | std::ios::trunc);
  if (!out) Fail("write " + path);
  out << content;
  out.close();
  Check(chmod(path.c_str(), mode) == 0, "chmod " + path);
}

std::string SimulatedHost::ReadFile(const std::string& path) {
  std::ifstream in(path, std::ios::binary);
  if (!in) Fail("read " + path);
  return std::string(std::istreambuf_iterator<char>(in), std::istreambuf_iterator<char>());
}

bool SimulatedHost::Exists(const std::string& path) {
  struct stat info;
  return lstat(path.c_str(), &info) == 0;
}

std::vector<std::string> SimulatedHost::DirectoryNames(const std::string& directory) {
  std::vector<std::string> names;
  std::error_code error;
  for (const fs::directory_entry& entry : fs::directory_iterator(directory, error)) {
    names.push_back(entry.path().filename().string());
  }
  std::sort(names.begin(), names.end());
  return names;
}

void SimulatedHost::InstallSamba(bool installed) {
  if (installed) {
    WriteFile("/usr/sbin/smbd", "#!/usr/bin/dash\nexit 0\n", 0755);
  } else {
    std::error_code ignored;
    fs::remove_all("/usr/sbin/smbd", ignored);
  }
}

void SimulatedHost::SetSmbdPid(pid_t pid) {
  if (pid == 0) {
    std::error_code ignored;
    fs::remove("/run/samba/smbd.pid", ignored);
  } else {
    WriteFile("/run/samba/smbd.pid", std::to_string(pid) + "\n");
  }
}

void SimulatedHost::RunSystemd(bool running) {
  if (running) {
    fs::create_directories(kSystemdRunDir);
  } else {
    std::error_code ignored;
    fs::remove_all(kSystemdRunDir, ignored);
  }
}

void SimulatedHost::SetUnit(const std::string& unit, const std::string& loadState) {
  const std::string file = std::string(kUnitsDir) + "/" + unit;
  if (loadState.empty()) {
    std::error_code ignored;
    fs::remove(file, ignored);
  } else {
    WriteFile(file, loadState + "\n");
  }
}

void SimulatedHost::SetPrivilege(const std::string& principal, std::uint32_t word) {
  std::ofstream policy(zeb_misc::kPolicyFile, std::ios::app);
  policy << (principal.empty() ? std::string("\"\"") : principal) << " " << word << "\n";
  if (!policy) Fail("write privilege policy");
}

void SimulatedHost::ScriptCommand(const std::string& program, const std::vector<std::string>& args,
                                  int exitStatus, const std::string& output) {
  std::string key = program;
  for (const auto& arg : args) key += " " + arg;
  static int counter = 0;
  const std::string outputFile =
      std::string(kControlDir) + "/responses/" + std::to_string(getpid()) + "-" + std::to_string(++counter);
  WriteFile(outputFile, output);
  // Newer scripts go first so that they win over older ones for the same key.
  const std::string table = ReadFile(kResponses);
  WriteFile(kResponses, key + "\t" + std::to_string(exitStatus) + "\t" + outputFile + "\n" + table);
}

void SimulatedHost::FakeProgram(const std::string& path) { InstallFake("fake-command", path.c_str()); }

void SimulatedHost::UseRealCommand(const std::string& program, bool real) {
  const std::string file = std::string(kRealCommandsDir) + "/" + program;
  if (real) {
    WriteFile(file, "");
  } else {
    std::error_code ignored;
    fs::remove(file, ignored);
  }
}

std::vector<CommandRecord> SimulatedHost::Commands() {
  std::vector<CommandRecord> records;
  for (const auto& record : Split(ReadFile(kCommandLog), '\036')) {
    if (record.empty()) continue;
    auto fields = Split(record, '\037');
    CommandRecord entry;
    entry.program = fields.front();
    entry.args.assign(fields.begin() + 1, fields.end());
    records.push_back(std::move(entry));
  }
  return records;
}

std::vector<std::string> SimulatedHost::ShellLines() {
  std::vector<std::string> lines;
  for (const auto& record : Commands()) {
    if (record.program == "sh -c" && !record.args.empty()) lines.push_back(record.args.front());
  }
  return lines;
}

void SimulatedHost::ClearCommands() { WriteFile(kCommandLog, ""); }

void SimulatedHost::SetHostName(const std::string& name) {
  Check(sethostname(name.data(), name.size()) == 0, "sethostname");
}

std::vector<LogRecord> SimulatedHost::Log() { return CapturedLog(); }

void SimulatedHost::ClearLog() { ClearCapturedLog(); }

}  // namespace simhost
