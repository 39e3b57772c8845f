#include <cmpi++/CmpiInstanceMI.h>

#include "DriverSupport.h"

CmpiInstanceMI::CmpiInstanceMI(const CmpiBroker& broker, const CmpiContext& context) : CmpiBaseMI(broker, context)
{
}

CmpiInstanceMI::~CmpiInstanceMI() = default;

CmpiStatus CmpiInstanceMI::enumInstanceNames(const CmpiContext&, CmpiResult&, const CmpiObjectPath&)
{
    return CmpiStatus(CMPI_RC_ERR_NOT_SUPPORTED);
}

CmpiStatus CmpiInstanceMI::enumInstances(const CmpiContext&, CmpiResult&, const CmpiObjectPath&, const char**)
{
    return CmpiStatus(CMPI_RC_ERR_NOT_SUPPORTED);
}

CmpiStatus CmpiInstanceMI::getInstance(const CmpiContext&, CmpiResult&, const CmpiObjectPath&, const char**)
{
    return CmpiStatus(CMPI_RC_ERR_NOT_SUPPORTED);
}

CmpiStatus CmpiInstanceMI::createInstance(const CmpiContext&, CmpiResult&, const CmpiObjectPath&,
                                          const CmpiInstance&)
{
    return CmpiStatus(CMPI_RC_ERR_NOT_SUPPORTED);
}

CmpiStatus CmpiInstanceMI::setInstance(const CmpiContext&, CmpiResult&, const CmpiObjectPath&, const CmpiInstance&,
                                       const char**)
{
    return CmpiStatus(CMPI_RC_ERR_NOT_SUPPORTED);
}

CmpiStatus CmpiInstanceMI::deleteInstance(const CmpiContext&, CmpiResult&, const CmpiObjectPath&)
{
    return CmpiStatus(CMPI_RC_ERR_NOT_SUPPORTED);
}

CmpiStatus CmpiInstanceMI::execQuery(const CmpiContext&, CmpiResult&, const CmpiObjectPath&, const char*,
                                     const char*)
{
    return CmpiStatus(CMPI_RC_ERR_NOT_SUPPORTED);
}

namespace {
const char* const kInstance = "instance";
}

CMPIStatus CmpiInstanceMI::driveEnumInstanceNames(CMPIInstanceMI* mi, const CMPIContext* ctx,
                                                  const CMPIResult* rslt, const CMPIObjectPath* op)
{
    return drive<CmpiInstanceMI>(mi ? mi->hdl : nullptr, kInstance, [&](CmpiInstanceMI& provider) {
        CmpiContext context(ctx);
        CmpiResult result(rslt);
        CmpiObjectPath path(op);
        return provider.enumInstanceNames(context, result, path);
    });
}

CMPIStatus CmpiInstanceMI::driveEnumInstances(CMPIInstanceMI* mi, const CMPIContext* ctx, const CMPIResult* rslt,
                                              const CMPIObjectPath* op, const char** properties)
{
    return drive<CmpiInstanceMI>(mi ? mi->hdl : nullptr, kInstance, [&](CmpiInstanceMI& provider) {
        CmpiContext context(ctx);
        CmpiResult result(rslt);
        CmpiObjectPath path(op);
        return provider.enumInstances(context, result, path, properties);
    });
}

CMPIStatus CmpiInstanceMI::driveGetInstance(CMPIInstanceMI* mi, const CMPIContext* ctx, const CMPIResult* rslt,
                                            const CMPIObjectPath* op, const char** properties)
{
    return drive<CmpiInstanceMI>(mi ? mi->hdl : nullptr, kInstance, [&](CmpiInstanceMI& provider) {
        CmpiContext context(ctx);
        CmpiResult result(rslt);
        CmpiObjectPath path(op);
        return provider.getInstance(context, result, path, properties);
    });
}

CMPIStatus CmpiInstanceMI::driveCreateInstance(CMPIInstanceMI* mi, const CMPIContext* ctx, const CMPIResult* rslt,
                                               const CMPIObjectPath* op, const CMPIInstance* inst)
{
    return drive<CmpiInstanceMI>(mi ? mi->hdl : nullptr, kInstance, [&](CmpiInstanceMI& provider) {
        CmpiContext context(ctx);
        CmpiResult result(rslt);
        CmpiObjectPath path(op);
        CmpiInstance instance(inst);
        return provider.createInstance(context, result, path, instance);
    });
}

CMPIStatus CmpiInstanceMI::driveSetInstance(CMPIInstanceMI* mi, const CMPIContext* ctx, const CMPIResult* rslt,
                                            const CMPIObjectPath* op, const CMPIInstance* inst,
                                            const char** properties)
{
    return drive<CmpiInstanceMI>(mi ? mi->hdl : nullptr, kInstance, [&](CmpiInstanceMI& provider) {
        CmpiContext context(ctx);
        CmpiResult result(rslt);
        CmpiObjectPath path(op);
        CmpiInstance instance(inst);
        return provider.setInstance(context, result, path, instance, properties);
    });
}

CMPIStatus CmpiInstanceMI::driveDeleteInstance(CMPIInstanceMI* mi, const CMPIContext* ctx, const CMPIResult* rslt,
                                               const CMPIObjectPath* op)
{
    return drive<CmpiInstanceMI>(mi ? mi->hdl : nullptr, kInstance, [&](CmpiInstanceMI& provider) {
        CmpiContext context(ctx);
        CmpiResult result(rslt);
        CmpiObjectPath path(op);
        return provider.deleteInstance(context, result, path);
    });
}

// The table passes the query before its language; the operation takes the
// language first.
CMPIStatus CmpiInstanceMI::driveExecQuery(CMPIInstanceMI* mi, const CMPIContext* ctx, const CMPIResult* rslt,
                                          const CMPIObjectPath* op, const char* query, const char* lang)
{
    return drive<CmpiInstanceMI>(mi ? mi->hdl : nullptr, kInstance, [&](CmpiInstanceMI& provider) {
        CmpiContext context(ctx);
        CmpiResult result(rslt);
        CmpiObjectPath path(op);
        return provider.execQuery(context, result, path, lang, query);
    });
}
