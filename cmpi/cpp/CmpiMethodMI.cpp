#include <cmpi++/CmpiMethodMI.h>

#include "DriverSupport.h"

CmpiMethodMI::CmpiMethodMI(const CmpiBroker& broker, const CmpiContext& context) : CmpiBaseMI(broker, context) {}

CmpiMethodMI::~CmpiMethodMI() = default;

CmpiStatus CmpiMethodMI::invokeMethod(const CmpiContext&, CmpiResult&, const CmpiObjectPath&, const char*,
                                      const CmpiArgs&, CmpiArgs&)
{
    return CmpiStatus(CMPI_RC_ERR_NOT_SUPPORTED);
}

CMPIStatus CmpiMethodMI::driveInvokeMethod(CMPIMethodMI* mi, const CMPIContext* ctx, const CMPIResult* rslt,
                                           const CMPIObjectPath* op, const char* method, const CMPIArgs* in,
                                           CMPIArgs* out)
{
    return drive<CmpiMethodMI>(mi ? mi->hdl : nullptr, "method", [&](CmpiMethodMI& provider) {
        CmpiContext context(ctx);
        CmpiResult result(rslt);
        CmpiObjectPath path(op);
        CmpiArgs inArgs(in);
        CmpiArgs outArgs(out);
        return provider.invokeMethod(context, result, path, method, inArgs, outArgs);
    });
}
