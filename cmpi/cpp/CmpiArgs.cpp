#include <cmpi++/CmpiArgs.h>

#include "BrokerCall.h"

CmpiArgs::CmpiArgs() : enc_(nullptr)
{
    const CMPIBroker* broker = requireProcessBroker("CmpiArgs");
    CMPIStatus status = {CMPI_RC_OK, nullptr};
    enc_ = broker->eft->newArgs(broker, &status);
    throwIfFailed(status, "CmpiArgs: newArgs");
    requireObject(enc_, "CmpiArgs");
}

CmpiData CmpiArgs::getArg(const char* name) const
{
    requireObject(enc_, "CmpiArgs::getArg");
    if (name == nullptr)
        return CmpiData::notFound();
    CMPIStatus status = {CMPI_RC_OK, nullptr};
    CMPIData data = enc_->ft->getArg(enc_, name, &status);
    return lookedUp(data, status);
}

void CmpiArgs::setArg(const char* name, const CmpiData& value)
{
    requireObject(enc_, "CmpiArgs::setArg");
    const CMPIData& data = value.getData();
    throwIfFailed(enc_->ft->addArg(enc_, name, &data.value, data.type), "CmpiArgs::setArg");
}

unsigned int CmpiArgs::getArgCount() const
{
    requireObject(enc_, "CmpiArgs::getArgCount");
    CMPIStatus status = {CMPI_RC_OK, nullptr};
    CMPICount count = enc_->ft->getArgCount(enc_, &status);
    throwIfFailed(status, "CmpiArgs::getArgCount");
    return count;
}
