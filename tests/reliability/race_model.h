// The race torture's writers and what they promise: each thread changes only
// shares of its own, keeps a model of what its successful changes leave, and
// hands the model to the checker through a file.
#pragma once

#include <map>
#include <string>
#include <vector>

namespace race_model {

// Existing directories the new shares point at: kPathPrefix + "0" .. "3".
inline constexpr const char* kPathPrefix = "/run/race-paths/dir";
inline constexpr int kPaths = 4;
// Shares per thread: prefix + "0" .. "3".
inline constexpr int kSlots = 4;

struct ShareState {
  bool present = false;
  std::map<std::string, std::string> properties;  // key -> value as written

  bool operator==(const ShareState& other) const {
    return present == other.present && properties == other.properties;
  }
};

// One thread's changes: the state of its shares after every change that
// reported success, and how many changes succeeded and failed.
struct ThreadLog {
  std::map<std::string, ShareState> shares;
  long succeeded = 0;
  long failed = 0;
};

// Makes `changes` random creations, parameter changes and deletions of the
// shares prefix + slot through the share access layer.
ThreadLog RunChanges(const std::string& prefix, int changes, unsigned seed);

// One file per writer process; false when it cannot be written or read.
bool WriteLogs(const std::string& path, const std::vector<ThreadLog>& logs);
bool ReadLogs(const std::string& path, std::vector<ThreadLog>& logs);  // appends

}  // namespace race_model
