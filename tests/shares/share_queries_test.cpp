// The read operations of the share access layer: which sections are shares,
// which lines a share hands over, existence and the path quirk.
#include <gtest/gtest.h>

#include <chrono>
#include <cstdlib>
#include <stdexcept>
#include <string>
#include <utility>
#include <vector>

#include "access_lines.h"
#include "conf/samba_parameters.h"
#include "shares/share_access.h"
#include "simulated_host.h"

namespace {

using simhost::SimulatedHost;

using ShareLines = std::pair<std::string, std::vector<std::string>>;

int CollectName(const char* name, void* userData) {
  static_cast<std::vector<std::string>*>(userData)->push_back(name);
  return 0;
}

int CollectInfo(const char* name, std::vector<std::string> properties, void* userData) {
  static_cast<std::vector<ShareLines>*>(userData)->emplace_back(name, std::move(properties));
  return 0;
}

std::vector<std::string> Shares() {
  std::vector<std::string> names;
  EXPECT_EQ(CLIGetSambaShares(CollectName, &names), 0);
  return names;
}

std::vector<ShareLines> InfoOf(const char* name) {
  std::vector<ShareLines> calls;
  EXPECT_EQ(CLIGetSambaShareInfo(CollectInfo, name, &calls), 0);
  return calls;
}

std::vector<ShareLines> SharesWithInfo() {
  std::vector<ShareLines> calls;
  EXPECT_EQ(CLIGetSambaSharesWithInfo(CollectInfo, &calls), 0);
  return calls;
}

// Global in several spellings, duplicates and case variants of one share.
const char* const kShares =
    "[global]\n\tworkgroup = W\n\n"
    "[homes]\n\tread only = no\n\n"
    "[Data]\n\tpath = /srv/Data\n\n"
    "[data]\n\tpath = /srv/data\n\n"
    "[Global]\n\tcomment = not the global section\n\n"
    "[Data]\n\tpath = /srv/Data2\n";

TEST(ShareQueriesTest, EveryMatchingRuleOnOneFile) {
  SimulatedHost host;
  SimulatedHost::WriteFile("/etc/samba/smb.conf", kShares);

  // [Global] is Samba's global section as much as [global]; the sections of
  // one name in any letter case are one share, named by the first header.
  EXPECT_EQ(Shares(), (std::vector<std::string>{"homes", "Data"}));

  // The name goes back as the caller wrote it; the lines are the share's
  // parameters as Samba takes them, the last line winning.
  EXPECT_EQ(InfoOf("DATA"), (std::vector<ShareLines>{
                                {"DATA", WithAccessDefaults({"path = /srv/Data2", "comment = ", "read only = Yes",
                                                             "inherit acls = No"})}}));
  EXPECT_EQ(InfoOf("global"), (std::vector<ShareLines>{{"global", {"workgroup = W", "netbios name = SIMHOST"}}}));
  EXPECT_EQ(InfoOf("nothing"), (std::vector<ShareLines>{{"nothing", {}}}));

  EXPECT_EQ(CLIIsValidSambaShare("Data"), 0);
  EXPECT_EQ(CLIIsValidSambaShare("DATA"), 1);
  EXPECT_EQ(CLIIsValidSambaShare("global"), 1);
  EXPECT_EQ(CLIIsValidSambaShare("Global"), 1);
  EXPECT_EQ(CLIIsValidSambaShare("nothing"), 1);
}

TEST(ShareQueriesTest, SharesWithInfoMatchesOneInfoCallPerShare) {
  const std::vector<std::string> files = {kShares, "", "path = /srv\nx\n", "[global]\n[GLOBAL]\n[a]\n[A]\nk = 1\n"};
  for (const std::string& content : files) {
    SCOPED_TRACE(content);
    SimulatedHost host;
    SimulatedHost::WriteFile("/etc/samba/smb.conf", content);
    std::vector<ShareLines> oneByOne;
    for (const std::string& name : Shares()) oneByOne.push_back(InfoOf(name.c_str()).at(0));
    EXPECT_EQ(SharesWithInfo(), oneByOne);
  }
}

TEST(ShareQueriesTest, NoFileOrNoHeader) {
  SimulatedHost host;
  EXPECT_EQ(Shares(), std::vector<std::string>{});
  EXPECT_EQ(SharesWithInfo(), std::vector<ShareLines>{});
  EXPECT_EQ(InfoOf("data"), (std::vector<ShareLines>{{"data", {}}}));
  EXPECT_EQ(CLIIsValidSambaShare("data"), 1);

  // Lines without a header, and headers that name nothing, make no share.
  const std::vector<std::pair<const char*, std::vector<std::string>>> files = {
      {"path = /srv\n", {}},
      {"[]\npath = /srv\n", {}},
      {"[x\npath = /srv\n[a]\n", {"a"}},
  };
  for (const auto& [content, shares] : files) {
    SCOPED_TRACE(content);
    SimulatedHost::WriteFile("/etc/samba/smb.conf", content);
    EXPECT_EQ(Shares(), shares);
    EXPECT_EQ(SharesWithInfo().size(), shares.size());
    EXPECT_EQ(CLIIsValidSambaShare(""), 1);
  }
}

int ThrowOnSecond(const char* name, void* userData) {
  auto* seen = static_cast<std::vector<std::string>*>(userData);
  seen->push_back(name);
  if (seen->size() == 2) throw std::runtime_error("second");
  return 0;
}

int ThrowOnSecondInfo(const char* name, std::vector<std::string>, void* userData) {
  return ThrowOnSecond(name, userData);
}

TEST(ShareQueriesTest, AnExceptionFromTheCallbackEndsTheEnumeration) {
  SimulatedHost host;
  SimulatedHost::WriteFile("/etc/samba/smb.conf", "[a]\n[b]\n[c]\n");
  std::vector<std::string> seen;
  EXPECT_THROW(CLIGetSambaShares(ThrowOnSecond, &seen), std::runtime_error);
  EXPECT_EQ(seen, (std::vector<std::string>{"a", "b"}));
  seen.clear();
  EXPECT_THROW(CLIGetSambaSharesWithInfo(ThrowOnSecondInfo, &seen), std::runtime_error);
  EXPECT_EQ(seen, (std::vector<std::string>{"a", "b"}));
}

struct PathCase {
  const char* lines;  // the property lines of share "s"
  int result;
  const char* path;  // when result is 0
};

TEST(ShareQueriesTest, PathIsThePathSambaTakes) {
  const std::vector<PathCase> cases = {
      {"path=/srv/x\n", 0, "/srv/x"},
      {"  path   =   /srv/x  \r\n", 0, "/srv/x"},
      {"\tpath = /srv/a=b\n", 0, "/srv/a=b"},
      {"\tcomment = old path\n\tpath = /srv\n", 0, "/srv"},
      {"; path = /commented\n\tpath = /srv\n", 0, "/srv"},
      {"\tPATH = /srv\n", 0, "/srv"},  // names ignore letter case
      {"\tdirectory = /d\n", 0, "/d"},  // a synonym
      {"\tpath = /a\n[S]\n\tpath = /b\n", 0, "/b"},  // one share, the last line wins
      {"\tpathological\n", -1, nullptr},
      {"\tcomment = x\n", -1, nullptr},
  };
  for (const PathCase& c : cases) {
    SCOPED_TRACE(c.lines);
    SimulatedHost host;
    SimulatedHost::WriteFile("/etc/samba/smb.conf", std::string("[s]\n") + c.lines);
    char sentinel = 0;
    char* path = &sentinel;
    ASSERT_EQ(CLISambaSharePathName("s", &path), c.result);
    if (c.result == 0) {
      EXPECT_STREQ(path, c.path);
      std::free(path);
    } else {
      EXPECT_EQ(path, &sentinel) << "the out-parameter is left alone";
    }
  }
}

TEST(ShareQueriesTest, PathOfAMissingShareOrIntoNoWhere) {
  SimulatedHost host;
  SimulatedHost::WriteFile("/etc/samba/smb.conf", "[s]\n\tpath = /srv\n");
  char* path = nullptr;
  EXPECT_EQ(CLISambaSharePathName("t", &path), -1);
  EXPECT_EQ(path, nullptr);
  EXPECT_EQ(CLISambaSharePathName("s", nullptr), -1);
}

// 100,000 shares (a 5 MB file) are listed with their lines in one reading;
// a lookup per share would take minutes.
TEST(ShareQueriesTest, SharesWithInfoScalesToALargeServer) {
  SimulatedHost host;
  std::string content = "[global]\n\tworkgroup = W\n";
  for (int i = 0; i < 100000; ++i) {
    content += "\n[share" + std::to_string(i) + "]\n\tpath = /srv/share" + std::to_string(i) + "\n";
  }
  SimulatedHost::WriteFile("/etc/samba/smb.conf", content);

  struct Count {
    size_t shares = 0;
    size_t lines = 0;
  } count;
  const auto start = std::chrono::steady_clock::now();
  CLIGetSambaSharesWithInfo(
      [](const char*, std::vector<std::string> lines, void* userData) {
        auto* c = static_cast<Count*>(userData);
        ++c->shares;
        c->lines += lines.size();
        return 0;
      },
      &count);
  const auto elapsed = std::chrono::steady_clock::now() - start;
  EXPECT_EQ(count.shares, 100000u);
  EXPECT_EQ(count.lines, kShareParameterCount * 100000u);  // every share parameter of each
  EXPECT_LT(elapsed, std::chrono::seconds(10));
}

}  // namespace
