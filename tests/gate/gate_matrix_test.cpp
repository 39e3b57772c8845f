// The access gate over every served operation of every provider, in every
// library that carries it: a caller without the privilege gets
// CMPI_RC_ERR_ACCESS_DENIED without a message, no data and no end of the
// result stream, and the request reads or writes no file of Samba's, runs
// no command and logs nothing. The same operation for the privileged caller
// is not refused, so it is the gate that refuses.
#include <gtest/gtest.h>

#include <filesystem>
#include <optional>
#include <string>
#include <vector>

#include "cmpihost/host.h"
#include "cmpihost/provider.h"
#include "file_activity.h"
#include "served_operations.h"
#include "simulated_host.h"

namespace gate_test {
namespace {

using cmpihost::Context;
using cmpihost::Outcome;
using cmpihost::Status;
using cmpihost::Value;
using simhost::SimulatedHost;

constexpr const char* kSmbConf = "/etc/samba/smb.conf";
constexpr const char* kPolicyFile = "/etc/zeb_misc/privileges";
constexpr const char* kAdmin = "sambaadmin";
const std::string kPolicy =
    "sambaadmin 0x10\n"
    "weak 0x0F\n"
    "other 0x20\n"
    "allbut 0xFFFFFFEF\n";
const std::string kInitialConf =
    "[global]\n\tworkgroup = SALES\n\n[docs]\n\tpath = /run/gate/docs\n\tcomment = Team files\n";

struct Caller {
  const char* what;
  Context context;
  bool policyUnreadable = false;  // the account library then answers with a failure
};

std::vector<Caller> Unprivileged() {
  return {
      {"principal the policy does not name", Context::Principal("nobody")},
      {"privilege word 0x0F", Context::Principal("weak")},
      {"privilege word 0x20", Context::Principal("other")},
      {"every bit but 0x10", Context::Principal("allbut")},
      {"empty principal", Context::Principal("")},
      {"the privileged name in other letter case", Context::Principal("SAMBAADMIN")},
      {"the privileged name with a trailing blank", Context::Principal("sambaadmin ")},
      {"no principal in the context", Context()},
      {"principal that is not a string", Context().set("CMPIPrincipal", Value::Uint32(0x10))},
      {"null principal", Context().set("CMPIPrincipal", Value::Null(CMPI_string))},
      {"privileged principal, account library failing", Context::Principal(kAdmin), true},
  };
}

class GateMatrixTest : public ::testing::TestWithParam<CarriedLibrary> {
 protected:
  GateMatrixTest() {
    sim_.InstallSamba();
    SimulatedHost::WriteFile(kPolicyFile, kPolicy);
    std::filesystem::create_directories(kShareDir);
    std::filesystem::create_directories(kNewShareDir);
  }

  SimulatedHost sim_;
  cmpihost::Host host_;
};

TEST_P(GateMatrixTest, CallersWithoutThePrivilegeGetNothing) {
  LoadedLibrary library(host_, GetParam());
  FileActivity activity({"/etc/samba", "/run/samba", "/run/gate"});
  for (const ServedOperation& operation : ServedOperations(GetParam())) {
    SCOPED_TRACE(operation.name);
    SimulatedHost::WriteFile(kSmbConf, kInitialConf);
    SimulatedHost::ClearCommands();
    SimulatedHost::ClearLog();
    activity.Take();

    for (const Caller& caller : Unprivileged()) {
      SCOPED_TRACE(caller.what);
      if (caller.policyUnreadable) std::filesystem::remove(kPolicyFile);

      const Outcome outcome = operation.call(library, caller.context);

      if (caller.policyUnreadable) SimulatedHost::WriteFile(kPolicyFile, kPolicy);
      EXPECT_EQ(outcome.status, (Status{CMPI_RC_ERR_ACCESS_DENIED, std::nullopt})) << outcome.status.text();
      EXPECT_FALSE(outcome.exceptionEscaped);
      EXPECT_TRUE(outcome.items.empty());
      EXPECT_EQ(outcome.doneCount(), 0u);
      EXPECT_TRUE(outcome.outArgs.empty());
      EXPECT_EQ(activity.Take(), std::vector<std::string>{});
      EXPECT_TRUE(SimulatedHost::Commands().empty());
      EXPECT_TRUE(SimulatedHost::Log().empty()) << SimulatedHost::Log().front().message;
      EXPECT_EQ(SimulatedHost::ReadFile(kSmbConf), kInitialConf);
      activity.Take();  // this check's own read
    }

    const Outcome allowed = operation.call(library, Context::Principal(kAdmin));
    EXPECT_NE(allowed.status.rc, CMPI_RC_ERR_ACCESS_DENIED);
    EXPECT_FALSE(allowed.exceptionEscaped);
  }
}

// The watch sees what the gate test relies on it to see: a served request
// that is let through opens smb.conf.
TEST_P(GateMatrixTest, TheFileWatchSeesAReadOfSmbConf) {
  LoadedLibrary library(host_, GetParam());
  SimulatedHost::WriteFile(kSmbConf, kInitialConf);
  FileActivity activity({"/etc/samba"});
  const std::string provider = GetParam().providers.front();
  const std::string className = provider == "tallowen"   ? "VLX_SambaFileShare"
                                : provider == "ferngild" ? "VLX_SambaExportedFileShareSetting"
                                                         : "VLX_SambaFileExportService";

  const Outcome outcome =
      library.instances(provider).enumInstances(Context::Principal(kAdmin), {kNameSpace, className});

  EXPECT_TRUE(outcome.ok()) << outcome.status.text();
  const std::vector<std::string> events = activity.Take();
  EXPECT_NE(std::find(events.begin(), events.end(), std::string(kSmbConf) + " open"), events.end());
}

INSTANTIATE_TEST_SUITE_P(Libraries, GateMatrixTest, ::testing::ValuesIn(ProviderLibraries()),
                         [](const ::testing::TestParamInfo<CarriedLibrary>& info) {
                           return info.param.name;
                         });

}  // namespace
}  // namespace gate_test
