#include <cmpi++/CmpiObjectPath.h>

#include "BrokerCall.h"

CmpiObjectPath::CmpiObjectPath(const char* nameSpace, const char* className) : enc_(nullptr)
{
    const CMPIBroker* broker = requireProcessBroker("CmpiObjectPath");
    CMPIStatus status = {CMPI_RC_OK, nullptr};
    enc_ = broker->eft->newObjectPath(broker, nameSpace, className, &status);
    throwIfFailed(status, "CmpiObjectPath: newObjectPath");
    requireObject(enc_, "CmpiObjectPath");
}

CmpiData CmpiObjectPath::getKey(const char* name) const
{
    requireObject(enc_, "CmpiObjectPath::getKey");
    if (name == nullptr)
        return CmpiData::notFound();
    CMPIStatus status = {CMPI_RC_OK, nullptr};
    CMPIData data = enc_->ft->getKey(enc_, name, &status);
    return lookedUp(data, status);
}

void CmpiObjectPath::setKey(const char* name, const CmpiData& value)
{
    requireObject(enc_, "CmpiObjectPath::setKey");
    const CMPIData& data = value.getData();
    throwIfFailed(enc_->ft->addKey(enc_, name, &data.value, data.type), "CmpiObjectPath::setKey");
}

unsigned int CmpiObjectPath::getKeyCount() const
{
    requireObject(enc_, "CmpiObjectPath::getKeyCount");
    CMPIStatus status = {CMPI_RC_OK, nullptr};
    CMPICount count = enc_->ft->getKeyCount(enc_, &status);
    throwIfFailed(status, "CmpiObjectPath::getKeyCount");
    return count;
}

CmpiString CmpiObjectPath::getClassName() const
{
    requireObject(enc_, "CmpiObjectPath::getClassName");
    CMPIStatus status = {CMPI_RC_OK, nullptr};
    CMPIString* name = enc_->ft->getClassName(enc_, &status);
    throwIfFailed(status, "CmpiObjectPath::getClassName");
    return CmpiString(name);
}

CmpiString CmpiObjectPath::getNameSpace() const
{
    requireObject(enc_, "CmpiObjectPath::getNameSpace");
    CMPIStatus status = {CMPI_RC_OK, nullptr};
    CMPIString* name = enc_->ft->getNameSpace(enc_, &status);
    throwIfFailed(status, "CmpiObjectPath::getNameSpace");
    return CmpiString(name);
}
