// Which changes of a share narrow what its connected clients may do: the
// share as Samba reads it before and after, synonyms, inverted synonyms and
// defaults included.
#include <gtest/gtest.h>

#include <string>

#include "conf/samba_configuration.h"
#include "shares/share_narrowing.h"

namespace {

struct NarrowingCase {
  const char* name;
  const char* before;  // the lines of [data] before the change
  const char* after;   // and after it
  bool narrows;
};

ShareValues ValuesOfData(const std::string& lines) {
  const std::string text = "[global]\n\tworkgroup = SALES\n[data]\n" + lines;
  const SambaConfiguration conf = ReadSambaConfiguration(text, false);
  const size_t index = conf.FindShare("data");
  EXPECT_LT(index, conf.shares.size());
  return index < conf.shares.size() ? ValuesOf(conf.shares[index]) : ShareValues{};
}

class ShareNarrowingTest : public ::testing::TestWithParam<NarrowingCase> {};

TEST_P(ShareNarrowingTest, NarrowsOnlyWhenConnectedClientsLoseSomething) {
  const NarrowingCase& c = GetParam();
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
};
// clang-format on

std::string CaseName(const ::testing::TestParamInfo<NarrowingCase>& info) {
  std::string name;
  for (char ch : std::string(info.param.name)) {
    if (std::isalnum(static_cast<unsigned char>(ch))) name += ch;
  }
  return name;
}

INSTANTIATE_TEST_SUITE_P(Changes, ShareNarrowingTest, ::testing::ValuesIn(kCases), CaseName);

}  // namespace
