// The three changes of the share access layer: result codes, the bytes they
// leave, the backup copy, and refusals that touch nothing.
#include <gtest/gtest.h>
#include <syslog.h>
#include <unistd.h>

#include <functional>
#include <optional>
#include <string>
#include <vector>

#include "conf/trevix_log.h"
#include "shares/share_access.h"
#include "simulated_host.h"

namespace {

using simhost::SimulatedHost;

constexpr const char* kSmbConf = "/etc/samba/smb.conf";
// When a case writes, this must hold the bytes smb.conf had before the change.
constexpr const char* kBackup = "/etc/samba/smb.conf.temp";

// Two sections, [Data] and [data], differ only in letter case, each under a comment line; the
// boolean cases use the read only and inherit acls lines of the first.
const std::string kBase =
    "[global]\n"
    "\tworkgroup = SALES\n"
    "\n"
    "# Documents of the team\n"
    "[Data]\n"
    "\tpath = /srv/data\n"
    "\tread only = No\n"
    "\tinherit acls = true\n"
    "\n"
    "# Scratch\n"
    "[data]\n"
    "\tpath = /srv/other\n";

// Gives a literal as std::string for the case fields.
std::string S(const char* text) { return text; }

struct ChangeCase {
  const char* what;
  std::optional<std::string> before;  // nullopt: no smb.conf
  std::function<int()> change;
  int result;
  std::optional<std::string> after;  // nullopt: still no smb.conf
  // Whether smb.conf.temp must exist afterwards; when before is set, it must hold those bytes.
  bool backupTaken;
};

std::vector<std::string> SambaDirectory() { return SimulatedHost::DirectoryNames("/etc/samba"); }

// Each case gets a fresh host with a directory /etc/shared-dir and a symbolic link
// /etc/shared-link to it, which the path cases refer to.
void RunChangeCases(const std::vector<ChangeCase>& cases) {
  for (const ChangeCase& c : cases) {
    SCOPED_TRACE(c.what);
    SimulatedHost host;
    if (c.before) SimulatedHost::WriteFile(kSmbConf, *c.before);
    ASSERT_EQ(::mkdir("/etc/shared-dir", 0755), 0);
    ASSERT_EQ(::symlink("/etc/shared-dir", "/etc/shared-link"), 0);
    // Taken before the change, so a refusal can be checked to leave the directory, lock file
    // included, as it was.
    const std::vector<std::string> directoryBefore = SambaDirectory();

    EXPECT_EQ(c.change(), c.result);

    // Whether smb.conf exists must match after, so a case without smb.conf must not create one.
    ASSERT_EQ(SimulatedHost::Exists(kSmbConf), c.after.has_value());
    if (c.after) {
      EXPECT_EQ(SimulatedHost::ReadFile(kSmbConf), *c.after);
    }
    // The backup is written in this process: no command runs.
    EXPECT_EQ(SimulatedHost::ShellLines(), std::vector<std::string>{});
    if (c.backupTaken) {
      // With no smb.conf before, the backup's content is not compared.
      if (c.before) {
        EXPECT_EQ(SimulatedHost::ReadFile(kBackup), *c.before);
      }
    } else {
      EXPECT_FALSE(SimulatedHost::Exists(kBackup));
      // Nothing touched: not even the lock file is new.
      if (c.result == -5) {
        EXPECT_EQ(SambaDirectory(), directoryBefore);
      }
    }
    // Whatever the case, only smb.conf, its backup and the lock file may remain in /etc/samba.
    for (const std::string& name : SambaDirectory()) {
      EXPECT_TRUE(name == "smb.conf" || name == "smb.conf.temp" || name == ".smb.conf.lock")
          << "left behind: " << name;
    }
  }
}

TEST(ShareChangesTest, CreateSambaShare) {
  // A new share is appended as an empty line, the header, then path and comment, each indented by
  // a tab.
  const std::string appended = "\n[docs]\n\tpath = /etc/shared-dir\n\tcomment = Team files\n";
  // Expected codes here: -1 for a name taken in any letter case, -6 for global, -7 for a relative
  // path, -3 for a symbolic link even behind /. or //, -2 for a missing path, -4 for a missing
  // smb.conf, and -5 for an empty name, a line break in any argument or a trailing backslash.
  RunChangeCases({
      {"a new share", kBase, [] { return CLICreateSambaShare("docs", "/etc/shared-dir", "Team files"); }, 0,
       kBase + appended, true},
      {"a file as path, an empty comment", kBase,
       [] { return CLICreateSambaShare("f", "/etc/hostname", ""); }, 0,
       kBase + "\n[f]\n\tpath = /etc/hostname\n\tcomment = \n", true},
      {"another case of an existing name is the same share to Samba", S("[Docs]\n"),
       [] { return CLICreateSambaShare("docs", "/etc/shared-dir", "Team files"); }, -1, S("[Docs]\n"), false},
      {"the same name", kBase, [] { return CLICreateSambaShare("Data", "/etc/shared-dir", "x"); }, -1, kBase,
       false},
      {"the global section, absent from the file", S("[a]\n"),
       [] { return CLICreateSambaShare("GLOBAL", "/etc/shared-dir", "x"); }, -6, S("[a]\n"), false},
      {"the global section, present", kBase, [] { return CLICreateSambaShare("global", "/etc/shared-dir", "x"); },
       -6, kBase, false},
      {"a relative path", kBase, [] { return CLICreateSambaShare("n", "etc/shared-dir", "x"); }, -7, kBase,
       false},
      {"a symbolic link followed by /.", kBase, [] { return CLICreateSambaShare("n", "/etc/shared-link/.", "x"); },
       -3, kBase, false},
      {"a path that does not exist", kBase, [] { return CLICreateSambaShare("n", "/etc/no-such-dir", "x"); },
       -2, kBase, false},
      {"a symbolic link as path", kBase, [] { return CLICreateSambaShare("n", "/etc/shared-link", "x"); }, -3,
       kBase, false},
      {"no smb.conf: nothing is created", std::nullopt,
       [] { return CLICreateSambaShare("n", "/etc/shared-dir", "x"); }, -4, std::nullopt, true},
      {"a line feed in the name", kBase, [] { return CLICreateSambaShare("a]\n[b", "/etc/shared-dir", "x"); },
       -5, kBase, false},
      {"a carriage return in the path", kBase,
       [] { return CLICreateSambaShare("n", "/etc/shared-dir\r", "x"); }, -5, kBase, false},
      {"a line feed in the comment", kBase,
       [] { return CLICreateSambaShare("n", "/etc/shared-dir", "x\npath = /"); }, -5, kBase, false},
      {"an empty name", kBase, [] { return CLICreateSambaShare("", "/etc/shared-dir", "x"); }, -5, kBase,
       false},
      {"a comment ending in a backslash would swallow the next line", kBase,
       [] { return CLICreateSambaShare("n", "/etc/shared-dir", "x\\ "); }, -5, kBase, false},
      {"a path ending in a backslash", kBase, [] { return CLICreateSambaShare("n", "/etc/shared-dir\\", "x"); },
       -5, kBase, false},
      {"a symbolic link followed by a slash is still a link", kBase,
       [] { return CLICreateSambaShare("n", "/etc/shared-link//", "x"); }, -3, kBase, false},
  });
}

// Replaces the first occurrence of from in kBase, which is in [Data] for the lines used here; a
// from that does not occur gives npos, and replace then throws std::out_of_range.
std::string WithDataLine(const std::string& from, const std::string& to) {
  std::string text = kBase;
  text.replace(text.find(from), from.size(), to);
  return text;
}

TEST(ShareChangesTest, ModifyKeyValuePair) {
  // The share name matches in any letter case, key and value are trimmed, and boolean words become
  // Yes or No; a change that leaves the meaning as it was, such as false against No or Writable =
  // yes against read only = No, writes nothing and takes no backup. -8 is a word that is no
  // boolean, -1 a missing share or file, and the other codes are as for create.
  RunChangeCases({
      {"add after the share's last line, the name found ignoring case", kBase,
       [] { return CLIModifyKeyValuePair("DATA", "comment", "x"); }, 0, kBase + "\tcomment = x\n", true},
      {"key and value trimmed", kBase,
       [] { return CLIModifyKeyValuePair("Data", "  comment\t", " Team files "); }, 0,
       kBase + "\tcomment = Team files\n", true},
      {"FALSE becomes No", kBase, [] { return CLIModifyKeyValuePair("Data", "inherit acls", "FALSE"); }, 0,
       WithDataLine("inherit acls = true", "inherit acls = No"), true},
      {"false against No changes nothing", kBase,
       [] { return CLIModifyKeyValuePair("Data", "read only", "false"); }, 0, kBase, false},
      {"true becomes Yes", kBase, [] { return CLIModifyKeyValuePair("Data", "read only", "true"); }, 0,
       WithDataLine("read only = No", "read only = Yes"), true},
      {"True becomes Yes", kBase, [] { return CLIModifyKeyValuePair("Data", "read only", "True"); }, 0,
       WithDataLine("read only = No", "read only = Yes"), true},
      {"a word that is no boolean", kBase, [] { return CLIModifyKeyValuePair("Data", "read only", "maybe"); },
       -8, kBase, false},
      {"a synonym as key", kBase, [] { return CLIModifyKeyValuePair("Data", "Writable", "yes"); }, 0,
       WithDataLine("read only = No", "read only = No"), false},
      {"true against true changes nothing", kBase,
       [] { return CLIModifyKeyValuePair("Data", "inherit acls", "true"); }, 0, kBase, false},
      {"no such share", kBase, [] { return CLIModifyKeyValuePair("nothing", "path", "/etc/shared-dir"); }, -1,
       kBase, false},
      {"no smb.conf", std::nullopt, [] { return CLIModifyKeyValuePair("Data", "path", "/etc/shared-dir"); }, -1,
       std::nullopt, false},
      {"the global section in any case", kBase, [] { return CLIModifyKeyValuePair("Global", "comment", "a"); },
       -6, kBase, false},
      {"a path that does not exist", kBase,
       [] { return CLIModifyKeyValuePair("Data", " path ", "/etc/no-such-dir"); }, -2, kBase, false},
      {"a symbolic link as path", kBase, [] { return CLIModifyKeyValuePair("Data", "path", "/etc/shared-link"); },
       -3, kBase, false},
      {"a relative path", kBase, [] { return CLIModifyKeyValuePair("Data", "path", "shared-dir"); }, -7, kBase,
       false},
      {"a line feed in the value", kBase, [] { return CLIModifyKeyValuePair("Data", "comment", "a\n[x]"); },
       -5, kBase, false},
      {"a carriage return in the key", kBase,
       [] { return CLIModifyKeyValuePair("Data", "comment\r", "a"); }, -5, kBase, false},
      {"an empty name", kBase, [] { return CLIModifyKeyValuePair("", "comment", "a"); }, -5, kBase, false},
      {"a value ending in a backslash", kBase, [] { return CLIModifyKeyValuePair("Data", "comment", "a\\"); },
       -5, kBase, false},
  });
}

// Samba reads all sections whose names differ only in letter case as one
// share, later lines overriding earlier ones: a change reaches every one.
TEST(ShareChangesTest, ModifyChangesEverySectionOfTheName) {
  // Two sections of one share name with [x] between them; path is set in both, comment only in the
  // later one.
  const std::string twice = "[Data]\n\tpath = /a\n\n[x]\n\tpath = /x\n\n[data]\n\tpath = /b\n\tcomment = c\n";
  // Every matching line in every section of the name is rewritten, keeping its own key spelling,
  // its spacing around the = and its line ending, with trailing blanks dropped: setting read only
  // to yes turns writable = yes into writable = No and WRITE OK = 1 into WRITE OK = No. A key
  // found nowhere goes after the last section's last line, a continued line is replaced whole, and
  // when every line already holds the value nothing is written.
  RunChangeCases({
      {"a key in every section is replaced in every section", twice,
       [] { return CLIModifyKeyValuePair("data", "path", "/etc/shared-dir"); }, 0,
       "[Data]\n\tpath = /etc/shared-dir\n\n[x]\n\tpath = /x\n\n[data]\n\tpath = /etc/shared-dir\n\tcomment = c\n",
       true},
      {"a key in the later section only is replaced there", twice,
       [] { return CLIModifyKeyValuePair("DATA", "comment", "d"); }, 0,
       "[Data]\n\tpath = /a\n\n[x]\n\tpath = /x\n\n[data]\n\tpath = /b\n\tcomment = d\n", true},
      {"a key in no section is added after the share's last line, which Samba reads last", twice,
       [] { return CLIModifyKeyValuePair("data", "read only", "yes"); }, 0,
       "[Data]\n\tpath = /a\n\n[x]\n\tpath = /x\n\n[data]\n\tpath = /b\n\tcomment = c\n\tread only = Yes\n",
       true},
      {"a value already in the first section but not the later one", S("[d]\ncomment = v\n[D]\ncomment = w\n"),
       [] { return CLIModifyKeyValuePair("d", "comment", "v"); }, 0, S("[d]\ncomment = v\n[D]\ncomment = v\n"),
       true},
      {"a later line of the same section would override the first", S("[d]\ncomment = v\ncomment = w\n"),
       [] { return CLIModifyKeyValuePair("d", "comment", "v"); }, 0, S("[d]\ncomment = v\ncomment = v\n"), true},
      {"every line already has the value: nothing is written", S("[d]\ncomment = v\n[D]\n comment = v\n"),
       [] { return CLIModifyKeyValuePair("d", "comment", "v"); }, 0, S("[d]\ncomment = v\n[D]\n comment = v\n"),
       false},
      {"every name of the parameter, each keeping its name, inverted ones inverted",
       S("[d]\n  Read Only=no\n\twritable = yes\n\tWRITE OK = 1 \r\n"),
       [] { return CLIModifyKeyValuePair("d", "read only", "yes"); }, 0,
       S("[d]\n  Read Only=Yes\n\twritable = No\n\tWRITE OK = No\r\n"), true},
      {"a synonym of path", S("[d]\n\tdirectory = /srv/old\n"),
       [] { return CLIModifyKeyValuePair("d", "path", "/etc/shared-dir"); }, 0,
       S("[d]\n\tdirectory = /etc/shared-dir\n"), true},
      {"a line that goes on on the next is replaced whole", S("[d]\n\tcomment = a \\\n  b\n\tpath = /p\n"),
       [] { return CLIModifyKeyValuePair("d", "comment", "c"); }, 0, S("[d]\n\tcomment = c\n\tpath = /p\n"), true},
  });
}

// A change goes ahead only when Samba would serve exactly what was asked,
// with nothing else changed; otherwise the file stays as it was.
TEST(ShareChangesTest, ChangesSambaWouldNotServeAsAskedAreRefused) {
  // The include line is the last of [a], so a line appended to [a] would follow it and belong to
  // what the included file starts.
  const std::string included = "[a]\n\tpath = /srv\n\tinclude = /etc/included.conf\n";
  // The included file is written when the change runs, after the snapshot of /etc/samba and
  // outside that directory.
  const auto withIncludedFile = [](std::function<int()> change) {
    return [change] {
      SimulatedHost::WriteFile("/etc/included.conf", "[inc]\n\tpath = /x\n");
      return change();
    };
  };
  // [b] copies [a]: a change to [a] would reach [b] as well, and deleting [a] would leave the copy
  // in [b] without a source.
  const std::string copies = "[a]\n\tpath = /a\n\tcomment = ca\n[b]\n\tread only = no\n\tcopy = a\n";
  // -9 refuses a change to a share defined only in an included file, while a new name that such a
  // share already has gets -1; -10 refuses what Samba would read otherwise than asked: blanks run
  // together, a kept control byte, a name cut at ], an effect on a copying share. -6 also covers
  // [globals] and a name with leading blanks.
  RunChangeCases({
      {"modify a share of an included file", included,
       withIncludedFile([] { return CLIModifyKeyValuePair("inc", "comment", "x"); }), -9, included, false},
      {"delete a share of an included file", included,
       withIncludedFile([] { return CLIDeleteSambaShare("INC"); }), -9, included, false},
      {"create a share named as one of an included file", included,
       withIncludedFile([] { return CLICreateSambaShare("Inc", "/etc/shared-dir", "c"); }), -1, included, false},
      {"the new line would land in the share that an include starts", included,
       withIncludedFile([] { return CLIModifyKeyValuePair("a", "comment", "x"); }), -10, included, false},
      {"copy leaves what the share sets itself", copies, [] { return CLIModifyKeyValuePair("b", "read only", "yes"); },
       0, "[a]\n\tpath = /a\n\tcomment = ca\n[b]\n\tread only = Yes\n\tcopy = a\n", true},
      {"a share that copies it would change too", copies, [] { return CLIModifyKeyValuePair("a", "comment", "x"); },
       -10, copies, false},
      {"a share that copies it would lose its source", copies, [] { return CLIDeleteSambaShare("a"); }, -10, copies,
       false},
      {"a comment whose blanks Samba would run together", kBase,
       [] { return CLIModifyKeyValuePair("Data", "comment", "a  b"); }, -10, kBase, false},
      {"a line that already says so, but Samba runs its blanks together", S("[d]\n\tcomment = a  b\n"),
       [] { return CLIModifyKeyValuePair("d", "comment", "a  b"); }, -10, S("[d]\n\tcomment = a  b\n"), false},
      {"a line that says so once trimmed, but Samba keeps its control byte", S("[d]\n\tcomment = \b\n"),
       [] { return CLIModifyKeyValuePair("d", "comment", ""); }, -10, S("[d]\n\tcomment = \b\n"), false},
      {"a name that Samba would cut at its bracket", kBase,
       [] { return CLICreateSambaShare("new]x", "/etc/shared-dir", "c"); }, -10, kBase, false},
      {"a value for read only that is no boolean", kBase,
       [] { return CLICreateSambaShare("new", "/etc/shared-dir", "c", "maybe", "", nullptr); }, -8, kBase, false},
      {"the global section under its other name", kBase,
       [] { return CLIModifyKeyValuePair(" Globals", "comment", "x"); }, -6, kBase, false},
      {"deleting [globals]", S("[globals]\n\tworkgroup = W\n"), [] { return CLIDeleteSambaShare("globals"); }, -6,
       S("[globals]\n\tworkgroup = W\n"), false},
  });
}

TEST(ShareChangesTest, CreateWritesTheBooleansItIsGiven) {
  // Given values for read only and inherit acls come after path and comment as Yes or No, whatever
  // the letter case of the words.
  RunChangeCases({
      {"read only and inherit acls after path and comment", S("[a]\n"),
       [] { return CLICreateSambaShare("b", "/etc/shared-dir", "c", "no", "TRUE", nullptr); }, 0,
       S("[a]\n\n[b]\n\tpath = /etc/shared-dir\n\tcomment = c\n\tread only = No\n\tinherit acls = Yes\n"), true},
  });
}

// A key must read back as the key that was written.
TEST(ShareChangesTest, KeysThatWouldReadBackAsSomethingElseAreRefused) {
  // Each key is refused with -5 because, written as key = value, it would read back as another
  // key, a header or a comment line.
  RunChangeCases({
      {"an empty key", kBase, [] { return CLIModifyKeyValuePair("Data", "  ", "a"); }, -5, kBase, false},
      {"a key holding =", kBase, [] { return CLIModifyKeyValuePair("Data", "path = /x", "a"); }, -5, kBase,
       false},
      {"a key that reads as a header", kBase, [] { return CLIModifyKeyValuePair("Data", "[global]", "a"); }, -5,
       kBase, false},
      {"a key that reads as a comment", kBase, [] { return CLIModifyKeyValuePair("Data", "# x", "a"); }, -5,
       kBase, false},
  });
}

TEST(ShareChangesTest, DeleteSambaShare) {
  // Deleting takes a section's trailing blank line with it, as a blank line belongs to the section
  // above, but leaves the comment lines above each header; from kBase both sections of data and
  // the blank line before # Scratch go. A missing name, an empty one in a file without headers, or
  // a name with a line break gives -1.
  RunChangeCases({
      {"every section of the name goes, in any letter case", kBase, [] { return CLIDeleteSambaShare("DATA"); },
       0, "[global]\n\tworkgroup = SALES\n\n# Documents of the team\n# Scratch\n", true},
      {"the last share", S("[a]\n\tpath = /a\n\n[b]\n\tpath = /b\n"), [] { return CLIDeleteSambaShare("b"); },
       0, S("[a]\n\tpath = /a\n\n"), true},
      {"another case only", S("[Docs]\n[b]\n"), [] { return CLIDeleteSambaShare("docs"); }, 0, S("[b]\n"),
       true},
      {"the global section", kBase, [] { return CLIDeleteSambaShare("gLoBaL"); }, -6, kBase, false},
      {"no smb.conf", std::nullopt, [] { return CLIDeleteSambaShare("Data"); }, -1, std::nullopt, false},
      {"an empty name, in a file whose only section has none", S("path = /srv\n"),
       [] { return CLIDeleteSambaShare(""); }, -1, S("path = /srv\n"), false},
      {"a line break in the name", kBase, [] { return CLIDeleteSambaShare("Data\n"); }, -1, kBase, false},
  });
}

TEST(ShareChangesTest, DeleteOfAMissingShareIsLoggedAsAnError) {
  SimulatedHost host;
  SimulatedHost::WriteFile(kSmbConf, kBase);
  trevix_log::OpenWithDefaultMask();  // as a provider does when it starts
  // Cleared after opening, so only records of the delete are counted.
  SimulatedHost::ClearLog();

  EXPECT_EQ(CLIDeleteSambaShare("Docs"), -1);

  // Exactly one record, the error, must pass the default mask, and its message is compared byte
  // for byte.
  const std::vector<simhost::LogRecord> log = SimulatedHost::Log();
  ASSERT_EQ(log.size(), 1u) << "trace lines stay below the mask";
  EXPECT_EQ(log[0].identity, "TREVIX");
  EXPECT_TRUE(log[0].hasPid);
  EXPECT_EQ(log[0].facility, LOG_DAEMON);
  EXPECT_EQ(log[0].priority, LOG_ERR);
  EXPECT_EQ(log[0].message, "Section Docs does not exists");
}

// Files in /etc/samba that look like temporary files but that no lock holder
// noted are an administrator's: a change leaves them alone.
TEST(ShareChangesTest, AChangeLeavesFilesThatMerelyLookTemporary) {
  SimulatedHost host;
  SimulatedHost::WriteFile(kSmbConf, kBase);
  // Both names start with .smb.conf. like a temporary file, yet must outlive the change with their
  // content.
  SimulatedHost::WriteFile("/etc/samba/.smb.conf.Ab12Cd", "half a file");
  SimulatedHost::WriteFile("/etc/samba/.smb.conf.backup", "mine");
  ASSERT_EQ(CLIModifyKeyValuePair("Data", "comment", "x"), 0);
  // After a write the directory also holds the lock file and the backup, beside the two files that
  // were there.
  const std::vector<std::string> expected = {".smb.conf.Ab12Cd", ".smb.conf.backup", ".smb.conf.lock", "smb.conf",
                                             "smb.conf.temp"};
  EXPECT_EQ(SambaDirectory(), expected);
  EXPECT_EQ(SimulatedHost::ReadFile("/etc/samba/.smb.conf.Ab12Cd"), "half a file");
}

}  // namespace
