#include <cmpi++/CmpiAssociationMI.h>

#include "DriverSupport.h"

CmpiAssociationMI::CmpiAssociationMI(const CmpiBroker& broker, const CmpiContext& context)
    : CmpiBaseMI(broker, context)
{
}

CmpiAssociationMI::~CmpiAssociationMI() = default;

CmpiStatus CmpiAssociationMI::associators(const CmpiContext&, CmpiResult&, const CmpiObjectPath&, const char*,
                                          const char*, const char*, const char*, const char**)
{
    return CmpiStatus(CMPI_RC_ERR_NOT_SUPPORTED);
}

CmpiStatus CmpiAssociationMI::associatorNames(const CmpiContext&, CmpiResult&, const CmpiObjectPath&, const char*,
                                              const char*, const char*, const char*)
{
    return CmpiStatus(CMPI_RC_ERR_NOT_SUPPORTED);
}

CmpiStatus CmpiAssociationMI::references(const CmpiContext&, CmpiResult&, const CmpiObjectPath&, const char*,
                                         const char*, const char**)
{
    return CmpiStatus(CMPI_RC_ERR_NOT_SUPPORTED);
}

CmpiStatus CmpiAssociationMI::referenceNames(const CmpiContext&, CmpiResult&, const CmpiObjectPath&, const char*,
                                             const char*)
{
    return CmpiStatus(CMPI_RC_ERR_NOT_SUPPORTED);
}

namespace {
const char* const kAssociation = "association";
}

CMPIStatus CmpiAssociationMI::driveAssociators(CMPIAssociationMI* mi, const CMPIContext* ctx,
                                               const CMPIResult* rslt, const CMPIObjectPath* op,
                                               const char* assocClass, const char* resultClass, const char* role,
                                               const char* resultRole, const char** properties)
{
    return drive<CmpiAssociationMI>(mi ? mi->hdl : nullptr, kAssociation, [&](CmpiAssociationMI& provider) {
        CmpiContext context(ctx);
        CmpiResult result(rslt);
        CmpiObjectPath path(op);
        return provider.associators(context, result, path, assocClass, resultClass, role, resultRole, properties);
    });
}

CMPIStatus CmpiAssociationMI::driveAssociatorNames(CMPIAssociationMI* mi, const CMPIContext* ctx,
                                                   const CMPIResult* rslt, const CMPIObjectPath* op,
                                                   const char* assocClass, const char* resultClass,
                                                   const char* role, const char* resultRole)
{
    return drive<CmpiAssociationMI>(mi ? mi->hdl : nullptr, kAssociation, [&](CmpiAssociationMI& provider) {
        CmpiContext context(ctx);
        CmpiResult result(rslt);
        CmpiObjectPath path(op);
        return provider.associatorNames(context, result, path, assocClass, resultClass, role, resultRole);
    });
}

CMPIStatus CmpiAssociationMI::driveReferences(CMPIAssociationMI* mi, const CMPIContext* ctx, const CMPIResult* rslt,
                                              const CMPIObjectPath* op, const char* resultClass, const char* role,
                                              const char** properties)
{
    return drive<CmpiAssociationMI>(mi ? mi->hdl : nullptr, kAssociation, [&](CmpiAssociationMI& provider) {
        CmpiContext context(ctx);
        CmpiResult result(rslt);
        CmpiObjectPath path(op);
        return provider.references(context, result, path, resultClass, role, properties);
    });
}

CMPIStatus CmpiAssociationMI::driveReferenceNames(CMPIAssociationMI* mi, const CMPIContext* ctx,
                                                  const CMPIResult* rslt, const CMPIObjectPath* op,
                                                  const char* resultClass, const char* role)
{
    return drive<CmpiAssociationMI>(mi ? mi->hdl : nullptr, kAssociation, [&](CmpiAssociationMI& provider) {
        CmpiContext context(ctx);
        CmpiResult result(rslt);
        CmpiObjectPath path(op);
        return provider.referenceNames(context, result, path, resultClass, role);
    });
}
