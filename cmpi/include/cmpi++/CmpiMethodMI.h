// Base of providers that serve extrinsic methods, with the C driver the
// method MI function table points to.
#ifndef CMPIPP_CMPIMETHODMI_H
#define CMPIPP_CMPIMETHODMI_H

#include "CmpiArgs.h"
#include "CmpiBaseMI.h"
#include "CmpiObjectPath.h"
#include "CmpiResult.h"

class CmpiMethodMI : virtual public CmpiBaseMI {
public:
    CmpiMethodMI(const CmpiBroker& broker, const CmpiContext& context);

    // Answers CMPI_RC_ERR_NOT_SUPPORTED unless overridden.
    virtual CmpiStatus invokeMethod(const CmpiContext& context, CmpiResult& result, const CmpiObjectPath& path,
                                    const char* methodName, const CmpiArgs& in, CmpiArgs& out);
    ~CmpiMethodMI() override;

    static CMPIStatus driveInvokeMethod(CMPIMethodMI* mi, const CMPIContext* ctx, const CMPIResult* rslt,
                                        const CMPIObjectPath* op, const char* method, const CMPIArgs* in,
                                        CMPIArgs* out);
};

#endif
