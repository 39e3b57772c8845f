#include <cmpi++/CmpiContext.h>

#include "BrokerCall.h"

CmpiData CmpiContext::getEntry(const char* name) const
{
    requireObject(enc_, "CmpiContext::getEntry");
    if (name == nullptr)
        return CmpiData::notFound();
    CMPIStatus status = {CMPI_RC_OK, nullptr};
    CMPIData data = enc_->ft->getEntry(enc_, name, &status);
    return lookedUp(data, status);
}
