// CreateExportedShare, ModifyExportedShare and ReleaseExportedShare through
// the method interface: the goal string, the changes they make to smb.conf,
// and the inputs they refuse without touching the file.
#include <sys/mount.h>

#include <filesystem>

#include "service_test_support.h"

namespace service_test {
namespace {

using cmpihost::ObjectPath;
using cmpihost::Outcome;
using cmpihost::Status;
using cmpihost::Value;
using cmpihost::ValueList;

constexpr const char* kDocsDir = "/run/shares/docs";
constexpr const char* kNewDir = "/run/shares/new";
constexpr const char* kLinkDir = "/run/shares/link";
const std::string kInitialConf =
    "[global]\n\tworkgroup = SALES\n\n[docs]\n\tpath = /run/shares/docs\n\tcomment = Team "
    "files\n\n";

ValueList Goal(const std::string& goal, const std::optional<std::string>& path = std::nullopt) {
  ValueList in;
  in.set("goal", goal);
  if (path) in.set("SharedElementPath", *path);
  return in;
}

ValueList TheShare(const std::string& instanceId) {
  ValueList in;
  in.set("TheShare",
         Value::Ref(ObjectPath(kNameSpace, "VLX_SambaFileShare").key("InstanceID", instanceId)));
  return in;
}

Status Failed(CMPIrc rc, const std::string& message) { return Status{rc, message}; }

const Value kZero = Value::Uint32(0);

class ShareMethodsTest : public ServiceTest {
 protected:
  ShareMethodsTest() {
    std::filesystem::create_directories(kDocsDir);
    std::filesystem::create_directories(kNewDir);
    std::filesystem::create_directory_symlink(kDocsDir, kLinkDir);
    WriteSmbConf(kInitialConf);
  }

  // Calls a method that must succeed; its one return value.
  std::optional<Value> Succeeds(const std::string& method, const ValueList& in) {
    Outcome outcome = Call(method, in);
    EXPECT_TRUE(outcome.ok()) << outcome.status.text();
    EXPECT_EQ(outcome.data().size(), 1u);
    EXPECT_EQ(outcome.doneAt, std::vector<size_t>{1});
    return outcome.returnValue();
  }

  std::vector<std::string> Lines(const std::string& section) {
    return SectionLines(SmbConf(), section).value_or(std::vector<std::string>{"<no section>"});
  }
};

TEST_F(ShareMethodsTest, CreateAppendsTheShareNamedByTheGoal) {
  struct Case {
    const char* goal;
    const char* share;
    std::vector<std::string> lines;
  };
  const std::vector<Case> cases = {
      {"Samba:new\"", "new", {"\tpath = /run/shares/new", "\tcomment = "}},
      {"Samba:news",
       "new",
       {"\tpath = /run/shares/new", "\tcomment = "}},  // last character dropped
      {"xSamba:new\";Comment=Team files",
       "new",
       {"\tpath = /run/shares/new", "\tcomment = Team files"}},
      {";;Samba:new\";;Comment=Team files;;",
       "new",
       {"\tpath = /run/shares/new", "\tcomment = Team files"}},
      {"Comment=a;Samba:new\";Comment=b", "new", {"\tpath = /run/shares/new", "\tcomment = b"}},
      {"Samba:new\";Comment=see ReadOnly=yes",
       "new",
       {"\tpath = /run/shares/new", "\tcomment = see ReadOnly=yes"}},
      {"InstanceID=\"Samba:new\"", "new", {"\tpath = /run/shares/new", "\tcomment = "}},
      {"Samba:new\";Comment=moved from Samba:docs\"",
       "new",
       {"\tpath = /run/shares/new", "\tcomment = moved from Samba:docs\""}},
      {"Samba:new\";Comment=/run/shares/new/./",  // the comment is no path
       "new",
       {"\tpath = /run/shares/new", "\tcomment = /run/shares/new/./"}},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.goal);
    WriteSmbConf(kInitialConf);

    EXPECT_EQ(Succeeds("CreateExportedShare", Goal(c.goal, kNewDir)), kZero);

    EXPECT_EQ(SmbConf().substr(0, kInitialConf.size()), kInitialConf);
    EXPECT_EQ(Lines(c.share), c.lines);
  }
}

TEST_F(ShareMethodsTest, ModifySetsEachSuppliedValuePathFirst) {
  struct Case {
    const char* name;
    ValueList in;
    std::vector<std::string> lines;
  };
  const std::vector<Case> cases = {
      {"path and comment",
       Goal("Samba:docs\";Comment=x", kNewDir),
       {"\tpath = /run/shares/new", "\tcomment = x"}},
      {"one token sets one value, whatever its value holds",
       Goal("Samba:docs\";Comment=now ReadOnly=yes InheritACLs=no"),
       {"\tpath = /run/shares/docs", "\tcomment = now ReadOnly=yes InheritACLs=no"}},
      {"a comment that names another share",
       Goal("Samba:docs\";Comment=moved from Samba:old share\""),
       {"\tpath = /run/shares/docs", "\tcomment = moved from Samba:old share\""}},
      {"a path through a link on the way",
       Goal("Samba:docs\"", std::string(kLinkDir) + "/../new/"),
       {"\tpath = /run/shares/link/../new/", "\tcomment = Team files"}},
      {"key anywhere in the token",
       Goal("Samba:docs\";XReadOnly=no"),
       {"\tpath = /run/shares/docs", "\tcomment = Team files", "\tread only = No"}},
      {"boolean words",
       Goal("Samba:docs\";ReadOnly=FALSE;InheritACLs=true"),
       {"\tpath = /run/shares/docs", "\tcomment = Team files", "\tread only = No",
        "\tinherit acls = Yes"}},
      {"the share only",
       Goal("Samba:docs\""),
       {"\tpath = /run/shares/docs", "\tcomment = Team files"}},
      {"section found ignoring case",
       Goal("Samba:DOCS\";Comment=y"),
       {"\tpath = /run/shares/docs", "\tcomment = y"}},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    WriteSmbConf(kInitialConf);

    EXPECT_EQ(Succeeds("ModifyExportedShare", c.in), kZero);

    EXPECT_EQ(Lines("docs"), c.lines);
    EXPECT_EQ(Lines("global"), std::vector<std::string>{"\tworkgroup = SALES"});
  }
}

TEST_F(ShareMethodsTest, ModifyAddsMissingLinesInEditOrder) {
  WriteSmbConf("[docs]\n\n");  // new lines go before the empty line that ends the section

  EXPECT_EQ(Succeeds("ModifyExportedShare",
                     Goal("InheritACLs=no;ReadOnly=yes;Comment=c;Samba:docs\"", kNewDir)),
            kZero);

  EXPECT_EQ(Lines("docs"), (std::vector<std::string>{"\tpath = /run/shares/new", "\tcomment = c",
                                                     "\tread only = Yes", "\tinherit acls = No"}));
}

// The access settings: lists written as Samba's list syntax, one blank
// between elements and quotes where an element needs them; booleans as Yes
// or No; the limit in decimal; missing lines in the order of the
// properties; every line of a parameter under any name, one that already
// says so staying as written.
TEST_F(ShareMethodsTest, AccessSettingsInTheGoal) {
  struct Case {
    const char* what;
    const char* method;
    std::string before;
    ValueList in;
    std::string share;
    std::vector<std::string> lines;
  };
  const std::vector<Case> cases = {
      {"modify: a list with a quoted element, a boolean, the limit, an empty list", "ModifyExportedShare",
       kInitialConf, Goal("Samba:docs\";MaxConnections=007;HostsDeny=;GuestOK=on;ValidUsers=alice, \"@Domain Users\""),
       "docs",
       {"\tpath = /run/shares/docs", "\tcomment = Team files", "\tvalid users = alice \"@Domain Users\"",
        "\tguest ok = Yes", "\thosts deny = ", "\tmax connections = 7"}},
      {"modify: every line under any name; the same list written otherwise stays", "ModifyExportedShare",
       "[docs]\n\tpublic = no\n\tguest ok = yes\n\tallow hosts = a, b\n\tmax connections = 0x10\n",
       Goal("Samba:docs\";GuestOK=no;HostsAllow=a b;MaxConnections=16"), "docs",
       {"\tpublic = no", "\tguest ok = No", "\tallow hosts = a, b", "\tmax connections = 0x10"}},
      {"modify: a list that goes on after a semicolon, a later key replacing an earlier one", "ModifyExportedShare",
       kInitialConf, Goal("Samba:docs\";ReadList=x;ReadList=a;\"b;c\";InvalidUsers=root"), "docs",
       {"\tpath = /run/shares/docs", "\tcomment = Team files", "\tinvalid users = root", "\tread list = a \"b;c\""}},
      {"create: after path and comment, in the order of the properties", "CreateExportedShare", kInitialConf,
       Goal("Samba:new\";Browseable=false;WriteList=bob;Comment=c;ReadOnly=yes;AdminUsers=", kNewDir), "new",
       {"\tpath = /run/shares/new", "\tcomment = c", "\tread only = Yes", "\twrite list = bob",
        "\tadmin users = ", "\tbrowseable = No"}},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.what);
    WriteSmbConf(c.before);
    EXPECT_EQ(Succeeds(c.method, c.in), kZero);
    EXPECT_EQ(Lines(c.share), c.lines);
  }
}

TEST_F(ShareMethodsTest, ReleaseRemovesTheShareItsInstanceIdNames) {
  struct Case {
    const char* name;
    ValueList in;
    Value returned;
    bool docsRemains;
  };
  ValueList settingPath;
  settingPath.set("TheShare", Value::Ref(ObjectPath(kNameSpace, "VLX_SambaExportedFileShareSetting")
                                             .key("InstanceID", "Samba:docs")));
  const std::vector<Case> cases = {
      {"share path", TheShare("Samba:docs"), kZero, false},
      {"setting path", settingPath, kZero, false},
      {"text before Samba:", TheShare("xSamba:docs"), kZero, false},
      {"no such share", TheShare("Samba:nosuch"), kZero, true},
      {"letter case differs", TheShare("Samba:DOCS"), kZero, false},
      {"no Samba: in the key", TheShare("docs"), Value::Uint32(4294967295u), true},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    WriteSmbConf(kInitialConf);

    EXPECT_EQ(Succeeds("ReleaseExportedShare", c.in), c.returned);

    EXPECT_EQ(SectionLines(SmbConf(), "docs").has_value(), c.docsRemains);
    if (c.docsRemains) {
      EXPECT_EQ(SmbConf(), kInitialConf);
    }
  }
}

// A hand-written file with one share in two sections, spelled differently:
// Samba reads them as one share, and so do the changes.
TEST_F(ShareMethodsTest, ChangesReachEverySectionOfAShareName) {
  const std::string handWritten =
      "[global]\n\tworkgroup = SALES\n\n"
      "[Data]\n\tpath = /run/shares/docs\n\tread only = yes\n\n"
      "[old share]\n\tpath = /run/shares/docs\n\n"
      "[data]\n\tread only = no\n";
  WriteSmbConf(handWritten);

  EXPECT_EQ(Succeeds("ModifyExportedShare", Goal("Samba:data\";ReadOnly=yes;Comment=c", kNewDir)), kZero);
  // Each line keeps its own layout, and one that already says yes stays;
  // the missing comment goes after the share's last line, which Samba reads
  // last.
  EXPECT_EQ(SmbConf(),
            "[global]\n\tworkgroup = SALES\n\n"
            "[Data]\n\tpath = /run/shares/new\n\tread only = yes\n\n"
            "[old share]\n\tpath = /run/shares/docs\n\n"
            "[data]\n\tread only = Yes\n\tcomment = c\n");

  EXPECT_EQ(Succeeds("ReleaseExportedShare", TheShare("Samba:data")), kZero);
  EXPECT_EQ(SmbConf(), "[global]\n\tworkgroup = SALES\n\n[old share]\n\tpath = /run/shares/docs\n\n");
}

TEST_F(ShareMethodsTest, RefusedInputsLeaveTheFileUntouched) {
  struct Case {
    const char* name;
    const char* method;
    ValueList in;
    Status status;
  };
  ValueList goalNumber;
  goalNumber.set("goal", Value::Uint32(5));
  ValueList goalNull;
  goalNull.set("goal", Value::Null(CMPI_string));
  ValueList pathNumber = Goal("Samba:new\"");
  pathNumber.set("SharedElementPath", Value::Uint32(7));
  ValueList shareString;
  shareString.set("TheShare", "Samba:docs");
  ValueList shareWithoutId;
  shareWithoutId.set(
      "TheShare",
      Value::Ref(ObjectPath(kNameSpace, "VLX_SambaFileShare").key("Name", "Samba:docs")));
  ValueList shareNumericId;
  shareNumericId.set(
      "TheShare",
      Value::Ref(ObjectPath(kNameSpace, "VLX_SambaFileShare").key("InstanceID", Value::Uint32(1))));

  const Status lineBreak =
      Failed(CMPI_RC_ERR_INVALID_PARAMETER, "Share parameters must not contain a line break");
  const Status noShareName =
      Failed(CMPI_RC_ERR_INVALID_PARAMETER, "The goal names no share (Samba:<name>)");
  const Status globalSection =
      Failed(CMPI_RC_ERR_INVALID_PARAMETER, "The global section is not a share");
  const Status invalidPath = Failed(CMPI_RC_ERR_INVALID_PARAMETER, "Share path is invalid");
  const Status linkPath =
      Failed(CMPI_RC_ERR_INVALID_PARAMETER, "Symbolic link paths not allowed for shares");
  const Status relativePath = Failed(CMPI_RC_ERR_INVALID_PARAMETER, "Share path must be absolute");
  const std::string linkDir = kLinkDir;
  const std::vector<Case> cases = {
      {"create: no goal", "CreateExportedShare", ValueList{},
       Failed(CMPI_RC_ERR_FAILED, "Parameter goal is missing")},
      {"create: null goal", "CreateExportedShare", goalNull,
       Failed(CMPI_RC_ERR_FAILED, "Parameter goal is missing")},
      {"create: numeric goal", "CreateExportedShare", goalNumber,
       Failed(CMPI_RC_ERR_FAILED, "Parameter goal must be a string")},
      {"create: numeric path", "CreateExportedShare", pathNumber,
       Failed(CMPI_RC_ERR_FAILED, "Parameter SharedElementPath must be a string")},
      {"create: no path", "CreateExportedShare", Goal("Samba:new\""),
       Failed(CMPI_RC_ERR_INVALID_PARAMETER, "Share path is invalid")},
      {"create: missing path", "CreateExportedShare", Goal("Samba:new\"", "/run/shares/none"),
       Failed(CMPI_RC_ERR_INVALID_PARAMETER, "Share path is invalid")},
      {"create: symbolic link", "CreateExportedShare", Goal("Samba:new\"", kLinkDir),
       Failed(CMPI_RC_ERR_INVALID_PARAMETER, "Symbolic link paths not allowed for shares")},
      {"create: existing share", "CreateExportedShare", Goal("Samba:docs\"", kNewDir),
       Failed(CMPI_RC_ERR_ALREADY_EXISTS, "Share already exists")},
      {"create: existing share in another case", "CreateExportedShare", Goal("Samba:DOCS\"", kNewDir),
       Failed(CMPI_RC_ERR_ALREADY_EXISTS, "Share already exists")},
      {"create: the global section", "CreateExportedShare", Goal("Samba:global\"", kNewDir), globalSection},
      {"create: the global section in capitals", "CreateExportedShare", Goal("Samba:GLOBAL\"", kNewDir),
       globalSection},
      {"create: a link named with /.", "CreateExportedShare", Goal("Samba:new\"", linkDir + "/."), linkPath},
      {"create: a relative path", "CreateExportedShare", Goal("Samba:new\"", "run/shares/new"),
       relativePath},
      {"create: no share name", "CreateExportedShare", Goal("Samba:x;Comment=c", kNewDir),
       noShareName},
      {"create: line feed in comment", "CreateExportedShare",
       Goal("Samba:new\";Comment=a\n[evil]", kNewDir), lineBreak},
      {"create: carriage return in path", "CreateExportedShare",
       Goal("Samba:new\"", std::string(kNewDir) + "\r"), lineBreak},
      {"create: line feed in name", "CreateExportedShare", Goal("Samba:ne\nw\"", kNewDir),
       Failed(CMPI_RC_ERR_INVALID_PARAMETER, "Share name must not contain a line break")},
      {"modify: no goal", "ModifyExportedShare", ValueList{},
       Failed(CMPI_RC_ERR_FAILED, "Parameter goal is missing")},
      {"modify: no such share", "ModifyExportedShare", Goal("Samba:nosuch\";Comment=x", kNewDir),
       Failed(CMPI_RC_ERR_FAILED, "Samba share does not exist ")},
      {"modify: no share name", "ModifyExportedShare", Goal("Comment=x", kNewDir), noShareName},
      {"modify: the global section", "ModifyExportedShare", Goal("Samba:global\";Comment=x", kNewDir),
       globalSection},
      {"modify: the global section in another case", "ModifyExportedShare",
       Goal("Samba:Global\";ReadOnly=yes"), globalSection},
      {"modify: a path that does not exist", "ModifyExportedShare",
       Goal("Samba:docs\";Comment=x", "/run/shares/none"), invalidPath},
      {"modify: a symbolic link", "ModifyExportedShare", Goal("Samba:docs\";Comment=x", kLinkDir),
       linkPath},
      {"modify: a symbolic link with a trailing slash", "ModifyExportedShare",
       Goal("Samba:docs\";Comment=x", linkDir + "/"), linkPath},
      {"modify: a symbolic link named with /.", "ModifyExportedShare",
       Goal("Samba:docs\";Comment=x", linkDir + "/./"), linkPath},
      {"modify: a relative path", "ModifyExportedShare", Goal("Samba:docs\";Comment=x", "shares/new"),
       relativePath},
      {"modify: blanks as path", "ModifyExportedShare", Goal("Samba:docs\";Comment=x", "  "), invalidPath},
      {"modify: line break after a good path", "ModifyExportedShare",
       Goal("Samba:docs\";Comment=x\ninclude = /tmp/x", kNewDir), lineBreak},
      {"modify: carriage return in a flag", "ModifyExportedShare",
       Goal("Samba:docs\";ReadOnly=yes\r;Comment=x"), lineBreak},
      {"modify: an access boolean that is no boolean word", "ModifyExportedShare",
       Goal("Samba:docs\";Comment=x;GuestOK=maybe"),
       Failed(CMPI_RC_ERR_INVALID_PARAMETER, "\"maybe\" is no boolean for guest ok (yes, no, true, false, 1, 0, on, off)")},
      {"modify: an empty access boolean", "ModifyExportedShare", Goal("Samba:docs\";Browseable="),
       Failed(CMPI_RC_ERR_INVALID_PARAMETER, "\"\" is no boolean for browseable (yes, no, true, false, 1, 0, on, off)")},
      {"modify: a limit out of range", "ModifyExportedShare", Goal("Samba:docs\";MaxConnections=4294967295"),
       Failed(CMPI_RC_ERR_INVALID_PARAMETER,
              "\"4294967295\" is no number from 0 to 2147483647 for max connections")},
      {"modify: a limit that is no decimal number", "ModifyExportedShare", Goal("Samba:docs\";MaxConnections=0x10"),
       Failed(CMPI_RC_ERR_INVALID_PARAMETER, "\"0x10\" is no number from 0 to 2147483647 for max connections")},
      {"modify: a quote left open", "ModifyExportedShare", Goal("Samba:docs\";ValidUsers=\"@Domain Users"),
       Failed(CMPI_RC_ERR_INVALID_PARAMETER,
              "\"\"@Domain Users\" is no list for valid users: a double quote is not closed")},
      {"modify: a run of blanks in a quoted element", "ModifyExportedShare",
       Goal("Samba:docs\";WriteList=\"a  b\""),
       Failed(CMPI_RC_ERR_INVALID_PARAMETER, "\"\"a  b\"\" is no list for write list: Samba would read a run of "
                                             "blanks inside a list element as one blank")},
      {"modify: a line feed in a list", "ModifyExportedShare", Goal("Samba:docs\";HostsAllow=a\nb"), lineBreak},
      {"modify: a list ending in a backslash", "ModifyExportedShare", Goal("Samba:docs\";HostsDeny=a\\"),
       Failed(CMPI_RC_ERR_INVALID_PARAMETER, "Share parameters must not end with a backslash")},
      {"create: an access value Samba would misread", "CreateExportedShare",
       Goal("Samba:new\";GuestOnly=2", kNewDir),
       Failed(CMPI_RC_ERR_INVALID_PARAMETER, "\"2\" is no boolean for guest only (yes, no, true, false, 1, 0, on, off)")},
      {"create: a line feed in a list", "CreateExportedShare", Goal("Samba:new\";AdminUsers=a\n[x]", kNewDir),
       lineBreak},
      {"release: no share", "ReleaseExportedShare", ValueList{},
       Failed(CMPI_RC_ERR_FAILED, "Parameter TheShare is missing")},
      {"release: share as text", "ReleaseExportedShare", shareString,
       Failed(CMPI_RC_ERR_FAILED, "Parameter TheShare must be a reference")},
      {"release: no InstanceID", "ReleaseExportedShare", shareWithoutId,
       Failed(CMPI_RC_ERR_FAILED, "Parameter TheShare has no InstanceID key")},
      {"release: numeric InstanceID", "ReleaseExportedShare", shareNumericId,
       Failed(CMPI_RC_ERR_FAILED, "InstanceID of TheShare must be a string")},
      {"release: the global section", "ReleaseExportedShare", TheShare("Samba:global"), globalSection},
      {"release: the global section in capitals", "ReleaseExportedShare", TheShare("Samba:GLOBAL"),
       globalSection},
      {"method name case", "createExportedShare", Goal("Samba:new\"", kNewDir),
       Failed(CMPI_RC_ERR_FAILED,
              "Some unknown method called which is not supported by this provider")},
      {"method name with a blank", "ReleaseExportedShare ", TheShare("Samba:docs"),
       Failed(CMPI_RC_ERR_FAILED,
              "Some unknown method called which is not supported by this provider")},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    WriteSmbConf(kInitialConf);

    Outcome outcome = Call(c.method, c.in);

    EXPECT_EQ(outcome.status, c.status);
    EXPECT_TRUE(outcome.items.empty());
    EXPECT_EQ(outcome.doneCount(), 0u);
    EXPECT_EQ(SmbConf(), kInitialConf);
  }
  EXPECT_FALSE(sim_.Exists("/etc/samba/smb.conf.temp"));  // not even a backup was taken
}

TEST_F(ShareMethodsTest, FailuresWriteTheirErrorLines) {
  Call("CreateExportedShare", Goal("Samba:docs\"", kNewDir));
  Call("CreateExportedShare", Goal("Samba:new\"", "/run/shares/none"));
  Call("CreateExportedShare", Goal("Samba:new\"", kLinkDir));
  Call("startservice");
  Call("ReleaseExportedShare", TheShare("docs"));
  Call("ModifyExportedShare", Goal("Samba:docs\"", "new"));
  Call("ModifyExportedShare", Goal("Samba:GLOBAL\";Comment=x", kNewDir));
  Call("ReleaseExportedShare", TheShare("Samba:Global"));

  EXPECT_EQ(
      ErrorLog(),
      (std::vector<std::string>{
          "Error encountered trying to create exported share, share already exists",
          "Error encountered trying to create exported share, path is invalid",
          "Error encountered trying to create exported share, symbolic link paths not allowed",
          "startservice method called which is not supported by this provider",
          "Could not extract ShareName from goal thus not able to delete share",
          "Error encountered trying to modify exported share, path is relative",
          "Error encountered trying to modify exported share, the global section is not a share",
          "Error encountered trying to release exported share, the global section is not a share"}));
}

TEST_F(ShareMethodsTest, CreateWithoutConfigurationFileIsAnUnknownError) {
  std::filesystem::remove("/etc/samba/smb.conf");

  Outcome outcome = Call("CreateExportedShare", Goal("Samba:new\"", kNewDir));

  EXPECT_EQ(outcome.status,
            Failed(CMPI_RC_ERR_FAILED, "Unknown error encountered trying to create share"));
  EXPECT_FALSE(sim_.Exists("/etc/samba/smb.conf"));
}

// Makes /etc/samba read-only for as long as it lives.
class ReadOnlySambaDir {
 public:
  ReadOnlySambaDir() {
    ok_ = mount("/etc/samba", "/etc/samba", nullptr, MS_BIND, nullptr) == 0 &&
          mount(nullptr, "/etc/samba", nullptr, MS_REMOUNT | MS_BIND | MS_RDONLY, nullptr) == 0;
  }
  ~ReadOnlySambaDir() { umount2("/etc/samba", MNT_DETACH); }
  bool ok() const { return ok_; }

 private:
  bool ok_ = false;
};

TEST_F(ShareMethodsTest, ChangesThatCannotBeWrittenFailWithTheFileUnchanged) {
  struct Case {
    const char* method;
    ValueList in;
    Status status;
  };
  const std::vector<Case> cases = {
      {"CreateExportedShare", Goal("Samba:new\"", kNewDir),
       Failed(CMPI_RC_ERR_FAILED, "Unknown error encountered trying to create share")},
      {"ModifyExportedShare", Goal("Samba:docs\";Comment=x"),
       Failed(CMPI_RC_ERR_FAILED, "Failed to write the Samba configuration while setting comment")},
      {"ReleaseExportedShare", TheShare("Samba:docs"),
       Failed(CMPI_RC_ERR_FAILED,
              "Failed to rewrite the Samba configuration while removing the share")},
  };
  ReadOnlySambaDir readOnly;
  ASSERT_TRUE(readOnly.ok());
  for (const Case& c : cases) {
    SCOPED_TRACE(c.method);
    Outcome outcome = Call(c.method, c.in);
    EXPECT_EQ(outcome.status, c.status);
    EXPECT_EQ(outcome.doneCount(), 0u);
    EXPECT_EQ(SmbConf(), kInitialConf);
  }
}

}  // namespace
}  // namespace service_test
