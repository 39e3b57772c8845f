// CLIGetSambaShareInfo hands over a share's or the global section's
// parameters as Samba takes them from the whole file: a global parameter may
// stand after every share, so the file is always read to its end. Files that
// cannot be read, or are too large for the model, hold nothing.
#include <gtest/gtest.h>
#include <fcntl.h>
#include <sys/stat.h>
#include <unistd.h>

#include <string>
#include <utility>
#include <vector>

#include "conf/samba_conf_file.h"
#include "access_lines.h"
#include "shares/share_access.h"
#include "simulated_host.h"

namespace {

using simhost::SimulatedHost;

constexpr const char* kSmbConf = "/etc/samba/smb.conf";

using ShareLines = std::pair<std::string, std::vector<std::string>>;

int CollectInfo(const char* name, std::vector<std::string> properties, void* userData) {
  static_cast<std::vector<ShareLines>*>(userData)->emplace_back(name, std::move(properties));
  return 0;
}

std::vector<ShareLines> InfoOf(const std::string& name) {
  std::vector<ShareLines> calls;
  EXPECT_EQ(CLIGetSambaShareInfo(CollectInfo, name.c_str(), &calls), 0);
  return calls;
}

std::vector<std::string> GlobalLines(const std::string& workgroup) {
  return {"workgroup = " + workgroup, "netbios name = SIMHOST"};
}

std::vector<std::string> ShareLinesOf(const std::string& path, const std::string& comment = "") {
  return WithAccessDefaults({"path = " + path, "comment = " + comment, "read only = Yes", "inherit acls = No"});
}

// Many lines, and one longer than any block a reader might use.
std::string LongGlobalSection() {
  std::string text = "[global]\n";
  for (int i = 0; i < 5000; ++i) text += "\tparameter" + std::to_string(i) + " = value\n";
  text += "\tlong = " + std::string(200000, 'x') + "\n";
  return text + "\tworkgroup = last\n[share]\n\tpath = /srv/share";
}

TEST(ShareInfoReadingTest, ParametersComeFromTheWholeFile) {
  struct Case {
    const char* what;
    std::string content;
    std::string name;
    std::vector<std::string> lines;
  };
  const std::vector<Case> cases = {
      {"empty file: Samba's defaults", "", "global", GlobalLines("WORKGROUP")},
      {"a share of an empty file", "", "a", {}},
      {"a global section after the shares", "[global]\n\tworkgroup = W\n[share]\n[Globals]\n\tworkgroup = late\n",
       "GLOBAL", GlobalLines("LATE")},
      {"the last of many lines, after a very long one", LongGlobalSection(), "global", GlobalLines("LAST")},
      {"a last line without line feed", LongGlobalSection(), "SHARE", ShareLinesOf("/srv/share")},
      {"carriage returns are blanks", "[a]\r\n\tpath = /k\r\n\tcomment = c \r\n", "a", ShareLinesOf("/k", "c")},
      {"a nameless section is no share", "[]\n\tpath = /srv\n", "", {}},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.what);
    SimulatedHost host;
    SimulatedHost::WriteFile(kSmbConf, c.content);
    EXPECT_EQ(InfoOf(c.name), (std::vector<ShareLines>{{c.name, c.lines}}));
  }
}

TEST(ShareInfoReadingTest, AFileThatCannotBeReadGivesOneCallWithoutLines) {
  SimulatedHost host;
  ASSERT_EQ(::mkdir(kSmbConf, 0755), 0);  // opens, but every read fails
  EXPECT_EQ(InfoOf("global"), (std::vector<ShareLines>{{"global", {}}}));
  EXPECT_EQ(InfoOf(""), (std::vector<ShareLines>{{"", {}}}));
  char* path = nullptr;
  EXPECT_EQ(CLISambaSharePathName("global", &path), -1);
  EXPECT_EQ(path, nullptr);
}

// The model refuses a file of 2 GB or more whole, and so does the share
// layer, although the section it asks for is at the start.
TEST(ShareInfoReadingTest, AFileTooLargeForTheModelHoldsNoSection) {
  SimulatedHost host;
  SimulatedHost::WriteFile(kSmbConf, "[global]\n\tworkgroup = W\n[share]\n");
  ASSERT_EQ(::truncate(kSmbConf, static_cast<off_t>(SambaConfFile::kMaxFileSize)), 0);  // sparse: NUL bytes
  EXPECT_EQ(InfoOf("global"), (std::vector<ShareLines>{{"global", {}}}));
  EXPECT_EQ(InfoOf("share"), (std::vector<ShareLines>{{"share", {}}}));
}

}  // namespace
