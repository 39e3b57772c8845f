// Base of providers that serve instance operations, with the C drivers the
// instance MI function table points to.  Every operation answers
// CMPI_RC_ERR_NOT_SUPPORTED unless the provider overrides it.
#ifndef CMPIPP_CMPIINSTANCEMI_H
#define CMPIPP_CMPIINSTANCEMI_H

#include "CmpiBaseMI.h"
#include "CmpiInstance.h"
#include "CmpiObjectPath.h"
#include "CmpiResult.h"

class CmpiInstanceMI : virtual public CmpiBaseMI {
public:
    CmpiInstanceMI(const CmpiBroker& broker, const CmpiContext& context);

    virtual CmpiStatus enumInstanceNames(const CmpiContext& context, CmpiResult& result, const CmpiObjectPath& path);
    virtual CmpiStatus enumInstances(const CmpiContext& context, CmpiResult& result, const CmpiObjectPath& path,
                                     const char** properties);
    virtual CmpiStatus getInstance(const CmpiContext& context, CmpiResult& result, const CmpiObjectPath& path,
                                   const char** properties);
    virtual CmpiStatus createInstance(const CmpiContext& context, CmpiResult& result, const CmpiObjectPath& path,
                                      const CmpiInstance& instance);
    virtual CmpiStatus setInstance(const CmpiContext& context, CmpiResult& result, const CmpiObjectPath& path,
                                   const CmpiInstance& instance, const char** properties);
    virtual CmpiStatus deleteInstance(const CmpiContext& context, CmpiResult& result, const CmpiObjectPath& path);
    virtual CmpiStatus execQuery(const CmpiContext& context, CmpiResult& result, const CmpiObjectPath& path,
                                 const char* language, const char* query);
    ~CmpiInstanceMI() override;

    // Drivers: take the provider object from mi->hdl, wrap the arguments,
    // call the operation and turn what it returns or throws into the status.
    static CMPIStatus driveEnumInstanceNames(CMPIInstanceMI* mi, const CMPIContext* ctx, const CMPIResult* rslt,
                                             const CMPIObjectPath* op);
    static CMPIStatus driveEnumInstances(CMPIInstanceMI* mi, const CMPIContext* ctx, const CMPIResult* rslt,
                                         const CMPIObjectPath* op, const char** properties);
    static CMPIStatus driveGetInstance(CMPIInstanceMI* mi, const CMPIContext* ctx, const CMPIResult* rslt,
                                       const CMPIObjectPath* op, const char** properties);
    static CMPIStatus driveCreateInstance(CMPIInstanceMI* mi, const CMPIContext* ctx, const CMPIResult* rslt,
                                          const CMPIObjectPath* op, const CMPIInstance* inst);
    static CMPIStatus driveSetInstance(CMPIInstanceMI* mi, const CMPIContext* ctx, const CMPIResult* rslt,
                                       const CMPIObjectPath* op, const CMPIInstance* inst, const char** properties);
    static CMPIStatus driveDeleteInstance(CMPIInstanceMI* mi, const CMPIContext* ctx, const CMPIResult* rslt,
                                          const CMPIObjectPath* op);
    static CMPIStatus driveExecQuery(CMPIInstanceMI* mi, const CMPIContext* ctx, const CMPIResult* rslt,
                                     const CMPIObjectPath* op, const char* query, const char* lang);
};

#endif
