// Makes share changes through the share access layer, for tests that need a
// writer in another process (to kill it, or to run several at once). Runs in
// the mount namespace of the test that starts it.
//
//   share_change_tool toggle-comment SHARE VALUE_A VALUE_B   forever
//   share_change_tool create-delete SHARE PATH               forever, in turn
//   share_change_tool create-many PREFIX COUNT PATH
//   share_change_tool set-comments PREFIX COUNT        comment "v" of PREFIX0 ..
//
// Exits 1 at the first change whose result is not 0.
#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <string>

#include "shares/share_access.h"

namespace {

int Check(int result, const char* what) {
  if (result != 0) {
    std::fprintf(stderr, "share_change_tool: %s returned %d\n", what, result);
    std::exit(1);
  }
  return result;
}

}  // namespace

int main(int argc, char** argv) {
  const std::string mode = argc > 1 ? argv[1] : "";
  if (mode == "toggle-comment" && argc == 5) {
    for (long i = 0;; ++i) Check(CLIModifyKeyValuePair(argv[2], "comment", argv[3 + i % 2]), "modify");
  }
  if (mode == "create-delete" && argc == 4) {
    for (;;) {
      if (CLIIsValidSambaShare(argv[2]) == 0) {
        Check(CLIDeleteSambaShare(argv[2]), "delete");
      } else {
        Check(CLICreateSambaShare(argv[2], argv[3], "c"), "create");
      }
    }
  }
  if (mode == "create-many" && argc == 5) {
    for (int i = 0; i < std::atoi(argv[3]); ++i) {
      Check(CLICreateSambaShare((std::string(argv[2]) + std::to_string(i)).c_str(), argv[4], "c"), "create");
    }
    return 0;
  }
  if (mode == "set-comments" && argc == 4) {
    for (int i = 0; i < std::atoi(argv[3]); ++i) {
      const std::string share = std::string(argv[2]) + std::to_string(i);
      Check(CLIModifyKeyValuePair(share.c_str(), "comment", "v"), "modify");
    }
    return 0;
  }
  std::fprintf(stderr, "share_change_tool: unknown arguments\n");
  return 2;
}
