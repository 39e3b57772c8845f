// The opening of every served operation: the privilege gate first, then the
// Samba presence check.
#include <sys/stat.h>
#include <unistd.h>

#include <filesystem>

#include "share_fixture.h"

using cmpihost::Context;
using cmpihost::Outcome;
using cmpihost::Value;
using simhost::SimulatedHost;

namespace share_test {
namespace {

constexpr const char* kNoSamba = "No Samba Service found on this machine";

// A refused caller: no data, no end of stream, no message, nothing logged
// at LOG_ERR.
void ExpectRefused(const Outcome& outcome) {
  EXPECT_EQ(outcome.status.rc, CMPI_RC_ERR_ACCESS_DENIED);
  EXPECT_EQ(outcome.status.message, std::nullopt);
  EXPECT_TRUE(outcome.items.empty());
  EXPECT_EQ(outcome.doneCount(), 0u);
}

using AccessGateTest = ShareProvidersTest;

TEST_F(AccessGateTest, TheGateComesBeforeThePresenceCheck) {
  SimulatedHost::InstallSamba(false);
  SimulatedHost::SetPrivilege("alice", 0x0F);
  WriteSmbConf("[data]\n\tpath = /srv/data\n");
  for (const Served& served : AllServed()) {
    for (const std::string& operation : kServedOperations) {
      SCOPED_TRACE(served.library + " " + served.provider + " " + operation);
      SimulatedHost::ClearLog();
      ExpectRefused(Run(served, operation, Context::Principal("alice")));
      EXPECT_TRUE(ErrorLines().empty());

      const Outcome missing = Run(served, operation, Context::Principal("root"));
      EXPECT_EQ(missing.status.rc, CMPI_RC_ERR_FAILED);
      EXPECT_EQ(missing.status.message, kNoSamba);
      EXPECT_TRUE(missing.items.empty());
      EXPECT_EQ(missing.doneCount(), 0u);
      EXPECT_EQ(ErrorLines(), std::vector<std::string>{kNoSamba});
    }
  }
}

TEST_F(AccessGateTest, OnlyBit0x10OfThePrivilegeWordCounts) {
  struct Row {
    std::string principal;
    bool granted;
  };
  SimulatedHost::SetPrivilege("exact", 0x10);
  SimulatedHost::SetPrivilege("more", 0x30);
  SimulatedHost::SetPrivilege("all", 0xFFFFFFFF);
  SimulatedHost::SetPrivilege("lower", 0x0F);
  SimulatedHost::SetPrivilege("other", 0xFFFFFFEF);
  SimulatedHost::SetPrivilege("", 0x10);
  SimulatedHost::SetPrivilege("(null)", 0x10);
  const std::vector<Row> rows = {
      {"exact", true},  {"more", true},     {"all", true}, {"lower", false},
      {"other", false}, {"unknown", false}, {"", true},    {"(null)", true},
  };
  WriteSmbConf("[data]\n");
  for (const Served& served : AllServed()) {
    for (const Row& row : rows) {
      SCOPED_TRACE(served.library + " " + served.provider + " principal '" + row.principal + "'");
      const Outcome outcome = Run(served, "enumInstanceNames", Context::Principal(row.principal));
      if (row.granted) {
        EXPECT_TRUE(outcome.ok()) << outcome.status.text();
        EXPECT_EQ(outcome.paths().size(), 1u);
        EXPECT_EQ(outcome.doneCount(), 1u);
      } else {
        ExpectRefused(outcome);
      }
    }
  }
}

// A context without a usable principal string is refused like a principal
// without the privilege, whatever the policy says about the empty name or
// the text a null string prints as.
TEST_F(AccessGateTest, AContextWithoutAPrincipalStringIsRefused) {
  SimulatedHost::SetPrivilege("", 0x10);
  SimulatedHost::SetPrivilege("(null)", 0x10);
  WriteSmbConf("[data]\n");
  const std::vector<std::pair<std::string, Context>> contexts = {
      {"no entry", Context()},
      {"null string", Context().set("CMPIPrincipal", Value::Null(CMPI_string))},
      {"a number", Context().set("CMPIPrincipal", Value::Uint32(16))},
  };
  for (const Served& served : AllServed()) {
    for (const auto& [what, context] : contexts) {
      SCOPED_TRACE(served.library + " " + served.provider + " " + what);
      ExpectRefused(Run(served, "getInstance", context));
    }
  }
}

// Samba counts as installed when the entry /usr/sbin/smbd exists, following links.
TEST_F(AccessGateTest, WhatCountsAsAnInstalledSamba) {
  namespace fs = std::filesystem;
  struct Row {
    std::string what;
    void (*lay)();
    bool installed;
  };
  const std::vector<Row> rows = {
      {"an executable", [] { SimulatedHost::InstallSamba(); }, true},
      {"a directory", [] { fs::create_directories("/usr/sbin/smbd"); }, true},
      {"a file without execute permission",
       [] { SimulatedHost::WriteFile("/usr/sbin/smbd", "", 0644); }, true},
      {"an empty file without any permission",
       [] { SimulatedHost::WriteFile("/usr/sbin/smbd", "", 0); }, true},
      {"a link to an executable",
       [] {
         SimulatedHost::WriteFile("/usr/sbin/smbd.real", "", 0755);
         fs::create_symlink("/usr/sbin/smbd.real", "/usr/sbin/smbd");
       },
       true},
      {"a dangling link", [] { fs::create_symlink("/usr/sbin/gone", "/usr/sbin/smbd"); }, false},
      {"nothing", [] {}, false},
  };
  WriteSmbConf("[data]\n");
  for (const Row& row : rows) {
    SCOPED_TRACE(row.what);
    SimulatedHost::InstallSamba(false);
    std::error_code ignored;
    fs::remove("/usr/sbin/smbd.real", ignored);
    row.lay();
    for (const Served& served : AllServed()) {
      SimulatedHost::ClearLog();
      const Outcome outcome = Run(served, "enumInstances", Context::Principal("root"));
      if (row.installed) {
        EXPECT_TRUE(outcome.ok()) << outcome.status.text();
        EXPECT_TRUE(ErrorLines().empty());
      } else {
        EXPECT_EQ(outcome.status.rc, CMPI_RC_ERR_FAILED);
        EXPECT_EQ(outcome.status.message, kNoSamba);
        EXPECT_EQ(ErrorLines(), std::vector<std::string>{kNoSamba});
      }
    }
  }
}

// Nothing is cached: a change of privilege or of the installation counts
// from the next request on.
TEST_F(AccessGateTest, EveryRequestAsksTheHostAgain) {
  WriteSmbConf("[data]\n");
  const Served served = AllServed()[0];
  EXPECT_TRUE(Run(served, "enumInstanceNames", Context::Principal("bob")).status.rc ==
              CMPI_RC_ERR_ACCESS_DENIED);
  SimulatedHost::SetPrivilege("bob", 0x10);
  EXPECT_TRUE(Run(served, "enumInstanceNames", Context::Principal("bob")).ok());
  SimulatedHost::InstallSamba(false);
  EXPECT_EQ(Run(served, "enumInstanceNames", Context::Principal("bob")).status.message, kNoSamba);
  SimulatedHost::InstallSamba(true);
  EXPECT_TRUE(Run(served, "enumInstanceNames", Context::Principal("bob")).ok());
}

}  // namespace
}  // namespace share_test
