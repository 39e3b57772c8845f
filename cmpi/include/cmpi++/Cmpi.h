// Everything a provider library needs from the CMPI provider class library.
//
// Ownership: the wrappers (CmpiString, CmpiObjectPath, CmpiInstance,
// CmpiArgs, CmpiDateTime, CmpiResult, CmpiContext, CmpiBroker) hold plain
// pointers to the object manager's objects and never release or clone them.
// Objects made through the broker during a request belong to that request
// and the object manager frees them when it ends, so no wrapper may be kept
// past the request that made its object.
//
// Objects are made through the process-wide broker: the broker of the last
// provider object constructed, refreshed from the provider object's own
// broker on every driver call.
#ifndef CMPIPP_CMPI_H
#define CMPIPP_CMPI_H

#include "CmpiArgs.h"
#include "CmpiAssociationMI.h"
#include "CmpiBaseMI.h"
#include "CmpiBroker.h"
#include "CmpiContext.h"
#include "CmpiData.h"
#include "CmpiDateTime.h"
#include "CmpiIndicationMI.h"
#include "CmpiInstance.h"
#include "CmpiInstanceMI.h"
#include "CmpiMethodMI.h"
#include "CmpiObjectPath.h"
#include "CmpiProviderBase.h"
#include "CmpiResult.h"
#include "CmpiSelectExp.h"
#include "CmpiStatus.h"
#include "CmpiString.h"

#endif
