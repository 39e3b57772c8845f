#include "ProcessBroker.h"

#include <atomic>
#include <string>

#include <cmpi++/CmpiStatus.h>

namespace {
std::atomic<const CMPIBroker*> currentBroker{nullptr};
}

void setProcessBroker(const CMPIBroker* broker)
{
    if (broker != nullptr)
        currentBroker.store(broker);
}

const CMPIBroker* processBroker()
{
    return currentBroker.load();
}

const CMPIBroker* requireProcessBroker(const char* what)
{
    const CMPIBroker* broker = currentBroker.load();
    if (broker == nullptr)
        throw CmpiStatus(CMPI_RC_ERR_FAILED, (std::string(what) + ": no CMPI broker is known yet").c_str());
    return broker;
}
