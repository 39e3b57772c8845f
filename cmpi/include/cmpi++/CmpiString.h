// A CMPIString made by the broker.  The wrapper does not own it: the broker
// releases it at the end of the request.
#ifndef CMPIPP_CMPISTRING_H
#define CMPIPP_CMPISTRING_H

#include <cmpift.h>

class CmpiString {
public:
    // Holds no string: charPtr() is nullptr.
    CmpiString() : enc_(nullptr) {}
    explicit CmpiString(const CMPIString* string) : enc_(const_cast<CMPIString*>(string)) {}

    // The characters, or nullptr when there is no string.  An empty string
    // is a string: it gives "".
    const char* charPtr() const;
    CMPIString* getEnc() const { return enc_; }

private:
    CMPIString* enc_;
};

#endif
