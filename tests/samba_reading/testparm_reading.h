// Samba's own reading of smb.conf, through testparm.
#pragma once

#include <map>
#include <optional>
#include <string>
#include <vector>

namespace samba_reading {

// Every section testparm -s -v prints, with every parameter it prints for it
// ("global" holds all parameters, a share those that differ from it).
using TestparmSections = std::map<std::string, std::map<std::string, std::string>>;

struct TestparmResult {
  bool loaded = false;  // false: "Error loading services"
  TestparmSections sections;
  std::vector<std::string> shareOrder;
};

inline constexpr const char* kTestparm = "/usr/bin/testparm";

// Whether testparm can be run here.
bool HaveTestparm();
// The line a test prints when it skips for want of testparm.
inline constexpr const char* kNoTestparm =
    "testparm not installed (apt-get install samba-common-bin); Samba's own reading not compared";

// Runs testparm -s -v on `path` (no shell) and reads what it prints.
TestparmResult RunTestparm(const std::string& path);

// What a run of one of Samba's tools printed, and how it ended.
struct ToolRun {
  bool succeeded = false;  // exit status 0
  std::string output;      // its standard output
};

inline constexpr const char* kNet = "/usr/bin/net";
// Runs net conf ARGS (no shell): on the simulated host, the machine's own
// net against the host's own registry.
ToolRun RunNetConf(const std::vector<std::string>& args);

// The value Samba takes for `parameter` of share `share`: the share's own, or
// the global section's.
std::optional<std::string> SambaValue(const TestparmResult& result, const std::string& share,
                                      const std::string& parameter);

}  // namespace samba_reading
