// The drivers as an object manager calls them: every provider outcome
// becomes a status, the raw arguments reach the right parameters, cleanup
// releases provider objects as documented, and the process-wide broker
// follows the provider object being driven.
#include <dlfcn.h>

#include <functional>
#include <stdexcept>
#include <string>
#include <vector>

#include <gtest/gtest.h>

#include <cmpi++/Cmpi.h>

#include "broker_fixture.h"

namespace {

// What a Probe operation does; every operation of the probe runs it.
using Outcome = std::function<CmpiStatus()>;

// A provider with all three interfaces that records what it was given.
class Probe : public CmpiInstanceMI, public CmpiMethodMI, public CmpiAssociationMI {
public:
    Probe(const CMPIBroker* broker, Outcome outcome, int* destroyed = nullptr)
        : CmpiBaseMI(CmpiBroker(broker), CmpiContext(nullptr)),
          CmpiInstanceMI(CmpiBroker(broker), CmpiContext(nullptr)),
          CmpiMethodMI(CmpiBroker(broker), CmpiContext(nullptr)),
          CmpiAssociationMI(CmpiBroker(broker), CmpiContext(nullptr)),
          outcome_(std::move(outcome)),
          destroyed_(destroyed)
    {
    }
    ~Probe() override
    {
        if (destroyed_)
            ++*destroyed_;
    }

    std::vector<std::string> seen;  // the text arguments of the last call, in order
    int cleanups = 0;
    int unloadable = 1;
    CmpiStatus cleanupAnswer;

    CmpiStatus enumInstanceNames(const CmpiContext&, CmpiResult&, const CmpiObjectPath&) override { return run({}); }
    CmpiStatus enumInstances(const CmpiContext&, CmpiResult&, const CmpiObjectPath&, const char**) override
    {
        return run({});
    }
    CmpiStatus getInstance(const CmpiContext&, CmpiResult&, const CmpiObjectPath&, const char**) override
    {
        return run({});
    }
    CmpiStatus createInstance(const CmpiContext&, CmpiResult&, const CmpiObjectPath&, const CmpiInstance&) override
    {
        return run({});
    }
    CmpiStatus setInstance(const CmpiContext&, CmpiResult&, const CmpiObjectPath&, const CmpiInstance&,
                           const char**) override
    {
        return run({});
    }
    CmpiStatus deleteInstance(const CmpiContext&, CmpiResult&, const CmpiObjectPath&) override { return run({}); }
    CmpiStatus execQuery(const CmpiContext&, CmpiResult&, const CmpiObjectPath&, const char* language,
                         const char* query) override
    {
        return run({language, query});
    }
    CmpiStatus invokeMethod(const CmpiContext&, CmpiResult&, const CmpiObjectPath& path, const char* methodName,
                            const CmpiArgs& in, CmpiArgs& out) override
    {
        const char* goal = in.getArg("goal");
        out.setArg("echo", CmpiData(goal));
        return run({methodName, goal ? goal : "<null>", path.getClassName().charPtr()});
    }
    CmpiStatus associators(const CmpiContext&, CmpiResult&, const CmpiObjectPath&, const char* assocClass,
                           const char* resultClass, const char* role, const char* resultRole,
                           const char** properties) override
    {
        return run({assocClass, resultClass, role, resultRole, properties ? properties[0] : "<none>"});
    }
    CmpiStatus associatorNames(const CmpiContext&, CmpiResult&, const CmpiObjectPath&, const char* assocClass,
                               const char* resultClass, const char* role, const char* resultRole) override
    {
        return run({assocClass, resultClass, role, resultRole});
    }
    CmpiStatus references(const CmpiContext&, CmpiResult&, const CmpiObjectPath&, const char* resultClass,
                          const char* role, const char** properties) override
    {
        return run({resultClass, role, properties ? properties[0] : "<none>"});
    }
    CmpiStatus referenceNames(const CmpiContext&, CmpiResult&, const CmpiObjectPath&, const char* resultClass,
                              const char* role) override
    {
        return run({resultClass, role});
    }

    CmpiStatus cleanup(CmpiContext&) override
    {
        ++cleanups;
        if (outcome_ && cleanupThrows)
            outcome_();
        return cleanupAnswer;
    }
    int isUnloadable() const override { return unloadable; }
    bool cleanupThrows = false;

private:
    CmpiStatus run(std::vector<std::string> arguments)
    {
        seen = std::move(arguments);
        return outcome_ ? outcome_() : CmpiStatus();
    }

    Outcome outcome_;
    int* destroyed_;
};

// A provider that overrides nothing.
class Bare : public CmpiInstanceMI, public CmpiMethodMI, public CmpiAssociationMI {
public:
    explicit Bare(const CMPIBroker* broker)
        : CmpiBaseMI(CmpiBroker(broker), CmpiContext(nullptr)),
          CmpiInstanceMI(CmpiBroker(broker), CmpiContext(nullptr)),
          CmpiMethodMI(CmpiBroker(broker), CmpiContext(nullptr)),
          CmpiAssociationMI(CmpiBroker(broker), CmpiContext(nullptr))
    {
    }
};

class Drivers : public BrokerFixture {
protected:
    // Calls one driver through MI records whose hdl is `object`.
    using DriverCall = std::function<CMPIStatus(void* object)>;

    std::vector<std::pair<const char*, DriverCall>> everyDriver()
    {
        const CMPIContext* ctx = fake_.newContext({});
        const CMPIResult* rslt = fake_.newResult();
        const CMPIObjectPath* op = CmpiObjectPath("root/cimv2", "VLX_Test").getEnc();
        const CMPIInstance* inst = CmpiInstance(CmpiObjectPath(op)).getEnc();
        const CMPIArgs* in = CmpiArgs().getEnc();
        CMPIArgs* out = CmpiArgs().getEnc();
        auto instanceMI = [](void* object) { return CMPIInstanceMI{object, nullptr}; };
        auto methodMI = [](void* object) { return CMPIMethodMI{object, nullptr}; };
        auto assocMI = [](void* object) { return CMPIAssociationMI{object, nullptr}; };
        return {
            {"enumInstanceNames",
             [=](void* o) { auto mi = instanceMI(o); return CmpiInstanceMI::driveEnumInstanceNames(&mi, ctx, rslt, op); }},
            {"enumInstances",
             [=](void* o) { auto mi = instanceMI(o); return CmpiInstanceMI::driveEnumInstances(&mi, ctx, rslt, op, nullptr); }},
            {"getInstance",
             [=](void* o) { auto mi = instanceMI(o); return CmpiInstanceMI::driveGetInstance(&mi, ctx, rslt, op, nullptr); }},
            {"createInstance",
             [=](void* o) { auto mi = instanceMI(o); return CmpiInstanceMI::driveCreateInstance(&mi, ctx, rslt, op, inst); }},
            {"setInstance",
             [=](void* o) { auto mi = instanceMI(o); return CmpiInstanceMI::driveSetInstance(&mi, ctx, rslt, op, inst, nullptr); }},
            {"deleteInstance",
             [=](void* o) { auto mi = instanceMI(o); return CmpiInstanceMI::driveDeleteInstance(&mi, ctx, rslt, op); }},
            {"execQuery",
             [=](void* o) { auto mi = instanceMI(o); return CmpiInstanceMI::driveExecQuery(&mi, ctx, rslt, op, "q", "WQL"); }},
            {"invokeMethod",
             [=](void* o) { auto mi = methodMI(o); return CmpiMethodMI::driveInvokeMethod(&mi, ctx, rslt, op, "M", in, out); }},
            {"associators",
             [=](void* o) { auto mi = assocMI(o); return CmpiAssociationMI::driveAssociators(&mi, ctx, rslt, op, "A", "R", "r", "rr", nullptr); }},
            {"associatorNames",
             [=](void* o) { auto mi = assocMI(o); return CmpiAssociationMI::driveAssociatorNames(&mi, ctx, rslt, op, "A", "R", "r", "rr"); }},
            {"references",
             [=](void* o) { auto mi = assocMI(o); return CmpiAssociationMI::driveReferences(&mi, ctx, rslt, op, "R", "r", nullptr); }},
            {"referenceNames",
             [=](void* o) { auto mi = assocMI(o); return CmpiAssociationMI::driveReferenceNames(&mi, ctx, rslt, op, "R", "r"); }},
        };
    }
};

TEST_F(Drivers, EveryOutcomeOfEveryOperationBecomesAStatus)
{
    struct Case {
        const char* label;
        Outcome outcome;
        CMPIrc rc;
        const char* msg;  // nullptr: no message; "*": any non-empty text
    };
    const std::vector<Case> cases = {
        {"returns OK", [] { return CmpiStatus(); }, CMPI_RC_OK, nullptr},
        {"returns a status with a message", [] { return CmpiStatus(CMPI_RC_ERR_NOT_FOUND, "gone"); },
         CMPI_RC_ERR_NOT_FOUND, "gone"},
        {"throws a status, trailing blank kept",
         []() -> CmpiStatus { throw CmpiStatus(CMPI_RC_ERR_FAILED, "Provider does not support createInstance "); },
         CMPI_RC_ERR_FAILED, "Provider does not support createInstance "},
        {"throws a status without a message",
         []() -> CmpiStatus { throw CmpiStatus(CMPI_RC_ERR_ACCESS_DENIED); }, CMPI_RC_ERR_ACCESS_DENIED, nullptr},
        {"throws a std::exception", []() -> CmpiStatus { throw std::runtime_error("disk on fire"); },
         CMPI_RC_ERR_FAILED, "disk on fire"},
        {"throws something else", []() -> CmpiStatus { throw 42; }, CMPI_RC_ERR_FAILED, "*"},
    };
    for (const Case& c : cases) {
        Probe probe(fake_.broker(), c.outcome);
        for (const auto& driver : everyDriver()) {
            SCOPED_TRACE(std::string(c.label) + " / " + driver.first);
            CMPIStatus status = driver.second(static_cast<CmpiBaseMI*>(&probe));
            EXPECT_EQ(status.rc, c.rc);
            if (c.msg == nullptr) {
                EXPECT_EQ(status.msg, nullptr);
            } else {
                ASSERT_NE(status.msg, nullptr) << "messages are CMPIStrings made by the broker";
                std::string text = FakeBroker::text(status.msg);
                if (std::string(c.msg) == "*")
                    EXPECT_FALSE(text.empty());
                else
                    EXPECT_EQ(text, c.msg);
            }
        }
    }
}

TEST_F(Drivers, OperationsNotOverriddenAreNotSupported)
{
    Bare bare(fake_.broker());
    for (const auto& driver : everyDriver()) {
        SCOPED_TRACE(driver.first);
        CMPIStatus status = driver.second(static_cast<CmpiBaseMI*>(&bare));
        EXPECT_EQ(status.rc, CMPI_RC_ERR_NOT_SUPPORTED);
        EXPECT_EQ(status.msg, nullptr);
    }
}

TEST_F(Drivers, RecordsWithoutAFittingProviderFail)
{
    for (const auto& driver : everyDriver()) {
        SCOPED_TRACE(driver.first);
        CMPIStatus status = driver.second(nullptr);
        EXPECT_EQ(status.rc, CMPI_RC_ERR_FAILED);
        EXPECT_NE(status.msg, nullptr);
    }
    // A provider object that is only an instance provider, behind a method record.
    class InstanceOnly : public CmpiInstanceMI {
    public:
        explicit InstanceOnly(const CMPIBroker* b)
            : CmpiBaseMI(CmpiBroker(b), CmpiContext(nullptr)), CmpiInstanceMI(CmpiBroker(b), CmpiContext(nullptr))
        {
        }
    } instanceOnly(fake_.broker());
    CMPIMethodMI record = {static_cast<CmpiBaseMI*>(&instanceOnly), nullptr};
    CMPIStatus status =
        CmpiMethodMI::driveInvokeMethod(&record, fake_.newContext({}), fake_.newResult(),
                                        CmpiObjectPath("ns", "C").getEnc(), "M", CmpiArgs().getEnc(),
                                        CmpiArgs().getEnc());
    EXPECT_EQ(status.rc, CMPI_RC_ERR_FAILED);
    EXPECT_NE(FakeBroker::text(status.msg).find("method"), std::string::npos);
}

TEST_F(Drivers, ArgumentsReachTheirParameters)
{
    Probe probe(fake_.broker(), nullptr);
    void* hdl = static_cast<CmpiBaseMI*>(&probe);
    const CMPIContext* ctx = fake_.newContext({});
    const CMPIResult* rslt = fake_.newResult();
    const CMPIObjectPath* op = CmpiObjectPath("root/cimv2", "VLX_SambaFileExportService").getEnc();

    CMPIInstanceMI instanceMI = {hdl, nullptr};
    CmpiInstanceMI::driveExecQuery(&instanceMI, ctx, rslt, op, "SELECT * FROM X", "WQL");
    EXPECT_EQ(probe.seen, (std::vector<std::string>{"WQL", "SELECT * FROM X"}));

    CmpiArgs in;
    in.setArg("goal", CmpiData("Name=docs"));
    CmpiArgs out;
    CMPIMethodMI methodMI = {hdl, nullptr};
    CmpiMethodMI::driveInvokeMethod(&methodMI, ctx, rslt, op, "CreateExportedShare", in.getEnc(), out.getEnc());
    EXPECT_EQ(probe.seen,
              (std::vector<std::string>{"CreateExportedShare", "Name=docs", "VLX_SambaFileExportService"}));
    EXPECT_STREQ(static_cast<const char*>(out.getArg("echo")), "Name=docs");

    const char* properties[] = {"ElementName", nullptr};
    CMPIAssociationMI assocMI = {hdl, nullptr};
    CmpiAssociationMI::driveAssociators(&assocMI, ctx, rslt, op, "Assoc", "Result", "Role", "ResultRole",
                                        properties);
    EXPECT_EQ(probe.seen, (std::vector<std::string>{"Assoc", "Result", "Role", "ResultRole", "ElementName"}));
    CmpiAssociationMI::driveAssociatorNames(&assocMI, ctx, rslt, op, "Assoc", "Result", "Role", "ResultRole");
    EXPECT_EQ(probe.seen, (std::vector<std::string>{"Assoc", "Result", "Role", "ResultRole"}));
    CmpiAssociationMI::driveReferences(&assocMI, ctx, rslt, op, "Result", "Role", properties);
    EXPECT_EQ(probe.seen, (std::vector<std::string>{"Result", "Role", "ElementName"}));
    CmpiAssociationMI::driveReferenceNames(&assocMI, ctx, rslt, op, "Result", "Role");
    EXPECT_EQ(probe.seen, (std::vector<std::string>{"Result", "Role"}));
}

TEST_F(Drivers, DriversUseTheBrokerOfTheProviderObject)
{
    // Provider made with this fixture's broker; afterwards another object
    // manager's broker becomes the process-wide one.
    int destroyed = 0;
    auto* probe = new Probe(fake_.broker(), [] {
        CmpiObjectPath helperPath("root/cimv2", "VLX_Test");  // made without a broker at hand
        (void)helperPath;
        return CmpiStatus();
    }, &destroyed);
    const CMPIObjectPath* op = CmpiObjectPath("ns", "C").getEnc();
    const CMPIContext* ctx = fake_.newContext({});
    const CMPIResult* rslt = fake_.newResult();
    FakeBroker other;
    BrokerAnchor otherAnchor(other.broker());

    size_t mineBefore = fake_.objectCount();
    size_t otherBefore = other.objectCount();
    CMPIInstanceMI record = {static_cast<CmpiBaseMI*>(probe), nullptr};
    CMPIStatus status = CmpiInstanceMI::driveEnumInstanceNames(&record, ctx, rslt, op);
    EXPECT_EQ(status.rc, CMPI_RC_OK);
    EXPECT_GT(fake_.objectCount(), mineBefore);
    EXPECT_EQ(other.objectCount(), otherBefore);
    EXPECT_EQ(CmpiBaseMI::driveBaseCleanup(&record, nullptr, 1).rc, CMPI_RC_OK);
    EXPECT_EQ(destroyed, 1) << "without a registry the object goes with its record";
}

TEST_F(Drivers, CleanupReleasesSharedObjectOnLastRecord)
{
    int destroyed = 0;
    CmpiProviderBase registry;
    auto* probe = new Probe(fake_.broker(), nullptr, &destroyed);
    probe->setProviderBase(&registry);
    registry.setBaseMI(probe);
    CMPIInstanceMI instanceRecord = {static_cast<CmpiBaseMI*>(probe), nullptr};
    CMPIMethodMI methodRecord = {static_cast<CmpiBaseMI*>(probe), nullptr};
    registry.incUseCount();
    registry.incUseCount();

    CMPIStatus first = CmpiBaseMI::driveBaseCleanup(&instanceRecord, fake_.newContext({}), 0);
    EXPECT_EQ(first.rc, CMPI_RC_OK);
    EXPECT_EQ(instanceRecord.hdl, nullptr);
    EXPECT_EQ(destroyed, 0);
    EXPECT_EQ(registry.getUseCount(), 1);
    EXPECT_EQ(registry.getBaseMI(), probe);
    EXPECT_EQ(probe->cleanups, 1);

    EXPECT_EQ(CmpiBaseMI::driveBaseCleanup(&instanceRecord, nullptr, 0).rc, CMPI_RC_OK)
        << "a released record answers OK again without touching the object";
    EXPECT_EQ(registry.getUseCount(), 1);

    CMPIStatus last = CmpiBaseMI::driveBaseCleanup(&methodRecord, fake_.newContext({}), 0);
    EXPECT_EQ(last.rc, CMPI_RC_OK);
    EXPECT_EQ(destroyed, 1);
    EXPECT_EQ(registry.getUseCount(), 0);
    EXPECT_EQ(registry.getBaseMI(), nullptr);
}

TEST_F(Drivers, TerminatingDecidesWhetherAProviderMayKeepItsObject)
{
    enum Refusal { Unloadable, NotUnloadable, AnswersDoNotUnload, AnswersNeverUnload, CleanupThrows };
    struct Case {
        const char* label;
        Refusal refusal;
        CMPIBoolean terminating;
        CMPIrc rc;
        bool released;
        int cleanups;
    };
    const std::vector<Case> cases = {
        {"unloadable, asked", Unloadable, 0, CMPI_RC_OK, true, 1},
        {"unloadable, shutting down", Unloadable, 1, CMPI_RC_OK, true, 1},
        {"not unloadable, asked", NotUnloadable, 0, CMPI_RC_DO_NOT_UNLOAD, false, 0},
        {"not unloadable, shutting down", NotUnloadable, 1, CMPI_RC_OK, true, 1},
        {"cleanup refuses, asked", AnswersDoNotUnload, 0, CMPI_RC_DO_NOT_UNLOAD, false, 1},
        {"cleanup refuses for ever, asked", AnswersNeverUnload, 0, CMPI_RC_NEVER_UNLOAD, false, 1},
        {"cleanup refuses, shutting down", AnswersNeverUnload, 1, CMPI_RC_OK, true, 1},
        {"cleanup throws, asked", CleanupThrows, 0, CMPI_RC_ERR_FAILED, true, 1},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.label);
        int destroyed = 0;
        CmpiProviderBase registry;
        auto* probe = new Probe(fake_.broker(), [] () -> CmpiStatus { throw std::runtime_error("cleanup failed"); },
                                &destroyed);
        probe->setProviderBase(&registry);
        registry.setBaseMI(probe);
        registry.incUseCount();
        probe->unloadable = c.refusal == NotUnloadable ? 0 : 1;
        probe->cleanupThrows = c.refusal == CleanupThrows;
        if (c.refusal == AnswersDoNotUnload)
            probe->cleanupAnswer = CmpiStatus(CMPI_RC_DO_NOT_UNLOAD);
        if (c.refusal == AnswersNeverUnload)
            probe->cleanupAnswer = CmpiStatus(CMPI_RC_NEVER_UNLOAD);
        CMPIAssociationMI record = {static_cast<CmpiBaseMI*>(probe), nullptr};

        int cleanupsBefore = probe->cleanups;
        CMPIStatus status = CmpiBaseMI::driveBaseCleanup(&record, fake_.newContext({}), c.terminating);
        EXPECT_EQ(status.rc, c.rc);
        EXPECT_EQ(destroyed, c.released ? 1 : 0);
        EXPECT_EQ(record.hdl == nullptr, c.released);
        EXPECT_EQ(registry.getUseCount(), c.released ? 0 : 1);
        if (!c.released) {
            EXPECT_EQ(probe->cleanups - cleanupsBefore, c.cleanups);
            EXPECT_EQ(CmpiBaseMI::driveBaseCleanup(&record, nullptr, 1).rc, CMPI_RC_OK);
            EXPECT_EQ(destroyed, 1) << "shutting down always releases";
        }
    }
}

TEST_F(Drivers, StatusThrownInAnotherLibraryIsCaughtByType)
{
    void* library = dlopen(THROWING_PROVIDER_PATH, RTLD_NOW | RTLD_LOCAL);
    ASSERT_NE(library, nullptr) << dlerror();
    using Factory = CMPIInstanceMI* (*)(const CMPIBroker*);
    auto make = reinterpret_cast<Factory>(dlsym(library, "makeThrowingProvider"));
    ASSERT_NE(make, nullptr) << dlerror();

    CMPIInstanceMI* record = make(fake_.broker());
    CMPIStatus status = CmpiInstanceMI::driveEnumInstanceNames(record, fake_.newContext({}), fake_.newResult(),
                                                               CmpiObjectPath("ns", "C").getEnc());
    EXPECT_EQ(status.rc, CMPI_RC_ERR_FAILED);
    EXPECT_EQ(FakeBroker::text(status.msg), "thrown in a provider library");
    EXPECT_EQ(CmpiBaseMI::driveBaseCleanup(record, nullptr, 1).rc, CMPI_RC_OK);
    dlclose(library);
}

}  // namespace
