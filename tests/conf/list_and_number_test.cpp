// Samba's list syntax and integers as the reader takes them, and as a change
// writes them. What Samba itself reads is compared with testparm in
// tests/samba_reading; these tables pin the rules the code follows.
#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "conf/samba_lists.h"
#include "conf/samba_parameters.h"

namespace {

using Elements = std::vector<std::string>;

TEST(SambaListTest, ElementsAsSambaReadsThem) {
  const struct {
    std::string value;
    Elements elements;
  } cases[] = {
      {"", {}},
      {"alice", {"alice"}},
      {"alice,@staff \"@Domain Users\" +unix &nis bob;carol\tdave",
       {"alice", "@staff", "@Domain Users", "+unix", "&nis", "bob", "carol", "dave"}},
      {",a,,b, ;", {"a", "b"}},                         // runs of separators make no element
      {"a\"b c\"d e", {"ab cd", "e"}},                   // quotes are dropped wherever they stand
      {"\"\"", {""}},                                    // ... and make an element, empty too
      {"abc \"", {"abc", ""}},
      {"\"a;b\" c", {"a;b", "c"}},
      {"\"a b", {"a b"}},                                // a quote left open runs to the end
      {"a\\b \"x\\\"y\"", {"a\\b", "x\\y"}},             // no escapes
      {"'a b'", {"'a", "b'"}},                           // single quotes are text
      {"p\rq", {"p", "q"}},
      {"x\vy", {"x\vy"}},                                // \v is no separator
      {"10.0.0.0/8 EXCEPT 10.1.1.1, 192.168.1. 127.0.0.1/255.0.0.0",
       {"10.0.0.0/8", "EXCEPT", "10.1.1.1", "192.168.1.", "127.0.0.1/255.0.0.0"}},
  };
  for (const auto& c : cases) EXPECT_EQ(SambaListElements(c.value), c.elements) << "value: " << c.value;
}

TEST(SambaListTest, WrittenListsReadBackAsTheirElements) {
  const struct {
    Elements elements;
    std::string text;
  } cases[] = {
      {{}, ""},
      {{"alice", "@staff"}, "alice @staff"},
      {{"@Domain Users", "bob"}, "\"@Domain Users\" bob"},
      {{"a,b", "c;d", "", "tab\there"}, "\"a,b\" \"c;d\" \"\" \"tab\there\""},
      {{"ends\\", "mid\\dle"}, "\"ends\\\" mid\\dle"},  // a last backslash would join the next line
      {{"x\vy", " lead"}, "\"x\vy\" \" lead\""},
  };
  for (const auto& c : cases) {
    EXPECT_EQ(SambaListText(c.elements), c.text);
    EXPECT_EQ(SambaListElements(c.text), c.elements) << "text: " << c.text;
    // The reader keeps a plain text as it is, and rewrites any other.
    EXPECT_EQ(IsPlainSambaList(c.text), c.text == SambaListText(SambaListElements(c.text)) &&
                                            c.text.find('"') == std::string::npos)
        << "text: " << c.text;
  }
  for (const std::string notPlain : {"a,b", "a  b", " a", "a ", "a;b", "a\tb", "\"a\"", "a\\ b", "a\\"}) {
    EXPECT_FALSE(IsPlainSambaList(notPlain)) << notPlain;
  }
}

TEST(SambaListTest, ValuesThatWouldNotReadAsGivenAreNamed) {
  const struct {
    std::string value;
    bool refused;
  } cases[] = {
      {"alice @staff", false},       {"\"@Domain Users\",bob", false}, {"", false},
      {"a  b", false},               // a run between elements only separates them
      {"\"a  b\"", true},            // inside an element Samba keeps one blank
      {"\"a \t b\"", true},          {"\"@Domain Users", true},        {"a\"b", true},
      {"a\nb", true},                {"\"a\rb\"", true},
  };
  for (const auto& c : cases) EXPECT_EQ(!ListValueProblem(c.value).empty(), c.refused) << "value: " << c.value;
}

TEST(SambaIntegerTest, ReadAsSambaReadsIt) {
  const struct {
    std::string value;
    int number;
  } cases[] = {
      {"7", 7},        {"0", 0},     {"abc", 0},           {"", -1},
      {"-1", -1},      {"0x10", 16}, {"010", 8},           {"12abc", 12},
      {"+5", 5},       {"1e3", 1},   {"2147483647", 2147483647},
      {"2147483648", -2147483647 - 1}, {"4294967296", 0}, {"-2147483649", 2147483647},
      {"99999999999999999999", -1},  // strtol stops at its largest long
  };
  for (const auto& c : cases) EXPECT_EQ(SambaInteger(c.value), c.number) << "value: " << c.value;
}

TEST(SambaIntegerTest, OnlyDecimalDigitsInRangeAreWritten) {
  EXPECT_EQ(ParseDecimalForWriting("0"), 0);
  EXPECT_EQ(ParseDecimalForWriting("10"), 10);
  EXPECT_EQ(ParseDecimalForWriting("010"), 10);  // written as 10, which Samba reads as ten
  EXPECT_EQ(ParseDecimalForWriting("2147483647"), 2147483647);
  for (const char* refused : {"", "-1", "+1", "0x10", "2147483648", "4294967295", "12abc", " 1", "99999999999"}) {
    EXPECT_EQ(ParseDecimalForWriting(refused), std::nullopt) << refused;
  }
}

TEST(SambaTakesTest, EqualValuesHaveEqualTexts) {
  EXPECT_EQ(SambaTakes(ParameterType::List, "alice, @staff"), "alice @staff");
  EXPECT_EQ(SambaTakes(ParameterType::Integer, "0x10"), "16");
  EXPECT_EQ(SambaTakes(ParameterType::Boolean, "on"), "Yes");
  EXPECT_EQ(SambaTakes(ParameterType::Boolean, "maybe"), std::nullopt);
  EXPECT_EQ(SambaTakes(ParameterType::String, "a, b"), "a, b");
}

TEST(ParameterCatalogueTest, AccessParametersUnderEveryName) {
  const struct {
    const char* written;
    SambaParameter parameter;
  } cases[] = {
      {"valid users", SambaParameter::ValidUsers},   {"InvalidUsers", SambaParameter::InvalidUsers},
      {"READ LIST", SambaParameter::ReadList},       {"write list", SambaParameter::WriteList},
      {"admin users", SambaParameter::AdminUsers},   {"guest ok", SambaParameter::GuestOk},
      {"Public", SambaParameter::GuestOk},           {"guest only", SambaParameter::GuestOnly},
      {"only guest", SambaParameter::GuestOnly},     {"browseable", SambaParameter::Browseable},
      {"browsable", SambaParameter::Browseable},     {"hosts allow", SambaParameter::HostsAllow},
      {"allow hosts", SambaParameter::HostsAllow},   {"hosts deny", SambaParameter::HostsDeny},
      {"deny hosts", SambaParameter::HostsDeny},     {"max connections", SambaParameter::MaxConnections},
  };
  for (const auto& c : cases) {
    const std::optional<ParameterRow> row = LookUpParameter(c.written);
    ASSERT_TRUE(row) << c.written;
    EXPECT_EQ(row->parameter, c.parameter) << c.written;
    EXPECT_FALSE(row->inverted) << c.written;
    EXPECT_TRUE(IsShareParameter(row->parameter)) << c.written;
  }
  EXPECT_FALSE(LookUpParameter("valid user"));
  EXPECT_FALSE(LookUpParameter("guest account"));
}

}  // namespace
