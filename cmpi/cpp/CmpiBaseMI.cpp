#include <cmpi++/CmpiBaseMI.h>

#include <mutex>

#include <cmpi++/CmpiProviderBase.h>

#include "DriverSupport.h"

namespace {

bool isRefusal(CMPIrc rc)
{
    return rc == CMPI_RC_DO_NOT_UNLOAD || rc == CMPI_RC_NEVER_UNLOAD;
}

// Counts the record off its registry and deletes the object once no record
// holds it.  The caller holds the registry's mutex.
void releaseRecord(void*& hdl, CmpiBaseMI* mi, CmpiProviderBase* registry)
{
    hdl = nullptr;
    if (registry == nullptr) {
        delete mi;
        return;
    }
    registry->decUseCount();
    if (registry->getUseCount() > 0)
        return;
    if (registry->getBaseMI() == mi)
        registry->setBaseMI(nullptr);
    delete mi;
}

CMPIStatus cleanupRecord(void*& hdl, const CMPIContext* ctx, CMPIBoolean terminating)
{
    CmpiBaseMI* mi = static_cast<CmpiBaseMI*>(hdl);
    if (mi == nullptr)
        return makeCMPIStatus(nullptr, CMPI_RC_OK, nullptr);
    const CMPIBroker* broker = brokerOfRecord(mi);
    setProcessBroker(broker);

    CmpiProviderBase* registry = mi->getProviderBase();
    std::unique_lock<std::mutex> lock;
    if (registry != nullptr)
        lock = std::unique_lock<std::mutex>(registry->mutex());

    if (!terminating) {
        int unloadable = 0;
        CMPIStatus asked = runGuarded(broker, [&]() {
            unloadable = mi->isUnloadable();
            return CmpiStatus();
        });
        if (asked.rc != CMPI_RC_OK)
            return asked;
        if (unloadable == 0)
            return makeCMPIStatus(broker, CMPI_RC_DO_NOT_UNLOAD, nullptr);
    }

    CMPIStatus status = runGuarded(broker, [&]() {
        CmpiContext context(ctx);
        return mi->cleanup(context);
    });
    if (isRefusal(status.rc)) {
        if (!terminating)
            return status;
        status = makeCMPIStatus(broker, CMPI_RC_OK, nullptr);
    }
    releaseRecord(hdl, mi, registry);
    return status;
}

}  // namespace

CmpiBaseMI::CmpiBaseMI(const CmpiBroker& broker, const CmpiContext&) : broker_(broker), providerBase_(nullptr)
{
    setProcessBroker(broker.getEnc());
}

CmpiBaseMI::~CmpiBaseMI() = default;

CmpiStatus CmpiBaseMI::initialize(const CmpiContext&)
{
    return CmpiStatus(CMPI_RC_OK);
}

CmpiStatus CmpiBaseMI::cleanup(CmpiContext&)
{
    return CmpiStatus(CMPI_RC_OK);
}

int CmpiBaseMI::isUnloadable() const
{
    return 1;
}

CMPIStatus CmpiBaseMI::driveBaseCleanup(CMPIInstanceMI* mi, const CMPIContext* ctx, CMPIBoolean terminating)
{
    if (mi == nullptr)
        return makeCMPIStatus(nullptr, CMPI_RC_OK, nullptr);
    return cleanupRecord(mi->hdl, ctx, terminating);
}

CMPIStatus CmpiBaseMI::driveBaseCleanup(CMPIMethodMI* mi, const CMPIContext* ctx, CMPIBoolean terminating)
{
    if (mi == nullptr)
        return makeCMPIStatus(nullptr, CMPI_RC_OK, nullptr);
    return cleanupRecord(mi->hdl, ctx, terminating);
}

CMPIStatus CmpiBaseMI::driveBaseCleanup(CMPIAssociationMI* mi, const CMPIContext* ctx, CMPIBoolean terminating)
{
    if (mi == nullptr)
        return makeCMPIStatus(nullptr, CMPI_RC_OK, nullptr);
    return cleanupRecord(mi->hdl, ctx, terminating);
}

CMPIStatus CmpiBaseMI::driveBaseCleanup(CMPIIndicationMI* mi, const CMPIContext* ctx, CMPIBoolean terminating)
{
    if (mi == nullptr)
        return makeCMPIStatus(nullptr, CMPI_RC_OK, nullptr);
    return cleanupRecord(mi->hdl, ctx, terminating);
}
