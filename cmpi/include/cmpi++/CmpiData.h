// A typed CIM value with its state, as read from or written to the broker's
// objects.
//
// Reading rules:
//  - getters (getKey, getProperty, getArg, getEntry) answer a missing name
//    with data whose isNotFound() is true; they never throw for it;
//  - null or not-found data converts to a CmpiString without characters
//    and to a nullptr const char*;
//  - null or not-found data converting to a reference, a date-time, a
//    number or a boolean throws CMPI_RC_ERR_NO_SUCH_PROPERTY (not found) or
//    CMPI_RC_ERR_FAILED (null);
//  - data of another type throws CMPI_RC_ERR_TYPE_MISMATCH.  Numbers
//    convert only to their own type.
#ifndef CMPIPP_CMPIDATA_H
#define CMPIPP_CMPIDATA_H

#include <cmpift.h>

#include "CmpiDateTime.h"
#include "CmpiString.h"

class CmpiObjectPath;
class CmpiInstance;

class CmpiData {
public:
    // Null data without a type.
    CmpiData();
    explicit CmpiData(const CMPIData& data) : data_(data) {}

    CmpiData(CMPIUint8 value);
    CmpiData(CMPIUint16 value);
    CmpiData(CMPIUint32 value);
    CmpiData(CMPIUint64 value);
    CmpiData(CMPISint8 value);
    CmpiData(CMPISint16 value);
    CmpiData(CMPISint32 value);
    CmpiData(CMPISint64 value);
    CmpiData(CMPIReal32 value);
    CmpiData(CMPIReal64 value);
    // A string made through the broker from a copy of the text; nullptr
    // gives a null string.
    CmpiData(const char* value);
    CmpiData(const CmpiString& value);
    CmpiData(const CmpiObjectPath& value);
    CmpiData(const CmpiDateTime& value);
    CmpiData(const CmpiInstance& value);
    // A bool would silently become a sint32: use CmpiBooleanData.
    CmpiData(bool) = delete;

    // Data that the getters return for a name they do not hold.
    static CmpiData notFound();

    CMPIType type() const { return data_.type; }
    bool isNullValue() const { return (data_.state & CMPI_nullValue) != 0; }
    bool isNotFound() const { return (data_.state & CMPI_notFound) != 0; }
    const CMPIData& getData() const { return data_; }

    operator CmpiString() const;
    operator const char*() const;
    operator CmpiObjectPath() const;
    operator CmpiDateTime() const;
    operator CMPIUint8() const;
    operator CMPIUint16() const;
    operator CMPIUint32() const;
    operator CMPIUint64() const;
    operator CMPISint8() const;
    operator CMPISint16() const;
    operator CMPISint32() const;
    operator CMPISint64() const;
    operator CMPIReal32() const;
    operator CMPIReal64() const;
    bool getBoolean() const;

protected:
    CMPIData data_;
};

class CmpiBooleanData : public CmpiData {
public:
    explicit CmpiBooleanData(bool value);
};

// An array of strings made through the broker from copies of `count` texts,
// none of them nullptr; `count` may be 0.
class CmpiStringArrayData : public CmpiData {
public:
    CmpiStringArrayData(const char* const* texts, unsigned int count);
};

#include "CmpiInstance.h"
#include "CmpiObjectPath.h"

#endif
