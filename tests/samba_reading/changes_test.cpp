// Every change the providers report as made is what testparm then shows, with
// nothing else changed; a change Samba would not serve as asked is refused and
// leaves the file as it was.
#include <functional>
#include <map>
#include <optional>
#include <string>
#include <vector>

#include "samba_fixtures.h"

namespace samba_reading {
namespace {

// testparm's sections with the one named `share` left out. "available" is
// left out too: testparm sets it to No for a share whose path does not exist
// as it checks the file, which is no part of the file.
TestparmSections Others(const TestparmResult& result, const std::string& share) {
  TestparmSections others = result.sections;
  others.erase(share);
  for (auto& [name, parameters] : others) parameters.erase("available");
  return others;
}

struct Change {
  const char* what;
  std::function<cmpihost::Outcome(SambaReadingTest&, const std::string& share)> call;
  // The share's parameters afterwards, as testparm prints them; empty: the
  // share is gone.
  std::map<std::string, std::string> expected;
};

class SambaChangesTest : public SambaReadingTest {
 protected:
  // Runs `change` on share `share` of the file laid now: when it succeeds,
  // testparm shows the share as expected and everything else as before;
  // when it fails, the file is as it was. Returns whether it succeeded.
  bool Check(const Change& change, const std::string& share, const std::string& newShare = "") {
    SCOPED_TRACE(std::string(change.what) + " of " + share);
    const std::string before = SmbConf();
    const TestparmResult old = RunTestparm(kSmbConf);
    const cmpihost::Outcome outcome = change.call(*this, share);
    if (!outcome.ok()) {
      EXPECT_EQ(SmbConf(), before) << outcome.status.text();
      EXPECT_FALSE(outcome.status.message.value_or("").empty());
      return false;
    }
    const TestparmResult now = RunTestparm(kSmbConf);
    EXPECT_TRUE(now.loaded);
    const std::string target = newShare.empty() ? share : newShare;
    if (change.expected.empty()) {
      EXPECT_EQ(now.sections.count(share), 0u);
    } else {
      for (const auto& [parameter, value] : change.expected) {
        EXPECT_EQ(SambaValue(now, target, parameter), value) << parameter;
      }
    }
    EXPECT_EQ(Others(now, target), Others(old, target)) << "something else changed";
    return true;
  }
};

const std::vector<Change>& Changes() {
  static const std::vector<Change> changes = {
      {"ReadOnly=true and a comment",
       [](SambaReadingTest& t, const std::string& share) {
         return t.CallMethod("ModifyExportedShare", Goal("Samba:" + share + "\";ReadOnly=true;Comment=set here"));
       },
       {{"read only", "Yes"}, {"comment", "set here"}}},
      {"ReadOnly=false and InheritACLs=yes",
       [](SambaReadingTest& t, const std::string& share) {
         return t.CallMethod("ModifyExportedShare", Goal("Samba:" + share + "\";ReadOnly=false;InheritACLs=yes"));
       },
       {{"read only", "No"}, {"inherit acls", "Yes"}}},
      {"a new path",
       [](SambaReadingTest& t, const std::string& share) {
         return t.CallMethod("ModifyExportedShare", Goal("Samba:" + share + "\"", "/etc/samba-new-path"));
       },
       {{"path", "/etc/samba-new-path"}}},
      {"access lists: a quoted element, commas, a prefix, EXCEPT",
       [](SambaReadingTest& t, const std::string& share) {
         return t.CallMethod("ModifyExportedShare",
                             Goal("Samba:" + share + "\";ValidUsers=alice,\"@Domain Users\" +unix;WriteList=bob"
                                  ";HostsAllow=10.0.0.0/8 EXCEPT 10.1.1.1"));
       },
       {{"valid users", "alice \"@Domain Users\" +unix"}, {"write list", "bob"},
        {"hosts allow", "10.0.0.0/8 EXCEPT 10.1.1.1"}}},
      {"access booleans and the connection limit",
       [](SambaReadingTest& t, const std::string& share) {
         return t.CallMethod("ModifyExportedShare",
                             Goal("Samba:" + share + "\";GuestOK=yes;GuestOnly=false;Browseable=no;MaxConnections=10"));
       },
       {{"guest ok", "Yes"}, {"guest only", "No"}, {"browseable", "No"}, {"max connections", "10"}}},
      {"empty lists, and a list that goes on after a semicolon",
       [](SambaReadingTest& t, const std::string& share) {
         return t.CallMethod("ModifyExportedShare",
                             Goal("Samba:" + share + "\";ValidUsers=;HostsDeny=;ReadList=a;b;AdminUsers=c"));
       },
       {{"valid users", ""}, {"hosts deny", ""}, {"read list", "a b"}, {"admin users", "c"}}},
      {"release", [](SambaReadingTest& t, const std::string& share) {
         return t.CallMethod("ReleaseExportedShare", TheShare(share));
       },
       {}},
  };
  return changes;
}

const Change kCreate = {
    "create with ReadOnly=false, InheritACLs=true and access settings",
    [](SambaReadingTest& t, const std::string&) {
      return t.CallMethod("CreateExportedShare",
                          Goal("Samba:fresh share\";Comment=new;ReadOnly=false;InheritACLs=true;ValidUsers=alice @staff"
                               ";InvalidUsers=;GuestOK=true;MaxConnections=5;HostsDeny=\"a b\"",
                               "/etc/samba-new-path"));
    },
    {{"path", "/etc/samba-new-path"}, {"comment", "new"}, {"read only", "No"}, {"inherit acls", "Yes"},
     {"valid users", "alice @staff"}, {"invalid users", ""}, {"guest ok", "Yes"}, {"max connections", "5"},
     {"hosts deny", "\"a b\""}}};

TEST_F(SambaChangesTest, ChangesOfEveryFixtureShowInTestparmAndNothingElse) {
  if (!HaveTestparm()) GTEST_SKIP() << kNoTestparm;
  sim_.WriteFile("/etc/samba-new-path/.keep", "");
  for (const Fixture& fixture : Fixtures()) {
    if (!fixture.refusedLine.empty()) continue;
    SCOPED_TRACE(fixture.rule);
    // Only a copy or an include can make Samba serve a change otherwise.
    const bool mayBeRefused = fixture.smbConf.find("copy") != std::string::npos ||
                              fixture.smbConf.find("include") != std::string::npos;
    for (const ShareValues& share : fixture.served.shares) {
      for (const Change& change : Changes()) {
        Lay(fixture);
        EXPECT_TRUE(Check(change, share.name) || mayBeRefused) << change.what << " of " << share.name;
      }
    }
    Lay(fixture);
    EXPECT_TRUE(Check(kCreate, "", "fresh share"));
  }
}

TEST_F(SambaChangesTest, ChangesOfGeneratedMixesShowInTestparmAndNothingElse) {
  if (!HaveTestparm()) GTEST_SKIP() << kNoTestparm;
  sim_.WriteFile("/etc/samba-new-path/.keep", "");
  int made = 0;
  int refused = 0;  // a share that another copies, or whose source changes
  for (unsigned seed = 1; seed <= 12; ++seed) {
    const std::string mix = GeneratedMix(seed);
    SCOPED_TRACE("seed " + std::to_string(seed) + ":\n" + mix);
    Lay(mix);
    for (const std::string& share : RunTestparm(kSmbConf).shareOrder) {
      for (const Change& change : Changes()) {
        Lay(mix);
        ++(Check(change, share) ? made : refused);
      }
    }
  }
  EXPECT_GT(made, 2 * refused) << made << " changes made, " << refused << " refused";
}

// The faults the table of changes must not show: a change that has no effect
// on what Samba serves, the global section under its other name, a share of
// an included file.
TEST_F(SambaChangesTest, WhatSambaWouldNotServeIsRefused) {
  struct Case {
    const char* what;
    std::string smbConf;
    std::function<cmpihost::Outcome(SambaReadingTest&)> call;
  };
  sim_.WriteFile("/etc/samba-included/one.conf", "[inc]\n\tpath = /inc\n");
  std::vector<Case> cases = {
      {"[globals] is the global section", "[globals]\n\tworkgroup = W\n[a]\n",
       [](SambaReadingTest& t) { return t.CallMethod("ReleaseExportedShare", TheShare("globals")); }},
      {"modify a share of an included file", "[a]\n\tinclude = /etc/samba-included/one.conf\n",
       [](SambaReadingTest& t) { return t.CallMethod("ModifyExportedShare", Goal("Samba:inc\";ReadOnly=false")); }},
      {"release a share of an included file", "[a]\n\tinclude = /etc/samba-included/one.conf\n",
       [](SambaReadingTest& t) { return t.CallMethod("ReleaseExportedShare", TheShare("inc")); }},
      {"create a share named as one of an included file", "[a]\n\tinclude = /etc/samba-included/one.conf\n",
       [](SambaReadingTest& t) {
         return t.CallMethod("CreateExportedShare", Goal("Samba:INC\"", "/etc/samba-included"));
       }},
      {"the new line would land in a share that an include starts",
       "[a]\n\tpath = /a\n\tinclude = /etc/samba-included/one.conf\n",
       [](SambaReadingTest& t) { return t.CallMethod("ModifyExportedShare", Goal("Samba:a\";ReadOnly=false")); }},
      {"a share that copies it would change too", "[a]\n\tcomment = a\n[b]\n\tcopy = a\n",
       [](SambaReadingTest& t) { return t.CallMethod("ModifyExportedShare", Goal("Samba:a\";Comment=x")); }},
      {"a share that copies it behind a control character would change too",
       "[a]\n\tcomment = a\n[b]\n\x19" "copy = a\n",
       [](SambaReadingTest& t) { return t.CallMethod("ModifyExportedShare", Goal("Samba:a\";Comment=x")); }},
      {"without it, a later copy of it would make Samba refuse the file", "[a]\n\tcomment = a\n[]\n\x19" "copy=a",
       [](SambaReadingTest& t) { return t.CallMethod("ReleaseExportedShare", TheShare("a")); }},
      {"a boolean that is no boolean word", "[a]\n",
       [](SambaReadingTest& t) { return t.CallMethod("ModifyExportedShare", Goal("Samba:a\";ReadOnly=maybe")); }},
  };
  // Values of the access settings Samba would misread, or that would break
  // the line; together with a good one, which is not made either.
  for (const char* value : {"GuestOK=maybe", "Browseable=", "GuestOnly=2", "MaxConnections=-1",
                            "MaxConnections=2147483648", "MaxConnections=0x10", "MaxConnections=", "ValidUsers=\"open",
                            "HostsAllow=\"two  blanks\"", "WriteList=a\\", "AdminUsers=a\nb"}) {
    cases.push_back({value, "[a]\n\tpath = /a\n",
                     [value](SambaReadingTest& t) {
                       return t.CallMethod("ModifyExportedShare", Goal(std::string("Samba:a\";GuestOK=yes;") + value));
                     }});
    cases.push_back({value, "[a]\n\tpath = /a\n",
                     [value](SambaReadingTest& t) {
                       return t.CallMethod("CreateExportedShare",
                                           Goal(std::string("Samba:b\";") + value, "/etc/samba-included"));
                     }});
  }
  for (const Case& c : cases) {
    SCOPED_TRACE(c.what);
    Lay(c.smbConf);
    const cmpihost::Outcome outcome = c.call(*this);
    EXPECT_FALSE(outcome.ok());
    EXPECT_FALSE(outcome.status.message.value_or("").empty());
    EXPECT_EQ(SmbConf(), c.smbConf);
  }
}

}  // namespace
}  // namespace samba_reading
