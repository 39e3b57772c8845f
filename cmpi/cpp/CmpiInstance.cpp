#include <cmpi++/CmpiInstance.h>

#include "BrokerCall.h"

CmpiInstance::CmpiInstance(const CmpiObjectPath& path) : enc_(nullptr)
{
    const CMPIBroker* broker = requireProcessBroker("CmpiInstance");
    requireObject(path.getEnc(), "CmpiInstance: object path");
    CMPIStatus status = {CMPI_RC_OK, nullptr};
    enc_ = broker->eft->newInstance(broker, path.getEnc(), &status);
    throwIfFailed(status, "CmpiInstance: newInstance");
    requireObject(enc_, "CmpiInstance");
}

void CmpiInstance::setProperty(const char* name, const CmpiData& value)
{
    requireObject(enc_, "CmpiInstance::setProperty");
    const CMPIData& data = value.getData();
    throwIfFailed(enc_->ft->setProperty(enc_, name, &data.value, data.type), "CmpiInstance::setProperty");
}

CmpiData CmpiInstance::getProperty(const char* name) const
{
    requireObject(enc_, "CmpiInstance::getProperty");
    if (name == nullptr)
        return CmpiData::notFound();
    CMPIStatus status = {CMPI_RC_OK, nullptr};
    CMPIData data = enc_->ft->getProperty(enc_, name, &status);
    return lookedUp(data, status);
}

unsigned int CmpiInstance::getPropertyCount() const
{
    requireObject(enc_, "CmpiInstance::getPropertyCount");
    CMPIStatus status = {CMPI_RC_OK, nullptr};
    CMPICount count = enc_->ft->getPropertyCount(enc_, &status);
    throwIfFailed(status, "CmpiInstance::getPropertyCount");
    return count;
}

CmpiData CmpiInstance::getPropertyAt(unsigned int index, CmpiString& name) const
{
    requireObject(enc_, "CmpiInstance::getPropertyAt");
    CMPIStatus status = {CMPI_RC_OK, nullptr};
    CMPIString* text = nullptr;
    CMPIData data = enc_->ft->getPropertyAt(enc_, index, &text, &status);
    throwIfFailed(status, "CmpiInstance::getPropertyAt");
    name = CmpiString(text);
    return CmpiData(data);
}

CmpiObjectPath CmpiInstance::getObjectPath() const
{
    requireObject(enc_, "CmpiInstance::getObjectPath");
    CMPIStatus status = {CMPI_RC_OK, nullptr};
    CMPIObjectPath* path = enc_->ft->getObjectPath(enc_, &status);
    throwIfFailed(status, "CmpiInstance::getObjectPath");
    return CmpiObjectPath(path);
}
