/*
 * Runs Samba's command-line tools as child processes without a shell and turns the dump testparm
 * prints into a map of sections and parameters. RunTool does the shared work for RunNetConf and
 * RunTestparm: it gathers the child's standard output through a pipe and counts the run as a
 * success only on exit status 0. RunTestparm then parses that output line by line. SambaValue
 * looks a parameter up in one share and falls back to the global section.
 */
#include "testparm_reading.h"

#include <fcntl.h>
#include <sys/wait.h>
#include <unistd.h>

#include <sstream>
#include <vector>

namespace samba_reading {

bool HaveTestparm() { return ::access(kTestparm, X_OK) == 0; }

namespace {

// Runs argv[0] with argv, its standard error to /dev/null.
ToolRun RunTool(const std::vector<std::string>& argv) {
  // The child's standard output goes to the pipe's write end, and the parent reads the read end
  // until end of file.
  int pipeFds[2];
  ToolRun run;
  if (::pipe(pipeFds) != 0) return run;
  const pid_t child = ::fork();
  if (child == 0) {
    ::dup2(pipeFds[1], 1);
    const int null = ::open("/dev/null", O_RDWR);
    ::dup2(null, 0);
    ::dup2(null, 2);
    ::close(pipeFds[0]);
    std::vector<char*> args;
    // execv takes non-const char pointers; the strings in argv outlive the call, and execv needs
    // the trailing null pointer.
    for (const std::string& arg : argv) args.push_back(const_cast<char*>(arg.c_str()));
    args.push_back(nullptr);
    ::execv(args[0], args.data());
    ::_exit(127);
  }
  ::close(pipeFds[1]);
  // The parent closed its own copy of the write end just above, so the read loop can reach end of
  // file once the child's copies close.
  char buffer[65536];
  for (ssize_t n; (n = ::read(pipeFds[0], buffer, sizeof buffer)) > 0;) run.output.append(buffer, n);
  ::close(pipeFds[0]);
  int status = 0;
  ::waitpid(child, &status, 0);
  // A child killed by a signal, or one ending non-zero (127 when execv fails), counts as failed.
  run.succeeded = WIFEXITED(status) && WEXITSTATUS(status) == 0;
  return run;
}

}  // namespace

ToolRun RunNetConf(const std::vector<std::string>& args) {
  std::vector<std::string> argv = {kNet, "conf"};
  argv.insert(argv.end(), args.begin(), args.end());
  return RunTool(argv);
}

TestparmResult RunTestparm(const std::string& path) {
  TestparmResult result;
  const ToolRun run = RunTool({kTestparm, "-s", "-v", path});
  result.loaded = run.succeeded;
  const std::string& output = run.output;

  std::istringstream lines(output);
  std::string line;
  std::string section;
  while (std::getline(lines, line)) {
    // A bracketed line starts a section; indexing sections creates an empty entry, so a share that
    // prints no parameters of its own still appears.
    if (!line.empty() && line[0] == '[' && line.back() == ']') {
      section = line.substr(1, line.size() - 2);
      result.sections[section];
      if (section != "global") result.shareOrder.push_back(section);
    } else if (!section.empty() && !line.empty() && line[0] == '\t') {
      // Parameters are tab-indented "name = value", so "\tpath = /srv" finds " = " at 5, giving
      // name "path" and value "/srv"; an empty value prints as "name =" and takes the second
      // branch.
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
  // Needs a global section in the result; at throws std::out_of_range when none was read.
  const auto global = result.sections.at("global").find(parameter);
  if (global == result.sections.at("global").end()) return std::nullopt;
  return global->second;
}

}  // namespace samba_reading
