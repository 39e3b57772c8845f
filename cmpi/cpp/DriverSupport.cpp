#include "DriverSupport.h"

CMPIStatus makeCMPIStatus(const CMPIBroker* broker, CMPIrc rc, const char* msg)
{
    CMPIStatus status = {rc, nullptr};
    if (msg != nullptr && broker != nullptr && broker->eft != nullptr && broker->eft->newString != nullptr)
        status.msg = broker->eft->newString(broker, msg, nullptr);
    return status;
}

const CMPIBroker* brokerOfRecord(const void* hdl)
{
    const CmpiBaseMI* base = static_cast<const CmpiBaseMI*>(hdl);
    if (base != nullptr && base->getBroker().getEnc() != nullptr)
        return base->getBroker().getEnc();
    return processBroker();
}
