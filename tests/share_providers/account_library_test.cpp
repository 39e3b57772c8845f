// The gate's use of the account-management library. Once opened, the library
// stays loaded for the life of the process, so every case lays its library on
// the simulated host and then runs the provider in a forked child that has
// never opened one; this process never loads it.
#include <sys/wait.h>
#include <unistd.h>

#include <filesystem>
#include <fstream>
#include <functional>
#include <sstream>
#include <string>
#include <vector>

#include <gtest/gtest.h>

#include "cmpihost/provider.h"
#include "simulated_host.h"

using cmpihost::Context;
using simhost::SimulatedHost;

namespace {

namespace fs = std::filesystem;

const std::string kAccountLibrary = "/usr/lib64/libzeb_misc.so";

// What the child saw, one line per field.
struct ChildOutcome {
  int rc = -1;
  bool hasMessage = false;
  std::string message;
  size_t items = 0;
  size_t done = 0;
};

struct Served {
  std::string library;
  std::string provider;
  std::string className;
};

const std::vector<Served> kServed = {
    {TALLOWEN_LIBRARY, "tallowen", "VLX_SambaFileShare"},
    {FERNGILD_LIBRARY, "ferngild", "VLX_SambaExportedFileShareSetting"},
    {VANTREL_LIBRARY, "tallowen", "VLX_SambaFileShare"},
    {VANTREL_LIBRARY, "ferngild", "VLX_SambaExportedFileShareSetting"},
};

// Runs `requests` enumInstanceNames calls of `served` for `principal` in a
// forked child; between the calls the child runs `between` (given the call
// index). Returns the outcome of every call.
std::vector<ChildOutcome> RunInChild(const Served& served, const std::string& principal,
                                     int requests = 1,
                                     const std::function<void(int)>& between = nullptr) {
  int channel[2];
  if (pipe(channel) != 0) return {};
  const pid_t child = fork();
  if (child == 0) {
    close(channel[0]);
    std::ostringstream out;
    {
      cmpihost::Host host;
      cmpihost::Library library(host, served.library);
      cmpihost::InstanceMI mi = library.instanceMI(served.provider);
      for (int i = 0; i < requests; ++i) {
        if (between && i > 0) between(i);
        const cmpihost::Outcome outcome = mi.enumInstanceNames(
            Context::Principal(principal), cmpihost::ObjectPath("root/cimv2", served.className));
        out << outcome.status.rc << "\n"
            << outcome.status.message.has_value() << "\n"
            << outcome.status.message.value_or("") << "\n"
            << outcome.items.size() << "\n"
            << outcome.doneCount() << "\n";
      }
    }
    const std::string text = out.str();
    ssize_t written = write(channel[1], text.data(), text.size());
    _exit(written == static_cast<ssize_t>(text.size()) ? 0 : 1);
  }
  close(channel[1]);
  std::string text;
  char buffer[4096];
  for (ssize_t n; (n = read(channel[0], buffer, sizeof buffer)) > 0;) text.append(buffer, n);
  close(channel[0]);
  int status = 0;
  waitpid(child, &status, 0);
  EXPECT_TRUE(WIFEXITED(status) && WEXITSTATUS(status) == 0) << "child failed";

  std::vector<ChildOutcome> outcomes;
  std::istringstream in(text);
  for (ChildOutcome outcome; in >> outcome.rc >> outcome.hasMessage;) {
    in.ignore(1);
    std::getline(in, outcome.message);
    in >> outcome.items >> outcome.done;
    outcomes.push_back(outcome);
  }
  return outcomes;
}

class AccountLibraryTest : public ::testing::Test {
 protected:
  AccountLibraryTest() {
    SimulatedHost::InstallSamba();
    SimulatedHost::WriteFile("/etc/samba/smb.conf", "[data]\n[homes]\n");
  }

  // Puts a fixture library where the gate looks for the account library.
  static void InstallAccountLibrary(const std::string& fixture) {
    fs::remove(kAccountLibrary);
    fs::copy_file(fixture, kAccountLibrary);
  }

  // The scripted library answers `result` and writes `word` ("-": nothing).
  static void Script(int result, const std::string& word) {
    SimulatedHost::WriteFile("/etc/zeb_scripted/answer", std::to_string(result) + " " + word + "\n");
  }

  SimulatedHost sim_;
};

TEST_F(AccountLibraryTest, AMissingLibraryFailsTheOperation) {
  fs::remove(kAccountLibrary);
  for (const Served& served : kServed) {
    SCOPED_TRACE(served.library + " " + served.provider);
    SimulatedHost::ClearLog();
    const auto outcomes = RunInChild(served, "root");
    ASSERT_EQ(outcomes.size(), 1u);
    EXPECT_EQ(outcomes[0].rc, CMPI_RC_ERR_FAILED);
    EXPECT_TRUE(outcomes[0].hasMessage);
    EXPECT_EQ(outcomes[0].message, "Failed to dlopen file: ");
    EXPECT_EQ(outcomes[0].items, 0u);
    EXPECT_EQ(outcomes[0].done, 0u);
    EXPECT_TRUE(SimulatedHost::Log().empty());
  }
}

TEST_F(AccountLibraryTest, ALibraryWithoutTheFunctionFailsTheOperation) {
  InstallAccountLibrary(ZEB_WITHOUT_FUNCTION_LIBRARY);
  for (const Served& served : kServed) {
    SCOPED_TRACE(served.library + " " + served.provider);
    SimulatedHost::ClearLog();
    const auto outcomes = RunInChild(served, "root");
    ASSERT_EQ(outcomes.size(), 1u);
    EXPECT_EQ(outcomes[0].rc, CMPI_RC_ERR_FAILED);
    EXPECT_EQ(outcomes[0].message, "Failed to get symbol zebGetEffectivePrivForWS from ");
    EXPECT_EQ(outcomes[0].items, 0u);
    EXPECT_EQ(outcomes[0].done, 0u);
    EXPECT_TRUE(SimulatedHost::Log().empty());
  }
}

// The gate needs result 0 and bit 0x10; the word starts at 0 for every call.
TEST_F(AccountLibraryTest, TheFunctionsResultAndWordDecide) {
  struct Row {
    int result;
    std::string word;
    bool granted;
  };
  const std::vector<Row> rows = {
      {0, "0x10", true}, {0, "0x30", true},  {0, "0x0F", false}, {1, "0x10", false},
      {-1, "0x10", false}, {0, "-", false},  {0, "0", false},
  };
  InstallAccountLibrary(ZEB_SCRIPTED_LIBRARY);
  for (const Row& row : rows) {
    SCOPED_TRACE("result " + std::to_string(row.result) + " word " + row.word);
    Script(row.result, row.word);
    const auto outcomes = RunInChild(kServed[0], "root");
    ASSERT_EQ(outcomes.size(), 1u);
    if (row.granted) {
      EXPECT_EQ(outcomes[0].rc, CMPI_RC_OK);
      EXPECT_EQ(outcomes[0].items, 2u);
      EXPECT_EQ(outcomes[0].done, 1u);
    } else {
      EXPECT_EQ(outcomes[0].rc, CMPI_RC_ERR_ACCESS_DENIED);
      EXPECT_FALSE(outcomes[0].hasMessage);
      EXPECT_EQ(outcomes[0].items, 0u);
      EXPECT_EQ(outcomes[0].done, 0u);
    }
  }
}

// The function gets the principal as the request names it, the empty one
// included, and zero as its second argument; the word does not carry over
// from one request to the next.
TEST_F(AccountLibraryTest, TheFunctionGetsThePrincipalAndZero) {
  InstallAccountLibrary(ZEB_SCRIPTED_LIBRARY);
  Script(0, "0x10");
  for (const std::string principal : {"root", "", "domain\\user name"}) {
    SimulatedHost::WriteFile("/etc/zeb_scripted/calls", "");
    const auto outcomes = RunInChild(kServed[1], principal, 2, [](int) { Script(0, "-"); });
    ASSERT_EQ(outcomes.size(), 2u);
    EXPECT_EQ(outcomes[0].rc, CMPI_RC_OK);
    EXPECT_EQ(outcomes[1].rc, CMPI_RC_ERR_ACCESS_DENIED);
    EXPECT_EQ(SimulatedHost::ReadFile("/etc/zeb_scripted/calls"),
              principal + "|0\n" + principal + "|0\n");
    Script(0, "0x10");
  }
}

// Once opened, the library stays loaded: removing its file does not stop
// the next request.
TEST_F(AccountLibraryTest, TheLibraryStaysLoadedOnceOpened) {
  InstallAccountLibrary(ZEB_SCRIPTED_LIBRARY);
  Script(0, "0x10");
  const auto outcomes = RunInChild(kServed[2], "root", 2, [](int) { fs::remove(kAccountLibrary); });
  ASSERT_EQ(outcomes.size(), 2u);
  EXPECT_EQ(outcomes[0].rc, CMPI_RC_OK);
  EXPECT_EQ(outcomes[1].rc, CMPI_RC_OK);
  EXPECT_EQ(outcomes[1].items, 2u);
}

}  // namespace
