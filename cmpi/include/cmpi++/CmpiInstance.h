// A CIM instance made by the broker.  The wrapper does not own it: the broker
// releases it at the end of the request.
#ifndef CMPIPP_CMPIINSTANCE_H
#define CMPIPP_CMPIINSTANCE_H

#include <cmpift.h>

#include "CmpiString.h"

class CmpiData;
class CmpiObjectPath;

class CmpiInstance {
public:
    // A new instance of the path's class and namespace, made through the
    // process-wide broker.
    explicit CmpiInstance(const CmpiObjectPath& path);
    explicit CmpiInstance(const CMPIInstance* instance) : enc_(const_cast<CMPIInstance*>(instance)) {}

    void setProperty(const char* name, const CmpiData& value);
    CmpiData getProperty(const char* name) const;
    // The number of properties set, and each by its position (0 first) with
    // its name, in the order the broker keeps them.  Throws for a position
    // the instance does not hold.
    unsigned int getPropertyCount() const;
    CmpiData getPropertyAt(unsigned int index, CmpiString& name) const;
    CmpiObjectPath getObjectPath() const;
    CMPIInstance* getEnc() const { return enc_; }

private:
    CMPIInstance* enc_;
};

#include "CmpiData.h"

#endif
