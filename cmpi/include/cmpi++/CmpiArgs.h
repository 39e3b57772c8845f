// The in- or out-parameters of a method call.
#ifndef CMPIPP_CMPIARGS_H
#define CMPIPP_CMPIARGS_H

#include <cmpift.h>

#include "CmpiData.h"

class CmpiArgs {
public:
    // An empty parameter list made through the process-wide broker.
    CmpiArgs();
    explicit CmpiArgs(const CMPIArgs* args) : enc_(const_cast<CMPIArgs*>(args)) {}

    CmpiData getArg(const char* name) const;
    void setArg(const char* name, const CmpiData& value);
    unsigned int getArgCount() const;
    CMPIArgs* getEnc() const { return enc_; }

private:
    CMPIArgs* enc_;
};

#endif
