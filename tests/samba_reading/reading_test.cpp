// What the providers read from smb.conf is what Samba serves: the table of
// fixtures says it, testparm confirms the table, and generated files that mix
// the rules read as testparm reads them.
#include <syslog.h>

#include "samba_fixtures.h"

namespace samba_reading {
namespace {

TEST_F(SambaReadingTest, ProvidersServeWhatTheTableSays) {
  for (const Fixture& fixture : Fixtures()) {
    SCOPED_TRACE(fixture.rule);
    Lay(fixture);
    sim_.ClearLog();
    EXPECT_EQ(FromProviders(), fixture.served);
    // A line that Samba would refuse the file for is logged.
    bool logged = false;
    for (const simhost::LogRecord& record : sim_.Log()) {
      logged = logged || (record.priority == LOG_ERR && record.message.find("refuse") != std::string::npos);
    }
    EXPECT_EQ(logged, !fixture.refusedLine.empty());
  }
}

TEST_F(SambaReadingTest, TheTableIsWhatTestparmReads) {
  if (!HaveTestparm()) GTEST_SKIP() << kNoTestparm;
  for (const Fixture& fixture : Fixtures()) {
    SCOPED_TRACE(fixture.rule);
    Lay(fixture);
    TestparmResult result = RunTestparm(kSmbConf);
    if (!fixture.refusedLine.empty()) {
      EXPECT_FALSE(result.loaded) << "testparm loads what Samba should refuse";
      // Without that line, Samba serves what the table says.
      Lay(WithoutLine(fixture.smbConf, fixture.refusedLine));
      result = RunTestparm(kSmbConf);
    }
    ASSERT_TRUE(result.loaded);
    EXPECT_EQ(FromTestparm(result), fixture.served);
  }
}

TEST_F(SambaReadingTest, GeneratedMixesReadAsTestparmReadsThem) {
  if (!HaveTestparm()) GTEST_SKIP() << kNoTestparm;
  for (unsigned seed = 1; seed <= 40; ++seed) {
    const std::string mix = GeneratedMix(seed);
    SCOPED_TRACE("seed " + std::to_string(seed) + ":\n" + mix);
    Lay(mix);
    const TestparmResult result = RunTestparm(kSmbConf);
    ASSERT_TRUE(result.loaded);
    EXPECT_EQ(FromProviders(), FromTestparm(result));
  }
}

}  // namespace
}  // namespace samba_reading
