// The registry's listing as the reader takes it (conf/registry_listing.h):
// parsed verbatim, asked for only when smb.conf turns the registry on, and
// a listing that cannot be had leaves the file's shares. What Samba makes of
// each mode is compared with testparm in tests/samba_reading.
#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "conf/registry_listing.h"
#include "conf/samba_configuration.h"
#include "conf/share_edits.h"

namespace {

// A registry that counts how often a reading asks for its listing.
class CountingRegistry : public RegistrySource {
 public:
  explicit CountingRegistry(std::optional<std::string> listing) : listing_(std::move(listing)) {}
  std::optional<std::string> List(std::string& problem) override {
    ++asked;
    if (!listing_) problem = "net failed";
    return listing_;
  }
  int asked = 0;

 private:
  std::optional<std::string> listing_;
};

constexpr const char* kListing =
    "[global]\n\tworkgroup = regwg\n\tcomment =   spaced   out  \n\n"
    "[reg]\n\tpath = /srv/reg\n\tread only = no\n\tcomment = a = b \\\n\n"
    "[we]ird]\n\tcomment = \n\n";

std::vector<std::string> Names(const SambaConfiguration& conf) {
  std::vector<std::string> names;
  for (const ConfShare& share : conf.shares) names.emplace_back(share.name);
  return names;
}

TEST(RegistryReadingTest, ListingIsParsedVerbatim) {
  const std::vector<RegistrySection> sections = ParseRegistryListing(kListing);
  ASSERT_EQ(sections.size(), 3u);
  EXPECT_EQ(sections[0].name, "global");
  ASSERT_EQ(sections[0].lines.size(), 2u);
  EXPECT_EQ(sections[0].lines[1].value, "  spaced   out  ");
  EXPECT_EQ(sections[1].lines[2].name, "comment");
  EXPECT_EQ(sections[1].lines[2].value, "a = b \\");
  EXPECT_EQ(sections[2].name, "we]ird");
  ASSERT_EQ(sections[2].lines.size(), 1u);
  EXPECT_EQ(sections[2].lines[0].value, "");
}

TEST(RegistryReadingTest, TheRegistryIsAskedForOnlyWhenSmbConfTurnsItOn) {
  struct Case {
    const char* what;
    std::string smbConf;
    bool asked;
    std::vector<std::string> shares;
  };
  const std::vector<Case> cases = {
      {"no registry parameter", "[global]\n\tinclude = /nonexistent.conf\n[a]\n", false, {"a"}},
      {"registry shares = no", "[global]\n\tregistry shares = no\n[a]\n", false, {"a"}},
      {"config backend = file", "[global]\n\tconfig backend = file\n[a]\n", false, {"a"}},
      {"the parameters in a share, where Samba ignores them",
       "[a]\n\tregistry shares = yes\n\tconfig backend = registry\n", false, {"a"}},
      {"registry shares = yes, turned off later", "registry shares = yes\n[a]\n[global]\n\tregistry shares = no\n",
       false, {"a"}},
      {"registry shares = yes", "[global]\n\tregistry shares = yes\n[a]\n", true, {"a", "reg", "we]ird"}},
      {"include = registry", "[global]\n\tinclude = Registry\n[a]\n", true, {"a", "reg", "we]ird"}},
      {"config backend = registry", "[a]\n[global]\n\tconfig backend = registry\n[b]\n", true, {"reg", "we]ird"}},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.what);
    CountingRegistry registry(kListing);
    const SambaConfiguration conf = ReadSambaConfiguration(c.smbConf, false, nullptr, false, &registry);
    EXPECT_EQ(registry.asked, c.asked ? 1 : 0);
    EXPECT_EQ(Names(conf), c.shares);
    EXPECT_EQ(conf.registryAsked, c.asked);
  }
}

TEST(RegistryReadingTest, ValuesOfTheRegistryAreTakenVerbatim) {
  CountingRegistry registry(kListing);
  const SambaConfiguration conf =
      ReadSambaConfiguration("[global]\n\tinclude = registry\n[a]\n", false, nullptr, false, &registry);
  EXPECT_EQ(conf.Global(SambaParameter::Workgroup).text, "REGWG");
  // The registry's global comment is the default of the shares after it.
  EXPECT_EQ(conf.shares[0].Value(SambaParameter::Comment).text, "  spaced   out  ");
  EXPECT_EQ(conf.shares[1].Value(SambaParameter::Comment).text, "a = b \\");
  EXPECT_EQ(conf.shares[1].Value(SambaParameter::ReadOnly).text, "No");
  EXPECT_EQ(conf.shares[1].registrySection, 1);
  EXPECT_EQ(conf.files[conf.shares[1].Value(SambaParameter::Path).origin.file], conf.files[conf.registryFile]);
}

TEST(RegistryReadingTest, APartialReadingFindsItsShareInTheRegistryAndIsNeverResumed) {
  CountingRegistry registry(kListing);
  const std::string smbConf = "[global]\n\tregistry shares = yes\n[a]\n\tpath = /a\n[REG]\n\tinherit acls = yes\n";
  const SambaConfiguration conf = ReadSambaConfiguration(smbConf, false, "reg", true, &registry);
  ASSERT_EQ(Names(conf), std::vector<std::string>{"REG"});
  const ConfShare& share = conf.shares[0];
  EXPECT_TRUE(share.inFile);
  EXPECT_EQ(share.Value(SambaParameter::Path).text, "/srv/reg");
  EXPECT_EQ(share.Value(SambaParameter::InheritAcls).text, "Yes");
  SmbConfEdits edits;
  edits.Add(smbConf.size(), smbConf.size(), "\tcomment = x\n");
  EXPECT_FALSE(ReadChangedSambaConfiguration(smbConf, edits, conf).has_value());
}

TEST(RegistryReadingTest, AListingThatCannotBeHadLeavesTheFilesShares) {
  CountingRegistry registry(std::nullopt);
  const SambaConfiguration conf =
      ReadSambaConfiguration("[global]\n\tinclude = registry\n[a]\n", false, nullptr, false, &registry);
  EXPECT_EQ(Names(conf), std::vector<std::string>{"a"});
  EXPECT_NE(conf.registryProblem.find("net failed"), std::string::npos);
  EXPECT_EQ(registry.asked, 1);
}

}  // namespace
