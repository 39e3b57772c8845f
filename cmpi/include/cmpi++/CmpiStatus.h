// The outcome of a provider operation: a CMPI return code and an optional
// message.  Providers return it or throw it by value; the drivers turn it
// into the CMPIStatus the object manager receives.
#ifndef CMPIPP_CMPISTATUS_H
#define CMPIPP_CMPISTATUS_H

#include <string>

#include <cmpidt.h>

class CmpiStatus {
public:
    // CMPI_RC_OK without a message.
    CmpiStatus();
    CmpiStatus(CMPIrc rc);
    // A null msg means "no message", as the one-argument form.
    CmpiStatus(CMPIrc rc, const char* msg);
    // Copies the code and the message text of a status the broker returned.
    explicit CmpiStatus(const CMPIStatus& status);

    // Out of line on purpose: it anchors the type information in this
    // library, so a status thrown in a provider library is caught by type
    // in the drivers here.
    virtual ~CmpiStatus();

    CMPIrc rc() const { return rc_; }
    // The message, or nullptr when the status carries none.
    const char* msg() const { return hasMsg_ ? msg_.c_str() : nullptr; }

private:
    CMPIrc rc_;
    bool hasMsg_;
    std::string msg_;
};

#endif
