// Base of providers that serve association traversal, with the C drivers
// the association MI function table points to.  Every operation answers
// CMPI_RC_ERR_NOT_SUPPORTED unless the provider overrides it.
#ifndef CMPIPP_CMPIASSOCIATIONMI_H
#define CMPIPP_CMPIASSOCIATIONMI_H

#include "CmpiBaseMI.h"
#include "CmpiObjectPath.h"
#include "CmpiResult.h"

class CmpiAssociationMI : virtual public CmpiBaseMI {
public:
    CmpiAssociationMI(const CmpiBroker& broker, const CmpiContext& context);

    virtual CmpiStatus associators(const CmpiContext& context, CmpiResult& result, const CmpiObjectPath& path,
                                   const char* assocClass, const char* resultClass, const char* role,
                                   const char* resultRole, const char** properties);
    virtual CmpiStatus associatorNames(const CmpiContext& context, CmpiResult& result, const CmpiObjectPath& path,
                                       const char* assocClass, const char* resultClass, const char* role,
                                       const char* resultRole);
    virtual CmpiStatus references(const CmpiContext& context, CmpiResult& result, const CmpiObjectPath& path,
                                  const char* resultClass, const char* role, const char** properties);
    virtual CmpiStatus referenceNames(const CmpiContext& context, CmpiResult& result, const CmpiObjectPath& path,
                                      const char* resultClass, const char* role);
    ~CmpiAssociationMI() override;

    static CMPIStatus driveAssociators(CMPIAssociationMI* mi, const CMPIContext* ctx, const CMPIResult* rslt,
                                       const CMPIObjectPath* op, const char* assocClass, const char* resultClass,
                                       const char* role, const char* resultRole, const char** properties);
    static CMPIStatus driveAssociatorNames(CMPIAssociationMI* mi, const CMPIContext* ctx, const CMPIResult* rslt,
                                           const CMPIObjectPath* op, const char* assocClass,
                                           const char* resultClass, const char* role, const char* resultRole);
    static CMPIStatus driveReferences(CMPIAssociationMI* mi, const CMPIContext* ctx, const CMPIResult* rslt,
                                      const CMPIObjectPath* op, const char* resultClass, const char* role,
                                      const char** properties);
    static CMPIStatus driveReferenceNames(CMPIAssociationMI* mi, const CMPIContext* ctx, const CMPIResult* rslt,
                                          const CMPIObjectPath* op, const char* resultClass, const char* role);
};

#endif
