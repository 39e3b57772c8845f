// CLIGetSambaShareInfo reads smb.conf only up to the end of the section it
// looks for. The lines it hands out must be those of the whole-file model
// (SambaConfFile::Init and GetSectionByName) in every layout: files without
// headers, lines before the first header, case variants, NUL bytes and
// carriage returns, lines that cross the blocks it reads, unreadable files.
#include <gtest/gtest.h>
#include <fcntl.h>
#include <sys/stat.h>
#include <unistd.h>

#include <cctype>
#include <chrono>
#include <future>
#include <string>
#include <utility>
#include <vector>

#include "conf/samba_conf_file.h"
#include "shares/share_access.h"
#include "simulated_host.h"

namespace {

using simhost::SimulatedHost;

constexpr const char* kSmbConf = "/etc/samba/smb.conf";
// How long the pipe's writer waits for a lookup that should not need it.
constexpr std::chrono::seconds kWriterPatience(10);

using ShareLines = std::pair<std::string, std::vector<std::string>>;

int CollectInfo(const char* name, std::vector<std::string> properties, void* userData) {
  static_cast<std::vector<ShareLines>*>(userData)->emplace_back(name, std::move(properties));
  return 0;
}

std::vector<ShareLines> InfoOf(const std::string& name) {
  std::vector<ShareLines> calls;
  EXPECT_EQ(CLIGetSambaShareInfo(CollectInfo, name.c_str(), &calls), 0);
  return calls;
}

// The lines the whole-file model hands out for `name`.
std::vector<std::string> ModelLinesOf(const std::string& name) {
  SambaConfFile file;
  file.Init();
  return file.GetSectionByName(name.c_str()).properties;
}

// The names worth asking of a file: every section name as written, in upper
// and lower case, the empty name and one that matches nothing.
std::vector<std::string> NamesToAsk() {
  SambaConfFile file;
  file.Init();
  std::vector<std::string> names = {"", "nothing"};
  for (size_t i = 0; i < file.SectionCount(); ++i) {
    std::string name(file.SectionName(i));
    names.push_back(name);
    for (char& c : name) c = static_cast<char>(std::toupper(static_cast<unsigned char>(c)));
    names.push_back(name);
    for (char& c : name) c = static_cast<char>(std::tolower(static_cast<unsigned char>(c)));
    names.push_back(name);
  }
  return names;
}

struct Lookup {
  const char* name;
  std::vector<std::string> lines;
};

struct LayoutCase {
  const char* what;
  std::string content;
  std::vector<Lookup> lookups;
};

std::string WithNul(const char* before, const char* after) { return before + std::string(1, '\0') + after; }

// Lines long enough that the section crosses several blocks of the reader,
// and one line longer than a block.
std::string LongGlobalSection() {
  std::string text = "[global]\n";
  for (int i = 0; i < 5000; ++i) text += "\tparameter" + std::to_string(i) + " = value\n";
  text += "\tlong = " + std::string(200000, 'x') + "\n";
  return text + "[share]\n\tpath = /srv/share";
}

const std::vector<LayoutCase>& LayoutCases() {
  static const std::vector<LayoutCase> cases = {
      {"empty file: one nameless section without lines", "", {{"", {}}, {"a", {}}}},
      {"no header: every property line in one nameless section, last line without line feed",
       "path = /srv\n# note\n; semi\nx",
       {{"", {"path = /srv", "; semi", "x"}}, {"path", {}}}},
      {"property lines before the first header belong to no section",
       "orphan = 1\n[a]\n\tk = 1\n",
       {{"", {}}, {"orphan", {}}, {"a", {"\tk = 1"}}}},
      {"a nameless header after orphans",
       "orphan = 1\n[]\n\ty = 2\n[ ]\n\tz = 3\n",
       {{"", {"\ty = 2"}}, {" ", {"\tz = 3"}}}},
      {"the first case-blind match, up to the next header of any name",
       "[Data]\n\tpath = /a\n[data]\n\tpath = /b\n[DATA]\n\tpath = /c\n[other]\n\tpath = /d",
       {{"data", {"\tpath = /a"}}, {"DATA", {"\tpath = /a"}}, {"other", {"\tpath = /d"}}}},
      {"a header as the last line, without line feed",
       "[a]\n\tk = 1\n[b]",
       {{"a", {"\tk = 1"}}, {"b", {}}}},
      {"names cut at the last character of the trimmed header",
       "  [data] x \n\tk = 1\n[global\n\tw = 2\n",
       {{"data] ", {"\tk = 1"}}, {"data", {}}, {"globa", {"\tw = 2"}}}},
      {"carriage returns are blanks, NUL ends the trimmed form",
       "[a]\r\n\tk = 1\r\n" + WithNul("", "[b]") + "\n" + WithNul(" ", "") + "\n" + WithNul(" v", "x = 2") + "\n" +
           WithNul("[c]", "]") + "\n c = 3",
       {{"a", {"\tk = 1\r", WithNul(" v", "x = 2")}}, {"b", {}}, {"c", {" c = 3"}}}},
      {"a section that crosses the reader's blocks",
       LongGlobalSection(),
       {{"share", {"\tpath = /srv/share"}}}},
  };
  return cases;
}

TEST(ShareInfoReadingTest, LinesAreThoseOfTheWholeFileModel) {
  for (const LayoutCase& c : LayoutCases()) {
    SCOPED_TRACE(c.what);
    SimulatedHost host;
    SimulatedHost::WriteFile(kSmbConf, c.content);
    for (const Lookup& lookup : c.lookups) {
      SCOPED_TRACE(std::string("name \"") + lookup.name + "\"");
      EXPECT_EQ(InfoOf(lookup.name), (std::vector<ShareLines>{{lookup.name, lookup.lines}}));
    }
    for (const std::string& name : NamesToAsk()) {
      SCOPED_TRACE("name \"" + name + "\"");
      EXPECT_EQ(InfoOf(name), (std::vector<ShareLines>{{name, ModelLinesOf(name)}}));
    }
  }
}

TEST(ShareInfoReadingTest, TheLongSectionItselfIsHandedWhole) {
  SimulatedHost host;
  SimulatedHost::WriteFile(kSmbConf, LongGlobalSection());
  const std::vector<ShareLines> global = InfoOf("GLOBAL");
  ASSERT_EQ(global.size(), 1u);
  ASSERT_EQ(global[0].second.size(), 5001u);
  EXPECT_EQ(global[0].second[4999], "\tparameter4999 = value");
  EXPECT_EQ(global[0].second[5000], "\tlong = " + std::string(200000, 'x'));
}

TEST(ShareInfoReadingTest, AFileThatCannotBeReadGivesOneCallWithoutLines) {
  SimulatedHost host;
  ASSERT_EQ(::mkdir(kSmbConf, 0755), 0);  // opens, but every read fails
  EXPECT_EQ(InfoOf("global"), (std::vector<ShareLines>{{"global", {}}}));
  EXPECT_EQ(InfoOf(""), (std::vector<ShareLines>{{"", {}}}));
  char* path = nullptr;
  EXPECT_EQ(CLISambaSharePathName("global", &path), -1);
  EXPECT_EQ(path, nullptr);
}

// The model refuses a file of 2 GB or more whole, so the lookup finds nothing
// in one either, although the section it asks for is in the first block.
TEST(ShareInfoReadingTest, AFileTooLargeForTheModelHoldsNoSection) {
  SimulatedHost host;
  SimulatedHost::WriteFile(kSmbConf, "[global]\n\tworkgroup = W\n[share]\n");
  ASSERT_EQ(::truncate(kSmbConf, static_cast<off_t>(SambaConfFile::kMaxFileSize)), 0);  // sparse: NUL bytes
  EXPECT_EQ(InfoOf("global"), (std::vector<ShareLines>{{"global", {}}}));
}

// smb.conf as a pipe whose writer keeps it open after the header that ends
// the global section: a reader that went on to the end of the file would wait
// until the writer gives up.
TEST(ShareInfoReadingTest, ReadingStopsAtTheHeaderAfterTheSection) {
  SimulatedHost host;
  ASSERT_EQ(::mkfifo(kSmbConf, 0644), 0);
  std::promise<void> lookupDone;
  std::future<void> writer = std::async(std::launch::async, [&lookupDone] {
    const int fd = ::open(kSmbConf, O_WRONLY | O_CLOEXEC);
    if (fd < 0) return;
    const std::string text = "[global]\n\tworkgroup = W\n[share]\n";
    if (::write(fd, text.data(), text.size()) == static_cast<ssize_t>(text.size())) {
      lookupDone.get_future().wait_for(kWriterPatience);
    }
    ::close(fd);
  });

  const auto start = std::chrono::steady_clock::now();
  const std::vector<ShareLines> global = InfoOf("global");
  const auto elapsed = std::chrono::steady_clock::now() - start;
  lookupDone.set_value();
  writer.get();

  EXPECT_EQ(global, (std::vector<ShareLines>{{"global", {"\tworkgroup = W"}}}));
  EXPECT_LT(elapsed, kWriterPatience / 2) << "the lookup waited for the end of the file";
}

}  // namespace
