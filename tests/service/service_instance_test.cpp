// The one VLX_SambaFileExportService instance: its path, its properties from
// the global section and from the host, and the checks that open each read.
#include <dlfcn.h>
#include <fcntl.h>
#include <stdlib.h>
#include <sys/stat.h>
#include <syslog.h>
#include <time.h>
#include <unistd.h>

#include <cstdio>

#include "service_test_support.h"

namespace service_test {
namespace {

using cmpihost::Instance;
using cmpihost::ObjectPath;
using cmpihost::Outcome;
using cmpihost::Value;

// The package name that `rpm -q samba` is scripted to print; the detailed query and InstalledRPM
// must both carry it without the closing line feed.
constexpr const char* kPackage = "samba-3.6.23-1.el6";
// DomainSID is the fifth blank-separated token after "SID". Here those tokens are for, domain,
// SIMHOST, is:, and then the SID itself.
constexpr const char* kSidLine = "SID for domain SIMHOST is: S-1-5-21-1111-2222-3333\n";

// Builds `rpm -qi` output around a single date line, so each test varies only that line. The Group
// line after it keeps the label from being the last text in the output.
std::string InstallDateOutput(const std::string& dateLine) {
  return "Name        : samba\nVersion     : 3.6.23\n" + dateLine + "\nGroup       : System\n";
}

// Sets TZ for one test and puts the old value back afterwards.
class TimeZone {
 public:
  // Saves the current TZ before overriding it. tzset makes the C library reread TZ, so local-time
  // conversions in the code under test see the new zone at once.
  explicit TimeZone(const char* zone) {
    const char* old = getenv("TZ");
    if (old != nullptr) old_ = old;
    setenv("TZ", zone, 1);
    tzset();
  }
  // Restores the saved zone, or removes TZ when none was set, so a zone chosen here cannot leak
  // into later tests.
  ~TimeZone() {
    if (old_) {
      setenv("TZ", old_->c_str(), 1);
    } else {
      unsetenv("TZ");
    }
    tzset();
  }

 private:
  // Empty when TZ was unset at construction, which tells the destructor to unset TZ rather than
  // restore a value.
  std::optional<std::string> old_;
};

class ServiceInstanceTest : public ServiceTest {
 protected:
  // A host with the first Samba package, a SID and an install date.
  void ScriptInstalledHost(const std::string& dateLine) {
    // The -q answer ends in a line feed, which must be stripped before the name is reused. The -qi
    // script below only applies when its arguments match exactly.
    sim_.ScriptCommand("rpm", {"-q", "samba"}, 0, std::string(kPackage) + "\n");
    sim_.ScriptCommand("rpm", {"-qi", kPackage}, 0, InstallDateOutput(dateLine));
    sim_.ScriptCommand("net", {"getlocalsid"}, 0, kSidLine);
  }
};

TEST_F(ServiceInstanceTest, EnumInstanceNamesGivesTheOneFixedPathAndRunsNoCommand) {
  // The request names another namespace to show that the returned path follows the request's
  // namespace rather than a fixed one.
  Outcome outcome = instances_.enumInstanceNames(Admin(), {"root/other", kServiceClass});

  ASSERT_TRUE(outcome.ok()) << outcome.status.text();
  ObjectPath expected = ServicePath();
  expected.nameSpace = "root/other";
  EXPECT_EQ(outcome.paths(), std::vector<ObjectPath>{expected});
  EXPECT_EQ(outcome.doneAt, std::vector<size_t>{1});
  // Naming the instance must not touch the host: the command log stays empty.
  EXPECT_TRUE(sim_.Commands().empty());
}

TEST_F(ServiceInstanceTest, InstanceCarriesEveryPropertyInOrderWithHostFacts) {
  // UTC pins the expected epoch: 14:58:08 on 9 August 2010 equals 1281365888 seconds only when the
  // date is read as UTC.
  TimeZone utc("UTC");
  ScriptInstalledHost("Install Date: Mon Aug  9 14:58:08 2010 Build Host: builder");
  // Pointing the pid at this test's own process makes Started true, because that process is
  // certainly alive.
  sim_.SetSmbdPid(getpid());
  // The tab before each parameter shows that leading blanks are dropped before names are matched.
  WriteSmbConf(
      "[global]\n\tworkgroup = SALES\n\tnetbios name = FILESRV\n"
      "\tldap suffix = dc=example,dc=com\n\tdce funnel directory = no\n");

  Instance instance = ServiceInstance();

  EXPECT_EQ(instance.className(), kServiceClass);
  // Properties are compared as an ordered sequence, so adding or moving a property changes this
  // list.
  EXPECT_EQ(instance.properties.names(),
            (std::vector<std::string>{"SystemCreationClassName", "SystemName", "CreationClassName",
                                      "Name", "WorkgroupName", "NetBiosName", "LDAPSuffix",
                                      "IsDomain", "DomainSID", "InstalledRPM", "Started",
                                      "Description", "Caption", "ElementName", "InstallDate"}));
  const cmpihost::ValueList& p = instance.properties;
  EXPECT_EQ(p.at("SystemCreationClassName"), Value::String("VLX_UnitaryComputerSystem"));
  EXPECT_EQ(p.at("SystemName"), Value::String("VLX_UnitaryComputerSystem"));
  EXPECT_EQ(p.at("CreationClassName"), Value::String(kServiceClass));
  EXPECT_EQ(p.at("Name"), Value::String("sambaservice"));
  EXPECT_EQ(p.at("WorkgroupName"), Value::String("SALES"));
  EXPECT_EQ(p.at("NetBiosName"), Value::String("FILESRV"));
  EXPECT_EQ(p.at("LDAPSuffix"), Value::String("dc=example,dc=com"));
  EXPECT_EQ(p.at("IsDomain"), Value::Boolean(true));  // the value "no" is not looked at
  EXPECT_EQ(p.at("DomainSID"), Value::String("S-1-5-21-1111-2222-3333"));
  EXPECT_EQ(p.at("InstalledRPM"), Value::String("samba-3.6.23-1.el6"));  // no line feed
  EXPECT_EQ(p.at("Started"), Value::Boolean(true));
  EXPECT_EQ(p.at("Description"),
            Value::String("The samba service provides the file and print services to SMB "
                          "clients, such as Windows 95/98, Windows NT, Windows for Workgroups or "
                          "LanManager. It also provides NetBIOS nameservice and browsing "
                          "support."));
  EXPECT_EQ(p.at("Caption"), Value::String("A Windows SMB/CIFS fileserver for UNIX"));
  EXPECT_EQ(p.at("ElementName"), Value::String("Samba - SMB/CIFS file and print server"));
  // Mon Aug 9 14:58:08 2010 UTC, 164592 microseconds after the second.
  EXPECT_EQ(p.at("InstallDate"), Value::DateTimeValue({1281365888ull * 1000000 + 164592, false}));
}

// Whatever class the request path names (an object manager serving a request
// for a superclass may name that class) and whatever keys it holds, the
// answer is the one service with its own class and keys, in the request's
// namespace.
TEST_F(ServiceInstanceTest, InstancesKeepTheirOwnClassAndPath) {
  // The expected path keeps the service's own class and keys; only the namespace is taken from the
  // request.
  ObjectPath own = ServicePath();
  own.nameSpace = "root/other";
  for (const char* requested : {kServiceClass, "CIM_Service", "CIM_ManagedElement"}) {
    SCOPED_TRACE(requested);
    // The key names a service that does not exist, yet getInstance still answers with the one
    // service, so the requested keys are not compared with its own.
    const ObjectPath other = ObjectPath("root/other", requested).key("Name", "otherservice");
    // Both requests run while the braced list is built, before the loop body checks either
    // outcome.
    for (const Outcome& outcome : {instances_.enumInstances(Admin(), {"root/other", requested}),
                                   instances_.getInstance(Admin(), other)}) {
      ASSERT_TRUE(outcome.ok()) << outcome.status.text();
      ASSERT_EQ(outcome.instances().size(), 1u);
      EXPECT_EQ(outcome.instances()[0].path, own);
      EXPECT_EQ(outcome.instances()[0].properties.at("Name"), Value::String("sambaservice"));
      EXPECT_EQ(outcome.doneAt, std::vector<size_t>{1});
    }
  }
}

// One smb.conf text and the properties it should yield. An empty optional means the property must
// be absent from the instance.
struct GlobalSectionCase {
  const char* name;
  std::string smbConf;
  std::vector<std::pair<const char*, std::optional<Value>>> expected;
};

TEST_F(ServiceInstanceTest, GlobalSectionParameters) {
  // With no netbios name line, NetBiosName falls back to the host name in capitals, so "alpha"
  // gives "ALPHA".
  sim_.SetHostName("alpha");
  // Values of 250 and 300 characters show that long values come back whole, with no cut at these
  // sizes.
  const std::string longPrefix(250, 'p');
  const std::string longValue(300, 'v');
  // Workgroup and NetBIOS names come back in capitals ("early" gives "EARLY"), while LDAPSuffix
  // keeps its case ("dc=x"). In the continuation case, "work\\\n group" joins into "work group",
  // and "sa\\\n  les" joins into "sa les", whose blank run collapses so the result is "SA LES".
  const std::vector<GlobalSectionCase> cases = {
      {"key cut at the first =",
       "[global]\nworkgroup=SALES\n",
       {{"WorkgroupName", Value::String("SALES")}}},
      {"names ignore letter case and blanks",
       "[global]\nWorkgroup = SALES\nNetBIOSName = X\n",
       {{"WorkgroupName", Value::String("SALES")}, {"NetBiosName", Value::String("X")}}},
      {"later line wins",
       "[global]\nworkgroup = A\nworkgroup = B\n",
       {{"WorkgroupName", Value::String("B")}}},
      {"header in capitals",
       "[GLOBAL]\n  ldap suffix = dc=x\r\n",
       {{"LDAPSuffix", Value::String("dc=x")}}},
      {"lines without = and comments are passed over: Samba's defaults",
       "[global]\nworkgroup\n; workgroup = NO\n# netbios name = NO\n",
       {{"WorkgroupName", Value::String("WORKGROUP")}, {"NetBiosName", Value::String("ALPHA")}}},
      {"a share's section sets no global parameter",
       "[global]\n[docs]\nworkgroup = DOCS\n",
       {{"WorkgroupName", Value::String("WORKGROUP")}}},
      {"no global section",
       "[docs]\npath = /srv\n",
       {{"WorkgroupName", Value::String("WORKGROUP")}, {"IsDomain", std::nullopt},
        {"LDAPSuffix", std::nullopt}}},
      {"lines before the first header and [globals] are global",
       "workgroup = early\n[docs]\npath = /srv\n[ Globals ]\nnetbios name = files\n",
       {{"WorkgroupName", Value::String("EARLY")}, {"NetBiosName", Value::String("FILES")}}},
      {"a line that goes on on the next",
       "[global]\nwork\\\n group = sa\\\n  les\n",
       {{"WorkgroupName", Value::String("SA LES")}}},
      {"%h is taken as written, in capitals",
       "[global]\nnetbios name = files-%h\n",
       {{"NetBiosName", Value::String("FILES-%H")}}},
      {"a long name is taken whole",
       "[global]\nnetbios name = " + longPrefix + "%h-x\n",
       {{"NetBiosName", Value::String(std::string(250, 'P') + "%H-X")}}},
      {"blank runs count as one",
       "[global]\nnetbios name = " + longValue + "  \t b\n",
       {{"NetBiosName", Value::String(std::string(300, 'V') + " B")}}},
  };
  // Each case writes its own smb.conf before building a fresh instance, so the check reflects that
  // text alone.
  for (const GlobalSectionCase& c : cases) {
    SCOPED_TRACE(c.name);
    WriteSmbConf(c.smbConf);
    Instance instance = ServiceInstance();
    for (const auto& [property, value] : c.expected) {
      const Value* found = instance.properties.find(property);
      // A case lists only the properties it cares about; any other property is left unchecked.
      if (value) {
        ASSERT_NE(found, nullptr) << property;
        EXPECT_EQ(*found, *value) << property;
      } else {
        EXPECT_EQ(found, nullptr) << property;
      }
    }
  }
}

TEST_F(ServiceInstanceTest, WithoutConfigurationFileTheGlobalPropertiesAreAbsent) {
  Instance instance = ServiceInstance();

  // Without smb.conf only these four global-section properties are absent. DomainSID and
  // InstalledRPM are still present, as empty strings.
  for (const char* property : {"IsDomain", "WorkgroupName", "NetBiosName", "LDAPSuffix"}) {
    EXPECT_FALSE(instance.properties.has(property)) << property;
  }
  EXPECT_EQ(instance.properties.at("DomainSID"), Value::String(""));
  EXPECT_EQ(instance.properties.at("InstalledRPM"), Value::String(""));
  EXPECT_FALSE(instance.properties.has("InstallDate"));
}

TEST_F(ServiceInstanceTest, StartedOnlyWhenThePidFileNamesALiveProcess) {
  struct Case {
    const char* name;
    std::optional<std::string> pidFile;
    bool started;
  };
  // Started needs a number naming a running process: a missing, empty, non-numeric, zero, negative
  // or dead pid all give false.
  const std::vector<Case> cases = {
      {"no pid file", std::nullopt, false},
      {"this process", std::to_string(getpid()) + "\n", true},
      {"init, which exists", "1\n", true},
      {"stale: the daemon died", std::to_string(DeadPid()) + "\n", false},
      {"not a number", "smbd\n", false},
      {"zero", "0\n", false},
      {"negative", "-1\n", false},
      {"empty", "", false},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    // Reset before each case, so a pid from the previous case cannot decide Started for this one.
    sim_.SetSmbdPid(0);
    if (c.pidFile) sim_.WriteFile("/var/run/samba/smbd.pid", *c.pidFile);
    EXPECT_EQ(ServiceInstance().properties.at("Started"), Value::Boolean(c.started));
  }
}

TEST_F(ServiceInstanceTest, InstallDateIsLocalTimeWithDaylightSavingDecidedByTheDate) {
  // POSIX TZ rule for one hour east of UTC, with summer time from the last Sunday of March to the
  // last Sunday of October, the change back at 03:00.
  TimeZone berlin("CET-1CEST,M3.5.0,M10.5.0/3");
  struct Case {
    const char* dateLine;
    std::uint64_t seconds;
  };
  // Both lines show the same wall-clock time. August subtracts two hours and January one, so the
  // values lie 212 days less one hour apart: 1281358688 − 1263045488 = 18313200.
  const std::vector<Case> cases = {
      {"Install Date: Mon Aug  9 14:58:08 2010", 1281358688},  // summer time: 12:58:08 UTC
      {"Install Date: Sat Jan  9 14:58:08 2010", 1263045488},  // winter time: 13:58:08 UTC
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.dateLine);
    ScriptInstalledHost(c.dateLine);
    EXPECT_EQ(ServiceInstance().properties.at("InstallDate"),
              Value::DateTimeValue({c.seconds * 1000000 + 164592, false}));
  }
}

TEST_F(ServiceInstanceTest, InstallDateThatCannotBeReadLeavesThePropertyUnset) {
  struct Case {
    const char* name;
    int status;
    std::string output;
  };
  // "label at the very end" leaves nothing after "Install Date:". "detailed query fails" has a
  // readable date, but the nonzero status means the output is not used.
  const std::vector<Case> cases = {
      {"no Install Date line", 0, "Name        : samba\n"},
      {"day before month", 0, InstallDateOutput("Install Date: 09 Aug 2010 14:58:08 CEST")},
      {"label at the very end", 0, "Install Date:"},
      {"detailed query fails", 1, InstallDateOutput("Install Date: Mon Aug  9 14:58:08 2010")},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    sim_.ScriptCommand("rpm", {"-q", "samba"}, 0, std::string(kPackage) + "\n");
    sim_.ScriptCommand("rpm", {"-qi", kPackage}, c.status, c.output);
    // Clearing the log leaves only this case's messages: exactly one "strptime failed" line each
    // time, while InstalledRPM stays set.
    sim_.ClearLog();

    Instance instance = ServiceInstance();

    EXPECT_FALSE(instance.properties.has("InstallDate"));
    EXPECT_EQ(instance.properties.at("InstalledRPM"), Value::String("samba-3.6.23-1.el6"));
    EXPECT_EQ(ErrorLog(), std::vector<std::string>{"strptime failed\n"});
  }
}

// One request asks for the package once: the install date comes from the same
// answer, so the package queries never run twice.
TEST_F(ServiceInstanceTest, PackageQueriesTryTheSecondPackageOnlyWhenTheFirstIsMissing) {
  struct Case {
    const char* name;
    bool first;
    bool second;
    std::string installedRpm;
    std::vector<std::string> shellLines;
    std::vector<std::string> errors;
  };
  // The package and SID queries run through a shell with these exact command lines, and net runs
  // before either rpm query.
  const std::string first = "/bin/rpm -q samba";
  const std::string second = "/bin/rpm -q vostek-ukt-samba";
  const std::string net = "/usr/bin/net getlocalsid";
  // No -qi answer is scripted in any case, so every case still logs the strptime failure. When
  // neither package answers, InstalledRPM is empty and the NULL message comes first.
  const std::vector<Case> cases = {
      {"first package",
       true,
       false,
       "samba-3.6.23-1.el6",
       {net, first},
       {"strptime failed\n"}},  // no install date scripted
      {"second package",
       false,
       true,
       "vostek-ukt-samba-3.6-2",
       {net, first, second},
       {"strptime failed\n"}},
      {"neither package",
       false,
       false,
       "",
       {net, first, second},
       {"getInstalledRPMName returning NULL", "strptime failed\n"}},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    sim_.ScriptCommand("rpm", {"-q", "samba"}, c.first ? 0 : 1, "samba-3.6.23-1.el6\n");
    sim_.ScriptCommand("rpm", {"-q", "vostek-ukt-samba"}, c.second ? 0 : 1,
                       "vostek-ukt-samba-3.6-2\n");
    // Clearing after scripting means only the commands of this one instance build are compared.
    sim_.ClearCommands();
    sim_.ClearLog();

    Instance instance = ServiceInstance();

    EXPECT_EQ(instance.properties.at("InstalledRPM"), Value::String(c.installedRpm));
    EXPECT_EQ(sim_.ShellLines(), c.shellLines);
    EXPECT_EQ(ErrorLog(), c.errors);
  }
}

// The package name comes from rpm's output; it reaches rpm again only as one
// argument of its own, never through a shell.
TEST_F(ServiceInstanceTest, DetailedQueryGetsTheFirstPackageLineAsOneArgument) {
  struct Case {
    const char* name;
    std::string packageOutput;
    std::optional<std::string> queriedName;
  };
  // A name is queried only when it has no blank, no shell characters and is not empty. Epoch
  // colons, tildes, plus signs and underscores pass. Only the first output line is considered.
  const std::vector<Case> cases = {
      {"one package", "samba-3.6.23-1.el6\n", "samba-3.6.23-1.el6"},
      {"several versions", "samba-3.6.23-1.el6\nsamba-3.5.10-2.el6\n", "samba-3.6.23-1.el6"},
      {"epoch and tilde", "samba-2:4.1~rc1+x_y-1\n", "samba-2:4.1~rc1+x_y-1"},
      {"shell text", "samba;touch /etc/samba/pwned\n", std::nullopt},
      {"command substitution", "samba$(id)\n", std::nullopt},
      {"blank in the name", "samba 3\n", std::nullopt},
      {"empty first line", "\nsamba-3.6.23-1.el6\n", std::nullopt},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    sim_.ScriptCommand("rpm", {"-q", "samba"}, 0, c.packageOutput);
    sim_.ClearCommands();

    Instance instance = ServiceInstance();

    std::vector<std::vector<std::string>> detailedQueries;
    for (const simhost::CommandRecord& record : sim_.Commands()) {
      if (record.program == "rpm" && !record.args.empty() && record.args[0] == "-qi") {
        detailedQueries.push_back(record.args);
      }
    }
    if (c.queriedName) {
      EXPECT_EQ(detailedQueries, (std::vector<std::vector<std::string>>{{"-qi", *c.queriedName}}));
    } else {
      EXPECT_TRUE(detailedQueries.empty());
      EXPECT_FALSE(instance.properties.has("InstallDate"));
    }
    // No shell line may contain -qi: the detailed query must run as a direct program call.
    for (const std::string& line : sim_.ShellLines()) {
      EXPECT_EQ(line.find("-qi"), std::string::npos) << line;
    }
    // Only the closing line feed of rpm's output is left out.
    const std::string withoutClosingLineFeed = c.packageOutput.substr(0, c.packageOutput.size() - 1);
    EXPECT_EQ(instance.properties.at("InstalledRPM"), Value::String(withoutClosingLineFeed));
  }
  // The shell-text case would have created this file had its line ever reached a shell.
  EXPECT_FALSE(sim_.Exists("/etc/samba/pwned"));
}

// dpkg's answer for samba, fields separated by tabs, as the provider asks it.
const std::vector<std::string> kDpkgQueryArgs = {
    "--show", "--showformat=${Status}\\t${Package}\\t${Version}\\t${Architecture}\\n", "samba"};
// The version keeps its "2:" epoch. The installed name is "samba-" + version + "." + architecture.
constexpr const char* kDebianVersion = "2:4.17.12+dfsg-0+deb12u1";
constexpr time_t kListChanged = 1700000000;  // Tue Nov 14 22:13:20 2023 UTC

// One dpkg-query line in the requested format: status, package, version and architecture,
// separated by tabs and closed by a line feed.
std::string DpkgLine(const std::string& status, const std::string& version = kDebianVersion,
                     const std::string& architecture = "amd64") {
  return status + "\tsamba\t" + version + "\t" + architecture + "\n";
}

// Sets both access and modification time, since the install date comes from the file list's
// modification time. An ASSERT failure here returns only from this helper, not from the calling
// test.
void SetModificationTime(const std::string& path, time_t seconds) {
  const struct timespec times[2] = {{seconds, 0}, {seconds, 0}};
  ASSERT_EQ(utimensat(AT_FDCWD, path.c_str(), times, 0), 0) << path;
}

// A Debian-family host: rpm knows no samba (or is missing), dpkg does. The
// version is what dpkg says; the install date is when dpkg last wrote the
// package's file list.
TEST_F(ServiceInstanceTest, PackageFactsComeFromDpkgWhenRpmDoesNotKnowSamba) {
  struct Case {
    const char* name;
    int status;
    std::string output;
    const char* listFile;  // laid in /var/lib/dpkg/info, or nullptr
    std::string installedRpm;
    bool installDate;
  };
  // Built as "samba-" + "2:4.17.12+dfsg-0+deb12u1" + "." + "amd64".
  const std::string installed = "samba-2:4.17.12+dfsg-0+deb12u1.amd64";
  // Only the "install ok installed" and "hold ok installed" statuses count. A line that does not
  // count is passed over, not taken. A blank or shell text in any field empties the answer. The
  // date needs samba.list or the list named with the installed architecture.
  const std::vector<Case> cases = {
      {"installed", 0, DpkgLine("install ok installed"), "samba.list", installed, true},
      {"file list named with the architecture", 0, DpkgLine("install ok installed"),
       "samba:amd64.list", installed, true},
      {"held at its version", 0, DpkgLine("hold ok installed"), "samba.list", installed, true},
      {"another architecture's leftovers first", 0,
       DpkgLine("deinstall ok config-files", "2:4.13.13", "i386") + DpkgLine("install ok installed"),
       "samba.list", installed, true},
      {"installed, file list gone", 0, DpkgLine("install ok installed"), nullptr, installed, false},
      {"file list of another architecture only", 0, DpkgLine("install ok installed"),
       "samba:arm64.list", installed, false},
      {"removed, configuration kept", 0, DpkgLine("deinstall ok config-files"), "samba.list", "", false},
      {"known, never installed", 0, DpkgLine("unknown ok not-installed", "", ""), nullptr, "", false},
      {"half installed", 0, DpkgLine("install reinstreq half-installed"), "samba.list", "", false},
      {"dpkg knows no samba", 1, "", nullptr, "", false},
      {"shell text in the version", 0, DpkgLine("install ok installed", "4.17;reboot"), "samba.list",
       "", false},
      {"blank in the architecture", 0, DpkgLine("install ok installed", kDebianVersion, "amd 64"),
       "samba.list", "", false},
  };
  TimeZone utc("UTC");
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    // All three candidate lists are removed first, so a list left by an earlier case cannot supply
    // a date.
    for (const char* name : {"samba.list", "samba:amd64.list", "samba:arm64.list"}) {
      std::remove((std::string("/var/lib/dpkg/info/") + name).c_str());
    }
    if (c.listFile != nullptr) {
      const std::string list = std::string("/var/lib/dpkg/info/") + c.listFile;
      sim_.WriteFile(list, "/.\n/usr/sbin/smbd\n");
      // InstallDate is then expected as 1700000000 × 1000000 + 164592 microseconds.
      SetModificationTime(list, kListChanged);
    }
    // Status 1 with empty output is how dpkg reports that it knows no samba.
    sim_.ScriptCommand("dpkg-query", kDpkgQueryArgs, c.status, c.output);
    sim_.ClearCommands();

    Instance instance = ServiceInstance();

    EXPECT_EQ(instance.properties.at("InstalledRPM"), Value::String(c.installedRpm));
    if (c.installDate) {
      EXPECT_EQ(instance.properties.at("InstallDate"),
                Value::DateTimeValue({static_cast<std::uint64_t>(kListChanged) * 1000000 + 164592, false}));
    } else {
      EXPECT_FALSE(instance.properties.has("InstallDate"));
    }
    // dpkg-query runs directly from its fixed path, after both rpm queries.
    std::vector<std::string> programs;
    for (const simhost::CommandRecord& record : sim_.Commands()) {
      if (record.program == "dpkg-query") {
        EXPECT_EQ(record.args, kDpkgQueryArgs);
      }
      // Shell launches are recorded as "sh -c" besides the program they start. Dropping them
      // leaves the call order: net, both rpm -q queries, then dpkg-query.
      if (record.program != "sh -c") programs.push_back(record.program);
    }
    EXPECT_EQ(programs, (std::vector<std::string>{"net", "rpm", "rpm", "dpkg-query"}));
    // dpkg-query must never appear in a shell line, so its arguments cannot be reinterpreted by a
    // shell.
    for (const std::string& line : sim_.ShellLines()) {
      EXPECT_EQ(line.find("dpkg"), std::string::npos) << line;
    }
  }
}

// rpm is asked first: when it knows samba, dpkg is not asked at all, and when
// neither knows it, both properties stay as they were without dpkg.
TEST_F(ServiceInstanceTest, RpmWinsOverDpkgAndNeitherLeavesThePackageUnknown) {
  // The list file and an "installed" dpkg answer are both ready, so any dpkg lookup would show up
  // in the command log.
  sim_.WriteFile("/var/lib/dpkg/info/samba.list", "/.\n");
  sim_.ScriptCommand("dpkg-query", kDpkgQueryArgs, 0, DpkgLine("install ok installed"));
  ScriptInstalledHost("Install Date: Mon Aug  9 14:58:08 2010");
  sim_.ClearCommands();

  EXPECT_EQ(ServiceInstance().properties.at("InstalledRPM"), Value::String(kPackage));
  for (const simhost::CommandRecord& record : sim_.Commands()) {
    EXPECT_NE(record.program, "dpkg-query");
  }

  // Both rpm and dpkg now fail, which logs the same two messages as the rpm-only "neither package"
  // case.
  sim_.ScriptCommand("rpm", {"-q", "samba"}, 1, "package samba is not installed\n");
  sim_.ScriptCommand("dpkg-query", kDpkgQueryArgs, 1, "");
  sim_.ClearLog();
  Instance instance = ServiceInstance();
  EXPECT_EQ(instance.properties.at("InstalledRPM"), Value::String(""));
  EXPECT_FALSE(instance.properties.has("InstallDate"));
  EXPECT_EQ(ErrorLog(),
            (std::vector<std::string>{"getInstalledRPMName returning NULL", "strptime failed\n"}));
}

// The exported probes answer alike on both kinds of host: the package without
// a line feed, and its install date in the form rpm writes it.
TEST_F(ServiceInstanceTest, ExportedPackageProbesAnswerOnBothKindsOfHost) {
  // The library named by QUENDOR_LIBRARY is loaded with RTLD_NOW, so every symbol resolves at load
  // time and a missing one fails here.
  void* library = dlopen(QUENDOR_LIBRARY, RTLD_NOW);
  ASSERT_NE(library, nullptr) << dlerror();
  using Probe = std::string (*)();
  // Both probes are looked up by exported symbol and called as functions taking no arguments and
  // returning std::string.
  const auto name = reinterpret_cast<Probe>(dlsym(library, "_Z19getInstalledRPMNameB5cxx11v"));
  const auto date = reinterpret_cast<Probe>(dlsym(library, "_Z19getInstalledRPMDateB5cxx11v"));
  ASSERT_NE(name, nullptr);
  ASSERT_NE(date, nullptr);
  // UTC makes the list file's time render as 22:13:20.
  TimeZone utc("UTC");

  ScriptInstalledHost("Install Date: Mon Aug  9 14:58:08 2010");
  EXPECT_EQ(name(), kPackage);
  // The date is the text after the label, exactly as rpm wrote it, including the two blanks before
  // the 9.
  EXPECT_EQ(date(), "Mon Aug  9 14:58:08 2010");

  // rpm failing sends both probes to dpkg, with the list file dated kListChanged.
  sim_.ScriptCommand("rpm", {"-q", "samba"}, 1, "");
  sim_.ScriptCommand("dpkg-query", kDpkgQueryArgs, 0, DpkgLine("install ok installed"));
  sim_.WriteFile("/var/lib/dpkg/info/samba.list", "/.\n");
  SetModificationTime("/var/lib/dpkg/info/samba.list", kListChanged);
  EXPECT_EQ(name(), "samba-2:4.17.12+dfsg-0+deb12u1.amd64");
  EXPECT_EQ(date(), "Tue Nov 14 22:13:20 2023");
  dlclose(library);
}

TEST_F(ServiceInstanceTest, DomainSidIsTheFifthTokenAfterSid) {
  struct Case {
    const char* name;
    int status;
    std::string output;
    std::string sid;
  };
  // Tokens are split on blanks, tabs and carriage returns, and counting starts at the first token
  // spelled exactly "SID". In the third case the tokens after SID are for, domain, X, is:, S-1.
  // Lower-case "sid" matches nothing, and a nonzero status empties the result even for a good
  // line.
  const std::vector<Case> cases = {
      {"usual line", 0, kSidLine, "S-1-5-21-1111-2222-3333"},
      {"tabs and carriage return", 0, "SID\tfor domain\tHOST is:\tS-1-5-21-9\r\n", "S-1-5-21-9"},
      {"first SID token counts", 0, "SID for domain X is: S-1 SID a b c d e\n", "S-1"},
      {"too few tokens after SID", 0, "warning\nSID for domain HOST is:\n", ""},
      {"lower case sid", 0, "sid for domain HOST is: S-1-5\n", ""},
      {"net fails", 255, kSidLine, ""},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    sim_.ScriptCommand("net", {"getlocalsid"}, c.status, c.output);
    EXPECT_EQ(ServiceInstance().properties.at("DomainSID"), Value::String(c.sid));
  }
}

TEST_F(ServiceInstanceTest, UnprivilegedCallerIsRefusedBeforeAnythingIsRead) {
  // guest is given a privilege value that the provider must treat as not enough for reading.
  sim_.SetPrivilege("guest", 0x0F);
  sim_.InstallSamba(false);  // the gate comes first: no "No Samba" failure either
  const cmpihost::Context guest = cmpihost::Context::Principal("guest");
  const ObjectPath classPath(kNameSpace, kServiceClass);

  for (const Outcome& outcome :
       {instances_.enumInstanceNames(guest, classPath), instances_.enumInstances(guest, classPath),
        instances_.getInstance(guest, ServicePath())}) {
    // The refusal carries no message text.
    EXPECT_EQ(outcome.status, (cmpihost::Status{CMPI_RC_ERR_ACCESS_DENIED, std::nullopt}));
    EXPECT_TRUE(outcome.items.empty());
    EXPECT_EQ(outcome.doneCount(), 0u);
  }
  // Neither commands nor log entries: the refusal comes before any host read and is not logged.
  EXPECT_TRUE(sim_.Commands().empty());
  EXPECT_TRUE(ErrorLog().empty());
}

TEST_F(ServiceInstanceTest, WithoutSambaEveryReadFails) {
  sim_.InstallSamba(false);
  const ObjectPath classPath(kNameSpace, kServiceClass);
  // The failing status carries this exact message for every read operation.
  const cmpihost::Status noSamba{CMPI_RC_ERR_FAILED,
                                 std::string("No Samba Service found on this machine")};

  for (const Outcome& outcome : {instances_.enumInstanceNames(Admin(), classPath),
                                 instances_.enumInstances(Admin(), classPath),
                                 instances_.getInstance(Admin(), ServicePath())}) {
    EXPECT_EQ(outcome.status, noSamba);
    EXPECT_TRUE(outcome.items.empty());
    EXPECT_EQ(outcome.doneCount(), 0u);
  }
  // Detecting the missing Samba runs no command.
  EXPECT_TRUE(sim_.Commands().empty());
}

TEST_F(ServiceInstanceTest, CreateAndDeleteAreRefusedForEveryCaller) {
  const cmpihost::Context nobody = cmpihost::Context::Principal("nobody");
  // An instance holding only the service path is enough, because create is refused whatever it
  // contains.
  Instance instance(ServicePath());

  Outcome created = instances_.createInstance(nobody, ServicePath(), instance);
  Outcome deleted = instances_.deleteInstance(nobody, ServicePath());

  EXPECT_EQ(created.status,
            (cmpihost::Status{CMPI_RC_ERR_FAILED,
                              std::string("Provider does not support createInstance")}));
  EXPECT_EQ(deleted.status,
            (cmpihost::Status{CMPI_RC_ERR_FAILED,
                              std::string("Provider does not support deleteInstance")}));
  EXPECT_TRUE(created.items.empty());
  EXPECT_EQ(created.doneCount() + deleted.doneCount(), 0u);
  // Each refusal writes one line to the error log, in call order.
  EXPECT_EQ(ErrorLog(),
            (std::vector<std::string>{
                "VLX_SambaFileExportService::createInstance() called which is not supported",
                "VLX_SambaFileExportService::deleteInstance() called which is not supported"}));
}

}  // namespace
}  // namespace service_test
