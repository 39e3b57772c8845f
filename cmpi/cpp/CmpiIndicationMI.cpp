#include <cmpi++/CmpiIndicationMI.h>

#include "DriverSupport.h"

CmpiIndicationMI::CmpiIndicationMI(const CmpiBroker& broker, const CmpiContext& context)
    : CmpiBaseMI(broker, context)
{
}

CmpiIndicationMI::~CmpiIndicationMI() = default;

CmpiStatus CmpiIndicationMI::authorizeFilter(const CmpiContext&, const CmpiSelectExp&, const char*,
                                             const CmpiObjectPath&, const char*)
{
    return CmpiStatus(CMPI_RC_ERR_NOT_SUPPORTED);
}

CmpiStatus CmpiIndicationMI::mustPoll(const CmpiContext&, const CmpiSelectExp&, const char*, const CmpiObjectPath&)
{
    return CmpiStatus(CMPI_RC_ERR_NOT_SUPPORTED);
}

CmpiStatus CmpiIndicationMI::activateFilter(const CmpiContext&, const CmpiSelectExp&, const char*,
                                            const CmpiObjectPath&, bool)
{
    return CmpiStatus(CMPI_RC_ERR_NOT_SUPPORTED);
}

CmpiStatus CmpiIndicationMI::deActivateFilter(const CmpiContext&, const CmpiSelectExp&, const char*,
                                              const CmpiObjectPath&, bool)
{
    return CmpiStatus(CMPI_RC_ERR_NOT_SUPPORTED);
}

CmpiStatus CmpiIndicationMI::enableIndications(const CmpiContext&)
{
    return CmpiStatus(CMPI_RC_OK);
}

CmpiStatus CmpiIndicationMI::disableIndications(const CmpiContext&)
{
    return CmpiStatus(CMPI_RC_OK);
}

namespace {
const char* const kIndication = "indication";
}

CMPIStatus CmpiIndicationMI::driveAuthorizeFilter(CMPIIndicationMI* mi, const CMPIContext* ctx,
                                                  const CMPISelectExp* filter, const char* className,
                                                  const CMPIObjectPath* classPath, const char* owner)
{
    return drive<CmpiIndicationMI>(mi ? mi->hdl : nullptr, kIndication, [&](CmpiIndicationMI& provider) {
        CmpiContext context(ctx);
        CmpiSelectExp expression(filter);
        CmpiObjectPath path(classPath);
        return provider.authorizeFilter(context, expression, className, path, owner);
    });
}

CMPIStatus CmpiIndicationMI::driveMustPoll(CMPIIndicationMI* mi, const CMPIContext* ctx,
                                           const CMPISelectExp* filter, const char* className,
                                           const CMPIObjectPath* classPath)
{
    return drive<CmpiIndicationMI>(mi ? mi->hdl : nullptr, kIndication, [&](CmpiIndicationMI& provider) {
        CmpiContext context(ctx);
        CmpiSelectExp expression(filter);
        CmpiObjectPath path(classPath);
        return provider.mustPoll(context, expression, className, path);
    });
}

CMPIStatus CmpiIndicationMI::driveActivateFilter(CMPIIndicationMI* mi, const CMPIContext* ctx,
                                                 const CMPISelectExp* filter, const char* className,
                                                 const CMPIObjectPath* classPath, CMPIBoolean firstActivation)
{
    return drive<CmpiIndicationMI>(mi ? mi->hdl : nullptr, kIndication, [&](CmpiIndicationMI& provider) {
        CmpiContext context(ctx);
        CmpiSelectExp expression(filter);
        CmpiObjectPath path(classPath);
        return provider.activateFilter(context, expression, className, path, firstActivation != 0);
    });
}

CMPIStatus CmpiIndicationMI::driveDeActivateFilter(CMPIIndicationMI* mi, const CMPIContext* ctx,
                                                   const CMPISelectExp* filter, const char* className,
                                                   const CMPIObjectPath* classPath, CMPIBoolean lastActivation)
{
    return drive<CmpiIndicationMI>(mi ? mi->hdl : nullptr, kIndication, [&](CmpiIndicationMI& provider) {
        CmpiContext context(ctx);
        CmpiSelectExp expression(filter);
        CmpiObjectPath path(classPath);
        return provider.deActivateFilter(context, expression, className, path, lastActivation != 0);
    });
}

CMPIStatus CmpiIndicationMI::driveEnableIndications(CMPIIndicationMI* mi, const CMPIContext* ctx)
{
    return drive<CmpiIndicationMI>(mi ? mi->hdl : nullptr, kIndication, [&](CmpiIndicationMI& provider) {
        CmpiContext context(ctx);
        return provider.enableIndications(context);
    });
}

CMPIStatus CmpiIndicationMI::driveDisableIndications(CMPIIndicationMI* mi, const CMPIContext* ctx)
{
    return drive<CmpiIndicationMI>(mi ? mi->hdl : nullptr, kIndication, [&](CmpiIndicationMI& provider) {
        CmpiContext context(ctx);
        return provider.disableIndications(context);
    });
}
