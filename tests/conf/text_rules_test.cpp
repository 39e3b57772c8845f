// trim and SplitProperty: the blank and key = value rules every layer uses.
#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "conf/conf_text.h"

namespace {

using namespace std::string_literals;

struct TrimCase {
  std::string input;
  std::string expected;
};

TEST(TrimTest, StripsBytesOneToThirtyTwoAtBothEndsOnly) {
  const std::vector<TrimCase> cases = {
      {"  \tpath = /srv \r", "path = /srv"},
      {"   ", ""},
      {"", ""},
      {"\x01x\x1f\x20", "x"},
      {"caf\xc3\xa9", "caf\xc3\xa9"},        // the last letter of a UTF-8 word stays
      {"\xc3\xa9t\xc3\xa9 ", "\xc3\xa9t\xc3\xa9"},
      {"\x80 x \xff", "\x80 x \xff"},      // bytes 128..255 are text
      {" a\0b "s, "a"},                    // only the text before the first NUL counts
  };
  for (const TrimCase& c : cases) {
    std::string text = c.input;
    EXPECT_EQ(trim(text), c.expected) << "input: " << c.input;
    EXPECT_EQ(text, c.expected) << "trim changes its argument too";
  }
}

struct SplitCase {
  std::string line;
  std::vector<std::string> expected;
};

TEST(SplitPropertyTest, CutsAtTheFirstEqualsAndTrimsBothParts) {
  const std::vector<SplitCase> cases = {
      {"\tread only = yes", {"read only", "yes"}},
      {"path=/srv", {"path", "/srv"}},
      {"\tpath = /srv\r", {"path", "/srv"}},
      {"=x", {"", "x"}},
      {"a = b = c", {"a", "b = c"}},
      {"key =", {"key", ""}},
      {"# path = /x", {"# path", "/x"}},
      {"; path = /x", {"; path", "/x"}},
      {"comment = Caf\xc3\xa9", {"comment", "Caf\xc3\xa9"}},
      {"[global]", {}},
      {"# note", {}},
      {"", {}},
  };
  for (const SplitCase& c : cases) EXPECT_EQ(SplitProperty(c.line), c.expected) << "line: " << c.line;
}

TEST(EqualsIgnoringAsciiCaseTest, FoldsAsciiLettersOnly) {
  EXPECT_TRUE(EqualsIgnoringAsciiCase("GLOBAL", "global"));
  EXPECT_TRUE(EqualsIgnoringAsciiCase("", ""));
  EXPECT_FALSE(EqualsIgnoringAsciiCase("data", "data "));
  EXPECT_FALSE(EqualsIgnoringAsciiCase("\xc3\xa9", "\xc3\x89"));  // é and É differ
  EXPECT_FALSE(EqualsIgnoringAsciiCase("[", "{"));                 // no folding beyond letters
}

}  // namespace
