#include <cmpi++/CmpiData.h>

#include <cstring>
#include <string>

#include <cmpi++/CmpiStatus.h>

#include "BrokerCall.h"

namespace {

CMPIData emptyData(CMPIType type, CMPIValueState state)
{
    CMPIData data;
    std::memset(&data, 0, sizeof data);
    data.type = type;
    data.state = state;
    return data;
}

std::string typeName(CMPIType type)
{
    switch (type) {
    case CMPI_null: return "untyped";
    case CMPI_boolean: return "boolean";
    case CMPI_char16: return "char16";
    case CMPI_real32: return "real32";
    case CMPI_real64: return "real64";
    case CMPI_uint8: return "uint8";
    case CMPI_uint16: return "uint16";
    case CMPI_uint32: return "uint32";
    case CMPI_uint64: return "uint64";
    case CMPI_sint8: return "sint8";
    case CMPI_sint16: return "sint16";
    case CMPI_sint32: return "sint32";
    case CMPI_sint64: return "sint64";
    case CMPI_instance: return "instance";
    case CMPI_ref: return "reference";
    case CMPI_string: return "string";
    case CMPI_chars: return "string";
    case CMPI_dateTime: return "datetime";
    default: break;
    }
    if (type & CMPI_ARRAY)
        return "array";
    return "type " + std::to_string(type);
}

// Null, not-found and bad data carry no value to convert to `target`.
void requireValue(const CMPIData& data, const std::string& target)
{
    if (data.state & CMPI_notFound)
        throw CmpiStatus(CMPI_RC_ERR_NO_SUCH_PROPERTY,
                         ("CmpiData: no value was found to convert to " + target).c_str());
    if (data.state & CMPI_nullValue)
        throw CmpiStatus(CMPI_RC_ERR_FAILED, ("CmpiData: a NULL value cannot be converted to " + target).c_str());
    if (data.state & CMPI_badValue)
        throw CmpiStatus(CMPI_RC_ERR_FAILED, ("CmpiData: a bad value cannot be converted to " + target).c_str());
}

[[noreturn]] void throwMismatch(CMPIType type, const std::string& target)
{
    throw CmpiStatus(CMPI_RC_ERR_TYPE_MISMATCH,
                     ("CmpiData: a " + typeName(type) + " value cannot be converted to " + target).c_str());
}

void requireType(const CMPIData& data, CMPIType type, const std::string& target)
{
    requireValue(data, target);
    if (data.type != type)
        throwMismatch(data.type, target);
}

// A reference or date-time marked good whose object pointer is null.
void requireObjectValue(const void* object, const std::string& target)
{
    if (object == nullptr)
        throw CmpiStatus(CMPI_RC_ERR_FAILED, ("CmpiData: a NULL value cannot be converted to " + target).c_str());
}

bool isString(CMPIType type)
{
    return type == CMPI_string || type == CMPI_chars;
}

template <typename T>
T numberOf(const CMPIData& data, CMPIType type, T CMPIValue::*member)
{
    requireType(data, type, typeName(type));
    return data.value.*member;
}

}  // namespace

CmpiData::CmpiData() : data_(emptyData(CMPI_null, CMPI_nullValue)) {}

CmpiData CmpiData::notFound()
{
    return CmpiData(emptyData(CMPI_null, CMPI_notFound | CMPI_nullValue));
}

#define CMPIPP_NUMBER_CONSTRUCTOR(Type, code, member) \
    CmpiData::CmpiData(Type value) : data_(emptyData(code, CMPI_goodValue)) { data_.value.member = value; }

CMPIPP_NUMBER_CONSTRUCTOR(CMPIUint8, CMPI_uint8, uint8)
CMPIPP_NUMBER_CONSTRUCTOR(CMPIUint16, CMPI_uint16, uint16)
CMPIPP_NUMBER_CONSTRUCTOR(CMPIUint32, CMPI_uint32, uint32)
CMPIPP_NUMBER_CONSTRUCTOR(CMPIUint64, CMPI_uint64, uint64)
CMPIPP_NUMBER_CONSTRUCTOR(CMPISint8, CMPI_sint8, sint8)
CMPIPP_NUMBER_CONSTRUCTOR(CMPISint16, CMPI_sint16, sint16)
CMPIPP_NUMBER_CONSTRUCTOR(CMPISint32, CMPI_sint32, sint32)
CMPIPP_NUMBER_CONSTRUCTOR(CMPISint64, CMPI_sint64, sint64)
CMPIPP_NUMBER_CONSTRUCTOR(CMPIReal32, CMPI_real32, real32)
CMPIPP_NUMBER_CONSTRUCTOR(CMPIReal64, CMPI_real64, real64)

#undef CMPIPP_NUMBER_CONSTRUCTOR

CmpiData::CmpiData(const char* value) : data_(emptyData(CMPI_string, CMPI_nullValue))
{
    if (value == nullptr)
        return;
    const CMPIBroker* broker = requireProcessBroker("CmpiData");
    CMPIStatus status = {CMPI_RC_OK, nullptr};
    CMPIString* string = broker->eft->newString(broker, value, &status);
    throwIfFailed(status, "CmpiData: newString");
    requireObject(string, "CmpiData: newString");
    data_.value.string = string;
    data_.state = CMPI_goodValue;
}

#define CMPIPP_OBJECT_CONSTRUCTOR(Class, code, member) \
    CmpiData::CmpiData(const Class& value) : data_(emptyData(code, CMPI_nullValue)) \
    { \
        if (value.getEnc() == nullptr) \
            return; \
        data_.value.member = value.getEnc(); \
        data_.state = CMPI_goodValue; \
    }

CMPIPP_OBJECT_CONSTRUCTOR(CmpiString, CMPI_string, string)
CMPIPP_OBJECT_CONSTRUCTOR(CmpiObjectPath, CMPI_ref, ref)
CMPIPP_OBJECT_CONSTRUCTOR(CmpiDateTime, CMPI_dateTime, dateTime)
CMPIPP_OBJECT_CONSTRUCTOR(CmpiInstance, CMPI_instance, inst)

#undef CMPIPP_OBJECT_CONSTRUCTOR

CmpiData::operator CmpiString() const
{
    if (data_.state & (CMPI_notFound | CMPI_nullValue))
        return CmpiString();
    requireValue(data_, "string");
    if (data_.type == CMPI_string)
        return CmpiString(data_.value.string);
    if (data_.type != CMPI_chars)
        throwMismatch(data_.type, "string");
    if (data_.value.chars == nullptr)
        return CmpiString();
    const CMPIBroker* broker = requireProcessBroker("CmpiData");
    CMPIStatus status = {CMPI_RC_OK, nullptr};
    CMPIString* string = broker->eft->newString(broker, data_.value.chars, &status);
    throwIfFailed(status, "CmpiData: newString");
    return CmpiString(string);
}

CmpiData::operator const char*() const
{
    if (data_.state & (CMPI_notFound | CMPI_nullValue))
        return nullptr;
    requireValue(data_, "string");
    if (!isString(data_.type))
        throwMismatch(data_.type, "string");
    if (data_.type == CMPI_chars)
        return data_.value.chars;
    return CmpiString(data_.value.string).charPtr();
}

CmpiData::operator CmpiObjectPath() const
{
    requireType(data_, CMPI_ref, "reference");
    requireObjectValue(data_.value.ref, "reference");
    return CmpiObjectPath(data_.value.ref);
}

CmpiData::operator CmpiDateTime() const
{
    requireType(data_, CMPI_dateTime, "datetime");
    requireObjectValue(data_.value.dateTime, "datetime");
    return CmpiDateTime(data_.value.dateTime);
}

CmpiData::operator CMPIUint8() const { return numberOf(data_, CMPI_uint8, &CMPIValue::uint8); }
CmpiData::operator CMPIUint16() const { return numberOf(data_, CMPI_uint16, &CMPIValue::uint16); }
CmpiData::operator CMPIUint32() const { return numberOf(data_, CMPI_uint32, &CMPIValue::uint32); }
CmpiData::operator CMPIUint64() const { return numberOf(data_, CMPI_uint64, &CMPIValue::uint64); }
CmpiData::operator CMPISint8() const { return numberOf(data_, CMPI_sint8, &CMPIValue::sint8); }
CmpiData::operator CMPISint16() const { return numberOf(data_, CMPI_sint16, &CMPIValue::sint16); }
CmpiData::operator CMPISint32() const { return numberOf(data_, CMPI_sint32, &CMPIValue::sint32); }
CmpiData::operator CMPISint64() const { return numberOf(data_, CMPI_sint64, &CMPIValue::sint64); }
CmpiData::operator CMPIReal32() const { return numberOf(data_, CMPI_real32, &CMPIValue::real32); }
CmpiData::operator CMPIReal64() const { return numberOf(data_, CMPI_real64, &CMPIValue::real64); }

bool CmpiData::getBoolean() const
{
    return numberOf(data_, CMPI_boolean, &CMPIValue::boolean) != 0;
}

CmpiBooleanData::CmpiBooleanData(bool value)
{
    data_.type = CMPI_boolean;
    data_.state = CMPI_goodValue;
    data_.value.boolean = value ? 1 : 0;
}

CmpiStringArrayData::CmpiStringArrayData(const char* const* texts, unsigned int count)
{
    const CMPIBroker* broker = requireProcessBroker("CmpiStringArrayData");
    CMPIStatus status = {CMPI_RC_OK, nullptr};
    CMPIArray* array = broker->eft->newArray(broker, count, CMPI_string, &status);
    throwIfFailed(status, "CmpiStringArrayData: newArray");
    requireObject(array, "CmpiStringArrayData: newArray");
    for (unsigned int i = 0; i < count; ++i) {
        CMPIValue element;
        element.string = broker->eft->newString(broker, texts[i], &status);
        throwIfFailed(status, "CmpiStringArrayData: newString");
        requireObject(element.string, "CmpiStringArrayData: newString");
        throwIfFailed(array->ft->setElementAt(array, i, &element, CMPI_string), "CmpiStringArrayData: setElementAt");
    }
    data_.type = CMPI_stringA;
    data_.state = CMPI_goodValue;
    data_.value.array = array;
}
