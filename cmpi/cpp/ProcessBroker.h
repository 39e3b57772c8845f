// The process-wide broker: the one every provider object was made with.
// Code that builds objects without a broker at hand (a static helper that
// makes an object path) uses it.  CmpiBaseMI's constructor sets it and
// every driver call refreshes it from the provider object's broker.
#ifndef CMPIPP_PROCESSBROKER_H
#define CMPIPP_PROCESSBROKER_H

#include <cmpift.h>

#define CMPIPP_INTERNAL __attribute__((visibility("hidden")))

CMPIPP_INTERNAL void setProcessBroker(const CMPIBroker* broker);
// May be null: nothing has been wrapped yet.
CMPIPP_INTERNAL const CMPIBroker* processBroker();
// Throws CMPI_RC_ERR_FAILED naming `what` when there is none yet.
CMPIPP_INTERNAL const CMPIBroker* requireProcessBroker(const char* what);

#endif
