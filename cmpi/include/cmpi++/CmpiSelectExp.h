// An indication filter's select expression as the object manager hands it
// in. The wrapper does not own it and may hold none (nullptr).
#ifndef CMPIPP_CMPISELECTEXP_H
#define CMPIPP_CMPISELECTEXP_H

#include <cmpift.h>

class CmpiSelectExp {
public:
    explicit CmpiSelectExp(const CMPISelectExp* expression) : enc_(expression) {}

    const CMPISelectExp* getEnc() const { return enc_; }

private:
    const CMPISelectExp* enc_;
};

#endif
