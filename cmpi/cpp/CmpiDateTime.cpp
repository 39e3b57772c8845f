#include <cmpi++/CmpiDateTime.h>

#include "BrokerCall.h"

CmpiDateTime::CmpiDateTime(CMPIUint64 binaryTime, bool interval) : enc_(nullptr)
{
    const CMPIBroker* broker = requireProcessBroker("CmpiDateTime");
    CMPIStatus status = {CMPI_RC_OK, nullptr};
    enc_ = broker->eft->newDateTimeFromBinary(broker, binaryTime, interval ? 1 : 0, &status);
    throwIfFailed(status, "CmpiDateTime: newDateTimeFromBinary");
    requireObject(enc_, "CmpiDateTime");
}

CMPIUint64 CmpiDateTime::getDateTime() const
{
    requireObject(enc_, "CmpiDateTime::getDateTime");
    CMPIStatus status = {CMPI_RC_OK, nullptr};
    CMPIUint64 value = enc_->ft->getBinaryFormat(enc_, &status);
    throwIfFailed(status, "CmpiDateTime::getDateTime");
    return value;
}

bool CmpiDateTime::isInterval() const
{
    requireObject(enc_, "CmpiDateTime::isInterval");
    CMPIStatus status = {CMPI_RC_OK, nullptr};
    CMPIBoolean interval = enc_->ft->isInterval(enc_, &status);
    throwIfFailed(status, "CmpiDateTime::isInterval");
    return interval != 0;
}
