// Base of providers that push indications, with the C drivers the
// indication MI function table points to.
//
// The object manager asks authorizeFilter whether a subscriber may use a
// filter, mustPoll whether it has to poll the provider instead, and then
// tells the provider which filters become active (activateFilter,
// deActivateFilter) and whether it may deliver at all (enableIndications,
// disableIndications). Unless overridden, authorizeFilter, mustPoll,
// activateFilter and deActivateFilter answer CMPI_RC_ERR_NOT_SUPPORTED, and
// enableIndications and disableIndications answer CMPI_RC_OK.
#ifndef CMPIPP_CMPIINDICATIONMI_H
#define CMPIPP_CMPIINDICATIONMI_H

#include "CmpiBaseMI.h"
#include "CmpiObjectPath.h"
#include "CmpiSelectExp.h"

class CmpiIndicationMI : virtual public CmpiBaseMI {
public:
    CmpiIndicationMI(const CmpiBroker& broker, const CmpiContext& context);

    // owner: the principal that subscribes, as the object manager names it
    // (may be nullptr).
    virtual CmpiStatus authorizeFilter(const CmpiContext& context, const CmpiSelectExp& filter,
                                       const char* className, const CmpiObjectPath& classPath, const char* owner);
    virtual CmpiStatus mustPoll(const CmpiContext& context, const CmpiSelectExp& filter, const char* className,
                                const CmpiObjectPath& classPath);
    virtual CmpiStatus activateFilter(const CmpiContext& context, const CmpiSelectExp& filter,
                                      const char* className, const CmpiObjectPath& classPath,
                                      bool firstActivation);
    virtual CmpiStatus deActivateFilter(const CmpiContext& context, const CmpiSelectExp& filter,
                                        const char* className, const CmpiObjectPath& classPath,
                                        bool lastActivation);
    virtual CmpiStatus enableIndications(const CmpiContext& context);
    virtual CmpiStatus disableIndications(const CmpiContext& context);
    ~CmpiIndicationMI() override;

    static CMPIStatus driveAuthorizeFilter(CMPIIndicationMI* mi, const CMPIContext* ctx,
                                           const CMPISelectExp* filter, const char* className,
                                           const CMPIObjectPath* classPath, const char* owner);
    static CMPIStatus driveMustPoll(CMPIIndicationMI* mi, const CMPIContext* ctx, const CMPISelectExp* filter,
                                    const char* className, const CMPIObjectPath* classPath);
    static CMPIStatus driveActivateFilter(CMPIIndicationMI* mi, const CMPIContext* ctx,
                                          const CMPISelectExp* filter, const char* className,
                                          const CMPIObjectPath* classPath, CMPIBoolean firstActivation);
    static CMPIStatus driveDeActivateFilter(CMPIIndicationMI* mi, const CMPIContext* ctx,
                                            const CMPISelectExp* filter, const char* className,
                                            const CMPIObjectPath* classPath, CMPIBoolean lastActivation);
    static CMPIStatus driveEnableIndications(CMPIIndicationMI* mi, const CMPIContext* ctx);
    static CMPIStatus driveDisableIndications(CMPIIndicationMI* mi, const CMPIContext* ctx);
};

#endif
