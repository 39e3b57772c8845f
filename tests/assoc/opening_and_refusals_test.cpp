// What every operation of provider vantrel does before its own work (the
// access gate, then the Samba presence check), the operations it refuses, its
// trace lines and its entry points.
#include <sys/inotify.h>
#include <syslog.h>
#include <unistd.h>

#include <cstring>
#include <string>
#include <vector>

#include "assoc_fixture.h"

namespace assoc_test {
namespace {

using cmpihost::Context;
using cmpihost::Outcome;

// Counts how often /etc/samba/smb.conf is opened from its construction on.
class SmbConfOpenCounter {
 public:
  // Watches /etc/samba for IN_OPEN from construction on, so each counter sees only the opens that
  // follow it. IN_NONBLOCK lets Opens() drain the queue without blocking, and IN_CLOEXEC keeps the
  // descriptor out of any exec'd child.
  SmbConfOpenCounter() : fd_(inotify_init1(IN_NONBLOCK | IN_CLOEXEC)) {
    EXPECT_GE(fd_, 0);
    EXPECT_GE(inotify_add_watch(fd_, "/etc/samba", IN_OPEN), 0);
  }
  ~SmbConfOpenCounter() { close(fd_); }

  // Drains every pending event, adds those naming smb.conf to the running total and returns that
  // total. With IN_NONBLOCK an empty queue makes read return -1, which ends the loop.
  int Opens() {
    // The alignment lets the bytes be read as inotify_event records. The outer loop rereads until
    // the queue is empty, so a burst larger than the buffer is still counted.
    alignas(inotify_event) char buffer[4096];
    for (;;) {
      const ssize_t size = read(fd_, buffer, sizeof buffer);
      if (size <= 0) break;
      for (ssize_t at = 0; at < size;) {
        const auto* event = reinterpret_cast<const inotify_event*>(buffer + at);
        // len is nonzero only for entries inside the watched directory; opening /etc/samba itself
        // carries no name. The name is NUL-padded, so strcmp stops at its end.
        if (event->len > 0 && std::strcmp(event->name, "smb.conf") == 0) ++opens_;
        // Each record is its header plus len name bytes. For example, len 16 advances
        // sizeof(inotify_event) + 16 to the next record.
        at += static_cast<ssize_t>(sizeof(inotify_event) + event->len);
      }
    }
    return opens_;
  }

 private:
  int fd_;
  int opens_ = 0;
};

// Pairs a label with the first LOG_INFO line the call must write. The call takes a Context so one
// table can run as root or as any principal.
struct ServedCall {
  const char* what;
  const char* traceLine;
  Outcome (*call)(AssocProviderTest&, const Context&);
};

// Every operation the provider serves, with each associator walk.
const ServedCall kServedCalls[] = {
    {"enumInstanceNames", "comimg to VLX_SambaElementSettingDataAssn::enumInstanceNames",
     [](AssocProviderTest& t, const Context& c) {
       return t.instanceMI.enumInstanceNames(c, ClassPath("VLX_SambaElementSettingDataAssn"));
     }},
    {"enumInstances", "comimg to VLX_SambaElementSettingDataAssn::enumInstances",
     [](AssocProviderTest& t, const Context& c) {
       return t.instanceMI.enumInstances(c, ClassPath("VLX_SambaElementSettingDataAssn"));
     }},
    {"getInstance", "comimg to VLX_SambaElementSettingDataAssn::getInstance",
     [](AssocProviderTest& t, const Context& c) {
       return t.instanceMI.getInstance(c, ElementSettingDataPath("docs"));
     }},
    {"references", "comimg to VLX_SambaElementSettingDataAssn::references",
     [](AssocProviderTest& t, const Context& c) {
       return t.associationMI.references(c, SharePath("docs"));
     }},
    {"referenceNames", "comimg to VLX_SambaElementSettingDataAssn::referenceNames",
     [](AssocProviderTest& t, const Context& c) {
       return t.associationMI.referenceNames(c, SharePath("docs"));
     }},
    {"associators of the service", "comimg to VLX_SambaElementSettingDataAssn::associators",
     [](AssocProviderTest& t, const Context& c) {
       return t.associationMI.associators(c, ServicePath());
     }},
    {"associators of a share", "comimg to VLX_SambaElementSettingDataAssn::associators",
     [](AssocProviderTest& t, const Context& c) {
       return t.associationMI.associators(c, SharePath("docs"));
     }},
    {"associators of a setting", "comimg to VLX_SambaElementSettingDataAssn::associators",
     [](AssocProviderTest& t, const Context& c) {
       return t.associationMI.associators(c, SettingPath("docs"));
     }},
    {"associatorNames of the service", "comimg to VLX_SambaElementSettingDataAssn::associatorNames",
     [](AssocProviderTest& t, const Context& c) {
       return t.associationMI.associatorNames(c, ServicePath());
     }},
    {"associatorNames of a share", "comimg to VLX_SambaElementSettingDataAssn::associatorNames",
     [](AssocProviderTest& t, const Context& c) {
       return t.associationMI.associatorNames(c, SharePath("docs"));
     }},
};

// Matches a record only if its priority, identity "TREVIX" and message are all exactly equal.
bool LogHasLine(int priority, const std::string& message) {
  for (const simhost::LogRecord& record : simhost::SimulatedHost::Log()) {
    if (record.priority == priority && record.identity == "TREVIX" && record.message == message) {
      return true;
    }
  }
  return false;
}

// The opens counter must see the reads of a served operation, or its silence
// below would prove nothing.
TEST_F(AssocProviderTest, PrivilegedCallsReadSmbConf) {
  WriteSmbConf(kTwoShares);
  for (const ServedCall& served : kServedCalls) {
    SCOPED_TRACE(served.what);
    // A fresh counter per call, so each operation must open smb.conf itself.
    SmbConfOpenCounter counter;
    served.call(*this, root);
    EXPECT_GT(counter.Opens(), 0);
  }
}

TEST_F(AssocProviderTest, UnprivilegedCallersAreRefusedBeforeAnyShareIsListed) {
  WriteSmbConf(kTwoShares);
  // guest is given the privilege value 0x0F; nobody is given none. Both must be refused.
  simulation.SetPrivilege("guest", 0x0F);
  const Context guest = Context::Principal("guest");
  const Context nobody = Context::Principal("nobody");
  // The refusal carries the code only, with no message text.
  const cmpihost::Status denied{CMPI_RC_ERR_ACCESS_DENIED, std::nullopt};
  // The gate runs before the presence check: without Samba the answer is the same.
  for (const bool sambaInstalled : {true, false}) {
    simulation.InstallSamba(sambaInstalled);
    for (const ServedCall& served : kServedCalls) {
      for (const Context* caller : {&guest, &nobody}) {
        SCOPED_TRACE(std::string(served.what) + (sambaInstalled ? "" : ", no Samba"));
        // Clearing first lets the empty-log check prove the gate writes nothing at the current
        // mask.
        simulation.ClearLog();
        SmbConfOpenCounter counter;
        const Outcome out = served.call(*this, *caller);
        EXPECT_EQ(out.status, denied);
        EXPECT_TRUE(out.items.empty());
        EXPECT_EQ(out.doneCount(), 0u);
        // No open proves the refusal comes before any share is listed.
        EXPECT_EQ(counter.Opens(), 0);
        EXPECT_TRUE(simulation.Log().empty());
      }
    }
  }
}

TEST_F(AssocProviderTest, WithoutSambaEveryServedCallFailsBeforeAnyShareIsListed) {
  WriteSmbConf(kTwoShares);
  // The file still exists, so the failure comes from the presence check alone.
  simulation.InstallSamba(false);
  const cmpihost::Status noSamba{CMPI_RC_ERR_FAILED, "No Samba Service found on this machine"};
  for (const ServedCall& served : kServedCalls) {
    SCOPED_TRACE(served.what);
    simulation.ClearLog();
    SmbConfOpenCounter counter;
    const Outcome out = served.call(*this, root);
    EXPECT_EQ(out.status, noSamba);
    EXPECT_TRUE(out.items.empty());
    EXPECT_EQ(out.doneCount(), 0u);
    EXPECT_EQ(counter.Opens(), 0);
    // The failure is also logged at LOG_ERR, which passes the mask the provider keeps.
    EXPECT_TRUE(LogHasLine(LOG_ERR, "No Samba Service found on this machine"));
  }
}

// Reading smb.conf sets the mask back to LOG_UPTO(LOG_ERR), so it is opened
// before every call; the lines of interest come before the first read.
TEST_F(AssocProviderTest, EveryServedCallWritesItsTraceLineAndThePrincipal) {
  WriteSmbConf(kTwoShares);
  for (const ServedCall& served : kServedCalls) {
    SCOPED_TRACE(served.what);
    simulation.ClearLog();
    // Lets LOG_INFO through. The old mask is restored after the call so later tests keep it.
    const int mask = setlogmask(LOG_UPTO(LOG_DEBUG));
    served.call(*this, root);
    setlogmask(mask);
    const std::vector<simhost::LogRecord> log = simulation.Log();
    // Ensures records 0 and 1 exist before they are indexed.
    ASSERT_GE(log.size(), 2u);
    EXPECT_EQ(log[0].message, served.traceLine);
    EXPECT_EQ(log[0].priority, LOG_INFO);
    EXPECT_EQ(log[1].message, "principal is root");
    EXPECT_EQ(log[1].priority, LOG_INFO);
  }
}

// The refusals answer whoever asks, even without Samba, and their LOG_INFO
// lines stay below the mask that the provider's constructor set.
TEST_F(AssocProviderTest, RefusedOperationsFailWithTheirOwnTexts) {
  WriteSmbConf(kTwoShares);
  simulation.InstallSamba(false);
  // invokeMethod is reached through the method entry point of the same library.
  cmpihost::MethodMI methodMI = library.methodMI("vantrel");
  const Context nobody = Context::Principal("nobody");
  struct Refusal {
    const char* logLine;
    const char* message;
    Outcome out;
  };
  // The refusals run in the initializer below, so the log is cleared first. They run as nobody
  // with Samba absent, which shows the refusal comes before both the gate and the presence check.
  simulation.ClearLog();
  const Refusal refusals[] = {
      {"comimg to VLX_SambaElementSettingDataAssn::createInstance which is not supported by this "
       "provider",
       "Provider does not support createInstance ",
       instanceMI.createInstance(nobody, ElementSettingDataPath("docs"),
                                 ElementSettingDataInstance("docs"))},
      {"comimg to VLX_SambaElementSettingDataAssn::deleteInstance which is not supported by this "
       "provider",
       "Provider does not support deleteInstance ",
       instanceMI.deleteInstance(nobody, ElementSettingDataPath("docs"))},
      {"comimg to VLX_SambaElementSettingDataAssn::invokeMethod which is not supported by this "
       "provider",
       "Provider does not support invokemethod ",
       methodMI.invokeMethod(nobody, ElementSettingDataPath("docs"), "StartService")},
  };
  // Under the provider's mask the refusals' LOG_INFO lines are dropped, so nothing is logged.
  EXPECT_TRUE(simulation.Log().empty());
  for (const Refusal& refusal : refusals) {
    SCOPED_TRACE(refusal.message);
    EXPECT_EQ(refusal.out.status, (cmpihost::Status{CMPI_RC_ERR_FAILED, refusal.message}));
    EXPECT_TRUE(refusal.out.items.empty());
    EXPECT_EQ(refusal.out.doneCount(), 0u);
  }

  // With the mask opened, each refusal writes its line at LOG_INFO.
  const int mask = setlogmask(LOG_UPTO(LOG_DEBUG));
  // The same three calls again, now with LOG_INFO let through.
  instanceMI.createInstance(nobody, ElementSettingDataPath("docs"),
                            ElementSettingDataInstance("docs"));
  instanceMI.deleteInstance(nobody, ElementSettingDataPath("docs"));
  methodMI.invokeMethod(nobody, ElementSettingDataPath("docs"), "StartService");
  setlogmask(mask);
  for (const Refusal& refusal : refusals) {
    EXPECT_TRUE(LogHasLine(LOG_INFO, refusal.logLine)) << refusal.logLine;
  }
}

TEST_F(AssocProviderTest, TheThreeEntryPointsShareOneProviderObject) {
  cmpihost::MethodMI methodMI = library.methodMI("vantrel");
  ASSERT_NE(instanceMI.record(), nullptr);
  ASSERT_NE(associationMI.record(), nullptr);
  ASSERT_NE(methodMI.record(), nullptr);
  EXPECT_STREQ(instanceMI.record()->ft->miName, "instancevantrel");
  EXPECT_STREQ(associationMI.record()->ft->miName, "associationvantrel");
  EXPECT_STREQ(methodMI.record()->ft->miName, "methodvantrel");
  EXPECT_EQ(associationMI.record()->ft->ftVersion, 200);
  EXPECT_EQ(associationMI.record()->ft->miVersion, 200);
  // Equal hdl values across the three entry points show they share one provider object.
  EXPECT_EQ(instanceMI.record()->hdl, associationMI.record()->hdl);
  EXPECT_EQ(instanceMI.record()->hdl, methodMI.record()->hdl);
  // The base symbol is exported alongside the three entry points.
  EXPECT_NE(library.symbol("basevantrel"), nullptr);
}

}  // namespace
}  // namespace assoc_test
