// Which changes of a share narrow what its connected clients may do: the
// share as Samba reads it before and after, synonyms, inverted synonyms and
// defaults included.
#include <gtest/gtest.h>

#include <string>

#include "conf/samba_configuration.h"
#include "shares/share_narrowing.h"

namespace {

// One row of kCases: the two bodies of the [data] section and whether ChangeNarrows is expected to
// report the change as a narrowing; name also becomes the test's parameter name through CaseName.
struct NarrowingCase {
  const char* name;
  const char* before;  // the lines of [data] before the change
  const char* after;   // and after it
  // The expected result of ChangeNarrows(before, after) for this row, not of the reverse change.
  bool narrows;
};

// Builds a complete file, a [global] section setting workgroup = SALES and then a [data] header
// with the given lines, and returns the values ChangeNarrows compares. Because the header is
// always written, an empty string still gives a [data] share made only of defaults. Rows such as
// "valid users where anyone could" depend on this.
ShareValues ValuesOfData(const std::string& lines) {
  // The lines are appended as they are, so each row ends its own lines with "\n"; a missing line
  // feed would join the last line of one case to nothing else, since nothing follows.
  const std::string text = "[global]\n\tworkgroup = SALES\n[data]\n" + lines;
  const SambaConfiguration conf = ReadSambaConfiguration(text, false);
  // FindShare gives an index at or past the end of shares when [data] is not found; that is what
  // the two checks below test for.
  const size_t index = conf.FindShare("data");
  // A missing share fails the case here instead of reading past the end of shares. The empty
  // ShareValues below keeps the comparison running after that failure.
  EXPECT_LT(index, conf.shares.size());
  return index < conf.shares.size() ? ValuesOf(conf.shares[index]) : ShareValues{};
}

// A value-parameterized suite: GetParam yields one NarrowingCase, and INSTANTIATE_TEST_SUITE_P
// below runs the test once for each row of kCases.
class ShareNarrowingTest : public ::testing::TestWithParam<NarrowingCase> {};

TEST_P(ShareNarrowingTest, NarrowsOnlyWhenConnectedClientsLoseSomething) {
  const NarrowingCase& c = GetParam();
  // Argument order carries the meaning: the old share comes first. Swapped, the rows would
  // disagree with the table, for example "read only yes to no" would report a narrowing that its
  // row denies.
  EXPECT_EQ(ChangeNarrows(ValuesOfData(c.before), ValuesOfData(c.after)), c.narrows);
}

// clang-format off
const NarrowingCase kCases[] = {
    // name                               before                                   after                                    narrows
    {"read only no to yes",              "path = /srv/d\nread only = no\n",        "path = /srv/d\nread only = yes\n",        true},
    {"writable yes to read only true",   "path = /srv/d\nwritable = yes\n",        "path = /srv/d\nread only = true\n",       true},
    {"read only no to the default",      "path = /srv/d\nread only = no\n",        "path = /srv/d\n",                         true},
    {"read only yes to no",              "path = /srv/d\nread only = yes\n",       "path = /srv/d\nread only = no\n",         false},
    {"the default to writeable",         "path = /srv/d\n",                        "path = /srv/d\nwriteable = 1\n",          false},
    {"read only yes written otherwise",  "path = /srv/d\nread only = yes\n",       "path = /srv/d\nwrite ok = off\n",         false},
    {"a new path",                       "path = /srv/d\nread only = no\n",        "path = /srv/e\nread only = no\n",         true},
    {"a path set where there was none",  "read only = no\n",                       "path = /srv/d\nread only = no\n",         true},
    {"the same path",                    "path = /srv/d\ncomment = a\n",           "path = /srv/d\ncomment = b\n",            false},
    {"a comment",                        "path = /srv/d\nread only = no\n",        "path = /srv/d\nread only = no\ncomment = x\n", false},
    {"inherit acls on",                  "path = /srv/d\nread only = no\n",        "path = /srv/d\nread only = no\ninherit acls = yes\n", false},
    {"inherit acls off",                 "path = /srv/d\ninherit acls = yes\n",    "path = /srv/d\ninherit acls = no\n",      false},
    {"nothing",                          "path = /srv/d\n",                        "path = /srv/d\n",                         false},
    // Who may connect, read, write and administer.
    {"valid users where anyone could",   "",                                       "valid users = alice\n",                   true},
    {"fewer valid users",                "valid users = alice, bob\n",             "valid users = alice\n",                   true},
    {"a valid user renamed",             "valid users = alice\n",                  "valid users = @staff\n",                  true},
    {"more valid users",                 "valid users = alice\n",                  "valid users = alice bob\n",               false},
    {"valid users emptied: anyone",      "valid users = alice\n",                  "valid users =\n",                         false},
    {"valid users written otherwise",    "valid users = alice, \"@Domain Users\"\n", "valid users = alice;\"@Domain Users\"\n", false},
    {"more invalid users",               "invalid users = root\n",                 "invalid users = root bob\n",              true},
    {"fewer invalid users",              "invalid users = root bob\n",             "invalid users = root\n",                  false},
    {"a user held to reading",           "read only = no\n",                       "read only = no\nread list = bob\n",       true},
    {"the read list emptied",            "read list = bob\n",                      "read list =\n",                           false},
    {"a shorter write list",             "write list = alice bob\n",               "write list = alice\n",                    true},
    {"a longer write list",              "write list = alice\n",                   "write list = alice, bob\n",               false},
    {"an admin user less",               "admin users = alice\n",                  "",                                         true},
    {"an admin user more",               "",                                       "admin users = alice\n",                   false},
    // Guests.
    {"guests no longer allowed",         "guest ok = yes\n",                       "guest ok = no\n",                         true},
    {"public no to the default",         "public = yes\n",                         "",                                         true},
    {"guests allowed",                   "",                                       "public = yes\n",                          false},
    {"only guests",                      "guest ok = yes\n",                       "guest ok = yes\nonly guest = yes\n",      true},
    {"guest only off",                   "guest only = yes\n",                     "guest only = no\n",                       false},
    // Listing takes nothing from a connection.
    {"no longer listed",                 "browseable = yes\n",                     "browsable = no\n",                        false},
    // Hosts.
    {"hosts allow where all were",       "",                                       "hosts allow = 10.0.0.0/8\n",              true},
    {"a host allowed no longer",         "allow hosts = h1 h2\n",                  "hosts allow = h1\n",                      true},
    {"a host allowed more",              "hosts allow = h1\n",                     "hosts allow = h1, h2\n",                  false},
    {"an exception to the allowed",      "hosts allow = 10.0.0.0/8\n",             "hosts allow = 10.0.0.0/8 EXCEPT 10.0.0.9\n", true},
    {"hosts allow emptied: all",         "hosts allow = h1\n",                     "hosts allow =\n",                         false},
    {"a host denied",                    "",                                       "hosts deny = 127.0.0.1\n",                true},
    {"another host denied",              "deny hosts = h1\n",                      "hosts deny = h1 h2\n",                    true},
    {"an exception to the denied gone",  "hosts deny = ALL EXCEPT h1 h2\n",        "hosts deny = ALL EXCEPT h1\n",            true},
    {"a host no longer denied",          "hosts deny = h1 h2\n",                   "hosts deny = h1\n",                       false},
    // The connection limit.
    {"a limit where there was none",     "",                                       "max connections = 1\n",                   true},
    {"a lower limit",                    "max connections = 10\n",                 "max connections = 0x5\n",                 true},
    {"a higher limit",                   "max connections = 5\n",                  "max connections = 10\n",                  false},
    {"no limit any more",                "max connections = 5\n",                  "max connections = -1\n",                  false},
};
// clang-format on

std::string CaseName(const ::testing::TestParamInfo<NarrowingCase>& info) {
  // googletest takes only letters, digits and underscores in parameter names, so the case's prose
  // name is reduced to its letters and digits.
  std::string name;
  // "read only no to yes" becomes "readonlynotoyes". Two rows whose names differ only in spaces or
  // punctuation would therefore clash, so every row name must stay distinct once reduced.
  for (char ch : std::string(info.param.name)) {
    // The cast to unsigned char keeps std::isalnum defined for bytes above 127, where a plain char
    // can be negative.
    if (std::isalnum(static_cast<unsigned char>(ch))) name += ch;
  }
  return name;
}

// Tests appear as Changes/ShareNarrowingTest.NarrowsOnlyWhenConnectedClientsLoseSomething/<reduced
// row name>, in the order of kCases.
INSTANTIATE_TEST_SUITE_P(Changes, ShareNarrowingTest, ::testing::ValuesIn(kCases), CaseName);

}  // namespace
