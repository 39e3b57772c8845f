/* The layout facts as a C compiler sees them, for comparison with C++. */
#include <stddef.h>

#include "cmpimacs.h"

const size_t cmpiLayoutFromC[] = {
    sizeof(CMPIValue),
    sizeof(CMPIData),
    offsetof(CMPIData, state),
    offsetof(CMPIData, value),
    sizeof(CMPIStatus),
    offsetof(CMPIStatus, msg),
    sizeof(CMPIBroker),
    offsetof(CMPIBroker, mft),
    sizeof(CMPIBrokerFT),
    sizeof(CMPIBrokerEncFT),
    sizeof(CMPIInstanceMIFT),
    offsetof(CMPIInstanceMIFT, cleanup),
    sizeof(CMPIrc),
};
const size_t cmpiLayoutFromCCount = sizeof(cmpiLayoutFromC) / sizeof(cmpiLayoutFromC[0]);
