// The result stream of a request: items go out one by one, then the end.
#ifndef CMPIPP_CMPIRESULT_H
#define CMPIPP_CMPIRESULT_H

#include <cmpift.h>

#include "CmpiData.h"

class CmpiResult {
public:
    explicit CmpiResult(const CMPIResult* result) : enc_(result) {}

    // Each throws the broker's status when the broker refuses the item.
    void returnData(const CmpiData& value);
    void returnData(const CmpiInstance& instance);
    void returnData(const CmpiObjectPath& path);
    void returnDone();
    const CMPIResult* getEnc() const { return enc_; }

private:
    const CMPIResult* enc_;
};

#endif
