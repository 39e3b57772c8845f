// A CIM date-time: a point in time or an interval, in microseconds.
#ifndef CMPIPP_CMPIDATETIME_H
#define CMPIPP_CMPIDATETIME_H

#include <cmpift.h>

class CmpiDateTime {
public:
    // Made through the broker from microseconds since the epoch (a point in
    // time) or a length of time (interval true).
    CmpiDateTime(CMPIUint64 binaryTime, bool interval);
    explicit CmpiDateTime(const CMPIDateTime* dateTime) : enc_(const_cast<CMPIDateTime*>(dateTime)) {}

    CMPIUint64 getDateTime() const;
    bool isInterval() const;
    CMPIDateTime* getEnc() const { return enc_; }

private:
    CMPIDateTime* enc_;
};

#endif
