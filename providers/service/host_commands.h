// Running the host's tools for the export service provider.
//
// Two ways, on purpose: a fixed command line (no client text in it) goes
// through the shell with popen, as the host's tools expect to be run; a
// command that carries text read from elsewhere runs its program directly
// with an argument vector, so no shell ever sees that text.
#pragma once

#include <string>
#include <vector>

namespace quendor {

// What a finished command left behind.
struct CommandOutcome {
  int status = -1;     // wait status as pclose/waitpid report it; -1 when it could not run
  std::string output;  // everything it wrote to its standard output
};

// Runs a fixed command line through the shell (popen, mode "r") and reads
// its output to the end.
CommandOutcome RunShellCommand(const char* commandLine);

// Where a program started directly writes its standard error.
enum class StandardError {
  kInherit,  // this process's own (the object manager's log)
  kDiscard,  // /dev/null: for a query whose "not found" is an everyday answer
};

// Runs program with argv (argv[0] included) without a shell and reads its
// standard output to the end.
CommandOutcome RunProgram(const std::vector<std::string>& argv,
                          StandardError standardError = StandardError::kInherit);

}  // namespace quendor
