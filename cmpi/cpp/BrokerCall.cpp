#include "BrokerCall.h"

#include <string>

#include <cmpi++/CmpiStatus.h>

void throwIfFailed(const CMPIStatus& status, const char* what)
{
    if (status.rc == CMPI_RC_OK)
        return;
    CmpiStatus failure(status);
    if (failure.msg() != nullptr && failure.msg()[0] != '\0')
        throw failure;
    throw CmpiStatus(status.rc, (std::string(what) + " failed").c_str());
}

void requireObject(const void* enc, const char* what)
{
    if (enc == nullptr)
        throw CmpiStatus(CMPI_RC_ERR_FAILED, (std::string(what) + ": the wrapper holds no CMPI object").c_str());
}

CmpiData lookedUp(const CMPIData& data, const CMPIStatus& status)
{
    if (status.rc != CMPI_RC_OK || (data.state & CMPI_notFound))
        return CmpiData::notFound();
    return CmpiData(data);
}
