// Every change of SambaConfFile: the bytes it leaves, that it replaces the
// file by a new one (or leaves it alone), and the backup copy.
#include <dirent.h>
#include <gtest/gtest.h>
#include <sys/stat.h>
#include <unistd.h>

#include <algorithm>
#include <functional>
#include <optional>
#include <string>
#include <vector>

#include "conf/samba_conf_file.h"
#include "simulated_host.h"

namespace {

using simhost::SimulatedHost;

constexpr const char* kSmbConf = "/etc/samba/smb.conf";

// Every kind of line, a CRLF line, spacing of hand-written files, comments
// between sections and a last line without a line feed.
const std::string kBase =
    "# Samba configuration\n"
    "[global]\n"
    "\tworkgroup = SALES\r\n"
    "\tcomment = Main server\n"
    "\n"
    "# Team documents\n"
    "[docs]\n"
    "\tpath = /srv/docs\n"
    "path=/srv/other\n"
    "\tcomment = Team files\n"
    "\n"
    "# Scratch space\n"
    "[Scratch]\n"
    "  path = /old  \n"
    "\tread only = yes";

struct ChangeCase {
  const char* what;
  std::optional<std::string> before;  // nullopt: no smb.conf
  std::function<int(SambaConfFile&)> change;
  int result;
  std::optional<std::string> after;  // nullopt: still no smb.conf
  bool replaced;                     // a new file took the old one's place
};

std::string S(const char* text) { return text; }

int Modify(SambaConfFile& file, const char* section, const char* key, const char* value, PropertyExistence e) {
  std::string k = key;
  std::string v = value;
  return file.ModifySection(section, k, v, e);
}

const std::vector<ChangeCase>& ChangeCases() {
  static const std::vector<ChangeCase> cases = {
      {"append after a last line without line feed", kBase,
       [](SambaConfFile& f) { return f.WriteNewSection("new", "/srv/new", "New share"); }, 0,
       kBase + "\n[new]\n\tpath = /srv/new\n\tcomment = New share\n", true},
      {"append after a line feed, empty comment", S("[a]\n"),
       [](SambaConfFile& f) { return f.WriteNewSection("docs", "/srv/docs", ""); }, 0,
       S("[a]\n\n[docs]\n\tpath = /srv/docs\n\tcomment = \n"), true},
      {"append to an empty file", S(""),
       [](SambaConfFile& f) { return f.WriteNewSection("x", "/x", "c"); }, 0,
       S("\n[x]\n\tpath = /x\n\tcomment = c\n"), true},
      {"append to no file", std::nullopt,
       [](SambaConfFile& f) { return f.WriteNewSection("x", "/x", "c"); }, -1, std::nullopt, false},
      {"remove a middle section, found ignoring case; its comments stay", kBase,
       [](SambaConfFile& f) { return f.RemoveSection("DOCS"); }, 0,
       S("# Samba configuration\n[global]\n\tworkgroup = SALES\r\n\tcomment = Main server\n\n"
         "# Team documents\n# Scratch space\n[Scratch]\n  path = /old  \n\tread only = yes\n"),
       true},
      {"remove the last section", kBase, [](SambaConfFile& f) { return f.RemoveSection("Scratch"); }, 0,
       S("# Samba configuration\n[global]\n\tworkgroup = SALES\r\n\tcomment = Main server\n\n"
         "# Team documents\n[docs]\n\tpath = /srv/docs\npath=/srv/other\n\tcomment = Team files\n\n"
         "# Scratch space\n"),
       true},
      {"remove only the first of two sections of one name", S("[a]\nx = 1\n[A]\nx = 2\n"),
       [](SambaConfFile& f) { return f.RemoveSection("a"); }, 0, S("[A]\nx = 2\n"), true},
      {"remove a section that is not there", kBase,
       [](SambaConfFile& f) { return f.RemoveSection("nothing"); }, -1, kBase, false},
      {"replace every line of the section that carries the key, nowhere else", kBase,
       [](SambaConfFile& f) { return Modify(f, "DOCS", "path", "/srv/new", PropertyKeyMatched); }, 0,
       S("# Samba configuration\n[global]\n\tworkgroup = SALES\r\n\tcomment = Main server\n\n"
         "# Team documents\n[docs]\n\tpath = /srv/new\n\tpath = /srv/new\n\tcomment = Team files\n\n"
         "# Scratch space\n[Scratch]\n  path = /old  \n\tread only = yes\n"),
       true},
      {"a replaced line takes the system's layout", kBase,
       [](SambaConfFile& f) { return Modify(f, "Scratch", "path", "/new", PropertyKeyMatched); }, 0,
       S("# Samba configuration\n[global]\n\tworkgroup = SALES\r\n\tcomment = Main server\n\n"
         "# Team documents\n[docs]\n\tpath = /srv/docs\npath=/srv/other\n\tcomment = Team files\n\n"
         "# Scratch space\n[Scratch]\n\tpath = /new\n\tread only = yes\n"),
       true},
      {"add before the last line of the range", S("[a]\n\tpath = /a\n\n[b]\n"),
       [](SambaConfFile& f) { return Modify(f, "a", "comment", "x", PropertyAbsent); }, 0,
       S("[a]\n\tpath = /a\n\tcomment = x\n\n[b]\n"), true},
      {"add to a last section that ends with a property line", kBase,
       [](SambaConfFile& f) { return Modify(f, "scratch", "comment", "x", PropertyAbsent); }, 0,
       S("# Samba configuration\n[global]\n\tworkgroup = SALES\r\n\tcomment = Main server\n\n"
         "# Team documents\n[docs]\n\tpath = /srv/docs\npath=/srv/other\n\tcomment = Team files\n\n"
         "# Scratch space\n[Scratch]\n  path = /old  \n\tcomment = x\n\tread only = yes\n"),
       true},
      {"add to a section that is its header alone", S("[a]\n[b]\n\tpath = /b\n"),
       [](SambaConfFile& f) { return Modify(f, "a", "path", "/a", PropertyAbsent); }, 0,
       S("[a]\n\tpath = /a\n[b]\n\tpath = /b\n"), true},
      {"add to a header alone at the end of the file", S("[a]\n\tpath = /a\n\n[b]"),
       [](SambaConfFile& f) { return Modify(f, "b", "path", "/b", PropertyAbsent); }, 0,
       S("[a]\n\tpath = /a\n\n[b]\n\tpath = /b\n"), true},
      {"nothing to change still writes the lines back", kBase,
       [](SambaConfFile& f) { return Modify(f, "docs", "path", "/srv/docs", PropertyKeyValueMatched); }, 0,
       kBase + "\n", true},
      {"modify a section that is not there", kBase,
       [](SambaConfFile& f) { return Modify(f, "nothing", "path", "/x", PropertyAbsent); }, -1, kBase, false},
      // The lines outside the changed sections are copied as they are; these
      // put the edges of a change at the start and the end of the file.
      {"add to a file without any header", S("path = /a\ncomment = c"),
       [](SambaConfFile& f) { return Modify(f, "", "browseable", "no", PropertyAbsent); }, 0,
       S("path = /a\n\tbrowseable = no\ncomment = c\n"), true},
      {"add to an empty file", S(""),
       [](SambaConfFile& f) { return Modify(f, "", "path", "/a", PropertyAbsent); }, 0, S("\tpath = /a\n"), true},
      {"add to a one-line file without any header", S("\n"),
       [](SambaConfFile& f) { return Modify(f, "", "path", "/a", PropertyAbsent); }, 0, S("\tpath = /a\n\n"),
       true},
      {"replace in sections given out of order and twice, keeping the lines between", S("x = 0\n[a]\nx = 1\n[b]\nx = 2\n[A]\n# c\nx = 3"),
       [](SambaConfFile& f) { return f.ModifySections({2, 0, 2}, "x", "9", PropertyKeyMatched); }, 0,
       S("x = 0\n[a]\n\tx = 9\n[b]\nx = 2\n[A]\n# c\n\tx = 9\n"), true},
      {"add to the first section given", S("[a]\nx = 1\n\n[A]\nx = 3\n"),
       [](SambaConfFile& f) { return f.ModifySections({1, 0}, "y", "2", PropertyAbsent); }, 0,
       S("[a]\nx = 1\n\n[A]\n\ty = 2\nx = 3\n"), true},
      {"remove sections given out of order, a last comment without line feed stays", S("# top\n[a]\nx = 1\n[b]\nx = 2\n[A]\nx = 3\n# end"),
       [](SambaConfFile& f) { return f.RemoveSections({2, 0}); }, 0, S("# top\n[b]\nx = 2\n# end\n"), true},
      {"remove a first section that starts the file", S("[a]\nx = 1\n[b]\nx = 2"),
       [](SambaConfFile& f) { return f.RemoveSections({0}); }, 0, S("[b]\nx = 2\n"), true},
  };
  return cases;
}

ino_t InodeOf(const char* path) {
  struct stat status {};
  return ::stat(path, &status) == 0 ? status.st_ino : 0;
}

// Names in /etc/samba besides the lock file that a change may leave: no
// temporary file.
std::vector<std::string> SambaDirectory() {
  std::vector<std::string> names;
  DIR* dir = ::opendir("/etc/samba");
  if (dir == nullptr) return names;
  while (const dirent* entry = ::readdir(dir)) {
    const std::string name = entry->d_name;
    if (name != "." && name != ".." && name != ".smb.conf.lock") names.push_back(name);
  }
  ::closedir(dir);
  std::sort(names.begin(), names.end());
  return names;
}

TEST(SmbConfWritingTest, EachChangeLeavesExactlyTheExpectedBytes) {
  for (const ChangeCase& c : ChangeCases()) {
    SCOPED_TRACE(c.what);
    SimulatedHost host;
    if (c.before) SimulatedHost::WriteFile(kSmbConf, *c.before);
    const ino_t inodeBefore = InodeOf(kSmbConf);
    SambaConfFile file;
    file.Init();

    EXPECT_EQ(c.change(file), c.result);

    ASSERT_EQ(SimulatedHost::Exists(kSmbConf), c.after.has_value());
    if (c.after) {
      EXPECT_EQ(SimulatedHost::ReadFile(kSmbConf), *c.after);
    }
    EXPECT_EQ(InodeOf(kSmbConf) != inodeBefore, c.replaced);
    EXPECT_EQ(SambaDirectory(), c.after ? std::vector<std::string>{"smb.conf"} : std::vector<std::string>{});
  }
}

TEST(SmbConfWritingTest, TheNewFileKeepsOwnerAndModeOrIsRootAnd0644) {
  SimulatedHost host;
  SimulatedHost::WriteFile(kSmbConf, kBase, 0640);
  ASSERT_EQ(::chown(kSmbConf, 123, 456), 0);
  {
    SambaConfFile file;
    file.Init();
    ASSERT_EQ(file.RemoveSection("docs"), 0);
  }
  struct stat status {};
  ASSERT_EQ(::stat(kSmbConf, &status), 0);
  EXPECT_EQ(status.st_mode & 07777, 0640u);
  EXPECT_EQ(status.st_uid, 123u);
  EXPECT_EQ(status.st_gid, 456u);

  // A rewrite after the file vanished creates it afresh.
  SambaConfFile file;
  file.Init();
  ASSERT_EQ(::unlink(kSmbConf), 0);
  ASSERT_EQ(Modify(file, "global", "comment", "x", PropertyKeyMatched), 0);
  ASSERT_EQ(::stat(kSmbConf, &status), 0);
  EXPECT_EQ(status.st_mode & 07777, 0644u);
  EXPECT_EQ(status.st_uid, 0u);
  EXPECT_EQ(status.st_gid, 0u);
}

// A create appends to the bytes Init read, the same bytes the backup copy
// holds, not to whatever stands on disk by the time it writes.
TEST(SmbConfWritingTest, ANewSectionFollowsTheBytesInitReadAndTheBackupHolds) {
  SimulatedHost host;
  SimulatedHost::WriteFile(kSmbConf, "[a]\n\tpath = /a");
  SambaConfFile file;
  ASSERT_EQ(file.Init(), 0);
  SimulatedHost::WriteFile(kSmbConf, "[other]\n");

  ASSERT_EQ(file.MakeBackupCopy(), 0);
  ASSERT_EQ(file.WriteNewSection("b", "/b", "c"), 0);
  EXPECT_EQ(SimulatedHost::ReadFile("/etc/samba/smb.conf.temp"), "[a]\n\tpath = /a");
  EXPECT_EQ(SimulatedHost::ReadFile(kSmbConf), "[a]\n\tpath = /a\n[b]\n\tpath = /b\n\tcomment = c\n");
}

TEST(SmbConfWritingTest, PropertyLineLayout) {
  SambaConfFile file;
  std::string key = "read only";
  std::string value = "Yes";
  EXPECT_EQ(file.PasteTogetherNewValue(key, value), "\tread only = Yes");
  EXPECT_EQ(key, "read only");
  EXPECT_EQ(value, "Yes");
}

}  // namespace
