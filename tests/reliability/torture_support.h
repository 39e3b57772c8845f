// What the torture programs share: the writer process, the files of the
// simulated host they look at, and a plain reading of smb.conf's sections.
#pragma once

#include <sys/types.h>

#include <chrono>
#include <map>
#include <optional>
#include <string>
#include <vector>

namespace torture {

inline constexpr const char* kSmbConf = "/etc/samba/smb.conf";
inline constexpr const char* kBackup = "/etc/samba/smb.conf.temp";

// Starts reliability_writer with `args` in a process group of its own (so
// that a kill also ends the copy command it may be running).
pid_t StartWriter(const std::vector<std::string>& args);

// Waits for `pid` at most `limit`; nullopt when it is still running then.
std::optional<int> WaitStatus(pid_t pid, std::chrono::milliseconds limit);

// SIGKILL to the writer's process group; returns its wait status.
int KillWriter(pid_t pid);

// The permission bits of a path, or -1.
int ModeOf(const char* path);
// True when both paths lead to one file (one inode).
bool SameFile(const char* a, const char* b);

// A section of smb.conf read the plain way: its header line and its lines
// that are neither blank nor comments, as written.
struct PlainSection {
  std::string header;
  std::vector<std::string> lines;
};
std::vector<PlainSection> ReadSections(const std::string& text);
// The name between the brackets of a header line written "[name]".
std::string NameOf(const PlainSection& section);
// key -> value of "key = value" lines (both trimmed).
std::map<std::string, std::string> PropertiesOf(const PlainSection& section);

// "--name value" options with defaults.
class Options {
 public:
  Options(int argc, char** argv);
  long Number(const std::string& name, long fallback) const;

 private:
  std::map<std::string, std::string> values_;
};

}  // namespace torture
