// Turning the status of a broker call into an exception.
#ifndef CMPIPP_BROKERCALL_H
#define CMPIPP_BROKERCALL_H

#include <cmpift.h>

#include <cmpi++/CmpiData.h>

#include "ProcessBroker.h"

// Throws CmpiStatus when status is not CMPI_RC_OK.  The broker's message is
// kept; without one, the message says which call failed (`what`).
CMPIPP_INTERNAL void throwIfFailed(const CMPIStatus& status, const char* what);

// Throws CMPI_RC_ERR_FAILED naming `what` when the wrapper holds no object.
CMPIPP_INTERNAL void requireObject(const void* enc, const char* what);

// The answer of a getter (getKey, getProperty, getArg, getEntry): any
// failure of the lookup counts as a missing name.
CMPIPP_INTERNAL CmpiData lookedUp(const CMPIData& data, const CMPIStatus& status);

#endif
