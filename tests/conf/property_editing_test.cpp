// SamePropertyExists: how a key and value stand against a section.
#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "conf/samba_conf_file.h"
#include "simulated_host.h"

namespace {

using simhost::SimulatedHost;

struct ClassifyCase {
  const char* section;
  const char* key;
  const char* value;
  PropertyExistence expected;
};

TEST(PropertyEditingTest, TheFirstLineCarryingTheKeyDecides) {
  SimulatedHost host;
  SimulatedHost::WriteFile("/etc/samba/smb.conf",
                           "[global]\n\tpath = /global\n"
                           "[docs]\n\tpath = /srv/docs\n\tread only = Yes\n# comment = x\n\n"
                           "[hand]\npath=/srv/hand\n; comment = off\n"
                           "[twice]\n\tpath = /a\n\tpath = /b\n"
                           "[empty]\n");
  const std::vector<ClassifyCase> cases = {
      {"docs", "path", "/srv/docs", PropertyKeyValueMatched},
      {"DOCS", "path", "/srv/docs", PropertyKeyValueMatched},  // section found ignoring case
      {"docs", "path", "/srv/new", PropertyKeyMatched},
      {"docs", "comment", "x", PropertyAbsent},                // comment lines carry no key
      {"docs", "Path", "/srv/docs", PropertyAbsent},           // the key's case counts
      {"docs", "read only", "yes", PropertyKeyMatched},        // the value's case counts
      {"hand", "path", "/srv/hand", PropertyKeyValueMatched},  // "path=" carries the whole key
      {"hand", "comment", "off", PropertyAbsent},
      {"twice", "path", "/b", PropertyKeyMatched},
      {"empty", "path", "/x", PropertyAbsent},
      {"nothing", "path", "/global", PropertyAbsent},
  };
  SambaConfFile file;
  ASSERT_EQ(file.Init(), 0);
  for (const ClassifyCase& c : cases) {
    std::string key = c.key;
    std::string value = c.value;
    EXPECT_EQ(file.SamePropertyExists(c.section, key, value), c.expected)
        << c.section << " " << c.key << " = " << c.value;
    EXPECT_EQ(key, c.key);
    EXPECT_EQ(value, c.value);
  }
}

}  // namespace
