// The invocation context of a request (principal, namespace, flags ...).
#ifndef CMPIPP_CMPICONTEXT_H
#define CMPIPP_CMPICONTEXT_H

#include <cmpift.h>

#include "CmpiData.h"

class CmpiContext {
public:
    CmpiContext(const CMPIContext* context) : enc_(context) {}

    CmpiData getEntry(const char* name) const;
    const CMPIContext* getEnc() const { return enc_; }

private:
    const CMPIContext* enc_;
};

#endif
