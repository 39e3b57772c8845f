// Running the host's tools.
//
// Two ways, on purpose: a fixed command line (no client text in it) goes
// through the shell with popen, as some of the host's tools expect to be run;
// a command that carries text read from elsewhere runs its program directly
// with an argument vector, so no shell ever sees that text. Every program
// that the providers start by path goes through RunProgram, with a time limit.
#pragma once

#include <string>
#include <vector>

namespace host_tools {

// What a finished command left behind.
struct CommandOutcome {
  int status = -1;         // wait status as pclose/waitpid report it; -1 when it could not run
  bool timedOut = false;   // killed at its time limit (status then holds the kill)
  std::string output;      // everything it wrote to its standard output
  // True when the program ran to its end and exited with status 0.
  bool Succeeded() const;
};

// Runs a fixed command line through the shell (popen, mode "r") and reads
// its output to the end.
CommandOutcome RunShellCommand(const char* commandLine);

// Where a program started directly writes its standard error.
enum class StandardError {
  kInherit,  // this process's own (the object manager's log)
  kDiscard,  // /dev/null: for a query whose "not found" is an everyday answer
};

// How long a program may take before it is killed. Samba's tools answer in
// well under a second; a hung one must not hold the object manager's thread.
inline constexpr int kDefaultTimeLimitMs = 30000;

// Runs program with argv (argv[0] is its absolute path) without a shell, its
// standard input /dev/null, no other descriptor of this process open in it
// but standard error, and reads its standard output to the end. A
// program still running after timeLimitMs is killed (SIGKILL) and reaped.
CommandOutcome RunProgram(const std::vector<std::string>& argv,
                          StandardError standardError = StandardError::kInherit,
                          int timeLimitMs = kDefaultTimeLimitMs);

}  // namespace host_tools
