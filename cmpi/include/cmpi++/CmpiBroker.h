// The object manager's broker, as handed to a provider's factory entry point.
#ifndef CMPIPP_CMPIBROKER_H
#define CMPIPP_CMPIBROKER_H

#include <cmpift.h>

class CmpiBroker {
public:
    CmpiBroker(const CMPIBroker* broker) : enc_(broker) {}
    const CMPIBroker* getEnc() const { return enc_; }

private:
    const CMPIBroker* enc_;
};

#endif
