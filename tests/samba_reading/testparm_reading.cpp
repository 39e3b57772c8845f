#include "testparm_reading.h"

#include <fcntl.h>
#include <sys/wait.h>
#include <unistd.h>

#include <sstream>
#include <vector>

namespace samba_reading {

bool HaveTestparm() { return ::access(kTestparm, X_OK) == 0; }

TestparmResult RunTestparm(const std::string& path) {
  int pipeFds[2];
  TestparmResult result;
  if (::pipe(pipeFds) != 0) return result;
  const pid_t child = ::fork();
  if (child == 0) {
    ::dup2(pipeFds[1], 1);
    const int null = ::open("/dev/null", O_WRONLY);
    ::dup2(null, 2);
    ::close(pipeFds[0]);
    ::execl(kTestparm, kTestparm, "-s", "-v", path.c_str(), static_cast<char*>(nullptr));
    ::_exit(127);
  }
  ::close(pipeFds[1]);
  std::string output;
  char buffer[65536];
  for (ssize_t n; (n = ::read(pipeFds[0], buffer, sizeof buffer)) > 0;) output.append(buffer, n);
  ::close(pipeFds[0]);
  int status = 0;
  ::waitpid(child, &status, 0);
  result.loaded = WIFEXITED(status) && WEXITSTATUS(status) == 0;

  std::istringstream lines(output);
  std::string line;
  std::string section;
  while (std::getline(lines, line)) {
    if (!line.empty() && line[0] == '[' && line.back() == ']') {
      section = line.substr(1, line.size() - 2);
      result.sections[section];
      if (section != "global") result.shareOrder.push_back(section);
    } else if (!section.empty() && !line.empty() && line[0] == '\t') {
      const size_t equals = line.find(" = ");
      if (equals != std::string::npos) {
        result.sections[section][line.substr(1, equals - 1)] = line.substr(equals + 3);
      } else if (line.size() > 2 && line.substr(line.size() - 2) == " =") {
        result.sections[section][line.substr(1, line.size() - 3)] = "";
      }
    }
  }
  return result;
}

std::optional<std::string> SambaValue(const TestparmResult& result, const std::string& share,
                                      const std::string& parameter) {
  const auto section = result.sections.find(share);
  if (section == result.sections.end()) return std::nullopt;
  const auto own = section->second.find(parameter);
  if (own != section->second.end()) return own->second;
  const auto global = result.sections.at("global").find(parameter);
  if (global == result.sections.at("global").end()) return std::nullopt;
  return global->second;
}

}  // namespace samba_reading
