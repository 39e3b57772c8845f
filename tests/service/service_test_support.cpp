#include "service_test_support.h"

#include <sys/wait.h>
#include <syslog.h>
#include <unistd.h>

#include <sstream>

namespace service_test {

cmpihost::ObjectPath ServicePath() {
  return cmpihost::ObjectPath(kNameSpace, kServiceClass)
      .key("SystemCreationClassName", "VLX_UnitaryComputerSystem")
      .key("SystemName", "VLX_UnitaryComputerSystem")
      .key("CreationClassName", kServiceClass)
      .key("Name", "sambaservice");
}

std::optional<std::vector<std::string>> SectionLines(const std::string& text,
                                                     const std::string& name) {
  std::istringstream lines(text);
  std::string line;
  bool inSection = false;
  std::optional<std::vector<std::string>> found;
  while (std::getline(lines, line)) {
    if (!line.empty() && line[0] == '[') {
      if (inSection) break;
      inSection = line == "[" + name + "]";
      if (inSection) found.emplace();
    } else if (inSection && !line.empty()) {
      found->push_back(line);
    }
  }
  return found;
}

pid_t DeadPid() {
  pid_t child = fork();
  if (child == 0) _exit(0);
  waitpid(child, nullptr, 0);
  return child;
}

ServiceTest::ServiceTest()
    : library_(host_, QUENDOR_LIBRARY),
      instances_(library_.instanceMI("quendor")),
      methods_(library_.methodMI("quendor")) {
  sim_.InstallSamba();
  sim_.SetPrivilege(kAdmin, kSambaPrivilege);
  sim_.ClearLog();
}

cmpihost::Outcome ServiceTest::Call(const std::string& method, const cmpihost::ValueList& in) {
  return methods_.invokeMethod(Admin(), ServicePath(), method, in);
}

cmpihost::Instance ServiceTest::ServiceInstance() {
  cmpihost::Outcome outcome = instances_.enumInstances(Admin(), {kNameSpace, kServiceClass});
  EXPECT_EQ(outcome.status, cmpihost::Status{}) << outcome.status.text();
  std::vector<cmpihost::Instance> found = outcome.instances();
  EXPECT_EQ(found.size(), 1u);
  return found.empty() ? cmpihost::Instance() : found.front();
}

std::vector<std::string> ServiceTest::ErrorLog() const {
  std::vector<std::string> lines;
  for (const simhost::LogRecord& record : sim_.Log()) {
    if (record.identity == "TREVIX" && record.priority == LOG_ERR) lines.push_back(record.message);
  }
  return lines;
}

}  // namespace service_test
