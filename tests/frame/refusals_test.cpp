// The operations the providers refuse: CMPI_RC_ERR_FAILED with each
// provider's own message, its own log behaviour, no data, no end of stream,
// and no access check; and the operations left to the class library.
#include <syslog.h>

#include <string>
#include <vector>

#include <gtest/gtest.h>

#include "cmpihost/provider.h"
#include "provider_libraries.h"
#include "simulated_host.h"

using cmpihost::Context;
using cmpihost::Host;
using cmpihost::Library;
using cmpihost::ObjectPath;
using cmpihost::Outcome;
using simhost::SimulatedHost;

namespace frame_test {
namespace {

struct Refusal {
  std::string provider;
  std::string className;
  std::string operation;  // createInstance, deleteInstance or invokeMethod
  std::string message;
  int logPriority;        // -1: the refusal writes no log line
  std::string logLine;
};

const std::vector<Refusal> kRefusals = {
    {"quendor", "VLX_SambaFileExportService", "createInstance",
     "Provider does not support createInstance", LOG_ERR,
     "VLX_SambaFileExportService::createInstance() called which is not supported"},
    {"quendor", "VLX_SambaFileExportService", "deleteInstance",
     "Provider does not support deleteInstance", LOG_ERR,
     "VLX_SambaFileExportService::deleteInstance() called which is not supported"},
    {"tallowen", "VLX_SambaFileShare", "createInstance", "Provider does not support createInstance ",
     -1, ""},
    {"tallowen", "VLX_SambaFileShare", "deleteInstance", "Provider does not support deleteInstance ",
     -1, ""},
    {"tallowen", "VLX_SambaFileShare", "invokeMethod", "Provider does not support invokeMetod ", -1,
     ""},
    {"ferngild", "VLX_SambaExportedFileShareSetting", "createInstance",
     "Provider does not support createInstance ", LOG_ERR,
     "comimg to VLX_SambaExportedFileShareSetting::createInstance which is not supported by this "
     "provider"},
    {"ferngild", "VLX_SambaExportedFileShareSetting", "deleteInstance",
     "Provider does not support deleteInstance", LOG_ERR,
     "comimg to VLX_SambaExportedFileShareSetting::deleteInstance which is not supported by this "
     "provider"},
    {"ferngild", "VLX_SambaExportedFileShareSetting", "invokeMethod",
     "Provider does not support invokeMetod", LOG_ERR,
     "comimg to VLX_SambaExportedFileShareSetting::invokeMethod which is not supported by this "
     "provider"},
    {"vantrel", "VLX_SambaElementSettingDataAssn", "createInstance",
     "Provider does not support createInstance ", LOG_INFO,
     "comimg to VLX_SambaElementSettingDataAssn::createInstance which is not supported by this "
     "provider"},
    {"vantrel", "VLX_SambaElementSettingDataAssn", "deleteInstance",
     "Provider does not support deleteInstance ", LOG_INFO,
     "comimg to VLX_SambaElementSettingDataAssn::deleteInstance which is not supported by this "
     "provider"},
    {"vantrel", "VLX_SambaElementSettingDataAssn", "invokeMethod",
     "Provider does not support invokemethod ", LOG_INFO,
     "comimg to VLX_SambaElementSettingDataAssn::invokeMethod which is not supported by this "
     "provider"},
};

Outcome Refuse(Library& library, const Refusal& row, const Context& context) {
  const ObjectPath path =
      ObjectPath("root/cimv2", row.className).key("InstanceID", "Samba:data");
  if (row.operation == "invokeMethod") {
    return library.methodMI(row.provider).invokeMethod(context, path, "CreateExportedShare");
  }
  cmpihost::InstanceMI mi = library.instanceMI(row.provider);
  if (row.operation == "createInstance") {
    return mi.createInstance(context, path, cmpihost::Instance(path).set("ElementName", "data"));
  }
  return mi.deleteInstance(context, path);
}

// Every library that carries the provider.
std::vector<std::string> LibrariesOf(const std::string& provider) {
  std::vector<std::string> libraries;
  for (const Carrier& carrier : AllCarriers()) {
    if (carrier.provider == provider) libraries.push_back(carrier.library);
  }
  return libraries;
}

// A host where every served operation would be refused or fail: no Samba,
// no privilege for anyone. Refusals must not care.
class RefusalsTest : public ::testing::Test {
 protected:
  SimulatedHost sim_;
  Host host_;
};

TEST_F(RefusalsTest, EachRefusalHasItsOwnStatusAndLogLine) {
  for (const Refusal& row : kRefusals) {
    for (const std::string& path : LibrariesOf(row.provider)) {
      SCOPED_TRACE(path + " " + row.className + "::" + row.operation);
      Library library(host_, path);
      SimulatedHost::WriteFile("/etc/samba/smb.conf", "[data]\n\tpath = /srv/data\n");
      const std::string before = SimulatedHost::ReadFile("/etc/samba/smb.conf");
      SimulatedHost::ClearLog();
      SimulatedHost::ClearCommands();

      const Outcome outcome = Refuse(library, row, Context::Principal("nobody"));
      EXPECT_EQ(outcome.status.rc, CMPI_RC_ERR_FAILED);
      EXPECT_EQ(outcome.status.message, row.message);
      EXPECT_FALSE(outcome.exceptionEscaped);
      EXPECT_TRUE(outcome.items.empty());
      EXPECT_EQ(outcome.doneCount(), 0u);
      EXPECT_TRUE(outcome.outArgs.empty());

      std::vector<simhost::LogRecord> expected;
      if (row.logPriority == LOG_ERR) {
        expected.push_back({LOG_DAEMON, LOG_ERR, "TREVIX", true, row.logLine});
      }
      const auto log = SimulatedHost::Log();
      ASSERT_EQ(log.size(), expected.size());
      for (size_t i = 0; i < log.size(); ++i) {
        EXPECT_EQ(log[i].facility, expected[i].facility);
        EXPECT_EQ(log[i].priority, expected[i].priority);
        EXPECT_EQ(log[i].identity, expected[i].identity);
        EXPECT_EQ(log[i].hasPid, expected[i].hasPid);
        EXPECT_EQ(log[i].message, expected[i].message);
      }
      // Nothing was run or changed.
      EXPECT_TRUE(SimulatedHost::Commands().empty());
      EXPECT_EQ(SimulatedHost::ReadFile("/etc/samba/smb.conf"), before);
    }
  }
}

// The refusals would log at LOG_INFO for the association provider: the mask
// set by its constructor drops them, which shows they were written at that
// priority and not at LOG_ERR.
TEST_F(RefusalsTest, InfoRefusalsAreWrittenButFilteredByTheMask) {
  Library library(host_, kVantrel);
  cmpihost::InstanceMI mi = library.instanceMI("vantrel");
  setlogmask(LOG_UPTO(LOG_DEBUG));
  SimulatedHost::ClearLog();
  const Outcome outcome = Refuse(library, kRefusals[8], Context::Principal("root"));
  EXPECT_EQ(outcome.status.rc, CMPI_RC_ERR_FAILED);
  const auto log = SimulatedHost::Log();
  ASSERT_EQ(log.size(), 1u);
  EXPECT_EQ(log[0].priority, LOG_INFO);
  EXPECT_EQ(log[0].message, kRefusals[8].logLine);
  setlogmask(LOG_UPTO(LOG_ERR));
}

TEST_F(RefusalsTest, SetInstanceAndExecQueryKeepTheClassLibraryAnswers) {
  SimulatedHost::InstallSamba();
  SimulatedHost::SetPrivilege("root", 0x10);
  for (const Carrier& carrier : AllCarriers()) {
    SCOPED_TRACE(carrier.library + " " + carrier.provider);
    Library library(host_, carrier.library);
    cmpihost::InstanceMI mi = library.instanceMI(carrier.provider);
    const ObjectPath path("root/cimv2", "VLX_SambaFileShare");
    const Outcome modified =
        mi.modifyInstance(Context::Principal("root"), path, cmpihost::Instance(path));
    EXPECT_EQ(modified.status.rc, CMPI_RC_ERR_NOT_SUPPORTED);
    EXPECT_EQ(modified.doneCount(), 0u);
    const Outcome queried =
        mi.execQuery(Context::Principal("root"), path, "SELECT * FROM VLX_SambaFileShare", "WQL");
    EXPECT_EQ(queried.status.rc, CMPI_RC_ERR_NOT_SUPPORTED);
    EXPECT_TRUE(queried.items.empty());
  }
}

}  // namespace
}  // namespace frame_test
