// The factory entry points: one provider object per provider, shared by its
// interfaces, MI records and function tables as object managers expect them,
// safe under concurrent calls, and failures reported through rc.
#include <cxxabi.h>
#include <dlfcn.h>
#include <syslog.h>

#include <atomic>
#include <cstdint>
#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <memory>
#include <string>
#include <thread>
#include <typeinfo>
#include <vector>

#include <gtest/gtest.h>

#include "cmpi++/Cmpi.h"
#include "cmpihost/provider.h"
#include "provider_libraries.h"
#include "simulated_host.h"

using cmpihost::Context;
using cmpihost::Host;
using cmpihost::Library;
using simhost::SimulatedHost;

namespace frame_test {
namespace {

// The class name of the provider object a record hands out.
std::string ClassOf(void* hdl) {
  const std::type_info& type = typeid(*static_cast<CmpiBaseMI*>(hdl));
  int status = 0;
  std::unique_ptr<char, decltype(&std::free)> name(
      abi::__cxa_demangle(type.name(), nullptr, nullptr, &status), &std::free);
  return status == 0 ? name.get() : type.name();
}

// The library that holds an address, and the name (without its parameters) of
// the function there, from that library's full symbol table.
struct FunctionSymbol {
  std::string library;
  std::string name;
};

FunctionSymbol FunctionSymbolAt(const void* address) {
  Dl_info info{};
  if (dladdr(address, &info) == 0 || info.dli_fname == nullptr) return {};
  FunctionSymbol symbol{info.dli_fname, ""};
  const auto offset = reinterpret_cast<std::uintptr_t>(address) - reinterpret_cast<std::uintptr_t>(info.dli_fbase);
  const std::string command = "nm -C --defined-only '" + symbol.library + "'";
  std::unique_ptr<FILE, int (*)(FILE*)> nm(popen(command.c_str(), "r"), pclose);
  char line[4096];
  while (nm && fgets(line, sizeof line, nm.get()) != nullptr) {
    char* end = nullptr;
    // "<value> <type> <name>"
    if (std::strtoull(line, &end, 16) != offset || end == line || std::strlen(end) < 4) continue;
    symbol.name = end + 3;
    symbol.name = symbol.name.substr(0, symbol.name.find_first_of("(\n"));
    break;
  }
  return symbol;
}

using Factory = void* (*)(const CMPIBroker*, const CMPIContext*, CMPIStatus*);

// Calls the entry points `names` from `threadsPerName` threads each, all
// released at once, `callsPerThread` times per thread. Returns the records
// handed out, per entry point.
std::vector<std::vector<void*>> Race(const Library& library, Host& host,
                                     const std::vector<std::string>& names, int threadsPerName,
                                     int callsPerThread) {
  Host::Request request(host);
  const CMPIContext* context = request.context(Context::Principal("root"));
  const int threadCount = threadsPerName * static_cast<int>(names.size());
  std::vector<std::vector<void*>> perThread(threadCount);
  std::vector<std::thread> threads;
  std::atomic<bool> go{false};
  for (int t = 0; t < threadCount; ++t) {
    auto factory = reinterpret_cast<Factory>(library.symbol(names[t % names.size()]));
    threads.emplace_back([&, t, factory] {
      while (!go.load()) std::this_thread::yield();
      for (int i = 0; i < callsPerThread && factory != nullptr; ++i) {
        CMPIStatus rc{CMPI_RC_OK, nullptr};
        perThread[t].push_back(factory(host.broker(), context, &rc));
      }
    });
  }
  go = true;
  for (auto& thread : threads) thread.join();
  std::vector<std::vector<void*>> records(names.size());
  for (int t = 0; t < threadCount; ++t) {
    auto& into = records[t % names.size()];
    into.insert(into.end(), perThread[t].begin(), perThread[t].end());
  }
  return records;
}

// How many of `records` differ from the first or do not hand out `object`.
// Instance and method records both start with their hdl.
int HandedOutOtherThan(const std::vector<void*>& records, CmpiBaseMI* object) {
  int others = 0;
  for (void* record : records) {
    const bool same = record == records.front() &&
                      *static_cast<void**>(record) == static_cast<void*>(object);
    if (!same) ++others;
  }
  return others;
}

// The log holds two lines: the first written under the providers' identity,
// the second after the log was closed again.
void ExpectProviderLogThenClosed() {
  const auto log = SimulatedHost::Log();
  ASSERT_EQ(log.size(), 2u);
  EXPECT_EQ(log[0].identity, "TREVIX");
  EXPECT_TRUE(log[0].hasPid);
  EXPECT_EQ(log[0].facility, LOG_DAEMON);
  EXPECT_NE(log[1].identity, "TREVIX");
}

class EntryPointsTest : public ::testing::Test {
 protected:
  SimulatedHost sim_;
  Host host_;
};

TEST_F(EntryPointsTest, InterfacesOfOneProviderShareOneObject) {
  Library library(host_, kTallowen);
  CmpiProviderBase* registry = Registry(library, "tallowen");
  ASSERT_NE(registry, nullptr);
  EXPECT_EQ(registry->getBaseMI(), nullptr);

  cmpihost::InstanceMI instance = library.instanceMI("tallowen");
  cmpihost::MethodMI method = library.methodMI("tallowen");
  ASSERT_NE(instance.record(), nullptr);
  ASSERT_NE(method.record(), nullptr);
  EXPECT_NE(static_cast<void*>(instance.record()), static_cast<void*>(method.record()));
  EXPECT_EQ(instance.record()->hdl, method.record()->hdl);
  EXPECT_EQ(instance.record()->hdl, static_cast<void*>(registry->getBaseMI()));
  EXPECT_EQ(ClassOf(instance.record()->hdl), "VLX_SambaFileShare");
  EXPECT_EQ(registry->getBaseMI()->getProviderBase(), registry);
  EXPECT_EQ(registry->getUseCount(), 2);
  // A successful entry point leaves rc alone.
  EXPECT_FALSE(instance.factoryRcWritten());
  EXPECT_FALSE(method.factoryRcWritten());

  cmpihost::InstanceMI again = library.instanceMI("tallowen");
  EXPECT_EQ(again.record(), instance.record());
  EXPECT_EQ(again.record()->hdl, instance.record()->hdl);
  EXPECT_EQ(registry->getUseCount(), 3);
}

TEST_F(EntryPointsTest, EveryEntryPointHandsOutItsOwnRecordAndTable) {
  struct Row {
    std::string library, provider, kind, miName, className;
  };
  const std::vector<Row> rows = {
      {kTallowen, "tallowen", "instance", "instancetallowen", "VLX_SambaFileShare"},
      {kTallowen, "tallowen", "method", "methodtallowen", "VLX_SambaFileShare"},
      {kFerngild, "ferngild", "instance", "instanceferngild", "VLX_SambaExportedFileShareSetting"},
      {kFerngild, "ferngild", "method", "methodferngild", "VLX_SambaExportedFileShareSetting"},
      {kQuendor, "quendor", "instance", "instancequendor", "VLX_SambaFileExportService"},
      {kQuendor, "quendor", "method", "methodquendor", "VLX_SambaFileExportService"},
      {kVantrel, "quendor", "instance", "instancequendor", "VLX_SambaFileExportService"},
      {kVantrel, "quendor", "method", "methodquendor", "VLX_SambaFileExportService"},
      {kVantrel, "tallowen", "instance", "instancetallowen", "VLX_SambaFileShare"},
      {kVantrel, "tallowen", "method", "methodtallowen", "VLX_SambaFileShare"},
      {kVantrel, "ferngild", "instance", "instanceferngild", "VLX_SambaExportedFileShareSetting"},
      {kVantrel, "ferngild", "method", "methodferngild", "VLX_SambaExportedFileShareSetting"},
      {kVantrel, "vantrel", "instance", "instancevantrel", "VLX_SambaElementSettingDataAssn"},
      {kVantrel, "vantrel", "association", "associationvantrel", "VLX_SambaElementSettingDataAssn"},
      {kVantrel, "vantrel", "method", "methodvantrel", "VLX_SambaElementSettingDataAssn"},
  };
  for (const Row& row : rows) {
    SCOPED_TRACE(row.library + " " + row.miName);
    Library library(host_, row.library);
    void* record = nullptr;
    void* hdl = nullptr;
    int ftVersion = 0, miVersion = 0;
    std::string miName;
    auto read = [&](auto* mi) {
      ASSERT_NE(mi, nullptr);
      record = mi;
      hdl = mi->hdl;
      ftVersion = mi->ft->ftVersion;
      miVersion = mi->ft->miVersion;
      miName = mi->ft->miName;
    };
    if (row.kind == "instance") {
      auto mi = library.instanceMI(row.provider);
      read(mi.record());
      auto again = library.instanceMI(row.provider);
      EXPECT_EQ(static_cast<void*>(again.record()), record);
    } else if (row.kind == "method") {
      auto mi = library.methodMI(row.provider);
      read(mi.record());
      auto again = library.methodMI(row.provider);
      EXPECT_EQ(static_cast<void*>(again.record()), record);
    } else {
      auto mi = library.associationMI(row.provider);
      read(mi.record());
      auto again = library.associationMI(row.provider);
      EXPECT_EQ(static_cast<void*>(again.record()), record);
    }
    EXPECT_EQ(ftVersion, 200);
    EXPECT_EQ(miVersion, 200);
    EXPECT_EQ(miName, row.miName);
    ASSERT_NE(hdl, nullptr);
    EXPECT_EQ(ClassOf(hdl), row.className);
    EXPECT_EQ(Registry(library, row.provider)->getUseCount(), 2);
  }
}

// The function tables hold the drivers of the class library inside the
// plug-in, which are local symbols there: only the library's full symbol
// table names them.
TEST_F(EntryPointsTest, FunctionTablesPointAtTheClassLibraryDrivers) {
  Library library(host_, kVantrel);
  CMPIInstanceMI* instance = library.instanceMI("vantrel").record();
  CMPIMethodMI* method = library.methodMI("vantrel").record();
  CMPIAssociationMI* association = library.associationMI("vantrel").record();
  ASSERT_TRUE(instance && method && association);

  const std::vector<std::pair<void*, std::string>> entries = {
      {reinterpret_cast<void*>(instance->ft->cleanup), "CmpiBaseMI::driveBaseCleanup"},
      {reinterpret_cast<void*>(method->ft->cleanup), "CmpiBaseMI::driveBaseCleanup"},
      {reinterpret_cast<void*>(association->ft->cleanup), "CmpiBaseMI::driveBaseCleanup"},
      {reinterpret_cast<void*>(instance->ft->enumerateInstanceNames), "CmpiInstanceMI::driveEnumInstanceNames"},
      {reinterpret_cast<void*>(instance->ft->enumerateInstances), "CmpiInstanceMI::driveEnumInstances"},
      {reinterpret_cast<void*>(instance->ft->getInstance), "CmpiInstanceMI::driveGetInstance"},
      {reinterpret_cast<void*>(instance->ft->createInstance), "CmpiInstanceMI::driveCreateInstance"},
      {reinterpret_cast<void*>(instance->ft->modifyInstance), "CmpiInstanceMI::driveSetInstance"},
      {reinterpret_cast<void*>(instance->ft->deleteInstance), "CmpiInstanceMI::driveDeleteInstance"},
      {reinterpret_cast<void*>(instance->ft->execQuery), "CmpiInstanceMI::driveExecQuery"},
      {reinterpret_cast<void*>(method->ft->invokeMethod), "CmpiMethodMI::driveInvokeMethod"},
      {reinterpret_cast<void*>(association->ft->associators), "CmpiAssociationMI::driveAssociators"},
      {reinterpret_cast<void*>(association->ft->associatorNames), "CmpiAssociationMI::driveAssociatorNames"},
      {reinterpret_cast<void*>(association->ft->references), "CmpiAssociationMI::driveReferences"},
      {reinterpret_cast<void*>(association->ft->referenceNames), "CmpiAssociationMI::driveReferenceNames"},
  };
  for (const auto& [address, driver] : entries) {
    const FunctionSymbol symbol = FunctionSymbolAt(address);
    EXPECT_EQ(symbol.name, driver);
    EXPECT_EQ(symbol.library, std::string(kVantrel)) << driver;
  }
}

TEST_F(EntryPointsTest, ProvidersInOneLibraryGetObjectsOfTheirOwn) {
  Library library(host_, kVantrel);
  void* share = library.instanceMI("tallowen").record()->hdl;
  void* setting = library.instanceMI("ferngild").record()->hdl;
  void* service = library.methodMI("quendor").record()->hdl;
  void* association = library.associationMI("vantrel").record()->hdl;
  EXPECT_EQ(ClassOf(share), "VLX_SambaFileShare");
  EXPECT_EQ(ClassOf(setting), "VLX_SambaExportedFileShareSetting");
  EXPECT_EQ(ClassOf(service), "VLX_SambaFileExportService");
  EXPECT_EQ(ClassOf(association), "VLX_SambaElementSettingDataAssn");
  for (const std::string provider : {"tallowen", "ferngild", "quendor", "vantrel"}) {
    EXPECT_EQ(Registry(library, provider)->getUseCount(), 1) << provider;
  }
  EXPECT_EQ(static_cast<void*>(Registry(library, "tallowen")->getBaseMI()), share);
  EXPECT_EQ(static_cast<void*>(Registry(library, "ferngild")->getBaseMI()), setting);
}

// libtallowen is loaded first into the global scope, where it could interpose
// on libvantrel's copies of the same names; each library must still use its
// own registry objects and code.
TEST_F(EntryPointsTest, TwoLibrariesCarryingOneProviderStayApart) {
  void* global = dlopen(kTallowen.c_str(), RTLD_NOW | RTLD_GLOBAL);
  ASSERT_NE(global, nullptr) << dlerror();
  auto* globalRegistry = static_cast<CmpiProviderBase*>(dlsym(global, "basetallowen"));
  ASSERT_NE(globalRegistry, nullptr);
  {
    Library vantrel(host_, kVantrel);
    Library tallowen(host_, kTallowen);
    CmpiProviderBase* vantrelRegistry = Registry(vantrel, "tallowen");
    ASSERT_NE(vantrelRegistry, globalRegistry);
    EXPECT_EQ(Registry(tallowen, "tallowen"), globalRegistry);

    cmpihost::InstanceMI fromVantrel = vantrel.instanceMI("tallowen");
    EXPECT_EQ(vantrelRegistry->getUseCount(), 1);
    EXPECT_EQ(globalRegistry->getUseCount(), 0);
    EXPECT_EQ(globalRegistry->getBaseMI(), nullptr);

    cmpihost::InstanceMI fromTallowen = tallowen.instanceMI("tallowen");
    EXPECT_NE(static_cast<void*>(fromVantrel.record()), static_cast<void*>(fromTallowen.record()));
    EXPECT_NE(fromVantrel.record()->hdl, fromTallowen.record()->hdl);
    EXPECT_EQ(vantrelRegistry->getUseCount(), 1);
    EXPECT_EQ(globalRegistry->getUseCount(), 1);

    // Both serve, each with its own code.
    SimulatedHost::InstallSamba();
    SimulatedHost::SetPrivilege("root", 0x10);
    SimulatedHost::WriteFile("/etc/samba/smb.conf", "[data]\n\tpath = /srv/data\n");
    const cmpihost::ObjectPath request("root/cimv2", "VLX_SambaFileShare");
    auto root = Context::Principal("root");
    for (auto* mi : {&fromVantrel, &fromTallowen}) {
      cmpihost::Outcome outcome = mi->enumInstanceNames(root, request);
      EXPECT_TRUE(outcome.ok()) << outcome.status.text();
      EXPECT_EQ(outcome.paths().size(), 1u);
    }
  }
  EXPECT_EQ(dlclose(global), 0);
}

TEST_F(EntryPointsTest, RacingEntryPointsCreateOneObject) {
  Library fixture(host_, kFixture);
  auto constructions = reinterpret_cast<int (*)()>(fixture.symbol("FixtureConstructions"));
  ASSERT_NE(constructions, nullptr);

  constexpr int kThreads = 8;
  const auto records =
      Race(fixture, host_, {"counted_Create_InstanceMI", "counted_Create_MethodMI"}, kThreads, 4);
  const std::vector<void*>& instances = records[0];
  const std::vector<void*>& methods = records[1];

  EXPECT_EQ(constructions(), 1);
  CmpiProviderBase* registry = Registry(fixture, "counted");
  EXPECT_EQ(registry->getUseCount(), 2 * kThreads * 4);
  ASSERT_EQ(instances.size(), static_cast<size_t>(kThreads * 4));
  EXPECT_EQ(HandedOutOtherThan(instances, registry->getBaseMI()), 0);
  EXPECT_EQ(HandedOutOtherThan(methods, registry->getBaseMI()), 0);
}

TEST_F(EntryPointsTest, RacingEntryPointsOfARealProviderAgreeOnItsObject) {
  Library library(host_, kVantrel);
  const auto records =
      Race(library, host_, {"ferngild_Create_InstanceMI", "ferngild_Create_MethodMI"}, 6, 10);
  const std::vector<void*>& instances = records[0];
  const std::vector<void*>& methods = records[1];

  CmpiProviderBase* registry = Registry(library, "ferngild");
  EXPECT_EQ(registry->getUseCount(), 120);
  ASSERT_EQ(instances.size(), 60u);
  ASSERT_EQ(methods.size(), 60u);
  EXPECT_EQ(HandedOutOtherThan(instances, registry->getBaseMI()), 0);
  EXPECT_EQ(HandedOutOtherThan(methods, registry->getBaseMI()), 0);
}

TEST_F(EntryPointsTest, AFailedCreationReleasesTheObjectAndReportsThroughRc) {
  struct Row {
    std::string provider, reason;
  };
  const std::vector<Row> rows = {
      {"throwing", "no room for shares"},
      {"outofmemory", "out of memory"},
      {"uninitialized", "not ready"},
  };
  Library fixture(host_, kFixture);
  auto liveObjects = reinterpret_cast<int (*)()>(fixture.symbol("FixtureLiveObjects"));
  ASSERT_NE(liveObjects, nullptr);
  const int liveBefore = liveObjects();
  for (const Row& row : rows) {
    SCOPED_TRACE(row.provider);
    for (int attempt = 0; attempt < 2; ++attempt) {
      cmpihost::InstanceMI mi = fixture.instanceMI(row.provider);
      EXPECT_EQ(mi.record(), nullptr);
      EXPECT_TRUE(mi.factoryRcWritten());
      EXPECT_EQ(mi.factoryStatus().rc, CMPI_RC_ERR_FAILED);
      EXPECT_EQ(mi.factoryStatus().message,
                "Cannot create provider " + row.provider + ": " + row.reason);
      CmpiProviderBase* registry = Registry(fixture, row.provider);
      EXPECT_EQ(registry->getBaseMI(), nullptr);
      EXPECT_EQ(registry->getUseCount(), 0);
      EXPECT_EQ(liveObjects(), liveBefore);
    }
  }
}

TEST_F(EntryPointsTest, ABrokerWithoutFunctionTablesIsRefusedAndCreatesNothing) {
  Library library(host_, kVantrel);
  Host::Request request(host_);
  const CMPIContext* context = request.context(Context::Principal("root"));
  CMPIBroker withoutTables = *host_.broker();
  withoutTables.eft = nullptr;
  const std::vector<std::string> entryPoints = {"tallowen_Create_InstanceMI", "quendor_Create_MethodMI",
                                                "vantrel_Create_AssociationMI"};
  const std::vector<const CMPIBroker*> brokers = {nullptr, &withoutTables};
  for (const CMPIBroker* broker : brokers) {
    for (const std::string& name : entryPoints) {
      SCOPED_TRACE(name + (broker == nullptr ? ", null broker" : ", broker without eft"));
      auto factory = reinterpret_cast<Factory>(library.symbol(name));
      ASSERT_NE(factory, nullptr);
      CMPIStatus rc{CMPI_RC_OK, nullptr};
      EXPECT_EQ(factory(broker, context, &rc), nullptr);
      EXPECT_EQ(rc.rc, CMPI_RC_ERR_FAILED);
      ASSERT_NE(rc.msg, nullptr);
      const std::string provider = name.substr(0, name.find('_'));
      EXPECT_STREQ(rc.msg->ft->getCharPtr(rc.msg, nullptr),
                   ("Cannot create provider " + provider + ": the object manager passed no usable broker").c_str());
      EXPECT_EQ(Registry(library, provider)->getBaseMI(), nullptr);
      EXPECT_EQ(Registry(library, provider)->getUseCount(), 0);
      rc.msg->ft->release(rc.msg);
    }
  }
  // A usable broker afterwards gets its provider as usual.
  cmpihost::InstanceMI mi = library.instanceMI("tallowen");
  EXPECT_NE(mi.record(), nullptr);
}

TEST_F(EntryPointsTest, TheLogKeepsItsIdentityWhileAnyProviderOfTheLibraryLives) {
  Library library(host_, kVantrel);
  cmpihost::InstanceMI share = library.instanceMI("tallowen");
  cmpihost::InstanceMI service = library.instanceMI("quendor");
  cmpihost::MethodMI serviceMethods = library.methodMI("quendor");
  SimulatedHost::ClearLog();

  // The share provider goes; the service provider still logs as TREVIX.
  EXPECT_TRUE(share.cleanup(Context::Principal("root"), true).ok());
  ASSERT_EQ(Registry(library, "tallowen")->getBaseMI(), nullptr);
  syslog(LOG_ERR, "one provider still loaded");
  // The service provider goes too: the last one closes the log.
  EXPECT_TRUE(service.cleanup(Context::Principal("root"), true).ok());
  EXPECT_TRUE(serviceMethods.cleanup(Context::Principal("root"), true).ok());
  ASSERT_EQ(Registry(library, "quendor")->getBaseMI(), nullptr);
  syslog(LOG_ERR, "no provider loaded");

  ExpectProviderLogThenClosed();
}

TEST_F(EntryPointsTest, CleanupOfEveryRecordReleasesTheObjectAndClosesTheLog) {
  Library library(host_, kTallowen);
  CmpiProviderBase* registry = Registry(library, "tallowen");
  cmpihost::InstanceMI instance = library.instanceMI("tallowen");
  cmpihost::MethodMI method = library.methodMI("tallowen");

  SimulatedHost::ClearLog();
  syslog(LOG_ERR, "while the provider lives");
  EXPECT_TRUE(instance.cleanup(Context::Principal("root"), true).ok());
  EXPECT_NE(registry->getBaseMI(), nullptr);
  EXPECT_EQ(registry->getUseCount(), 1);
  EXPECT_TRUE(method.cleanup(Context::Principal("root"), true).ok());
  EXPECT_EQ(registry->getBaseMI(), nullptr);
  EXPECT_EQ(registry->getUseCount(), 0);
  // The destructor closed the log: the next line no longer carries the
  // providers' identity.
  syslog(LOG_ERR, "after the provider is gone");

  ExpectProviderLogThenClosed();

  // A new hand-out builds a new object.
  cmpihost::InstanceMI next = library.instanceMI("tallowen");
  ASSERT_NE(next.record(), nullptr);
  EXPECT_NE(next.record()->hdl, nullptr);
  EXPECT_EQ(registry->getUseCount(), 1);
}

TEST_F(EntryPointsTest, InfoLinesStopReachingTheLogOnceAProviderIsConstructed) {
  setlogmask(LOG_UPTO(LOG_DEBUG));
  openlog("frame_test", 0, LOG_USER);
  SimulatedHost::ClearLog();
  syslog(LOG_INFO, "before any provider");
  Library library(host_, kFerngild);
  cmpihost::InstanceMI mi = library.instanceMI("ferngild");
  syslog(LOG_INFO, "after the constructor");
  syslog(LOG_ERR, "an error after the constructor");

  const auto log = SimulatedHost::Log();
  ASSERT_EQ(log.size(), 2u);
  EXPECT_EQ(log[0].message, "before any provider");
  EXPECT_EQ(log[1].message, "an error after the constructor");
  EXPECT_EQ(log[1].identity, "TREVIX");
  EXPECT_EQ(log[1].priority, LOG_ERR);
  EXPECT_EQ(setlogmask(0), LOG_UPTO(LOG_ERR));
}

}  // namespace
}  // namespace frame_test
