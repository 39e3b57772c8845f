/*
 * Provides the helpers shared by the torture programs. They start the writer program in a process
 * group of its own, then either wait for it with a deadline or kill the whole group. They also
 * check a path's permission bits or whether two paths lead to one file, and read smb.conf text
 * into sections. ReadSections yields PlainSection values that NameOf and PropertiesOf then take
 * apart. Options reads "--name value" pairs once in its constructor, and Number looks them up
 * later.
 */
#include "torture_support.h"

#include <signal.h>
#include <spawn.h>
#include <sys/stat.h>
#include <sys/wait.h>
#include <unistd.h>

#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <sstream>
#include <stdexcept>
#include <thread>

extern char** environ;

namespace torture {
namespace {

// Strips spaces, tabs and carriage returns at both ends; an all-blank line gives "". For example,
// "  a b\r" gives "a b".
std::string Trimmed(const std::string& text) {
  const size_t first = text.find_first_not_of(" \t\r");
  if (first == std::string::npos) return "";
  return text.substr(first, text.find_last_not_of(" \t\r") - first + 1);
}

}  // namespace

pid_t StartWriter(const std::vector<std::string>& args) {
  std::string program = RELIABILITY_WRITER;
  std::vector<std::string> copies = args;
  // The pointers lead into `program` and `copies`, so both must stay alive until posix_spawn has
  // returned.
  std::vector<char*> argv{program.data()};
  for (std::string& arg : copies) argv.push_back(arg.data());
  argv.push_back(nullptr);

  posix_spawnattr_t attributes;
  posix_spawnattr_init(&attributes);
  // Group 0 makes the child's pid its group id, which is what lets KillWriter's kill(-pid) reach
  // the child's own children.
  posix_spawnattr_setflags(&attributes, POSIX_SPAWN_SETPGROUP);
  posix_spawnattr_setpgroup(&attributes, 0);
  pid_t pid = 0;
  const int error = posix_spawn(&pid, program.c_str(), nullptr, &attributes, argv.data(), environ);
  posix_spawnattr_destroy(&attributes);
  // posix_spawn returns its error number instead of setting errno.
  if (error != 0) throw std::runtime_error("cannot start " + program + ": " + std::strerror(error));
  return pid;
}

std::optional<int> WaitStatus(pid_t pid, std::chrono::milliseconds limit) {
  const auto until = std::chrono::steady_clock::now() + limit;
  for (;;) {
    int status = 0;
    // WNOHANG returns 0 while the child runs. The deadline is checked only after a poll, so a zero
    // limit still polls once.
    const pid_t done = ::waitpid(pid, &status, WNOHANG);
    if (done == pid) return status;
    if (done < 0) throw std::runtime_error(std::string("waitpid: ") + std::strerror(errno));
    if (std::chrono::steady_clock::now() > until) return std::nullopt;
    std::this_thread::sleep_for(std::chrono::milliseconds(1));
  }
}

int KillWriter(pid_t pid) {
  if (pid <= 0) throw std::logic_error("no writer to kill");  // kill(-0) would hit our own group
  ::kill(-pid, SIGKILL);
  int status = 0;
  // The blocking wait reaps the killed writer, so no zombie stays behind.
  if (::waitpid(pid, &status, 0) != pid) throw std::runtime_error("waitpid after kill");
  return status;
}

int ModeOf(const char* path) {
  struct stat status {};
  // Keeps the set-id and sticky bits as well as rwx. A file whose st_mode is 0100640 gives 0640.
  return ::stat(path, &status) == 0 ? static_cast<int>(status.st_mode & 07777) : -1;
}

bool SameFile(const char* a, const char* b) {
  struct stat first {};
  struct stat second {};
  return ::stat(a, &first) == 0 && ::stat(b, &second) == 0 && first.st_dev == second.st_dev &&
         first.st_ino == second.st_ino;
}

std::vector<PlainSection> ReadSections(const std::string& text) {
  std::vector<PlainSection> sections;
  std::istringstream in(text);
  for (std::string line; std::getline(in, line);) {
    const std::string trimmed = Trimmed(line);
    // Only '#' marks a comment here; blank lines are dropped too.
    if (trimmed.empty() || trimmed[0] == '#') continue;
    if (trimmed[0] == '[') {
      // The header is kept as written, untrimmed; NameOf trims it later.
      sections.push_back({line, {}});
    } else if (!sections.empty()) {
      sections.back().lines.push_back(line);
    }
  }
  return sections;
}

std::string NameOf(const PlainSection& section) {
  const std::string header = Trimmed(section.header);
  // Drops the first and last characters of the trimmed header without checking them, so "[docs]"
  // gives "docs".
  return header.size() >= 2 ? header.substr(1, header.size() - 2) : "";
}

std::map<std::string, std::string> PropertiesOf(const PlainSection& section) {
  std::map<std::string, std::string> properties;
  for (const std::string& line : section.lines) {
    const size_t equals = line.find('=');
    if (equals != std::string::npos)
      properties[Trimmed(line.substr(0, equals))] = Trimmed(line.substr(equals + 1));
  }
  return properties;
}

Options::Options(int argc, char** argv) {
  for (int i = 1; i < argc; i += 2) {
    // `i + 1 == argc` means a name has no value after it.
    if (std::strncmp(argv[i], "--", 2) != 0 || i + 1 == argc) {
      throw std::invalid_argument(std::string("expected --name value at ") + argv[i]);
    }
    // The name is stored without its "--"; a repeated name keeps the last value.
    values_[argv[i] + 2] = argv[i + 1];
  }
}

long Options::Number(const std::string& name, long fallback) const {
  const auto found = values_.find(name);
  // std::stol throws on text that is not a number or does not fit a long.
  return found == values_.end() ? fallback : std::stol(found->second);
}

}  // namespace torture
