// Shares and global values that Samba keeps in its registry: the real net
// of samba-common-bin fills the simulated host's own registry, testparm says
// what Samba serves from each mode, and every change the providers make is
// checked against testparm, in the registry and in smb.conf alike.
#include <strings.h>
#include <unistd.h>

#include <algorithm>
#include <functional>
#include <map>
#include <optional>
#include <string>
#include <vector>

#include "samba_fixtures.h"

namespace samba_reading {
namespace {

// One `net conf setparm SECTION PARAMETER VALUE`.
struct Setparm {
  std::string section;
  std::string parameter;
  std::string value;
};

// One mode of keeping shares. `registry` is run as net conf setparm steps in table order, and
// `served` is what both testparm and the providers must report.
struct RegistryFixture {
  std::string rule;
  std::string smbConf;
  std::map<std::string, std::string> included;  // path: content
  std::vector<Setparm> registry;
  Served served;
  bool registryOnly = false;  // config backend = registry: a new share goes there
};

// Builds a ShareValues that is read only, does not inherit ACLs and has no comment unless told
// otherwise. The arguments follow ShareValues' field order.
ShareValues S(std::string name, std::string path, std::string comment = "", bool readOnly = true,
              bool inheritAcls = false) {
  return {std::move(name), std::move(path), std::move(comment), readOnly, inheritAcls};
}

const std::vector<RegistryFixture>& RegistryFixtures() {
  // Tests below pick fixtures by position: [0] includes the registry, [1] has registry shares on,
  // [2] uses config backend = registry, and [3] has the "both" share. Reordering the table would
  // change what those tests check.
  static const std::vector<RegistryFixture> fixtures = {
      {"include = registry: the registry's globals at that point, its shares after the file's",
       "[global]\n\tworkgroup = file\n\tread only = no\n\tinclude = registry\n\tcomment = after the include\n"
       "[fileshare]\n\tpath = /srv/file\n",
       {},
       {{"global", "workgroup", "regwg"},
        {"global", "netbios name", "regnb"},
        {"global", "comment", "overridden by the file"},
        {"global", "inherit acls", "yes"},
        {"regshare", "path", "/srv/reg"}},
       {{S("fileshare", "/srv/file", "after the include", false, true),
         S("regshare", "/srv/reg", "after the include", false, true)},
        "REGWG",
        "REGNB"}},
      {"registry shares = yes: the registry's shares, not its globals",
       "[global]\n\tworkgroup = file\n\tregistry shares = yes\n[fileshare]\n\tpath = /srv/file\n",
       {},
       {{"global", "workgroup", "regwg"}, {"regshare", "path", "/srv/reg"}, {"regshare", "read only", "no"}},
       {{S("fileshare", "/srv/file"), S("regshare", "/srv/reg", "", false)}, "FILE", "SIMHOST"}},
      {"config backend = registry: the registry is the whole configuration",
       "[global]\n\tworkgroup = file\n[early]\n\tpath = /srv/early\n[global]\n\tconfig backend = registry\n"
       "\tnetbios name = ignored\n[late]\n\tpath = /srv/late\n",
       {},
       {{"global", "workgroup", "regwg"}, {"regshare", "path", "/srv/reg"}},
       {{S("regshare", "/srv/reg")}, "REGWG", "SIMHOST"},
       true},
      {"a name in both: the file's share goes on in the registry's section, whose values win",
       "[global]\n\tregistry shares = yes\n[both]\n\tpath = /srv/file\n\tcomment = file\n\tinherit acls = yes\n",
       {},
       {{"BOTH", "path", "/srv/reg"}, {"BOTH", "comment", "registry"}},
       {{S("both", "/srv/reg", "registry", true, true)}, "WORKGROUP", "SIMHOST"}},
      {"globals from both: the later line wins; the registry's shares take the defaults of the end of the file",
       "[global]\n\tinclude = registry\n\tworkgroup = file\n[a]\n\tpath = /srv/a\n[global]\n\tread only = no\n",
       {},
       {{"global", "workgroup", "regwg"},
        {"global", "netbios name", "regnb"},
        {"global", "comment", "registry default"},
        {"r", "path", "/srv/r"}},
       {{S("a", "/srv/a", "registry default"), S("r", "/srv/r", "registry default", false)}, "FILE", "REGNB"}},
      {"an included file turns the registry on: the rest of smb.conf is not read",
       "[global]\n\tworkgroup = file\n\tinclude = /etc/samba-included/registry.conf\n[a]\n\tpath = /srv/a\n",
       {{"/etc/samba-included/registry.conf", "[global]\n\tconfig backend = registry\n"}},
       {{"global", "workgroup", "regwg"}, {"r", "path", "/srv/r"}},
       {{S("r", "/srv/r")}, "REGWG", "SIMHOST"},
       true},
      {"the registry's names and values as it holds them: blanks kept, booleans in any word",
       "[global]\n\tregistry shares = yes\n[a b]\n\tpath = /srv/file\n",
       {},
       {{"A B", "comment", "  two   blanks  "}, {"a  b", "path", "/srv/ab"}, {"a  b", "inherit acls", "1"}},
       {{S("a b", "/srv/file", "  two   blanks  "), S("a  b", "/srv/ab", "", true, true)}, "WORKGROUP",
        "SIMHOST"}},
  };
  return fixtures;
}

// Whether the fixture's registry holds a section of the share `name`.
bool InRegistry(const RegistryFixture& fixture, const std::string& name) {
  for (const Setparm& line : fixture.registry) {
    // Section names compare without regard to case, so the registry's "BOTH" counts for the share
    // "both". With registryOnly, every share lives in the registry.
    if (::strcasecmp(line.section.c_str(), name.c_str()) == 0) return true;
  }
  return fixture.registryOnly;
}

class RegistryTest : public SambaReadingTest {
 protected:
  void SetUp() override {
    // Skips every test of this class when testparm or net cannot be run, because each of them
    // checks against both.
    if (!HaveTestparm() || ::access(kNet, X_OK) != 0) GTEST_SKIP() << kNoTestparm;
  }

  void Lay(const RegistryFixture& fixture) {
    // Drops the whole registry first, so no section from a previous fixture survives into this
    // one. The "--" makes net take the following words as arguments rather than options.
    ASSERT_TRUE(RunNetConf({"drop"}).succeeded);
    for (const Setparm& line : fixture.registry) {
      ASSERT_TRUE(RunNetConf({"setparm", "--", line.section, line.parameter, line.value}).succeeded)
          << line.section << ": " << line.parameter;
    }
    // Lays only smb.conf and its included files; the last two fields are left empty because this
    // fixture's expectations are held in `served`.
    SambaReadingTest::Lay(Fixture{fixture.rule, fixture.smbConf, fixture.included, {}, ""});
  }
  // The whole text of net conf list, taken as a snapshot so that a registry before and after a
  // call can be compared.
  static std::string Listing() { return RunNetConf({"list"}).output; }

  // testparm's sections without "available", which testparm sets to No for
  // a share whose path does not exist.
  static TestparmSections Sections(const TestparmResult& result) {
    TestparmSections sections = result.sections;
    for (auto& [name, parameters] : sections) parameters.erase("available");
    return sections;
  }

  // Runs `call`: when it succeeds, testparm shows `share` with `expected`
  // (none: the share is gone) and every other section as before; when it
  // fails, smb.conf and the registry are as they were. Returns whether it
  // succeeded.
  bool Check(const std::function<cmpihost::Outcome()>& call, const std::string& share,
             const std::map<std::string, std::string>& expected) {
    // Both sources and testparm's view are captured before the call, so that a failing call can be
    // shown to have touched neither.
    const std::string smbConf = SmbConf();
    const std::string listing = Listing();
    const TestparmResult old = RunTestparm(kSmbConf);
    const cmpihost::Outcome outcome = call();
    if (!outcome.ok()) {
      EXPECT_EQ(SmbConf(), smbConf) << outcome.status.text();
      EXPECT_EQ(Listing(), listing) << outcome.status.text();
      EXPECT_FALSE(outcome.status.message.value_or("").empty());
      return false;
    }
    const TestparmResult now = RunTestparm(kSmbConf);
    EXPECT_TRUE(now.loaded);
    // "available" is removed from both views before any comparison.
    TestparmSections before = Sections(old);
    TestparmSections after = Sections(now);
    if (expected.empty()) {
      EXPECT_EQ(after.count(share), 0u) << "the share is still there";
    } else {
      for (const auto& [parameter, value] : expected) EXPECT_EQ(SambaValue(now, share, parameter), value) << parameter;
    }
    // Removing the changed share from both sides leaves only what must not have moved. For a
    // create, the share is absent from `before`, so the erase there does nothing.
    before.erase(share);
    after.erase(share);
    EXPECT_EQ(after, before) << "something else changed";
    return true;
  }
};

TEST_F(RegistryTest, ProvidersAndTestparmServeWhatTheTableSays) {
  for (const RegistryFixture& fixture : RegistryFixtures()) {
    SCOPED_TRACE(fixture.rule);
    Lay(fixture);
    const TestparmResult result = RunTestparm(kSmbConf);
    ASSERT_TRUE(result.loaded);
    // The table is checked against testparm first, so a wrong table shows up apart from a wrong
    // provider.
    EXPECT_EQ(FromTestparm(result), fixture.served) << "the table is not what testparm reads";
    EXPECT_EQ(FromProviders(), fixture.served);
  }
}

TEST_F(RegistryTest, NetRunsOnlyWhenSmbConfTurnsTheRegistryOn) {
  // The registry holds a share, yet for every plain fixture neither reading nor a modify (even of
  // a share that does not exist) may run net conf.
  ASSERT_TRUE(RunNetConf({"setparm", "--", "regshare", "path", "/srv/reg"}).succeeded);
  for (const Fixture& fixture : Fixtures()) {
    SCOPED_TRACE(fixture.rule);
    SambaReadingTest::Lay(fixture);
    sim_.ClearCommands();
    FromProviders();
    CallMethod("ModifyExportedShare", Goal("Samba:nosuchshare\";Comment=x"));
    for (const simhost::CommandRecord& command : sim_.Commands()) {
      EXPECT_FALSE(command.program == "net" && command.args.at(0) == "conf");
    }
  }
  // Fixture 0 has "include = registry", so reading it must run net conf list.
  Lay(RegistryFixtures().front());
  sim_.ClearCommands();
  FromProviders();
  bool listed = false;
  for (const simhost::CommandRecord& command : sim_.Commands()) {
    listed = listed || (command.program == "net" && command.args == std::vector<std::string>{"conf", "list"});
  }
  EXPECT_TRUE(listed);
}

// Every change of every share of every mode: where the share lives, the
// change lands, and testparm shows it and nothing else.
TEST_F(RegistryTest, ChangesOfEveryModeShowInTestparmAndNothingElse) {
  // Creates the directory that the new path and the created share point to.
  sim_.WriteFile("/etc/samba-new-path/.keep", "");
  struct Change {
    const char* what;
    std::function<cmpihost::Outcome(SambaReadingTest&, const std::string& share)> call;
    std::map<std::string, std::string> expected;  // empty: the share is gone
  };
  const std::vector<Change> changes = {
      {"ReadOnly=false, InheritACLs=false and a comment",
       [](SambaReadingTest& t, const std::string& share) {
         return t.CallMethod("ModifyExportedShare",
                             Goal("Samba:" + share + "\";ReadOnly=false;InheritACLs=false;Comment=set here"));
       },
       {{"read only", "No"}, {"inherit acls", "No"}, {"comment", "set here"}}},
      {"a new path",
       [](SambaReadingTest& t, const std::string& share) {
         return t.CallMethod("ModifyExportedShare", Goal("Samba:" + share + "\"", "/etc/samba-new-path"));
       },
       {{"path", "/etc/samba-new-path"}}},
      {"access settings: a list with a quoted element, an empty list, booleans and the limit",
       [](SambaReadingTest& t, const std::string& share) {
         return t.CallMethod("ModifyExportedShare",
                             Goal("Samba:" + share + "\";ValidUsers=alice,\"@Domain Users\";InvalidUsers="
                                  ";HostsDeny=10.0.0.0/8 EXCEPT 10.1.1.1;GuestOK=yes;Browseable=no;MaxConnections=7"));
       },
       {{"valid users", "alice \"@Domain Users\""},
        {"invalid users", ""},
        {"hosts deny", "10.0.0.0/8 EXCEPT 10.1.1.1"},
        {"guest ok", "Yes"},
        {"browseable", "No"},
        {"max connections", "7"}}},
      {"release",
       [](SambaReadingTest& t, const std::string& share) {
         return t.CallMethod("ReleaseExportedShare", TheShare(share));
       },
       {}},
  };
  for (const RegistryFixture& fixture : RegistryFixtures()) {
    SCOPED_TRACE(fixture.rule);
    for (const ShareValues& share : fixture.served.shares) {
      for (const Change& change : changes) {
        SCOPED_TRACE(std::string(change.what) + " of " + share.name);
        // Relaid before every change, so each change starts from the fixture and not from the
        // previous change.
        Lay(fixture);
        const std::string smbConf = SmbConf();
        const std::string listing = Listing();
        EXPECT_TRUE(Check([&] { return change.call(*this, share.name); }, share.name, change.expected));
        // A share of the registry changes there; one in both sources leaves
        // smb.conf too; one of the file alone leaves the registry alone.
        if (!InRegistry(fixture, share.name)) {
          EXPECT_EQ(Listing(), listing);
        } else if (!change.expected.empty() || fixture.registryOnly) {
          EXPECT_EQ(SmbConf(), smbConf);
        }
      }
    }
    Lay(fixture);
    const std::string smbConf = SmbConf();
    EXPECT_TRUE(Check(
        [&] {
          return CallMethod("CreateExportedShare",
                            Goal("Samba:fresh share\";Comment=new;InheritACLs=true", "/etc/samba-new-path"));
        },
        "fresh share", {{"path", "/etc/samba-new-path"}, {"comment", "new"}, {"inherit acls", "Yes"}}));
    // The new share goes where Samba reads shares from, and holds only what was asked.
    EXPECT_EQ(SmbConf() == smbConf, fixture.registryOnly);
    const std::string listing = Listing();
    EXPECT_EQ(listing.find("[fresh share]") != std::string::npos, fixture.registryOnly);
    // "guest ok" is never asked for, so finding it would mean the create wrote a setting nobody
    // requested.
    EXPECT_EQ(listing.find("guest ok"), std::string::npos);
  }
}

TEST_F(RegistryTest, ANameInEitherSourceAlreadyExists) {
  const RegistryFixture& fixture = RegistryFixtures()[3];  // "both", and registry shares on
  // "BOTH" differs in case from the file's [both] and the registry's BOTH. "regonly" exists only
  // in the registry, and `RegOnly` names it in other letters. Each must be refused as already
  // existing without touching either source.
  for (const char* name : {"BOTH", "RegOnly"}) {
    SCOPED_TRACE(name);
    Lay(fixture);
    ASSERT_TRUE(RunNetConf({"setparm", "--", "regonly", "path", "/srv/r"}).succeeded);
    const std::string listing = Listing();
    const cmpihost::Outcome outcome =
        CallMethod("CreateExportedShare", Goal(std::string("Samba:") + name + "\"", "/etc/samba"));
    EXPECT_EQ(outcome.status.rc, CMPI_RC_ERR_ALREADY_EXISTS) << outcome.status.text();
    EXPECT_EQ(SmbConf(), fixture.smbConf);
    EXPECT_EQ(Listing(), listing);
  }
}

TEST_F(RegistryTest, TheRegistrysGlobalSectionIsRefusedLikeTheFilesOne) {
  Lay(RegistryFixtures().front());
  const std::string listing = Listing();
  // Different letters, the "globals" alias and surrounding blanks all name the global section, and
  // each must be refused as an invalid parameter.
  for (const char* name : {"global", "Globals", " GLOBAL "}) {
    SCOPED_TRACE(name);
    EXPECT_EQ(CallMethod("ModifyExportedShare", Goal(std::string("Samba:") + name + "\";Comment=x")).status.rc,
              CMPI_RC_ERR_INVALID_PARAMETER);
    EXPECT_EQ(CallMethod("ReleaseExportedShare", TheShare(name)).status.rc, CMPI_RC_ERR_INVALID_PARAMETER);
    EXPECT_EQ(Listing(), listing);
  }
}

// A step of net that fails, or an outcome that Samba would not serve as
// asked: every step done before is undone, and the call says why.
TEST_F(RegistryTest, AChangeThatFailsHalfWayIsUndone) {
  // A fragment that sets only a comment; the fourth case includes it into the registry share with
  // setincludes.
  sim_.WriteFile("/etc/samba-included/comment.conf", "\tcomment = from the included file\n");
  struct Case {
    const char* what;
    size_t fixture;
    std::vector<std::string> failingStep;         // net's arguments; empty: none fails
    std::vector<std::vector<std::string>> extra;  // more of the registry: net conf's arguments
    std::function<cmpihost::Outcome(SambaReadingTest&)> call;
    std::string message;  // a part of the call's message
  };
  // Cases 1 to 3 make one exact net step exit 255. Case 4 fails no step, but the included file
  // sets the comment after the registry's, so the change would not be served.
  const std::vector<Case> cases = {
      {"the second setting of a modify", 0, {"conf", "setparm", "--", "regshare", "read only", "Yes"}, {},
       [](SambaReadingTest& t) {
         return t.CallMethod("ModifyExportedShare", Goal("Samba:regshare\";ReadOnly=true;Comment=x"));
       },
       "setparm"},
      {"a later step of a create", 2, {"conf", "setparm", "--", "new", "inherit acls", "Yes"}, {},
       [](SambaReadingTest& t) {
         return t.CallMethod("CreateExportedShare", Goal("Samba:new\";InheritACLs=yes", "/etc/samba"));
       },
       "undone"},
      {"the registry's step of a release from both", 3, {"conf", "delshare", "--", "both"}, {},
       [](SambaReadingTest& t) { return t.CallMethod("ReleaseExportedShare", TheShare("both")); }, "delshare"},
      {"a comment that the share's included file sets after the registry's", 1, {},
       {{"setparm", "--", "regshare", "comment", "old"},
        {"setincludes", "--", "regshare", "/etc/samba-included/comment.conf"}},
       [](SambaReadingTest& t) { return t.CallMethod("ModifyExportedShare", Goal("Samba:regshare\";Comment=x")); },
       "from the included file"},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.what);
    Lay(RegistryFixtures()[c.fixture]);
    for (const std::vector<std::string>& args : c.extra) ASSERT_TRUE(RunNetConf(args).succeeded);
    // Only the net run with exactly these arguments fails; every other run of net goes through.
    if (!c.failingStep.empty()) sim_.ScriptCommand("net", c.failingStep, 255, "");
    const std::string smbConf = SmbConf();
    const std::string listing = Listing();
    const cmpihost::Outcome outcome = c.call(*this);
    // Every case must fail as a whole, say why, and leave both sources as they were.
    EXPECT_EQ(outcome.status.rc, CMPI_RC_ERR_FAILED) << outcome.status.text();
    EXPECT_NE(outcome.status.message.value_or("").find(c.message), std::string::npos) << outcome.status.text();
    EXPECT_EQ(SmbConf(), smbConf);
    EXPECT_EQ(Listing(), listing);
  }
}

// A change kept in the registry reaches the running smbd as one of smb.conf
// does: a reload, and the share's connections closed when it narrows what
// they may do or the share goes; a change undone reaches nothing.
TEST_F(RegistryTest, ChangesInTheRegistryReachTheRunningServer) {
  const std::vector<std::string> reload = {"all", "reload-config"};
  const std::vector<std::string> close = {"smbd", "close-share", "regshare"};
  // The test's own pid, a live process, is given as smbd's.
  sim_.SetSmbdPid(getpid());
  sim_.FakeProgram("/usr/bin/smbcontrol");
  // smbcontrol may be given "--" first, which the comparison leaves out.
  for (const std::vector<std::string>& run : {reload, close}) {
    sim_.ScriptCommand("smbcontrol", run, 0, "");
    std::vector<std::string> ended = {"--"};
    ended.insert(ended.end(), run.begin(), run.end());
    sim_.ScriptCommand("smbcontrol", ended, 0, "");
  }
  // The cases run in turn on this one layout, without relaying. "new" made by the third case is
  // what makes "NEW" in the fourth already exist, so that create runs nothing.
  Lay(RegistryFixtures()[2]);  // config backend = registry
  struct Case {
    const char* what;
    cmpihost::ValueList in;
    const char* method;
    std::vector<std::vector<std::string>> runs;
  };
  const std::vector<Case> cases = {
      {"a comment, and writable", Goal("Samba:regshare\";Comment=x;ReadOnly=false"), "ModifyExportedShare",
       {reload}},
      {"read only, which narrows", Goal("Samba:regshare\";ReadOnly=true"), "ModifyExportedShare", {reload, close}},
      {"a new share", Goal("Samba:new\"", "/etc/samba"), "CreateExportedShare", {reload}},
      {"a share named as one there", Goal("Samba:NEW\"", "/etc/samba"), "CreateExportedShare", {}},
      {"release", TheShare("regshare"), "ReleaseExportedShare", {reload, close}},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.what);
    sim_.ClearCommands();
    CallMethod(c.method, c.in);
    std::vector<std::vector<std::string>> runs;
    for (const simhost::CommandRecord& record : sim_.Commands()) {
      if (record.program != "smbcontrol") continue;
      runs.push_back(record.args);
      // Removes "--" so that runs with and without it compare equal.
      runs.back().erase(std::remove(runs.back().begin(), runs.back().end(), "--"), runs.back().end());
    }
    EXPECT_EQ(runs, c.runs);
  }
}

TEST_F(RegistryTest, ARegistryThatCannotBeReadLeavesTheFilesSharesAndRefusesChanges) {
  Lay(RegistryFixtures().front());
  // A net conf list that fails leaves only the file's own share, "fileshare", in fixture 0.
  sim_.ScriptCommand("net", {"conf", "list"}, 255, "");
  const Served served = FromProviders();
  ASSERT_EQ(served.shares.size(), 1u);
  EXPECT_EQ(served.shares[0].name, "fileshare");
  const std::string smbConf = SmbConf();
  const cmpihost::Outcome outcome = CallMethod("ModifyExportedShare", Goal("Samba:fileshare\";Comment=x"));
  // Even a share of the file is refused while the registry that the file includes cannot be read,
  // and the message names the registry.
  EXPECT_EQ(outcome.status.rc, CMPI_RC_ERR_FAILED);
  EXPECT_NE(outcome.status.message.value_or("").find("registry"), std::string::npos) << outcome.status.text();
  EXPECT_EQ(SmbConf(), smbConf);
}

}  // namespace
}  // namespace samba_reading
