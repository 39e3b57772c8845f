// The comparison of what the providers show before and after a change of
// smb.conf, as a table of before/after files and the indications each gives.
#include <algorithm>
#include <map>
#include <string>
#include <vector>

#include "lifecycle_fixture.h"

namespace lifecycle_test {
namespace {

// One row of the table: a label that SCOPED_TRACE attaches to every failure in the row, the whole
// smb.conf text before and after the change, and the indications the change must give, compared
// without regard to order.
struct ComparisonCase {
  const char* what;
  const char* before;
  const char* after;
  std::vector<Seen> expected;
};

// Compared against the indicationClass that Describe reads from each delivered indication, so they
// must match the class names the provider gives its indications.
constexpr const char* kCreation = "CIM_InstCreation";
constexpr const char* kDeletion = "CIM_InstDeletion";
constexpr const char* kModification = "CIM_InstModification";

// Starting file for nearly every row: only share a sets its own comment, so a comment added to
// [global] later changes what share b shows and leaves a alone.
const char* const kTwoShares =
    "[global]\n   workgroup = TEAM\n\n[a]\n   path = /srv/a\n   comment = Team files\n\n"
    "[b]\n   path = /srv/b\n";

// Each expected list names only the shares whose shown values differ. A rename gives a deletion of
// a and a creation of team, not a modification. An empty list means the change must give no
// indication at all apart from the markers.
std::vector<ComparisonCase> Cases() {
  return {
      {"a share appears", kTwoShares,
       "[global]\n   workgroup = TEAM\n\n[a]\n   path = /srv/a\n   comment = Team files\n\n"
       "[b]\n   path = /srv/b\n\n[c]\n   path = /srv/c\n   read only = yes\n",
       {{kCreation, kShareClass, "c"}, {kCreation, kSettingClass, "c"}}},
      {"a share goes", kTwoShares,
       "[global]\n   workgroup = TEAM\n\n[b]\n   path = /srv/b\n",
       {{kDeletion, kShareClass, "a"}, {kDeletion, kSettingClass, "a"}}},
      {"a value the share shows changes", kTwoShares,
       "[global]\n   workgroup = TEAM\n\n[a]\n   path = /srv/a\n   comment = Other files\n\n"
       "[b]\n   path = /srv/b\n",
       {{kModification, kShareClass, "a"}, {kModification, kSettingClass, "a"}}},
      {"a value appears", kTwoShares,
       "[global]\n   workgroup = TEAM\n\n[a]\n   path = /srv/a\n   comment = Team files\n\n"
       "[b]\n   path = /srv/b\n   inherit acls = yes\n",
       {{kModification, kShareClass, "b"}, {kModification, kSettingClass, "b"}}},
      {"a share is renamed", kTwoShares,
       "[global]\n   workgroup = TEAM\n\n[team]\n   path = /srv/a\n   comment = Team files\n\n"
       "[b]\n   path = /srv/b\n",
       {{kDeletion, kShareClass, "a"},
        {kDeletion, kSettingClass, "a"},
        {kCreation, kShareClass, "team"},
        {kCreation, kSettingClass, "team"}}},
      {"a value the service shows changes", kTwoShares,
       "[global]\n   workgroup = OTHERS\n\n[a]\n   path = /srv/a\n   comment = Team files\n\n"
       "[b]\n   path = /srv/b\n",
       {{kModification, kServiceClass, ""}}},
      {"a parameter no class shows changes", kTwoShares,
       "[global]\n   workgroup = TEAM\n   log level = 3\n\n[a]\n   path = /srv/a\n   comment = Team files\n"
       "   force user = nobody\n\n[b]\n   path = /srv/b\n",
       {}},
      {"access values change: a list, a boolean, the limit; a global list reaches every share", kTwoShares,
       "[global]\n   workgroup = TEAM\n   hosts deny = badhost\n\n[a]\n   path = /srv/a\n   comment = Team files\n"
       "   valid users = alice, \"@Domain Users\"\n   browseable = no\n   max connections = 3\n\n[b]\n   path = /srv/b\n",
       {{kModification, kShareClass, "a"},
        {kModification, kSettingClass, "a"},
        {kModification, kShareClass, "b"},
        {kModification, kSettingClass, "b"}}},
      {"an access list written another way is the same list", kTwoShares,
       "[global]\n   workgroup = TEAM\n\n[a]\n   path = /srv/a\n   comment = Team files\n   valid users =\n\n"
       "[b]\n   path = /srv/b\n   hosts allow = ,\n",
       {}},
      {"only comments, blanks and the order of lines change", kTwoShares,
       "# edited by hand\n[global]\nworkgroup = TEAM\n[a]\n; the team\n   comment = Team files\n   path = /srv/a\n"
       "[b]\n   path = /srv/b\n",
       {}},
      {"several shares at once", kTwoShares,
       "[global]\n   workgroup = TEAM\n\n[a]\n   path = /srv/a\n   comment = Team files\n   read only = no\n\n"
       "[d]\n   path = /srv/d\n",
       {{kDeletion, kShareClass, "b"},
        {kDeletion, kSettingClass, "b"},
        {kModification, kShareClass, "a"},
        {kModification, kSettingClass, "a"},
        {kCreation, kShareClass, "d"},
        {kCreation, kSettingClass, "d"}}},
      {"a share appears before the others", kTwoShares,
       "[global]\n   workgroup = TEAM\n\n[c]\n   path = /srv/c\n\n[a]\n   path = /srv/a\n   comment = Team files\n\n"
       "[b]\n   path = /srv/b\n",
       {{kCreation, kShareClass, "c"}, {kCreation, kSettingClass, "c"}}},
      {"a default in the global section reaches the shares that take it", kTwoShares,
       "[global]\n   workgroup = TEAM\n   comment = Shared\n\n[a]\n   path = /srv/a\n   comment = Team files\n\n"
       "[b]\n   path = /srv/b\n",
       {{kModification, kShareClass, "b"}, {kModification, kSettingClass, "b"}}},
      {"a value is written another way with the same meaning",
       "[global]\n   workgroup = TEAM\n\n[a]\n   path = /srv/a\n   read only = yes\n\n[b]\n   path = /srv/b\n",
       "[global]\n   workgroup = TEAM\n\n[a]\n   path = /srv/a\n   read only = True\n\n[b]\n   path = /srv/b\n",
       {}},
      {"every share goes, the global section stays", kTwoShares, "[global]\n   workgroup = TEAM\n",
       {{kDeletion, kShareClass, "a"},
        {kDeletion, kSettingClass, "a"},
        {kDeletion, kShareClass, "b"},
        {kDeletion, kSettingClass, "b"}}},
  };
}

// Takes its argument by value and sorts that copy with Seen::operator<, so two lists compare equal
// whatever the delivery order. Duplicates are kept, so an indication given twice still makes the
// comparison fail.
std::vector<Seen> Sorted(std::vector<Seen> seen) {
  std::sort(seen.begin(), seen.end());
  return seen;
}

// Every instance an indication carries is the one getInstance returns: the
// source after a creation or modification, the source of a deletion and
// the previous instance of a modification as it was before the change.
TEST_F(LifecycleTest, EachChangeGivesExactlyItsIndicationsWithTheInstancesGetInstanceReturns) {
  // Every row runs in the same fixture, so each iteration must leave the filter inactive and the
  // delivered list empty for the next one.
  for (const ComparisonCase& c : Cases()) {
    SCOPED_TRACE(c.what);
    // The before text is written while no filter is active, so replacing the previous row's file,
    // markers included, delivers nothing.
    ReplaceSmbConf(c.before);
    Subscribe();
    std::map<std::string, cmpihost::Instance> shownBefore;
    for (const char* share : {"a", "b"}) {
      shownBefore[std::string(kShareClass) + share] = GetInstance(kShareClass, share);
      shownBefore[std::string(kSettingClass) + share] = GetInstance(kSettingClass, share);
    }
    shownBefore[kServiceClass] = GetInstance(kServiceClass, "");

    ReplaceSmbConf(c.after);
    // Appends marker shares to the after file and returns every delivery that does not name a
    // marker, which clears the host's list.
    std::vector<cmpihost::DeliveredIndication> delivered = DeliveredBeforeMarker();

    std::vector<Seen> seen;
    for (const cmpihost::DeliveredIndication& d : delivered) {
      const Seen one = Describe(d.indication);
      seen.push_back(one);
      EXPECT_EQ(d.nameSpace, kNameSpace);
      EXPECT_EQ(d.indication.nameSpace(), kNameSpace);
      const cmpihost::ValueList& properties = d.indication.properties;
      ASSERT_TRUE(properties.has("IndicationTime"));
      EXPECT_EQ(properties.at("IndicationTime").type(), CMPI_dateTime);
      EXPECT_EQ(properties.at("SourceInstanceHost"), cmpihost::Value::String("simhost"));
      const cmpihost::Instance& source = properties.at("SourceInstance").asInstance();
      const std::string key = one.sourceClass + one.share;
      // A deleted instance can no longer be fetched, so its source is checked against what
      // getInstance showed before the change.
      if (one.indicationClass == kDeletion) {
        EXPECT_EQ(source.properties, shownBefore[key].properties) << key;
      } else {
        // Read while the marker is in the file: it changes none of these.
        EXPECT_EQ(source.properties, GetInstance(one.sourceClass, one.share).properties) << key;
      }
      // PreviousInstance must appear on modifications and nowhere else.
      if (one.indicationClass == kModification) {
        ASSERT_TRUE(properties.has("PreviousInstance")) << key;
        EXPECT_EQ(properties.at("PreviousInstance").asInstance().properties, shownBefore[key].properties);
      } else {
        EXPECT_FALSE(properties.has("PreviousInstance")) << key;
      }
    }
    // Checked after the loop so that every delivered indication gets its property checks, even
    // when the set of indications is wrong.
    EXPECT_EQ(Sorted(seen), Sorted(c.expected));

    // Deactivating the filter keeps the next row's before text from delivering indications; the
    // delivered list is cleared for the same reason.
    ASSERT_EQ(indications_.deActivateFilter(Admin(), "CIM_InstCreation", FilterClassPath()).status,
              cmpihost::Status{});
    host_.clearDelivered();
  }
}

}  // namespace
}  // namespace lifecycle_test
