#include <cmpi++/CmpiResult.h>

#include "BrokerCall.h"

void CmpiResult::returnData(const CmpiData& value)
{
    requireObject(enc_, "CmpiResult::returnData");
    const CMPIData& data = value.getData();
    throwIfFailed(enc_->ft->returnData(enc_, &data.value, data.type), "CmpiResult::returnData");
}

void CmpiResult::returnData(const CmpiInstance& instance)
{
    requireObject(enc_, "CmpiResult::returnData");
    throwIfFailed(enc_->ft->returnInstance(enc_, instance.getEnc()), "CmpiResult::returnData(instance)");
}

void CmpiResult::returnData(const CmpiObjectPath& path)
{
    requireObject(enc_, "CmpiResult::returnData");
    throwIfFailed(enc_->ft->returnObjectPath(enc_, path.getEnc()), "CmpiResult::returnData(object path)");
}

void CmpiResult::returnDone()
{
    requireObject(enc_, "CmpiResult::returnDone");
    throwIfFailed(enc_->ft->returnDone(enc_), "CmpiResult::returnDone");
}
