// SambaConfFile::Init and the lookups: hand-written files read into the lines
// and sections they hold.
#include <gtest/gtest.h>
#include <sys/stat.h>

#include <optional>
#include <string>
#include <vector>

#include "conf/samba_conf_file.h"
#include "simulated_host.h"

namespace {

using simhost::SimulatedHost;

struct ExpectedSection {
  std::string name;
  int32_t startLine;
  int32_t endLine;
  std::vector<std::string> properties;
};

struct ReadCase {
  const char* what;
  std::optional<std::string> content;  // nullopt: no smb.conf at all
  int initResult;
  std::vector<std::string> lines;
  std::vector<ExpectedSection> sections;
};

const std::vector<ReadCase>& ReadCases() {
  static const std::vector<ReadCase> cases = {
      {"no file", std::nullopt, -1, {}, {}},
      {"empty file", "", 0, {}, {{"", 0, -1, {}}}},
      {"a lone line feed", "\n", 0, {""}, {{"", 0, 0, {}}}},
      {"properties and no header",
       "path = /srv\n# note\nx\n",
       0,
       {"path = /srv", "# note", "x"},
       {{"", 0, 2, {"path = /srv", "x"}}}},
      {"hand-written layout",
       "; before any header\n"
       "orphan = 1\n"
       "   [global]\r\n"
       "\tworkgroup = SALES\r\n"
       "  # two blanks then a comment\n"
       "server string=Samba \xc3\xa9t\xc3\xa9\n"
       "\n"
       "[ homes ]\n"
       "; path = /x\n"
       "# Caf\xc3\xa9 comment\n"
       "read only = no \\\n"
       "[data] x\n"
       "[\n"
       "\tpath = /srv/data",
       0,
       {"; before any header", "orphan = 1", "   [global]\r", "\tworkgroup = SALES\r",
        "  # two blanks then a comment", "server string=Samba \xc3\xa9t\xc3\xa9", "", "[ homes ]",
        "; path = /x", "# Caf\xc3\xa9 comment", "read only = no \\", "[data] x", "[", "\tpath = /srv/data"},
       {{"global", 2, 6, {"\tworkgroup = SALES\r", "server string=Samba \xc3\xa9t\xc3\xa9"}},
        {" homes ", 7, 10, {"; path = /x", "read only = no \\"}},
        {"data] ", 11, 11, {}},
        {"", 12, 13, {"\tpath = /srv/data"}}}},
      {"duplicate and case-variant sections",
       "[data]\n\tpath = /a\n\n[Data]\n\tpath = /b\n\n[data]\n\tpath = /c\n",
       0,
       {"[data]", "\tpath = /a", "", "[Data]", "\tpath = /b", "", "[data]", "\tpath = /c"},
       {{"data", 0, 2, {"\tpath = /a"}}, {"Data", 3, 5, {"\tpath = /b"}}, {"data", 6, 7, {"\tpath = /c"}}}},
      {"trailing empty lines",
       "[a]\n\n\n",
       0,
       {"[a]", "", ""},
       {{"a", 0, 2, {}}}},
  };
  return cases;
}

std::vector<ExpectedSection> Describe(const std::vector<SambaSection>& sections) {
  std::vector<ExpectedSection> described;
  for (const SambaSection& s : sections) described.push_back({s.sectionName, s.startLine, s.endLine, s.properties});
  return described;
}

bool operator==(const ExpectedSection& a, const ExpectedSection& b) {
  return a.name == b.name && a.startLine == b.startLine && a.endLine == b.endLine && a.properties == b.properties;
}

void PrintTo(const ExpectedSection& s, std::ostream* out) {
  *out << "[" << s.name << "] " << s.startLine << ".." << s.endLine << " {";
  for (const std::string& p : s.properties) *out << "'" << p << "' ";
  *out << "}";
}

TEST(SmbConfReadingTest, FilesReadIntoLinesAndSections) {
  for (const ReadCase& c : ReadCases()) {
    SCOPED_TRACE(c.what);
    SimulatedHost host;
    if (c.content) SimulatedHost::WriteFile("/etc/samba/smb.conf", *c.content);
    SambaConfFile file;
    EXPECT_EQ(file.Init(), c.initResult);
    EXPECT_EQ(file.LineCount(), static_cast<int32_t>(c.lines.size()));
    std::vector<std::string> lines;
    for (int32_t i = 0; i < file.LineCount(); ++i) lines.emplace_back(file.Line(i));
    EXPECT_EQ(lines, c.lines);
    EXPECT_EQ(Describe(file.GetAllSectionInfo()), c.sections);
  }
}

// Only a line whose first byte after blanks is "[" is a header; a "[" further
// on, after "#" or after a NUL byte starts no section. The sections are asked
// for before any line, the lines afterwards.
TEST(SmbConfReadingTest, BracketsThatDoNotStartALineMakeNoSection) {
  SimulatedHost host;
  const std::string nulLine = std::string(1, '\0') + "[after nul]";
  SimulatedHost::WriteFile("/etc/samba/smb.conf", "comment = [not a header]\n# [commented]\n; [semicolon]\n" +
                                                      nulLine + "\n\t [a] [b]\n\tpath = /srv/[x]\nx[\n[");
  SambaConfFile file;
  ASSERT_EQ(file.Init(), 0);
  EXPECT_EQ(Describe(file.GetAllSectionInfo()),
            (std::vector<ExpectedSection>{{"a] [b", 4, 6, {"\tpath = /srv/[x]", "x["}}, {"", 7, 7, {}}}));
  ASSERT_EQ(file.LineCount(), 8);
  EXPECT_EQ(file.Line(3), nulLine);
  EXPECT_EQ(file.Line(7), "[");
}

TEST(SmbConfReadingTest, NameLookupIgnoresCaseButExistenceCountsIt) {
  SimulatedHost host;
  SimulatedHost::WriteFile("/etc/samba/smb.conf",
                           "[global]\n\tworkgroup = W\n[Data]\n\tpath = /b\n[data]\n\tpath = /c\n[DATA]\n");
  SambaConfFile file;
  ASSERT_EQ(file.Init(), 0);

  EXPECT_EQ(file.GetSectionByName("GLOBAL").sectionName, "global");
  EXPECT_EQ(file.SectionExists("GLOBAL"), 0);
  EXPECT_EQ(file.SectionExists("global"), 1);

  const SambaSection firstData = file.GetSectionByName("data");
  EXPECT_EQ(firstData.sectionName, "Data");
  EXPECT_EQ(firstData.startLine, 2);
  EXPECT_EQ(firstData.properties, std::vector<std::string>{"\tpath = /b"});
  EXPECT_EQ(file.SectionExists("data"), 1);
  EXPECT_EQ(file.SectionExists("dAta"), 0);

  const SambaSection missing = file.GetSectionByName("nothing");
  EXPECT_EQ(Describe({missing}), (std::vector<ExpectedSection>{{"", 0, 0, {}}}));

  // The one-pass lookup agrees with the per-name lookup for every section.
  EXPECT_EQ(file.FirstSectionsWithSameName(), (std::vector<size_t>{0, 1, 1, 1}));
  for (size_t i = 0; i < file.SectionCount(); ++i) {
    EXPECT_EQ(file.FindSection(file.SectionName(i)), file.FirstSectionsWithSameName()[i]);
  }
}

TEST(SmbConfReadingTest, AFileThatCannotBeReadLeavesTheModelEmpty) {
  SimulatedHost host;
  ASSERT_EQ(mkdir("/etc/samba/smb.conf", 0755), 0);  // opens, but every read fails
  SambaConfFile file;
  EXPECT_EQ(file.Init(), -1);
  EXPECT_EQ(file.LineCount(), 0);
  EXPECT_EQ(file.SectionCount(), 0u);
  EXPECT_EQ(file.SectionExists(""), 0);
}

}  // namespace
