// Hostile input through CreateExportedShare, ModifyExportedShare and
// ReleaseExportedShare: line breaks, missing and mistyped parameters, huge and
// non-ASCII text, shell metacharacters, symbolic links and references of the
// wrong class, the global section, paths that are links however they are
// spelled, and values that name other shares or settings. Each request gets
// the status the service gives it; a refused request leaves smb.conf and its
// backup byte for byte as they were; an accepted one changes
// exactly what it asked for; and no shell ever runs anything but the fixed
// backup copy, whatever the text.
#include <dirent.h>
#include <gtest/gtest.h>
#include <unistd.h>

#include <cctype>
#include <filesystem>
#include <functional>
#include <optional>
#include <string>
#include <tuple>
#include <vector>

#include "cmpihost/host.h"
#include "cmpihost/provider.h"
#include "simulated_host.h"
#include "smb_conf_layouts.h"

namespace {

using cmpihost::ObjectPath;
using cmpihost::Outcome;
using cmpihost::Value;
using cmpihost::ValueList;
using simhost::SimulatedHost;

constexpr const char* kNameSpace = "root/cimv2";
constexpr const char* kAdmin = "sambaadmin";
constexpr const char* kSmbConf = "/etc/samba/smb.conf";
constexpr const char* kBackup = "/etc/samba/smb.conf.temp";
constexpr const char* kPreviousBackup = "the backup of an earlier change\n";

// Paths of the simulated host that the requests name.
constexpr const char* kDir = "/run/hostile/dir";
constexpr const char* kLink = "/run/hostile/link";          // to kDir
constexpr const char* kDangling = "/run/hostile/dangling";  // to nothing
constexpr const char* kMissing = "/run/hostile/missing";
constexpr const char* kHighBytesDir = "/run/hostile/d\xc3\xa9j\xe0-vu\xff";
// The file that any of the injected commands below would create.
constexpr const char* kCanary = "/run/hostile/pwned";
// A directory whose name is a shell injection (a name holds no "/", so the
// commands in it make the canary in the working directory, /run/hostile).
const std::string kShellDir = "/run/hostile/x;touch pwned;`touch pwned`$(touch pwned)|touch pwned&<>'\"\\*?";
// No ";" here: the goal string splits its tokens there.
const std::string kInjection =
    "$(touch /run/hostile/pwned)`touch /run/hostile/pwned`|touch /run/hostile/pwned&&touch "
    "/run/hostile/pwned<>\\'";

const std::string kInitialConf =
    "# hostile input\n"
    "[global]\n"
    "\tworkgroup = SALES\n"
    "\n"
    "[docs]\n"
    "\tpath = /run/hostile/dir\n"
    "\tcomment = Team files\n";
// kInitialConf after the release of docs: its header and lines go, the empty
// line before it belongs to the global section and stays.
const std::string kWithoutDocs = "# hostile input\n[global]\n\tworkgroup = SALES\n\n";

const std::string kMiB(1 << 20, 'm');
std::string HighBytes() {
  std::string bytes;
  for (int b = 0x80; b <= 0xFF; ++b) bytes.push_back(static_cast<char>(b));
  return bytes;
}

ObjectPath ServicePath() {
  return ObjectPath(kNameSpace, "VLX_SambaFileExportService")
      .key("SystemCreationClassName", "VLX_UnitaryComputerSystem")
      .key("SystemName", "VLX_UnitaryComputerSystem")
      .key("CreationClassName", "VLX_SambaFileExportService")
      .key("Name", "sambaservice");
}

ValueList Goal(const std::string& goal, const std::optional<std::string>& path = std::nullopt) {
  ValueList in;
  in.set("goal", goal);
  if (path) in.set("SharedElementPath", *path);
  return in;
}

ValueList With(ValueList in, const std::string& name, Value value) {
  in.set(name, std::move(value));
  return in;
}

ValueList TheShare(const std::string& className, const std::string& key, Value value) {
  ValueList in;
  in.set("TheShare", Value::Ref(ObjectPath(kNameSpace, className).key(key, std::move(value))));
  return in;
}

ValueList TheShare(const std::string& instanceId) {
  return TheShare("VLX_SambaFileShare", "InstanceID", Value::String(instanceId));
}

// The file after the creation of a share: the section appended to the old text.
std::function<std::string(const std::string&)> Appended(const std::string& name, const std::string& path,
                                                        const std::string& comment) {
  return [=](const std::string& before) {
    return before + "\n[" + name + "]\n\tpath = " + path + "\n\tcomment = " + comment + "\n";
  };
}

// The file after a property line of docs was rewritten.
std::function<std::string(const std::string&)> Replaced(const std::string& oldLine,
                                                        const std::string& newLine) {
  return [=](std::string before) { return before.replace(before.find(oldLine), oldLine.size(), newLine); };
}

std::string Released(const std::string&) { return kWithoutDocs; }

using After = std::function<std::string(const std::string&)>;

struct HostileCase {
  std::string what;
  const char* method;
  ValueList in;
  CMPIrc rc;
  // The status message, when the service fixes it; otherwise any failure
  // must say something.
  std::optional<std::string> message;
  std::uint32_t returned;  // the return value of an accepted request
  After after;             // the file the request leaves; null: the old one, byte for byte
};

// A request that fails with `rc` and leaves smb.conf alone.
HostileCase Refused(std::string what, const char* method, ValueList in, CMPIrc rc,
                    std::optional<std::string> message = std::nullopt) {
  return {std::move(what), method, std::move(in), rc, std::move(message), 0, nullptr};
}

// A request that succeeds, returns `returned` and leaves the file `after`
// makes of the old one (null: the old file).
HostileCase Accepted(std::string what, const char* method, ValueList in, After after,
                     std::uint32_t returned = 0) {
  return {std::move(what), method, std::move(in), CMPI_RC_OK, std::nullopt, returned, std::move(after)};
}

std::vector<HostileCase> Cases() {
  const std::string high = HighBytes();
  const auto invalid = CMPI_RC_ERR_INVALID_PARAMETER;
  const auto failed = CMPI_RC_ERR_FAILED;
  const char* create = "CreateExportedShare";
  const char* modify = "ModifyExportedShare";
  const char* release = "ReleaseExportedShare";
  const std::string symlinkRefused = "Symbolic link paths not allowed for shares";
  const std::string relativePath = "Share path must be absolute";
  const std::string globalRefused = "The global section is not a share";
  const std::string unknownMethod = "Some unknown method called which is not supported by this provider";
  // The file after the comment of docs was set.
  const auto docsComment = [](const std::string& comment) -> After {
    return Replaced("\tcomment = Team files", "\tcomment = " + comment);
  };
  std::vector<HostileCase> cases = {
      // Line breaks in every text parameter: the share name, the comment,
      // the read-only and inherit-ACLs values and the path.
      Refused("create: line feed in the share name", create, Goal("Samba:a\n[global]\"", kDir), invalid),
      Refused("create: carriage return in the share name", create, Goal("Samba:a\rb\"", kDir), invalid),
      Refused("create: line feed in the comment", create,
              Goal("Samba:new\";Comment=a\n\troot preexec = /bin/x", kDir), invalid),
      Refused("create: carriage return in the comment", create, Goal("Samba:new\";Comment=a\rb", kDir),
              invalid),
      Refused("create: line feed in the path", create, Goal("Samba:new\"", std::string(kDir) + "\n[evil]"),
              invalid),
      Refused("create: carriage return in the path", create, Goal("Samba:new\"", std::string(kDir) + "\r"),
              invalid),
      Refused("modify: line feed in the share name", modify, Goal("Samba:do\ncs\";Comment=x"), invalid),
      Refused("modify: line feed in the comment", modify, Goal("Samba:docs\";Comment=x\n\tadmin users = eve"),
              invalid),
      Refused("modify: carriage return in the read-only value", modify, Goal("Samba:docs\";ReadOnly=no\r"),
              invalid),
      Refused("modify: line feed in the inherit-ACLs value", modify, Goal("Samba:docs\";InheritACLs=\nyes"),
              invalid),
      Refused("modify: a line feed in the path refuses the comment too", modify,
              Goal("Samba:docs\";Comment=fine", std::string(kDir) + "\n"), invalid),
      Accepted("release: line feed in the share name (no such share)", release, TheShare("Samba:do\ncs"),
               nullptr),

      // An empty, missing or mistyped goal.
      Refused("create: empty goal", create, Goal("", kDir), invalid),
      Refused("create: goal of separators only", create, Goal(";;;;", kDir), invalid),
      Refused("create: missing goal", create, With({}, "SharedElementPath", Value::String(kDir)), failed),
      Refused("create: null goal", create, With(Goal("", kDir), "goal", Value::Null(CMPI_string)), failed),
      Refused("create: goal of the wrong type", create, With(Goal("", kDir), "goal", Value::Uint32(1)),
              failed),
      Refused("modify: empty goal", modify, Goal(""), invalid),
      Refused("modify: missing goal", modify, ValueList{}, failed),
      Refused("modify: goal of the wrong type", modify, With({}, "goal", Value::Sint32(-1)), failed),

      // Huge and non-ASCII text is text: taken whole, byte for byte.
      Accepted("create: 1 MiB comment", create, Goal("Samba:big\";Comment=" + kMiB, kDir),
               Appended("big", kDir, kMiB)),
      Accepted("create: 1 MiB share name", create, Goal("Samba:" + kMiB + "\"", kDir),
               Appended(kMiB, kDir, "")),
      Refused("create: 1 MiB goal of separators", create, Goal(std::string(1 << 20, ';'), kDir), invalid),
      Accepted("modify: 1 MiB comment", modify, Goal("Samba:docs\";Comment=" + kMiB), docsComment(kMiB)),
      Accepted("create: bytes 0x80-0xFF in name, path and comment", create,
               Goal("Samba:caf\xc3\xa9" + high + "\";Comment=" + high, kHighBytesDir),
               Appended("caf\xc3\xa9" + high, kHighBytesDir, high)),
      Accepted("modify: bytes 0x80-0xFF in the comment", modify, Goal("Samba:docs\";Comment=" + high),
               docsComment(high)),
      Accepted("create: control bytes other than line breaks", create,
               Goal("Samba:ctl\";Comment=a\tb\x01\x1b[31m\x7f z", kDir),
               Appended("ctl", kDir, "a\tb\x01\x1b[31m\x7f z")),

      // Shell metacharacters reach the file as text and never a shell.
      Accepted("create: shell metacharacters in the share name", create,
               Goal("Samba:" + kInjection + "\"", kDir), Appended(kInjection, kDir, "")),
      Accepted("create: shell metacharacters in the comment", create,
               Goal("Samba:sh\";Comment=" + kInjection, kDir), Appended("sh", kDir, kInjection)),
      Refused("create: a comment ending in a backslash (Samba would join the next line)", create,
              Goal("Samba:bs\";Comment=x\\", kDir), invalid),
      Accepted("create: shell metacharacters in the path", create, Goal("Samba:sh\"", kShellDir),
               Appended("sh", kShellDir, "")),
      Accepted("modify: shell metacharacters in path and comment", modify,
               Goal("Samba:docs\";Comment=" + kInjection, kShellDir),
               [docsComment](const std::string& before) {
                 return docsComment(kInjection)(
                     Replaced("\tpath = /run/hostile/dir", "\tpath = " + kShellDir)(before));
               }),
      Refused("modify: shell metacharacters in a share that does not exist", modify,
              Goal("Samba:" + kInjection + "\";Comment=x"), failed, "Samba share does not exist "),
      Accepted("release: shell metacharacters in the share name", release, TheShare("Samba:" + kInjection),
               nullptr),
      Refused("unknown method named by shell metacharacters", "$(touch /run/hostile/pwned)",
              Goal("Samba:docs\""), failed, unknownMethod),
      Refused("known method name with a line feed", "CreateExportedShare\n", Goal("Samba:new\"", kDir),
              failed, unknownMethod),

      // Paths that are symbolic links, dangling links, missing or absent.
      Refused("create: path is a symbolic link", create, Goal("Samba:new\"", kLink), invalid, symlinkRefused),
      Refused("create: path is a dangling symbolic link", create, Goal("Samba:new\"", kDangling), invalid,
              symlinkRefused),
      Refused("create: path does not exist", create, Goal("Samba:new\"", kMissing), invalid,
              "Share path is invalid"),
      Refused("create: no path", create, Goal("Samba:new\""), invalid, "Share path is invalid"),
      Refused("create: path of the wrong type", create,
              With(Goal("Samba:new\""), "SharedElementPath", Value::Uint64(7)), failed),
      Refused("create: share exists", create, Goal("Samba:docs\"", kDir), CMPI_RC_ERR_ALREADY_EXISTS,
              "Share already exists"),
      Refused("create: share exists in other letter case", create, Goal("Samba:Docs\"", kDir),
              CMPI_RC_ERR_ALREADY_EXISTS, "Share already exists"),
      Refused("create: a symbolic link named with /.", create, Goal("Samba:new\"", std::string(kLink) + "/."),
              invalid, symlinkRefused),
      Refused("create: a relative path", create, Goal("Samba:new\"", "run/hostile/dir"), invalid,
              relativePath),
      // A changed path is examined as a new share's path is.
      Refused("modify: path becomes a symbolic link", modify, Goal("Samba:docs\";Comment=x", kLink), invalid,
              symlinkRefused),
      Refused("modify: path becomes a symbolic link with a trailing slash", modify,
              Goal("Samba:docs\"", std::string(kLink) + "//"), invalid, symlinkRefused),
      Refused("modify: path becomes a symbolic link named with /./", modify,
              Goal("Samba:docs\"", std::string(kLink) + "/./"), invalid, symlinkRefused),
      Refused("modify: path becomes a dangling symbolic link", modify, Goal("Samba:docs\"", kDangling),
              invalid, symlinkRefused),
      Refused("modify: path does not exist", modify, Goal("Samba:docs\";ReadOnly=yes", kMissing), invalid,
              "Share path is invalid"),
      Refused("modify: a relative path", modify, Goal("Samba:docs\"", "dir"), invalid, relativePath),
      Accepted("modify: \"..\" after a link names the link's parent, a directory", modify,
               Goal("Samba:docs\"", std::string(kLink) + "/.."),
               Replaced("\tpath = /run/hostile/dir", std::string("\tpath = ") + kLink + "/..")),

      // The global section is Samba's, in any letter case; never a share.
      Refused("create: the global section", create, Goal("Samba:global\"", kDir), invalid, globalRefused),
      Refused("create: the global section in capitals", create, Goal("Samba:GLOBAL\"", kDir), invalid,
              globalRefused),
      Refused("modify: the global section", modify, Goal("Samba:global\";Comment=x", kDir), invalid,
              globalRefused),
      Refused("modify: the global section in mixed case", modify, Goal("Samba:gLoBaL\";ReadOnly=no"), invalid,
              globalRefused),
      Refused("release: the global section", release, TheShare("Samba:global"), invalid, globalRefused),
      Refused("release: the global section in capitals", release, TheShare("Samba:GLOBAL"), invalid,
              globalRefused),

      // Text inside a value never chooses the share or another setting.
      Accepted("modify: a comment that names the global section", modify,
               Goal("Samba:docs\";Comment=moved from Samba:global\""),
               docsComment("moved from Samba:global\"")),
      Accepted("modify: a comment that holds another setting", modify,
               Goal("Samba:docs\";Comment=now ReadOnly=yes InheritACLs=no"),
               docsComment("now ReadOnly=yes InheritACLs=no")),
      Accepted("create: a comment that names an existing share", create,
               Goal("Comment=see Samba:docs\";Samba:new\"", kDir), Appended("new", kDir, "see Samba:docs\"")),

      // References of the wrong class, or not references at all. The class of
      // a reference is not looked at; its InstanceID decides.
      Refused("release: missing reference", release, ValueList{}, failed),
      Refused("release: text instead of a reference", release,
              With({}, "TheShare", Value::String("VLX_SambaFileShare.InstanceID=\"Samba:docs\"")), failed),
      Refused("release: the service's own path", release, With({}, "TheShare", Value::Ref(ServicePath())),
              failed),
      Refused("release: InstanceID of the wrong type", release,
              TheShare("VLX_SambaFileShare", "InstanceID", Value::Uint32(1)), failed),
      Accepted("release: a setting path releases the share", release,
               TheShare("VLX_SambaExportedFileShareSetting", "InstanceID", Value::String("Samba:docs")),
               Released),
      Accepted("release: any class with the share's InstanceID", release,
               TheShare("CIM_LogicalFile", "InstanceID", Value::String("Samba:docs")), Released),
      Accepted("release: InstanceID without Samba:", release, TheShare("docs"), nullptr, 4294967295u),
      Accepted("release: empty share name", release, TheShare("Samba:"), nullptr),
      Accepted("release: the name in other letter case is the same share", release, TheShare("Samba:DOCS"),
               Released),

      // Shell metacharacters and a fake line in an access list are elements,
      // each in quotes where it holds a blank or a separator.
      Accepted("modify: an access list of shell text", modify,
               Goal("Samba:docs\";ValidUsers=$(reboot) `id` \"; rm -rf /\" \"[global]\""),
               Replaced("\tcomment = Team files\n",
                        "\tcomment = Team files\n\tvalid users = $(reboot) `id` \"; rm -rf /\" [global]\n")),
  };
  // Line breaks, a quote left open and a last backslash in every access
  // setting, of a new share and of docs.
  for (const char* key : {"ValidUsers", "InvalidUsers", "ReadList", "WriteList", "AdminUsers", "GuestOK",
                          "GuestOnly", "Browseable", "HostsAllow", "HostsDeny", "MaxConnections"}) {
    for (const char* value : {"1\n[evil]", "\r1", "\"1", "1\\"}) {
      const std::string setting = std::string(key) + "=" + value;
      cases.push_back(Refused("create: " + setting, create, Goal("Samba:new\";" + setting, kDir), invalid));
      cases.push_back(Refused("modify: " + setting, modify, Goal("Samba:docs\";" + setting), invalid));
    }
  }
  return cases;
}

// Each library of the service, with smb.conf kept in each way.
class HostileInputTest : public ::testing::TestWithParam<std::tuple<const char*, simhost::SmbConfLayout>> {
 protected:
  HostileInputTest()
      : library_(host_, std::get<0>(GetParam())),
        methods_(library_.methodMI("quendor")),
        layout_(std::get<1>(GetParam())) {
    simhost::LaySmbConf(layout_, kInitialConf);
    sim_.InstallSamba();
    sim_.SetPrivilege(kAdmin, 0x10);
    std::filesystem::create_directories(kDir);
    std::filesystem::create_directories(kHighBytesDir);
    std::filesystem::create_directories(kShellDir);
    std::filesystem::create_directory_symlink(kDir, kLink);
    std::filesystem::create_symlink("/run/hostile/nowhere", kDangling);
    // Where the injections that name no directory would leave their canary.
    EXPECT_EQ(::chdir("/run/hostile"), 0);
  }

  SimulatedHost sim_;
  cmpihost::Host host_;
  cmpihost::Library library_;
  cmpihost::MethodMI methods_;
  simhost::SmbConfLayout layout_;
};

TEST_P(HostileInputTest, EachRequestGetsItsStatusAndTouchesOnlyWhatItMayChange) {
  for (const HostileCase& c : Cases()) {
    SCOPED_TRACE(c.what);
    SimulatedHost::WriteFile(kSmbConf, kInitialConf);
    SimulatedHost::WriteFile(kBackup, kPreviousBackup);
    SimulatedHost::ClearCommands();

    const Outcome outcome =
        methods_.invokeMethod(cmpihost::Context::Principal(kAdmin), ServicePath(), c.method, c.in);

    EXPECT_FALSE(outcome.exceptionEscaped);
    EXPECT_EQ(outcome.status.rc, c.rc) << outcome.status.text();
    if (c.message) {
      EXPECT_EQ(outcome.status.message, c.message);
    } else if (c.rc != CMPI_RC_OK) {
      EXPECT_FALSE(outcome.status.message.value_or("").empty()) << "a refusal that says nothing";
    }
    if (c.rc == CMPI_RC_OK) {
      EXPECT_EQ(outcome.returnValue(), Value::Uint32(c.returned));
      EXPECT_EQ(outcome.doneAt, std::vector<size_t>{1});
    } else {
      EXPECT_TRUE(outcome.items.empty());
      EXPECT_EQ(outcome.doneCount(), 0u);
    }

    const std::string file = SimulatedHost::ReadFile(kSmbConf);
    const std::string expected = c.after ? c.after(kInitialConf) : kInitialConf;
    EXPECT_TRUE(file == expected) << "smb.conf is not as expected; it has " << file.size()
                                  << " bytes, expected " << expected.size()
                                  << (file.size() < 2000 ? ":\n" + file : std::string());
    if (c.rc != CMPI_RC_OK) {
      EXPECT_EQ(SimulatedHost::ReadFile(kBackup), kPreviousBackup) << "a refusal touched the backup";
    }
    EXPECT_EQ(SimulatedHost::ShellLines(), std::vector<std::string>{});  // the backup starts no process
    EXPECT_TRUE(simhost::LayoutIntact(layout_));
    EXPECT_FALSE(SimulatedHost::Exists(kCanary)) << "an injected command ran";
    EXPECT_EQ(simhost::TemporaryFilesOfLayouts(), std::vector<std::string>{});
  }
}

INSTANTIATE_TEST_SUITE_P(
    ServiceLibraries, HostileInputTest,
    ::testing::Combine(::testing::Values(QUENDOR_LIBRARY, VANTREL_LIBRARY),
                       ::testing::ValuesIn(simhost::AllSmbConfLayouts())),
    [](const ::testing::TestParamInfo<std::tuple<const char*, simhost::SmbConfLayout>>& info) {
      std::string name = std::string(std::get<0>(info.param)).find("quendor") != std::string::npos ? "libquendor"
                                                                                                 : "libvantrel";
      for (const char c : std::string("_") + simhost::LayoutName(std::get<1>(info.param)))
        name += std::isalnum(static_cast<unsigned char>(c)) ? c : '_';
      return name;
    });

}  // namespace
