// A change reads its new content back from the changed share's first line
// on (ReadChangedSambaConfiguration). Whatever the file, that reading must
// equal a reading of the new content from its start.
#include <gtest/gtest.h>

#include <optional>
#include <string>
#include <utility>
#include <vector>

#include "conf/samba_configuration.h"
#include "conf/share_edits.h"

namespace {

enum class Edit { Modify, Create, Remove };

struct ChangedCase {
  const char* what;
  std::string old;
  const char* share;
  Edit edit;
  bool resumes;  // whether the new content can be read from the share on
  bool stops;    // whether that reading can stop where the share's last section ends
};

const std::vector<ChangedCase>& ChangedCases() {
  static const std::vector<ChangedCase> cases = {
      {"globals before and after the share, which comes back later",
       "workgroup = early   group\n[global]\n\tread only = no\n\tinherit acls = yes\n[a]\n\tpath = /a\n[data]\n\tpath = /d\n"
       "\tcomment = old\n[globals]\n\tinherit acls = no\n\tnetbios name = late\n[b]\n\tpath = /b\n"
       "[DATA]\n\tread only = yes\n",
       "data", Edit::Modify, true, false},
      {"the share first in the file, its last line without a line feed",
       "[data]\n\tpath = /d\n\twritable = yes", "data", Edit::Modify, true, false},
      {"a header with blank runs", "[global]\n\tworkgroup = w\n[my    data]\n\tpath = /d\n", "my data",
       Edit::Modify, true, false},
      {"a header swallowed by the line before it, a real one later",
       "[a]\n\tcomment = one \\\n[data]\n\tpath = /x\n[data]\n\tpath = /d\n", "data", Edit::Modify, true, false},
      {"problems before and after the share",
       "[global]\n\tread only = maybe\n[data]\n\tpath = /d\n[global]\n\tinherit acls = perhaps\n[broken\n",
       "data", Edit::Modify, true, false},
      {"an include before the share", "[a]\n\tinclude = /nonexistent/extra.conf\n[data]\n\tpath = /d\n", "data",
       Edit::Modify, false, false},
      {"removed with comments and a later section",
       "[global]\n\tworkgroup = w\n[data]\n# kept\n\tpath = /d\n\n[b]\n\tpath = /b\n[Data]\n; kept too\n"
       "\tcomment = c\n",
       "data", Edit::Remove, true, false},
      {"removed from the end of the file", "[a]\n\tpath = /a\n[data]\n\tpath = /d", "data", Edit::Remove, true, false},
      {"created after a complete last line", "[global]\n\tinherit acls = yes\n[a]\n\tpath = /a\n", "new",
       Edit::Create, true, false},
      {"created in an empty file", "", "new", Edit::Create, true, false},
      {"created after a last line without a line feed", "[a]\n\tpath = /a", "new", Edit::Create, false, false},
      {"created after a last line that goes on", "[a]\n\tcomment = x \\\n", "new", Edit::Create, false, false},
      {"created after a blank line that a line ending in two backslashes takes in",
       "[a]\n\tcomment = x\\\\\n\n", "new", Edit::Create, false, false},
      {"global sections after the share's last section",
       "[global]\n\tworkgroup = one\n[data]\n\tpath = /d\n[global]\n\tnetbios name = far   away\n[b]\n"
       "\tpath = /b\n[globals]\n\tworkgroup = two\n\tread only = no\n[c]\n\tpath = /c\n",
       "data", Edit::Modify, true, true},
      {"two sections of the share, then a global one",
       "[data]\n\tpath = /d\n[global]\n\tworkgroup = between\n[DATA]\n\tcomment = c\n[global]\n"
       "\tnetbios name = after\n",
       "data", Edit::Modify, true, true},
      {"removed, nothing of its section left",
       "[global]\n\tworkgroup = one\n[data]\n\tpath = /d\n[b]\n\tpath = /b\n[global]\n\tworkgroup = two\n",
       "data", Edit::Remove, true, true},
      {"removed, a comment of its section left",
       "[data]\n# stays\n\tpath = /d\n[global]\n\tworkgroup = two   words\n", "data", Edit::Remove, true, true},
      {"a problem after the share's last section",
       "[data]\n\tpath = /d\n[global]\n\tworkgroup = w\n\tread only = maybe\n", "data", Edit::Modify, true,
       false},
      {"a problem in the share's section",
       "[data]\n\tpath = /d\n\tno equals sign\n[global]\n\tworkgroup = w\n", "data", Edit::Modify, true, true},
  };
  return cases;
}

void ExpectSameValue(const EffectiveValue& resumed, const EffectiveValue& whole, size_t index) {
  SCOPED_TRACE("parameter " + std::to_string(index));
  EXPECT_EQ(resumed.text, whole.text);
  EXPECT_EQ(resumed.set, whole.set);
  EXPECT_EQ(resumed.origin.file, whole.origin.file);
  EXPECT_EQ(resumed.origin.begin, whole.origin.begin);
  EXPECT_EQ(resumed.origin.end, whole.origin.end);
}

// What a change makes of `old`, and the reading of the new content taken up
// from the first reading of `old`, which is gone by then.
struct ChangeRead {
  std::string changed;
  std::optional<SambaConfiguration> resumed;
};

ChangeRead ReadChange(const ChangedCase& c) {
  const SambaConfiguration before = ReadSambaConfiguration(c.old, false, c.share, true);
  EXPECT_EQ(before.resumePoint.hasTail, c.stops);
  const std::vector<ParameterSetting> settings = {{SambaParameter::Comment, "changed"},
                                                  {SambaParameter::ReadOnly, "No"}};
  SmbConfEdits edits;
  if (c.edit == Edit::Create) {
    edits = WithShareAdded(c.old, c.share, settings);
  } else {
    const size_t share = before.FindShare(c.share);
    if (share == before.shares.size()) {
      ADD_FAILURE() << "no share " << c.share;
      return {};
    }
    edits = c.edit == Edit::Modify ? WithParametersSet(c.old, before, share, settings)
                                   : WithShareRemoved(c.old, before, share);
  }
  return ChangeRead{edits.Applied(c.old), ReadChangedSambaConfiguration(c.old, edits, before)};
}

TEST(ChangedReadingTest, ReadingFromTheChangedShareOnEqualsAWholeReading) {
  for (const ChangedCase& c : ChangedCases()) {
    SCOPED_TRACE(c.what);
    const ChangeRead read = ReadChange(c);
    EXPECT_EQ(read.resumed.has_value(), c.resumes);
    if (!read.resumed) continue;
    const SambaConfiguration& resumed = *read.resumed;
    const SambaConfiguration whole = ReadSambaConfiguration(read.changed, false, c.share);
    EXPECT_EQ(resumed.partial, whole.partial);
    EXPECT_EQ(resumed.needsWholeReading, whole.needsWholeReading);
    EXPECT_EQ(resumed.fatalProblems, whole.fatalProblems);
    EXPECT_EQ(resumed.problems, whole.problems);
    for (size_t i = 0; i < kGlobalParameterCount; ++i) ExpectSameValue(resumed.global[i], whole.global[i], i);
    ASSERT_EQ(resumed.shares.size(), whole.shares.size());
    for (size_t s = 0; s < whole.shares.size(); ++s) {
      EXPECT_EQ(resumed.shares[s].name, whole.shares[s].name);
      for (size_t i = 0; i < kShareParameterCount; ++i) {
        ExpectSameValue(resumed.shares[s].values[i], whole.shares[s].values[i], i);
      }
    }
  }
}

// Edits outside the stretch from the share's first header to the unchanged
// rest cannot be read from that header on: the new content is read whole.
TEST(ChangedReadingTest, EditsOutsideTheSharesStretchAskForAWholeReading) {
  const std::string old = "[global]\n\tworkgroup = aaaa\n[data]\n\tpath = /d\n[b]\n\tpath = /b\n";
  const SambaConfiguration before = ReadSambaConfiguration(old, false, "data", true);
  ASSERT_TRUE(before.resumePoint.valid);
  ASSERT_TRUE(before.resumePoint.hasTail);
  const size_t workgroup = old.find("aaaa");
  const size_t bPath = old.find("/b");
  for (const auto& [begin, end] : {std::pair{workgroup, workgroup + 4}, std::pair{bPath, bPath + 2}}) {
    SmbConfEdits edits;
    edits.Add(begin, end, "bbbb");
    EXPECT_FALSE(ReadChangedSambaConfiguration(old, edits, before).has_value()) << begin;
  }
}

}  // namespace
