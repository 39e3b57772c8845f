// A CIM object path (namespace, class name, keys) made by the broker.  The
// wrapper does not own it: the broker releases it at the end of the request.
#ifndef CMPIPP_CMPIOBJECTPATH_H
#define CMPIPP_CMPIOBJECTPATH_H

#include <cmpift.h>

#include "CmpiString.h"

class CmpiData;

class CmpiObjectPath {
public:
    // Made through the process-wide broker, so that code without a broker
    // at hand can build paths.
    CmpiObjectPath(const char* nameSpace, const char* className);
    explicit CmpiObjectPath(const CMPIObjectPath* path) : enc_(const_cast<CMPIObjectPath*>(path)) {}

    CmpiData getKey(const char* name) const;
    void setKey(const char* name, const CmpiData& value);
    unsigned int getKeyCount() const;
    CmpiString getClassName() const;
    CmpiString getNameSpace() const;
    CMPIObjectPath* getEnc() const { return enc_; }

private:
    CMPIObjectPath* enc_;
};

#include "CmpiData.h"

#endif
