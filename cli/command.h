// Running one cmpicli command: load the provider, make the call, print.
#pragma once

#include <iosfwd>

#include "options.h"

namespace cmpicli {

// Exit statuses.
constexpr int kSuccess = 0;
constexpr int kOperationFailed = 1;
constexpr int kUsageOrLoadError = 2;

// Runs the command; results go to `out`, failures to `err`. Returns the exit
// status.
int RunCommand(const Options& options, std::ostream& out, std::ostream& err);

}  // namespace cmpicli
