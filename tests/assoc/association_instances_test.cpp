// The association instances and references of provider vantrel.
#include <cstdio>
#include <string>
#include <vector>

#include "assoc_fixture.h"

namespace assoc_test {
namespace {

using cmpihost::Instance;
using cmpihost::Outcome;

TEST_F(AssocProviderTest, EnumInstanceNamesGivesShareAndSettingPerShareWhateverClassIsAsked) {
  WriteSmbConf(kTwoShares);
  for (const char* asked :
       {"VLX_SambaElementSettingDataAssn", "VLX_SambaServiceAffectsElementAssn", "CIM_Anything"}) {
    SCOPED_TRACE(asked);
    const Outcome out = instanceMI.enumInstanceNames(root, ClassPath(asked));
    ASSERT_EQ(out.status, cmpihost::Status{}) << out.status.text();
    EXPECT_EQ(out.paths(), (std::vector<ObjectPath>{ElementSettingDataPath("docs"),
                                                    ElementSettingDataPath("music")}));
    EXPECT_EQ(out.doneAt, std::vector<std::size_t>{2});
  }
}

TEST_F(AssocProviderTest, EnumInstancesGivesOneInstancePerShareInTheOrderOfTheNames) {
  WriteSmbConf(kTwoShares);
  const Outcome names =
      instanceMI.enumInstanceNames(root, ClassPath("VLX_SambaElementSettingDataAssn"));
  for (const char* asked :
       {"VLX_SambaElementSettingDataAssn", "VLX_SambaServiceAffectsElementAssn"}) {
    SCOPED_TRACE(asked);
    const Outcome out = instanceMI.enumInstances(root, ClassPath(asked));
    ASSERT_TRUE(out.ok()) << out.status.text();
    const std::vector<Instance> instances = out.instances();
    EXPECT_EQ(instances, (std::vector<Instance>{ElementSettingDataInstance("docs"),
                                                ElementSettingDataInstance("music")}));
    ASSERT_EQ(instances.size(), names.paths().size());
    for (std::size_t i = 0; i < instances.size(); ++i) {
      EXPECT_EQ(instances[i].path, names.paths()[i]);
    }
    EXPECT_EQ(out.doneAt, std::vector<std::size_t>{2});
  }
}

TEST_F(AssocProviderTest, GetInstanceAnswersForTheShareThatManagedElementNames) {
  WriteSmbConf(kTwoShares);
  struct Case {
    const char* what;
    ObjectPath requested;
    Instance expected;
  };
  ObjectPath prefixNotCompared = ElementSettingDataPath("music");
  prefixNotCompared.key(
      "ManagedElement",
      ObjectPath(kNameSpace, "VLX_SambaFileShare").key("InstanceID", "XYZABCmusic"));
  ObjectPath otherSetting = ElementSettingDataPath("docs");
  otherSetting.key("SettingData", SettingPath("music"));
  const Case cases[] = {
      {"first share", ElementSettingDataPath("docs"), ElementSettingDataInstance("docs")},
      {"second share", ElementSettingDataPath("music"), ElementSettingDataInstance("music")},
      {"InstanceID prefix not compared", prefixNotCompared, ElementSettingDataInstance("music")},
      {"SettingData not looked at", otherSetting, ElementSettingDataInstance("docs")},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.what);
    const Outcome out = instanceMI.getInstance(root, c.requested);
    ASSERT_TRUE(out.ok()) << out.status.text();
    EXPECT_EQ(out.instances(), std::vector<Instance>{c.expected});
    EXPECT_EQ(out.doneAt, std::vector<std::size_t>{1});
  }
}

TEST_F(AssocProviderTest, GetInstanceOfAShareThatIsNotListedFails) {
  WriteSmbConf(kTwoShares);
  const cmpihost::Status doesNotExist{CMPI_RC_ERR_FAILED, "Samba share does not exist "};
  for (const char* share : {"nope", "Docs", "global", "docs "}) {
    SCOPED_TRACE(share);
    const Outcome out = instanceMI.getInstance(root, ElementSettingDataPath(share));
    EXPECT_EQ(out.status, doesNotExist);
    EXPECT_TRUE(out.items.empty());
    EXPECT_EQ(out.doneCount(), 0u);
  }

  // The same paths answered a moment ago fail once their share is gone.
  WriteSmbConf(kNoShare);
  const Outcome gone = instanceMI.getInstance(root, ElementSettingDataPath("docs"));
  EXPECT_EQ(gone.status, doesNotExist);
  EXPECT_EQ(gone.doneCount(), 0u);
}

TEST_F(AssocProviderTest, GetInstanceWithoutAUsableManagedElementFailsWithoutData) {
  WriteSmbConf(kTwoShares);
  const ObjectPath noManagedElement = ObjectPath(kNameSpace, "VLX_SambaElementSettingDataAssn")
                                          .key("SettingData", SettingPath("docs"));
  const ObjectPath stringManagedElement =
      ObjectPath(kNameSpace, "VLX_SambaElementSettingDataAssn").key("ManagedElement", "Samba:docs");
  const ObjectPath noInstanceID = ObjectPath(kNameSpace, "VLX_SambaElementSettingDataAssn")
                                      .key("ManagedElement", ClassPath("VLX_SambaFileShare"));
  for (const ObjectPath& requested : {noManagedElement, stringManagedElement, noInstanceID}) {
    SCOPED_TRACE(requested.toString());
    const Outcome out = instanceMI.getInstance(root, requested);
    EXPECT_FALSE(out.ok());
    EXPECT_FALSE(out.exceptionEscaped);
    EXPECT_TRUE(out.items.empty());
    EXPECT_EQ(out.doneCount(), 0u);
  }
}

TEST_F(AssocProviderTest, ReferencesOfAShareOrItsSettingGiveThatSharesAssociation) {
  WriteSmbConf(kTwoShares);
  struct Case {
    ObjectPath source;
    std::vector<Instance> expected;
  };
  const Case cases[] = {
      {SharePath("docs"), {ElementSettingDataInstance("docs")}},
      {SharePath("music"), {ElementSettingDataInstance("music")}},
      {SettingPath("music"), {ElementSettingDataInstance("music")}},
      {SharePath("nope"), {}},
      {SettingPath("Docs"), {}},
      {SharePath("global"), {}},
      {ServicePath(), {}},
      {ElementSettingDataPath("docs"), {}},
      {ObjectPath(kNameSpace, "vlx_sambafileshare").key("InstanceID", "Samba:docs"), {}},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.source.toString());
    for (const cmpihost::OptionalName& resultClass :
         {cmpihost::OptionalName{}, cmpihost::OptionalName{"VLX_SambaServiceAffectsElementAssn"}}) {
      const Outcome out =
          associationMI.references(root, c.source, resultClass, std::string("Dependent"));
      ASSERT_TRUE(out.ok()) << out.status.text();
      EXPECT_EQ(out.instances(), c.expected);
      EXPECT_EQ(out.doneAt, std::vector<std::size_t>{c.expected.size()});
    }
  }
}

TEST_F(AssocProviderTest, ReferenceNamesGiveTheServiceAndEveryShareWhateverTheSource) {
  WriteSmbConf(kTwoShares);
  const std::vector<ObjectPath> expected = {ServiceAffectsElementPath("docs"),
                                            ServiceAffectsElementPath("music")};
  for (const ObjectPath& source : {ServicePath(), SharePath("docs"), SettingPath("music"),
                                   SharePath("nope"), ClassPath("CIM_Anything")}) {
    SCOPED_TRACE(source.toString());
    const Outcome plain = associationMI.referenceNames(root, source);
    ASSERT_TRUE(plain.ok()) << plain.status.text();
    EXPECT_EQ(plain.paths(), expected);
    EXPECT_EQ(plain.doneAt, std::vector<std::size_t>{2});

    const Outcome filtered = associationMI.referenceNames(
        root, source, std::string("VLX_SambaElementSettingDataAssn"), std::string("SettingData"));
    EXPECT_EQ(filtered.paths(), expected);
    EXPECT_EQ(filtered.doneAt, std::vector<std::size_t>{2});
  }
}

// Every listing operation over a file without shares, and over no file at all.
TEST_F(AssocProviderTest, WithoutSharesListingsReturnNothingAndCloseTheStreamOnce) {
  using Call = Outcome (*)(AssocProviderTest&);
  struct Case {
    const char* what;
    Call call;
  };
  const Case cases[] = {
      {"enumInstanceNames",
       [](AssocProviderTest& t) {
         return t.instanceMI.enumInstanceNames(t.root,
                                               ClassPath("VLX_SambaElementSettingDataAssn"));
       }},
      {"enumInstances",
       [](AssocProviderTest& t) {
         return t.instanceMI.enumInstances(t.root, ClassPath("VLX_SambaElementSettingDataAssn"));
       }},
      {"referenceNames",
       [](AssocProviderTest& t) { return t.associationMI.referenceNames(t.root, ServicePath()); }},
      {"references",
       [](AssocProviderTest& t) { return t.associationMI.references(t.root, SharePath("docs")); }},
      {"associatorNames",
       [](AssocProviderTest& t) { return t.associationMI.associatorNames(t.root, ServicePath()); }},
      {"associators",
       [](AssocProviderTest& t) { return t.associationMI.associators(t.root, ServicePath()); }},
  };
  for (const bool fileExists : {true, false}) {
    if (fileExists) {
      WriteSmbConf(kNoShare);
    } else {
      std::remove("/etc/samba/smb.conf");
    }
    for (const Case& c : cases) {
      SCOPED_TRACE(std::string(c.what) + (fileExists ? " (global only)" : " (no smb.conf)"));
      const Outcome out = c.call(*this);
      EXPECT_TRUE(out.ok()) << out.status.text();
      EXPECT_TRUE(out.items.empty());
      EXPECT_EQ(out.doneAt, std::vector<std::size_t>{0});
    }
  }
}

}  // namespace
}  // namespace assoc_test
