// The share and setting instances: their properties, the lookup of a single
// share, and the enumerations with their order and single end of stream.
#include <sys/inotify.h>
#include <unistd.h>

#include <cstdint>
#include <filesystem>
#include <optional>
#include <string>
#include <vector>

#include "share_fixture.h"

using cmpihost::Context;
using cmpihost::Instance;
using cmpihost::NamedValue;
using cmpihost::ObjectPath;
using cmpihost::Outcome;
using cmpihost::Value;
using cmpihost::ValueList;
using simhost::SimulatedHost;

namespace share_test {
namespace {

const Context kRoot = Context::Principal("root");

// The properties a share named `name` starts with.
std::vector<NamedValue> Identity(const std::string& name) {
  return {{"InstanceID", Value::String("Samba:" + name)},
          {"FileSharingProtocol", Value::Sint32(3)},
          {"ElementName", Value::String(name)}};
}

ValueList Properties(const std::string& name, const std::vector<NamedValue>& more) {
  ValueList list;
  for (const NamedValue& item : Identity(name)) list.set(item.name, item.value);
  for (const NamedValue& item : more) list.set(item.name, item.value);
  return list;
}

NamedValue Text(const std::string& name, const std::string& value) {
  return {name, Value::String(value)};
}
NamedValue Flag(const std::string& name, bool value) { return {name, Value::Boolean(value)}; }
NamedValue List(const std::string& name, const std::vector<std::string>& elements) {
  std::vector<Value> values;
  for (const std::string& element : elements) values.push_back(Value::String(element));
  return {name, Value::Array(CMPI_string, values)};
}
NamedValue Number(const std::string& name, std::uint32_t value) { return {name, Value::Uint32(value)}; }

struct PropertyCase {
  std::string what;
  std::string body;  // the lines of section [data]
  std::vector<NamedValue> expected;  // after the identity, in order
};

// The parameters as Samba takes them, in the order the instance gets them:
// the four given, and the access values, Samba's defaults where `access`
// gives none. Samba's defaults are an empty path and comment, read only and
// no inherited ACLs, empty lists, no guests, listed, no connection limit.
std::vector<NamedValue> Share(const std::string& path, const std::string& comment, bool readOnly = true,
                              bool inheritACLs = false, const std::vector<NamedValue>& access = {}) {
  std::vector<NamedValue> values = {Text("PathName", path), Text("Comment", comment), Flag("ReadOnly", readOnly),
                                    Flag("InheritACLs", inheritACLs),
                                    List("ValidUsers", {}), List("InvalidUsers", {}), List("ReadList", {}),
                                    List("WriteList", {}), List("AdminUsers", {}), Flag("GuestOK", false),
                                    Flag("GuestOnly", false), Flag("Browseable", true), List("HostsAllow", {}),
                                    List("HostsDeny", {}), Number("MaxConnections", 0)};
  for (const NamedValue& given : access) {
    for (NamedValue& value : values) {
      if (value.name == given.name) value = given;
    }
  }
  return values;
}

std::vector<NamedValue> Access(const std::vector<NamedValue>& access) { return Share("", "", true, false, access); }

const std::vector<PropertyCase> kPropertyCases = {
    {"the four parameters",
     "comment = Team files\npath = /srv/team\nread only = Yes\ninherit acls = no\n",
     Share("/srv/team", "Team files", true, false)},
    {"no parameter at all: Samba's defaults", "", Share("", "")},
    {"only parameters the classes do not show", "server string = x\nforce user = nobody\n", Share("", "")},
    {"access parameters: lists, booleans, the connection limit",
     "valid users = @staff, bob\ninvalid users = \"Domain Guests\"\nread list = r\nwrite list = w1;w2\n"
     "admin users = root\nguest ok = yes\nguest only = on\nbrowseable = no\n"
     "hosts allow = 10.0.0.0/8 EXCEPT 10.0.0.1\nhosts deny = ALL\nmax connections = 25\n",
     Access({List("ValidUsers", {"@staff", "bob"}), List("InvalidUsers", {"Domain Guests"}), List("ReadList", {"r"}),
             List("WriteList", {"w1", "w2"}), List("AdminUsers", {"root"}), Flag("GuestOK", true),
             Flag("GuestOnly", true), Flag("Browseable", false),
             List("HostsAllow", {"10.0.0.0/8", "EXCEPT", "10.0.0.1"}), List("HostsDeny", {"ALL"}),
             Number("MaxConnections", 25)})},
    {"access synonyms; a limit below 1 is no limit",
     "public = yes\nonly guest = yes\nbrowsable = no\nallow hosts = h1\ndeny hosts = h2\nmax connections = -5\n",
     Access({Flag("GuestOK", true), Flag("GuestOnly", true), Flag("Browseable", false), List("HostsAllow", {"h1"}),
             List("HostsDeny", {"h2"})})},
    {"tabs, blanks and carriage returns around key and value; runs of blanks count as one",
     "\tpath   =   /srv/with  tabs \r\n  comment\t=\tspaced out\t\r\n",
     Share("/srv/with tabs", "spaced out")},
    {"a key written without a blank before =", "path=/srv/x\ncomment=tight\n", Share("/srv/x", "tight")},
    {"names ignore letter case and blanks", "Path = /srv/x\nCOMMENT = loud\nRead Only = no\nInheritACLs = yes\n",
     Share("/srv/x", "loud", false, true)},
    {"synonyms, inverted ones too", "directory = /srv/d\nwritable = yes\n", Share("/srv/d", "", false)},
    {"the last line wins, under any name", "read only = no\nwrite ok = no\n", Share("", "", true)},
    {"names Samba does not know are passed over", "read_only = no\npathname = /p\n", Share("", "")},
    {"an empty value", "comment =\npath =\n", Share("", "")},
    {"a repeated key: the last value", "comment = first\npath = /a\ncomment = second\npath = /b\n",
     Share("/b", "second")},
    {"the value is cut at the first =", "comment = a = b\n", Share("", "a = b")},
    {"comment lines and lines without = are passed over",
     "; path = /commented\n# comment = hash\nno equals sign here\npath = /srv/real\n", Share("/srv/real", "")},
    {"a line ending in a backslash goes on on the next",
     "comment = one \\\n  two\npath = /srv/\\\nreal\n", Share("/srv/real", "one two")},
    {"UTF-8 text stays as written", "comment = Teamdateien für Größe\npath = /srv/ü\n",
     Share("/srv/ü", "Teamdateien für Größe")},
};

// Every word smb.conf reads as a boolean, in any letter case. Samba refuses
// a file with any other word; such a line is read as absent, leaving the
// defaults (read only, no inherited ACLs).
const std::vector<std::pair<std::string, std::optional<bool>>> kBooleanWords = {
    {"yes", true},   {"Yes", true},   {"YES", true},  {"true", true},  {"True", true},
    {"1", true},     {"on", true},    {"ON", true},   {"no", false},   {"No", false},
    {"false", false}, {"FALSE", false}, {"0", false}, {"off", false},  {"Off", false},
    {"maybe", std::nullopt}, {"2", std::nullopt},   {"yes please", std::nullopt}, {"", std::nullopt},
};

using ShareInstancesTest = ShareProvidersTest;

// Each case is read through getInstance and enumInstances (two ways of
// building an instance), of both classes, in every library that carries them.
TEST_F(ShareInstancesTest, PropertiesOfAShareInstance) {
  for (const PropertyCase& row : kPropertyCases) {
    WriteSmbConf("[global]\n\tworkgroup = W\n[data]\n" + row.body + "[other]\n\tpath = /o\n");
    const ValueList expected = Properties("data", row.expected);
    for (const Served& served : AllServed()) {
      SCOPED_TRACE(row.what + " / " + served.library + " " + served.provider);
      const Outcome single = Run(served, "getInstance", kRoot, "data");
      ASSERT_TRUE(single.ok()) << single.status.text();
      ASSERT_EQ(single.instances().size(), 1u);
      EXPECT_EQ(single.instances()[0].properties, expected);
      EXPECT_EQ(single.instances()[0].className(), served.className);

      const Outcome all = Run(served, "enumInstances", kRoot);
      ASSERT_TRUE(all.ok()) << all.status.text();
      ASSERT_EQ(all.instances().size(), 2u);
      EXPECT_EQ(all.instances()[0].properties, expected);
    }
  }
}

TEST_F(ShareInstancesTest, ReadOnlyAndInheritACLsFollowSmbConfBooleanWords) {
  for (const auto& [word, value] : kBooleanWords) {
    SCOPED_TRACE("'" + word + "'");
    WriteSmbConf("[data]\n\tread only = " + word + "\n\tinherit acls = " + word + "\n");
    const ValueList expected = Properties("data", Share("", "", value.value_or(true), value.value_or(false)));
    for (const Served& served : {AllServed()[0], AllServed()[2]}) {
      EXPECT_EQ(Run(served, "getInstance", kRoot, "data").instances().at(0).properties, expected);
      EXPECT_EQ(Run(served, "enumInstances", kRoot).instances().at(0).properties, expected);
    }
  }
}

TEST_F(ShareInstancesTest, ShareAndSettingOfAShareCarryTheSameProperties) {
  WriteSmbConf(
      "[homes]\n\tcomment = Home\n\tread only = no\n[data]\n\tpath = /srv/data\n"
      "\tinherit acls = yes\n[Data]\n\tpath = /srv/other\n");
  for (const std::string& library : {kVantrel, kTallowen}) {
    const Outcome shares = Run({library, "tallowen", kShareClass}, "enumInstances", kRoot);
    const Outcome settings = Run({library == kVantrel ? kVantrel : kFerngild, "ferngild", kSettingClass},
                                 "enumInstances", kRoot);
    ASSERT_EQ(shares.instances().size(), 2u);  // [Data] goes on with data
    ASSERT_EQ(settings.instances().size(), 2u);
    for (size_t i = 0; i < 2; ++i) {
      EXPECT_EQ(shares.instances()[i].properties, settings.instances()[i].properties);
      EXPECT_EQ(shares.instances()[i].className(), kShareClass);
      EXPECT_EQ(settings.instances()[i].className(), kSettingClass);
    }
  }
}

// The identity's first six characters are dropped unseen; what follows must
// name a section exactly.
TEST_F(ShareInstancesTest, GetInstanceFindsTheShareByItsExactName) {
  struct Row {
    std::string instanceID;
    std::string shareName;  // empty: no such share
  };
  const std::vector<Row> rows = {
      {"Samba:data", "data"},     {"samba:data", "data"},   {"XYZABCdata", "data"},
      {"Samba:Data", ""},         {"Samba:data ", ""},      {"Samba:global", ""},
      {"Samba:GLOBAL", ""},       {"Samba:", ""},           {"abc", ""},
      {"", ""},                   {"Samba:homes", "homes"}, {"Samba:missing", ""},
  };
  // The global section, in both spellings, is no share.
  WriteSmbConf("[global]\n\tworkgroup = W\n[homes]\n\tcomment = Home\n[data]\n\tpath = /srv/data\n"
               "[GLOBAL]\n\tpath = /srv\n");
  for (const Served& served : AllServed()) {
    for (const Row& row : rows) {
      SCOPED_TRACE(served.library + " " + served.provider + " '" + row.instanceID + "'");
      SimulatedHost::ClearLog();
      const ObjectPath request =
          ObjectPath("root/cimv2", served.className).key("InstanceID", row.instanceID);
      const Outcome outcome = InstanceMIOf(served).getInstance(kRoot, request);
      if (row.shareName.empty()) {
        EXPECT_EQ(outcome.status.rc, CMPI_RC_ERR_NOT_FOUND);
        EXPECT_EQ(outcome.status.message, "Samba share does not exist ");
        EXPECT_TRUE(outcome.items.empty());
        EXPECT_EQ(outcome.doneCount(), 0u);
        const std::string name = row.instanceID.size() > 6 ? row.instanceID.substr(6) : "";
        EXPECT_EQ(ErrorLines(), std::vector<std::string>{"Samba share " + name + " does not exist"});
      } else {
        ASSERT_TRUE(outcome.ok()) << outcome.status.text();
        ASSERT_EQ(outcome.instances().size(), 1u);
        EXPECT_EQ(outcome.doneAt, std::vector<size_t>{1});
        const Instance instance = outcome.instances()[0];
        EXPECT_EQ(instance.properties.at("InstanceID"), Value::String("Samba:" + row.shareName));
        EXPECT_EQ(instance.properties.at("ElementName"), Value::String(row.shareName));
        EXPECT_EQ(instance.className(), served.className);
        EXPECT_EQ(instance.nameSpace(), "root/cimv2");
        EXPECT_TRUE(ErrorLines().empty());
      }
    }
  }
}

// The instance keeps its own class and its own path whatever class the
// request names (an object manager may name a superclass); it answers in the
// request's namespace.
TEST_F(ShareInstancesTest, GetInstanceAnswersWithItsOwnClassInTheNamespaceOfTheRequest) {
  WriteSmbConf("[data]\n");
  for (const Served& served : AllServed()) {
    for (const char* requested : {"CIM_ManagedElement", "Some_Class", served.className.c_str()}) {
      SCOPED_TRACE(served.library + " " + served.provider + " " + requested);
      const ObjectPath request = ObjectPath("root/samba", requested).key("InstanceID", "XYZABCdata");
      const Outcome outcome = InstanceMIOf(served).getInstance(kRoot, request);
      ASSERT_EQ(outcome.instances().size(), 1u);
      EXPECT_EQ(outcome.instances()[0].path,
                ObjectPath("root/samba", served.className).key("InstanceID", "Samba:data"));
    }
  }
}

TEST_F(ShareInstancesTest, EnumerationsListSharesInFileOrderAndEndOnce) {
  struct Row {
    std::string what;
    std::string smbConf;  // empty with noFile: no smb.conf at all
    bool noFile;
    std::vector<std::string> shares;
  };
  const std::vector<Row> rows = {
      {"global, homes, data", "[global]\n\tworkgroup = W\n[homes]\n[data]\n\tpath = /d\n", false,
       {"homes", "data"}},
      {"global in the middle", "[b]\n[global]\n[a]\n", false, {"b", "a"}},
      {"the global section in any letter case, under either name, is no share",
       "[Global]\n[data]\n[GLOBAL]\n[ globals ]\n", false, {"data"}},
      {"duplicates and case variants are one share, named by the first header",
       "[data]\n[Data]\n[b]\n[data]\n", false, {"data", "b"}},
      {"text after the closing bracket is no part of the name", "[data] x\n[b]]\n", false, {"data", "b"}},
      {"only global", "[global]\n\tworkgroup = W\n", false, {}},
      // A file without headers holds no share, nor does a header without a name.
      {"an empty file", "", false, {}},
      {"lines without any header", "\tpath = /srv\n", false, {}},
      {"a header without a name", "[]\n\tpath = /srv\n[data]\n", false, {"data"}},
      {"no file", "", true, {}},
  };
  for (const Row& row : rows) {
    if (row.noFile) {
      std::filesystem::remove("/etc/samba/smb.conf");
    } else {
      WriteSmbConf(row.smbConf);
    }
    for (const Served& served : AllServed()) {
      SCOPED_TRACE(row.what + " / " + served.library + " " + served.provider);
      // The request class (a superclass, for an object manager that serves
      // a polymorphic request) changes the class of neither names nor instances.
      const Outcome names =
          InstanceMIOf(served).enumInstanceNames(kRoot, ObjectPath("root/test", "Other_Class"));
      ASSERT_TRUE(names.ok()) << names.status.text();
      EXPECT_EQ(names.doneAt, std::vector<size_t>{row.shares.size()});
      std::vector<ObjectPath> expectedPaths;
      for (const std::string& share : row.shares) {
        expectedPaths.push_back(ObjectPath("root/test", served.className).key("InstanceID", "Samba:" + share));
      }
      EXPECT_EQ(names.paths(), expectedPaths);

      const Outcome instances =
          InstanceMIOf(served).enumInstances(kRoot, ObjectPath("root/test", "Other_Class"));
      ASSERT_TRUE(instances.ok()) << instances.status.text();
      EXPECT_EQ(instances.doneAt, std::vector<size_t>{row.shares.size()});
      std::vector<std::string> listed;
      for (const Instance& instance : instances.instances()) {
        EXPECT_EQ(instance.className(), served.className);
        EXPECT_EQ(instance.nameSpace(), "root/test");
        listed.push_back(instance.properties.at("ElementName").asString());
      }
      EXPECT_EQ(listed, row.shares);
    }
  }
}

// Duplicate and case-variant sections are one share for Samba: its lines go
// on where the last section left off, and the last line wins.
TEST_F(ShareInstancesTest, EnumeratedDuplicatesAreOneShareWhoseLastLineWins) {
  WriteSmbConf("[data]\n\tpath = /first\n\tcomment = c\n[Data]\n\tpath = /second\n[data]\n\tpath = /third\n");
  const Outcome outcome = Run(AllServed()[0], "enumInstances", kRoot);
  ASSERT_EQ(outcome.instances().size(), 1u);
  EXPECT_EQ(outcome.instances()[0].properties.at("PathName"), Value::String("/third"));
  EXPECT_EQ(outcome.instances()[0].properties.at("Comment"), Value::String("c"));
  EXPECT_EQ(outcome.instances()[0].properties.at("InstanceID"), Value::String("Samba:data"));
}

// How often an enumeration opens smb.conf, seen through inotify. Closes are
// watched too: inotify merges identical events that follow each other.
class OpenCounter {
 public:
  OpenCounter() : fd_(inotify_init1(IN_NONBLOCK)) {
    inotify_add_watch(fd_, "/etc/samba/smb.conf", IN_OPEN | IN_CLOSE);
  }
  ~OpenCounter() { close(fd_); }
  int Count() const {
    int opens = 0;
    alignas(inotify_event) char buffer[4096];
    for (ssize_t n; (n = read(fd_, buffer, sizeof buffer)) > 0;) {
      for (char* at = buffer; at < buffer + n;) {
        auto* event = reinterpret_cast<inotify_event*>(at);
        if (event->mask & IN_OPEN) ++opens;
        at += sizeof(inotify_event) + event->len;
      }
    }
    return opens;
  }

 private:
  int fd_;
};

TEST_F(ShareInstancesTest, AnInstanceEnumerationReadsTheFileAFixedNumberOfTimes) {
  auto opensFor = [&](int shares, const Served& served) {
    std::string text = "[global]\n\tworkgroup = W\n";
    for (int i = 0; i < shares; ++i) text += "[share" + std::to_string(i) + "]\n\tpath = /srv/s\n";
    WriteSmbConf(text);
    OpenCounter counter;
    const Outcome outcome = Run(served, "enumInstances", kRoot);
    EXPECT_EQ(outcome.instances().size(), static_cast<size_t>(shares));
    return counter.Count();
  };
  for (const Served& served : AllServed()) {
    SCOPED_TRACE(served.library + " " + served.provider);
    const int few = opensFor(1, served);
    const int many = opensFor(40, served);
    EXPECT_GE(few, 1);
    EXPECT_EQ(many, few);
  }
}

}  // namespace
}  // namespace share_test
