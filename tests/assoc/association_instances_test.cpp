// The instance and reference operations of provider vantrel.
#include <cstdio>
#include <optional>
#include <string>
#include <vector>

#include "assoc_fixture.h"

namespace assoc_test {
namespace {

using cmpihost::Instance;
using cmpihost::OptionalName;
using cmpihost::Outcome;

// The setting pairs in the order docs, then music. Comparing whole vectors makes that order part
// of what the provider must return.
const std::vector<ObjectPath> kSettingPairs = {ElementSettingDataPath("docs"),
                                               ElementSettingDataPath("music")};
// The service-to-share pairs, also in the order docs, then music.
const std::vector<ObjectPath> kServicePairs = {ServiceAffectsElementPath("docs"),
                                               ServiceAffectsElementPath("music")};

// A request for a class gets the associations of each of our classes that is
// it or lies below it; nothing else.
TEST_F(AssocProviderTest, EachClassAndSuperclassEnumeratesItsOwnAssociations) {
  // Every case reads the same configuration, so it is written once before the loop.
  WriteSmbConf(kTwoShares);
  struct Case {
    const char* asked;
    std::vector<ObjectPath> expected;
  };
  // The two concrete association classes, their CIM superclasses and lower-case spellings of
  // either each yield that class's own pairs. So a class name matches case-insensitively, up the
  // hierarchy. A class above both associations (CIM_ManagedElement), a non-association class and
  // an unknown name yield an empty list, not an error.
  const Case cases[] = {
      {"VLX_SambaElementSettingDataAssn", kSettingPairs},
      {"CIM_ElementSettingData", kSettingPairs},
      {"vlx_sambaelementsettingdataassn", kSettingPairs},
      {"VLX_SambaServiceAffectsElementAssn", kServicePairs},
      {"CIM_ServiceAffectsElement", kServicePairs},
      {"cim_serviceaffectselement", kServicePairs},
      {"CIM_ManagedElement", {}},
      {"VLX_SambaFileShare", {}},
      {"CIM_Anything", {}},
  };
  for (const Case& c : cases) {
    // One test runs all nine cases, so the trace tags each failure with the class that was asked
    // for.
    SCOPED_TRACE(c.asked);
    const Outcome names = instanceMI.enumInstanceNames(root, ClassPath(c.asked));
    ASSERT_TRUE(names.ok()) << names.status.text();
    EXPECT_EQ(names.paths(), c.expected);
    // doneAt holds a single count equal to the number of expected items. That checks done is
    // reported once, after the last path: {2} for each pair list and {0} for the empty cases.
    EXPECT_EQ(names.doneAt, std::vector<std::size_t>{c.expected.size()});

    // The full instances must match the names one for one, as AssociationInstances builds them
    // from the same paths.
    const Outcome instances = instanceMI.enumInstances(root, ClassPath(c.asked));
    ASSERT_TRUE(instances.ok()) << instances.status.text();
    EXPECT_EQ(instances.instances(), AssociationInstances(c.expected));
    EXPECT_EQ(instances.doneAt, std::vector<std::size_t>{c.expected.size()});
  }
}

TEST_F(AssocProviderTest, GetInstanceAnswersForAnExistingPairOnly) {
  WriteSmbConf(kTwoShares);
  // Differs from the music pair only in the InstanceID prefix of the ManagedElement reference.
  // Only the share name after the prefix takes part in the match. The answer carries the canonical
  // path, not the one requested.
  ObjectPath prefixNotCompared = ElementSettingDataPath("music");
  prefixNotCompared.key("ManagedElement", ObjectPath(kNameSpace, "VLX_SambaFileShare")
                                              .key("InstanceID", "XYZABCmusic"));
  // Naming the superclass still finds the pair. The returned instance is built from the concrete
  // class path, as the found column shows.
  ObjectPath superclassNamed = ElementSettingDataPath("docs");
  superclassNamed.className = "CIM_ElementSettingData";
  ObjectPath lowerCase = ServiceAffectsElementPath("music");
  lowerCase.className = "vlx_sambaserviceaffectselementassn";
  // Both ends exist but belong to different shares, so no pair joins them.
  ObjectPath otherSetting = ElementSettingDataPath("docs");
  otherSetting.key("SettingData", SettingPath("music"));
  // The AffectingElement reference names a service other than the one ServicePath() gives.
  ObjectPath otherService = ServiceAffectsElementPath("docs");
  otherService.key("AffectingElement", ServicePath().key("Name", "otherservice"));
  // The AffectingElement reference is a bare class path with no keys, so there is nothing to
  // identify the service by.
  ObjectPath keylessService = ServiceAffectsElementPath("docs");
  keylessService.key("AffectingElement", ClassPath("VLX_SambaFileExportService"));
  // The service pair's reference keys under the setting pair's class. Keys are looked up by the
  // role names of the class asked for, so this misses.
  ObjectPath serviceKeysAsSettingPair = ServiceAffectsElementPath("docs");
  serviceKeysAsSettingPair.className = "VLX_SambaElementSettingDataAssn";
  // Each reference sits under the other's role name, so the ends must appear in their declared
  // roles.
  ObjectPath swappedEnds = ObjectPath(kNameSpace, "VLX_SambaElementSettingDataAssn")
                               .key("ManagedElement", SettingPath("docs"))
                               .key("SettingData", SharePath("docs"));
  // Only one end is given. A pair needs both references.
  const ObjectPath noManagedElement =
      ObjectPath(kNameSpace, "VLX_SambaElementSettingDataAssn").key("SettingData", SettingPath("docs"));
  // ManagedElement is a plain string rather than a reference, so it is not accepted as one.
  const ObjectPath stringManagedElement = ObjectPath(kNameSpace, "VLX_SambaElementSettingDataAssn")
                                              .key("ManagedElement", "Samba:docs")
                                              .key("SettingData", SettingPath("docs"));
  struct Case {
    const char* what;
    ObjectPath requested;
    std::optional<ObjectPath> found;  // nullopt: not found
  };
  // Share names compare case-sensitively ("Docs" misses) while class names do not. The [global]
  // section is never treated as a share, and a share path is not an association.
  const Case cases[] = {
      {"a share and its setting", ElementSettingDataPath("docs"), ElementSettingDataPath("docs")},
      {"the service and a share", ServiceAffectsElementPath("music"),
       ServiceAffectsElementPath("music")},
      {"InstanceID prefix not compared", prefixNotCompared, ElementSettingDataPath("music")},
      {"superclass named", superclassNamed, ElementSettingDataPath("docs")},
      {"class name in lower case", lowerCase, ServiceAffectsElementPath("music")},
      {"another share's setting", otherSetting, std::nullopt},
      {"another service", otherService, std::nullopt},
      {"a service path without keys", keylessService, std::nullopt},
      {"the service pair's keys under the setting pair's class", serviceKeysAsSettingPair,
       std::nullopt},
      {"ends swapped", swappedEnds, std::nullopt},
      {"no ManagedElement", noManagedElement, std::nullopt},
      {"ManagedElement a string", stringManagedElement, std::nullopt},
      {"a share that is not listed", ElementSettingDataPath("nope"), std::nullopt},
      {"share name in another case", ServiceAffectsElementPath("Docs"), std::nullopt},
      {"the global section", ElementSettingDataPath("global"), std::nullopt},
      {"a class of another kind", SharePath("docs"), std::nullopt},
  };
  // Every miss must carry exactly this code and this text.
  const cmpihost::Status notFound{CMPI_RC_ERR_NOT_FOUND, "Samba association does not exist"};
  for (const Case& c : cases) {
    SCOPED_TRACE(c.what);
    const Outcome out = instanceMI.getInstance(root, c.requested);
    // A hit sends exactly one instance and reports done once, after that item.
    if (c.found) {
      ASSERT_TRUE(out.ok()) << out.status.text();
      EXPECT_EQ(out.instances(), std::vector<Instance>{AssociationInstance(*c.found)});
      EXPECT_EQ(out.doneAt, std::vector<std::size_t>{1});
    } else {
      // A miss comes back as a status rather than an exception escaping the provider. Nothing is
      // sent and done is never reported.
      EXPECT_EQ(out.status, notFound);
      EXPECT_FALSE(out.exceptionEscaped);
      EXPECT_TRUE(out.items.empty());
      EXPECT_EQ(out.doneCount(), 0u);
    }
  }

  // The paths answered a moment ago are not found once their share is gone.
  WriteSmbConf("[global]\n[music]\n");
  // The same paths now miss. Each call reflects the file as it is now, not a listing kept from the
  // earlier calls.
  for (const ObjectPath& gone : {ElementSettingDataPath("docs"), ServiceAffectsElementPath("docs")}) {
    EXPECT_EQ(instanceMI.getInstance(root, gone).status, notFound);
  }
}

// Every path that referenceNames hands out, from any source, can be fetched.
TEST_F(AssocProviderTest, EveryReferencedAssociationCanBeFetched) {
  WriteSmbConf(kTwoShares);
  // One source of each kind: the service, a share and a setting.
  for (const ObjectPath& source : {ServicePath(), SharePath("docs"), SettingPath("music")}) {
    const Outcome names = associationMI.referenceNames(root, source);
    // Guards the inner loop, which would pass vacuously over an empty list.
    ASSERT_FALSE(names.paths().empty()) << source.toString();
    for (const ObjectPath& path : names.paths()) {
      SCOPED_TRACE(path.toString());
      // Each path referenceNames returned must resolve through getInstance to the same instance
      // that path builds.
      const Outcome fetched = instanceMI.getInstance(root, path);
      ASSERT_TRUE(fetched.ok()) << fetched.status.text();
      EXPECT_EQ(fetched.instances(), std::vector<Instance>{AssociationInstance(path)});
    }
  }
}

TEST_F(AssocProviderTest, ReferencesAreTheAssociationsTheSourceTakesPartIn) {
  WriteSmbConf(kTwoShares);
  // unset and name("") give the same result: an empty resultClass or role filters nothing.
  const OptionalName unset;
  const auto name = [](const char* text) { return OptionalName{text}; };
  struct Case {
    ObjectPath source;
    OptionalName resultClass;
    OptionalName role;
    std::vector<ObjectPath> expected;
  };
  // resultClass picks an association by its class or a superclass, case-insensitively. role names
  // the part the source plays: a share is ManagedElement in the setting pair and AffectedElement
  // in the service pair, a setting is SettingData, the service is AffectingElement. Filters
  // combine, so a contradicting pair gives nothing. The source's class name matches
  // case-insensitively, but a superclass name such as CIM_FileShare as the source's class matches
  // nothing.
  const Case cases[] = {
      {SharePath("docs"), unset, unset,
       {ElementSettingDataPath("docs"), ServiceAffectsElementPath("docs")}},
      {SharePath("docs"), name(""), name(""),
       {ElementSettingDataPath("docs"), ServiceAffectsElementPath("docs")}},
      {SharePath("music"), name("VLX_SambaElementSettingDataAssn"), unset,
       {ElementSettingDataPath("music")}},
      {SharePath("music"), name("cim_elementsettingdata"), unset, {ElementSettingDataPath("music")}},
      {SharePath("music"), name("CIM_ServiceAffectsElement"), unset,
       {ServiceAffectsElementPath("music")}},
      {SharePath("music"), name("CIM_ManagedElement"), unset, {}},
      {SharePath("music"), unset, name("ManagedElement"), {ElementSettingDataPath("music")}},
      {SharePath("music"), unset, name("affectedelement"), {ServiceAffectsElementPath("music")}},
      {SharePath("music"), unset, name("SettingData"), {}},
      {SharePath("music"), name("CIM_ElementSettingData"), name("AffectedElement"), {}},
      {SettingPath("docs"), unset, unset, {ElementSettingDataPath("docs")}},
      {SettingPath("docs"), unset, name("SettingData"), {ElementSettingDataPath("docs")}},
      {SettingPath("docs"), unset, name("ManagedElement"), {}},
      {SettingPath("docs"), name("VLX_SambaServiceAffectsElementAssn"), unset, {}},
      {ServicePath(), unset, unset, kServicePairs},
      {ServicePath(), name("CIM_ServiceAffectsElement"), name("AffectingElement"), kServicePairs},
      {ServicePath(), name("VLX_SambaElementSettingDataAssn"), unset, {}},
      {ServicePath(), unset, name("AffectedElement"), {}},
      {ObjectPath(kNameSpace, "vlx_sambafileshare").key("InstanceID", "Samba:docs"), unset, unset,
       {ElementSettingDataPath("docs"), ServiceAffectsElementPath("docs")}},
      // Sources that take part in nothing.
      {SharePath("nope"), unset, unset, {}},
      {SettingPath("Docs"), unset, unset, {}},
      {SharePath("global"), unset, unset, {}},
      {ServicePath().key("Name", "otherservice"), unset, unset, {}},
      {ClassPath("VLX_SambaFileExportService"), unset, unset, {}},
      {ElementSettingDataPath("docs"), unset, unset, {}},
      {ObjectPath(kNameSpace, "CIM_FileShare").key("InstanceID", "Samba:docs"), unset, unset, {}},
  };
  for (const Case& c : cases) {
    // value_or("(unset)") keeps an unset filter apart from an empty one in the trace.
    SCOPED_TRACE(c.source.toString() + " resultClass " + c.resultClass.value_or("(unset)") +
                 " role " + c.role.value_or("(unset)"));
    // Each case runs both the names and the instances form with the same filters.
    const Outcome names = associationMI.referenceNames(root, c.source, c.resultClass, c.role);
    ASSERT_TRUE(names.ok()) << names.status.text();
    EXPECT_EQ(names.paths(), c.expected);
    EXPECT_EQ(names.doneAt, std::vector<std::size_t>{c.expected.size()});

    const Outcome instances = associationMI.references(root, c.source, c.resultClass, c.role);
    ASSERT_TRUE(instances.ok()) << instances.status.text();
    EXPECT_EQ(instances.instances(), AssociationInstances(c.expected));
    EXPECT_EQ(instances.doneAt, std::vector<std::size_t>{c.expected.size()});
  }
}

// Every listing operation over a file without shares, and over no file at all.
TEST_F(AssocProviderTest, WithoutSharesListingsReturnNothingAndCloseTheStreamOnce) {
  using Call = Outcome (*)(AssocProviderTest&);
  // call is a plain function pointer, which the captureless lambdas below convert to. It takes the
  // fixture so the lambdas can reach instanceMI, associationMI and root.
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
         return t.instanceMI.enumInstances(t.root, ClassPath("VLX_SambaServiceAffectsElementAssn"));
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
  // Each listing runs twice: once over a file with only [global] (kNoShare), and once with
  // smb.conf deleted. Neither case is an error: the status is ok and nothing is sent.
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
      // Done is still reported exactly once, with zero items sent.
      EXPECT_EQ(out.doneAt, std::vector<std::size_t>{0});
    }
  }
}

}  // namespace
}  // namespace assoc_test
