// CLICheckSharePath: which paths a share may export. The object the path
// opens must exist and must not itself be a symbolic link, however the path
// spells it.
#include <gtest/gtest.h>
#include <sys/stat.h>
#include <unistd.h>

#include <string>
#include <vector>

#include "shares/share_access.h"
#include "simulated_host.h"

namespace {

using simhost::SimulatedHost;

struct PathCase {
  const char* path;
  int expected;
};

TEST(SharePathTest, TheObjectThePathOpensIsExamined) {
  SimulatedHost host;
  ASSERT_EQ(::mkdir("/etc/shared-dir", 0755), 0);
  ASSERT_EQ(::mkdir("/etc/shared-dir/sub", 0755), 0);
  ASSERT_EQ(::symlink("/etc/shared-dir", "/etc/shared-link"), 0);
  ASSERT_EQ(::symlink("/etc/no-such-dir", "/etc/dangling-link"), 0);
  SimulatedHost::WriteFile("/etc/plain-file", "x\n");

  const std::vector<PathCase> cases = {
      {"/etc/shared-dir", 0},
      {"/etc/shared-dir//", 0},
      {"/etc/shared-dir/.", 0},
      {"/etc/plain-file", 0},  // any kind of object but a link
      {"/", 0},
      {"/etc/shared-link/sub", 0},  // links on the way are the kernel's business
      {"/etc/shared-link/..", 0},   // the parent of the link's target: /etc
      {"/etc/shared-link", -3},
      {"/etc/shared-link/", -3},
      {"/etc/shared-link/.", -3},
      {"/etc/shared-link/././/", -3},
      {"/etc/./shared-link", -3},
      {"/etc/shared-dir/../shared-link", -3},
      {"/etc/shared-link/sub/../../shared-link", -3},  // ".." after a link goes to its target's parent
      {"/etc/dangling-link", -3},
      {"/etc/no-such-dir", -2},
      {"/etc/no-such-dir/..", -2},
      {"/etc/no-such-dir/x", -2},
      {"/etc/plain-file/.", -2},  // not a directory
      {"", -2},
      {"etc/shared-dir", -7},
      {"./shared-dir", -7},
      {"shared-link", -7},
  };
  for (const PathCase& c : cases) {
    EXPECT_EQ(CLICheckSharePath(c.path), c.expected) << c.path;
  }
}

}  // namespace
