// The common base of every provider object: the broker it was made with,
// its registry, the lifecycle hooks, and the cleanup driver that the
// object manager calls through every MI function table.
#ifndef CMPIPP_CMPIBASEMI_H
#define CMPIPP_CMPIBASEMI_H

#include <cmpift.h>

#include "CmpiBroker.h"
#include "CmpiContext.h"
#include "CmpiStatus.h"

class CmpiProviderBase;

class CmpiBaseMI {
public:
    // Also makes broker the process-wide broker (see CmpiObjectPath).
    CmpiBaseMI(const CmpiBroker& broker, const CmpiContext& context);
    CmpiBaseMI(const CmpiBaseMI&) = delete;
    CmpiBaseMI& operator=(const CmpiBaseMI&) = delete;

    // Called once by the factory entry point after construction. Answers OK.
    virtual CmpiStatus initialize(const CmpiContext& context);
    // Called on every cleanup of an MI record of this object. Answers OK.
    virtual CmpiStatus cleanup(CmpiContext& context);
    // Nonzero when the object manager may release the object on a
    // non-terminating cleanup.  Answers 1.
    virtual int isUnloadable() const;
    virtual ~CmpiBaseMI();

    void setProviderBase(CmpiProviderBase* base) { providerBase_ = base; }
    CmpiProviderBase* getProviderBase() const { return providerBase_; }
    const CmpiBroker& getBroker() const { return broker_; }

    // The cleanup entry of the instance, method, association and indication
    // tables.
    //
    // With terminating false (the object manager asks to unload):
    //  - isUnloadable() == 0: answers CMPI_RC_DO_NOT_UNLOAD; nothing else
    //    happens, the record stays in use;
    //  - otherwise cleanup() runs; if it answers CMPI_RC_DO_NOT_UNLOAD or
    //    CMPI_RC_NEVER_UNLOAD, that answer goes back and the record stays
    //    in use; any other answer releases the record.
    // With terminating true (the object manager shuts down, no refusal is
    // possible): cleanup() runs and the record is released whatever it
    // answers; a refusal it answers is reported as CMPI_RC_OK.
    //
    // Releasing a record clears its hdl and counts it off the registry;
    // when the count reaches zero the provider object is deleted and the
    // registry forgets it.  An object without a registry is deleted on
    // its first release.  A record whose hdl is null answers CMPI_RC_OK.
    static CMPIStatus driveBaseCleanup(CMPIInstanceMI* mi, const CMPIContext* ctx, CMPIBoolean terminating);
    static CMPIStatus driveBaseCleanup(CMPIMethodMI* mi, const CMPIContext* ctx, CMPIBoolean terminating);
    static CMPIStatus driveBaseCleanup(CMPIAssociationMI* mi, const CMPIContext* ctx, CMPIBoolean terminating);
    static CMPIStatus driveBaseCleanup(CMPIIndicationMI* mi, const CMPIContext* ctx, CMPIBoolean terminating);

private:
    CmpiBroker broker_;
    CmpiProviderBase* providerBase_;
};

#endif
