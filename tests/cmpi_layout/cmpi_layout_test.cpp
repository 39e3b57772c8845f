// The CMPI structures must have the layout every object manager was built
// with.  Each table below lists a structure's members in the order the
// object manager expects, with the x86_64 offset that order gives.  A member
// moved, dropped, inserted or retyped shows up as a wrong offset or size.
#include <cstddef>
#include <vector>

#include <gtest/gtest.h>

#include "cmpimacs.h"

extern "C" const size_t cmpiLayoutFromC[];
extern "C" const size_t cmpiLayoutFromCCount;

namespace {

struct Slot {
    const char* name;
    size_t actual;
    size_t expected;
};

#define SLOT(Type, member, offset) Slot{#member, offsetof(Type, member), offset}

void expectLayout(const char* type, size_t actualSize, size_t expectedSize, const std::vector<Slot>& slots)
{
    EXPECT_EQ(actualSize, expectedSize) << "sizeof(" << type << ")";
    for (const Slot& slot : slots)
        EXPECT_EQ(slot.actual, slot.expected) << type << "." << slot.name;
}

TEST(CmpiLayout, ScalarTypes)
{
    EXPECT_EQ(sizeof(CMPIBoolean), 1u);
    EXPECT_EQ(sizeof(CMPIChar16), 2u);
    EXPECT_EQ(sizeof(CMPIUint8), 1u);
    EXPECT_EQ(sizeof(CMPIUint16), 2u);
    EXPECT_EQ(sizeof(CMPIUint32), 4u);
    EXPECT_EQ(sizeof(CMPIUint64), 8u);
    EXPECT_EQ(sizeof(CMPISint8), 1u);
    EXPECT_EQ(sizeof(CMPISint16), 2u);
    EXPECT_EQ(sizeof(CMPISint32), 4u);
    EXPECT_EQ(sizeof(CMPISint64), 8u);
    EXPECT_EQ(sizeof(CMPIReal32), 4u);
    EXPECT_EQ(sizeof(CMPIReal64), 8u);
    EXPECT_EQ(sizeof(CMPIType), 2u);
    EXPECT_EQ(sizeof(CMPIValueState), 2u);
    EXPECT_EQ(sizeof(CMPICount), 4u);
    EXPECT_EQ(sizeof(CMPIVersion), 4u);
    EXPECT_EQ(sizeof(CMPIrc), 4u);
    EXPECT_TRUE(static_cast<CMPISint8>(-1) < 0);
    EXPECT_TRUE(static_cast<CMPIUint8>(-1) > 0);
}

TEST(CmpiLayout, ValuesDataAndStatus)
{
    // The raw data area (pointer + count) makes the union 16 bytes wide.
    expectLayout("CMPIValuePtr", sizeof(CMPIValuePtr), 16,
                 {SLOT(CMPIValuePtr, ptr, 0), SLOT(CMPIValuePtr, length, 8)});
    EXPECT_EQ(sizeof(CMPIValue), 16u);
    EXPECT_EQ(alignof(CMPIValue), 8u);
    CMPIValue value;
    value.uint64 = 0x1122334455667788ull;
    EXPECT_EQ(value.uint8, 0x88) << "every scalar member starts at offset 0";
    EXPECT_EQ(static_cast<void*>(&value.chars), static_cast<void*>(&value));

    expectLayout("CMPIData", sizeof(CMPIData), 24,
                 {SLOT(CMPIData, type, 0), SLOT(CMPIData, state, 2), SLOT(CMPIData, value, 8)});
    expectLayout("CMPIStatus", sizeof(CMPIStatus), 16, {SLOT(CMPIStatus, rc, 0), SLOT(CMPIStatus, msg, 8)});
}

TEST(CmpiLayout, HandleRecords)
{
    expectLayout("CMPIBroker", sizeof(CMPIBroker), 40,
                 {SLOT(CMPIBroker, hdl, 0), SLOT(CMPIBroker, bft, 8), SLOT(CMPIBroker, eft, 16),
                  SLOT(CMPIBroker, xft, 24), SLOT(CMPIBroker, mft, 32)});

#define RECORD(Type) expectLayout(#Type, sizeof(Type), 16, {SLOT(Type, hdl, 0), SLOT(Type, ft, 8)})
    RECORD(CMPIContext);
    RECORD(CMPIResult);
    RECORD(CMPIError);
    RECORD(CMPIInstance);
    RECORD(CMPIObjectPath);
    RECORD(CMPIArgs);
    RECORD(CMPIString);
    RECORD(CMPIArray);
    RECORD(CMPIEnumeration);
    RECORD(CMPIDateTime);
    RECORD(CMPISelectExp);
    RECORD(CMPISelectCond);
    RECORD(CMPISubCond);
    RECORD(CMPIPredicate);
    RECORD(CMPIInstanceMI);
    RECORD(CMPIAssociationMI);
    RECORD(CMPIMethodMI);
    RECORD(CMPIPropertyMI);
    RECORD(CMPIIndicationMI);
#undef RECORD
}

TEST(CmpiLayout, BrokerTables)
{
    expectLayout("CMPIBrokerFT", sizeof(CMPIBrokerFT), 160,
                 {SLOT(CMPIBrokerFT, brokerCapabilities, 0), SLOT(CMPIBrokerFT, brokerVersion, 4),
                  SLOT(CMPIBrokerFT, brokerName, 8), SLOT(CMPIBrokerFT, prepareAttachThread, 16),
                  SLOT(CMPIBrokerFT, attachThread, 24), SLOT(CMPIBrokerFT, detachThread, 32),
                  SLOT(CMPIBrokerFT, deliverIndication, 40), SLOT(CMPIBrokerFT, enumerateInstanceNames, 48),
                  SLOT(CMPIBrokerFT, getInstance, 56), SLOT(CMPIBrokerFT, createInstance, 64),
                  SLOT(CMPIBrokerFT, modifyInstance, 72), SLOT(CMPIBrokerFT, deleteInstance, 80),
                  SLOT(CMPIBrokerFT, execQuery, 88), SLOT(CMPIBrokerFT, enumerateInstances, 96),
                  SLOT(CMPIBrokerFT, associators, 104), SLOT(CMPIBrokerFT, associatorNames, 112),
                  SLOT(CMPIBrokerFT, references, 120), SLOT(CMPIBrokerFT, referenceNames, 128),
                  SLOT(CMPIBrokerFT, invokeMethod, 136), SLOT(CMPIBrokerFT, setProperty, 144),
                  SLOT(CMPIBrokerFT, getProperty, 152)});

    expectLayout("CMPIBrokerEncFT", sizeof(CMPIBrokerEncFT), 168,
                 {SLOT(CMPIBrokerEncFT, ftVersion, 0), SLOT(CMPIBrokerEncFT, newInstance, 8),
                  SLOT(CMPIBrokerEncFT, newObjectPath, 16), SLOT(CMPIBrokerEncFT, newArgs, 24),
                  SLOT(CMPIBrokerEncFT, newString, 32), SLOT(CMPIBrokerEncFT, newArray, 40),
                  SLOT(CMPIBrokerEncFT, newDateTime, 48), SLOT(CMPIBrokerEncFT, newDateTimeFromBinary, 56),
                  SLOT(CMPIBrokerEncFT, newDateTimeFromChars, 64), SLOT(CMPIBrokerEncFT, newSelectExp, 72),
                  SLOT(CMPIBrokerEncFT, classPathIsA, 80), SLOT(CMPIBrokerEncFT, toString, 88),
                  SLOT(CMPIBrokerEncFT, isOfType, 96), SLOT(CMPIBrokerEncFT, getType, 104),
                  SLOT(CMPIBrokerEncFT, getMessage, 112), SLOT(CMPIBrokerEncFT, logMessage, 120),
                  SLOT(CMPIBrokerEncFT, trace, 128), SLOT(CMPIBrokerEncFT, newCMPIError, 136),
                  SLOT(CMPIBrokerEncFT, openMessageFile, 144), SLOT(CMPIBrokerEncFT, closeMessageFile, 152),
                  SLOT(CMPIBrokerEncFT, getMessage2, 160)});

    expectLayout("CMPIBrokerExtFT", sizeof(CMPIBrokerExtFT), 168,
                 {SLOT(CMPIBrokerExtFT, ftVersion, 0), SLOT(CMPIBrokerExtFT, resolveFileName, 8),
                  SLOT(CMPIBrokerExtFT, newThread, 16), SLOT(CMPIBrokerExtFT, joinThread, 24),
                  SLOT(CMPIBrokerExtFT, exitThread, 32), SLOT(CMPIBrokerExtFT, cancelThread, 40),
                  SLOT(CMPIBrokerExtFT, threadSleep, 48), SLOT(CMPIBrokerExtFT, threadOnce, 56),
                  SLOT(CMPIBrokerExtFT, createThreadKey, 64), SLOT(CMPIBrokerExtFT, destroyThreadKey, 72),
                  SLOT(CMPIBrokerExtFT, getThreadSpecific, 80), SLOT(CMPIBrokerExtFT, setThreadSpecific, 88),
                  SLOT(CMPIBrokerExtFT, newMutex, 96), SLOT(CMPIBrokerExtFT, destroyMutex, 104),
                  SLOT(CMPIBrokerExtFT, lockMutex, 112), SLOT(CMPIBrokerExtFT, unlockMutex, 120),
                  SLOT(CMPIBrokerExtFT, newCondition, 128), SLOT(CMPIBrokerExtFT, destroyCondition, 136),
                  SLOT(CMPIBrokerExtFT, condWait, 144), SLOT(CMPIBrokerExtFT, timedCondWait, 152),
                  SLOT(CMPIBrokerExtFT, signalCondition, 160)});

    expectLayout("CMPIBrokerMemFT", sizeof(CMPIBrokerMemFT), 120,
                 {SLOT(CMPIBrokerMemFT, ftVersion, 0), SLOT(CMPIBrokerMemFT, mark, 8),
                  SLOT(CMPIBrokerMemFT, release, 16), SLOT(CMPIBrokerMemFT, cmpiMalloc, 24),
                  SLOT(CMPIBrokerMemFT, cmpiCalloc, 32), SLOT(CMPIBrokerMemFT, cmpiRealloc, 40),
                  SLOT(CMPIBrokerMemFT, cmpiStrDup, 48), SLOT(CMPIBrokerMemFT, cmpiFree, 56),
                  SLOT(CMPIBrokerMemFT, freeInstance, 64), SLOT(CMPIBrokerMemFT, freeObjectPath, 72),
                  SLOT(CMPIBrokerMemFT, freeArgs, 80), SLOT(CMPIBrokerMemFT, freeString, 88),
                  SLOT(CMPIBrokerMemFT, freeArray, 96), SLOT(CMPIBrokerMemFT, freeDateTime, 104),
                  SLOT(CMPIBrokerMemFT, freeSelectExp, 112)});
}

TEST(CmpiLayout, EncapsulatedTypeTables)
{
    expectLayout("CMPIContextFT", sizeof(CMPIContextFT), 56,
                 {SLOT(CMPIContextFT, ftVersion, 0), SLOT(CMPIContextFT, release, 8), SLOT(CMPIContextFT, clone, 16),
                  SLOT(CMPIContextFT, getEntry, 24), SLOT(CMPIContextFT, getEntryAt, 32),
                  SLOT(CMPIContextFT, getEntryCount, 40), SLOT(CMPIContextFT, addEntry, 48)});

    expectLayout("CMPIResultFT", sizeof(CMPIResultFT), 64,
                 {SLOT(CMPIResultFT, ftVersion, 0), SLOT(CMPIResultFT, release, 8), SLOT(CMPIResultFT, clone, 16),
                  SLOT(CMPIResultFT, returnData, 24), SLOT(CMPIResultFT, returnInstance, 32),
                  SLOT(CMPIResultFT, returnObjectPath, 40), SLOT(CMPIResultFT, returnDone, 48),
                  SLOT(CMPIResultFT, returnError, 56)});

    expectLayout("CMPIErrorFT", sizeof(CMPIErrorFT), 216,
                 {SLOT(CMPIErrorFT, ftVersion, 0), SLOT(CMPIErrorFT, release, 8), SLOT(CMPIErrorFT, clone, 16),
                  SLOT(CMPIErrorFT, getErrorType, 24), SLOT(CMPIErrorFT, getOtherErrorType, 32),
                  SLOT(CMPIErrorFT, getOwningEntity, 40), SLOT(CMPIErrorFT, getMessageID, 48),
                  SLOT(CMPIErrorFT, getMessage, 56), SLOT(CMPIErrorFT, getPerceivedSeverity, 64),
                  SLOT(CMPIErrorFT, getProbableCause, 72), SLOT(CMPIErrorFT, getProbableCauseDescription, 80),
                  SLOT(CMPIErrorFT, getRecommendedActions, 88), SLOT(CMPIErrorFT, getErrorSource, 96),
                  SLOT(CMPIErrorFT, getErrorSourceFormat, 104), SLOT(CMPIErrorFT, getOtherErrorSourceFormat, 112),
                  SLOT(CMPIErrorFT, getCIMStatusCode, 120), SLOT(CMPIErrorFT, getCIMStatusCodeDescription, 128),
                  SLOT(CMPIErrorFT, getMessageArguments, 136), SLOT(CMPIErrorFT, setErrorType, 144),
                  SLOT(CMPIErrorFT, setOtherErrorType, 152), SLOT(CMPIErrorFT, setProbableCauseDescription, 160),
                  SLOT(CMPIErrorFT, setRecommendedActions, 168), SLOT(CMPIErrorFT, setErrorSource, 176),
                  SLOT(CMPIErrorFT, setErrorSourceFormat, 184), SLOT(CMPIErrorFT, setOtherErrorSourceFormat, 192),
                  SLOT(CMPIErrorFT, setCIMStatusCodeDescription, 200), SLOT(CMPIErrorFT, setMessageArguments, 208)});

    expectLayout("CMPIInstanceFT", sizeof(CMPIInstanceFT), 88,
                 {SLOT(CMPIInstanceFT, ftVersion, 0), SLOT(CMPIInstanceFT, release, 8),
                  SLOT(CMPIInstanceFT, clone, 16), SLOT(CMPIInstanceFT, getProperty, 24),
                  SLOT(CMPIInstanceFT, getPropertyAt, 32), SLOT(CMPIInstanceFT, getPropertyCount, 40),
                  SLOT(CMPIInstanceFT, setProperty, 48), SLOT(CMPIInstanceFT, getObjectPath, 56),
                  SLOT(CMPIInstanceFT, setPropertyFilter, 64), SLOT(CMPIInstanceFT, setObjectPath, 72),
                  SLOT(CMPIInstanceFT, setPropertyWithOrigin, 80)});

    expectLayout("CMPIObjectPathFT", sizeof(CMPIObjectPathFT), 160,
                 {SLOT(CMPIObjectPathFT, ftVersion, 0), SLOT(CMPIObjectPathFT, release, 8),
                  SLOT(CMPIObjectPathFT, clone, 16), SLOT(CMPIObjectPathFT, setNameSpace, 24),
                  SLOT(CMPIObjectPathFT, getNameSpace, 32), SLOT(CMPIObjectPathFT, setHostname, 40),
                  SLOT(CMPIObjectPathFT, getHostname, 48), SLOT(CMPIObjectPathFT, setClassName, 56),
                  SLOT(CMPIObjectPathFT, getClassName, 64), SLOT(CMPIObjectPathFT, addKey, 72),
                  SLOT(CMPIObjectPathFT, getKey, 80), SLOT(CMPIObjectPathFT, getKeyAt, 88),
                  SLOT(CMPIObjectPathFT, getKeyCount, 96), SLOT(CMPIObjectPathFT, setNameSpaceFromObjectPath, 104),
                  SLOT(CMPIObjectPathFT, setHostAndNameSpaceFromObjectPath, 112),
                  SLOT(CMPIObjectPathFT, getClassQualifier, 120), SLOT(CMPIObjectPathFT, getPropertyQualifier, 128),
                  SLOT(CMPIObjectPathFT, getMethodQualifier, 136),
                  SLOT(CMPIObjectPathFT, getParameterQualifier, 144), SLOT(CMPIObjectPathFT, toString, 152)});

    expectLayout("CMPIArgsFT", sizeof(CMPIArgsFT), 56,
                 {SLOT(CMPIArgsFT, ftVersion, 0), SLOT(CMPIArgsFT, release, 8), SLOT(CMPIArgsFT, clone, 16),
                  SLOT(CMPIArgsFT, addArg, 24), SLOT(CMPIArgsFT, getArg, 32), SLOT(CMPIArgsFT, getArgAt, 40),
                  SLOT(CMPIArgsFT, getArgCount, 48)});

    expectLayout("CMPIStringFT", sizeof(CMPIStringFT), 32,
                 {SLOT(CMPIStringFT, ftVersion, 0), SLOT(CMPIStringFT, release, 8), SLOT(CMPIStringFT, clone, 16),
                  SLOT(CMPIStringFT, getCharPtr, 24)});

    expectLayout("CMPIArrayFT", sizeof(CMPIArrayFT), 56,
                 {SLOT(CMPIArrayFT, ftVersion, 0), SLOT(CMPIArrayFT, release, 8), SLOT(CMPIArrayFT, clone, 16),
                  SLOT(CMPIArrayFT, getSize, 24), SLOT(CMPIArrayFT, getSimpleType, 32),
                  SLOT(CMPIArrayFT, getElementAt, 40), SLOT(CMPIArrayFT, setElementAt, 48)});

    expectLayout("CMPIEnumerationFT", sizeof(CMPIEnumerationFT), 48,
                 {SLOT(CMPIEnumerationFT, ftVersion, 0), SLOT(CMPIEnumerationFT, release, 8),
                  SLOT(CMPIEnumerationFT, clone, 16), SLOT(CMPIEnumerationFT, getNext, 24),
                  SLOT(CMPIEnumerationFT, hasNext, 32), SLOT(CMPIEnumerationFT, toArray, 40)});

    expectLayout("CMPIDateTimeFT", sizeof(CMPIDateTimeFT), 48,
                 {SLOT(CMPIDateTimeFT, ftVersion, 0), SLOT(CMPIDateTimeFT, release, 8),
                  SLOT(CMPIDateTimeFT, clone, 16), SLOT(CMPIDateTimeFT, getBinaryFormat, 24),
                  SLOT(CMPIDateTimeFT, getStringFormat, 32), SLOT(CMPIDateTimeFT, isInterval, 40)});

    expectLayout("CMPISelectExpFT", sizeof(CMPISelectExpFT), 64,
                 {SLOT(CMPISelectExpFT, ftVersion, 0), SLOT(CMPISelectExpFT, release, 8),
                  SLOT(CMPISelectExpFT, clone, 16), SLOT(CMPISelectExpFT, evaluate, 24),
                  SLOT(CMPISelectExpFT, getString, 32), SLOT(CMPISelectExpFT, getDOC, 40),
                  SLOT(CMPISelectExpFT, getCOD, 48), SLOT(CMPISelectExpFT, evaluateUsingAccessor, 56)});

    expectLayout("CMPISelectCondFT", sizeof(CMPISelectCondFT), 40,
                 {SLOT(CMPISelectCondFT, ftVersion, 0), SLOT(CMPISelectCondFT, release, 8),
                  SLOT(CMPISelectCondFT, clone, 16), SLOT(CMPISelectCondFT, getCountAndType, 24),
                  SLOT(CMPISelectCondFT, getSubCondAt, 32)});

    expectLayout("CMPISubCondFT", sizeof(CMPISubCondFT), 48,
                 {SLOT(CMPISubCondFT, ftVersion, 0), SLOT(CMPISubCondFT, release, 8), SLOT(CMPISubCondFT, clone, 16),
                  SLOT(CMPISubCondFT, getCount, 24), SLOT(CMPISubCondFT, getPredicateAt, 32),
                  SLOT(CMPISubCondFT, getPredicate, 40)});

    expectLayout("CMPIPredicateFT", sizeof(CMPIPredicateFT), 40,
                 {SLOT(CMPIPredicateFT, ftVersion, 0), SLOT(CMPIPredicateFT, release, 8),
                  SLOT(CMPIPredicateFT, clone, 16), SLOT(CMPIPredicateFT, getData, 24),
                  SLOT(CMPIPredicateFT, evaluateUsingAccessor, 32)});
}

TEST(CmpiLayout, ProviderTables)
{
#define MI_HEAD(Type) SLOT(Type, ftVersion, 0), SLOT(Type, miVersion, 4), SLOT(Type, miName, 8), SLOT(Type, cleanup, 16)
    expectLayout("CMPIInstanceMIFT", sizeof(CMPIInstanceMIFT), 80,
                 {MI_HEAD(CMPIInstanceMIFT), SLOT(CMPIInstanceMIFT, enumerateInstanceNames, 24),
                  SLOT(CMPIInstanceMIFT, enumerateInstances, 32), SLOT(CMPIInstanceMIFT, getInstance, 40),
                  SLOT(CMPIInstanceMIFT, createInstance, 48), SLOT(CMPIInstanceMIFT, modifyInstance, 56),
                  SLOT(CMPIInstanceMIFT, deleteInstance, 64), SLOT(CMPIInstanceMIFT, execQuery, 72)});

    expectLayout("CMPIAssociationMIFT", sizeof(CMPIAssociationMIFT), 56,
                 {MI_HEAD(CMPIAssociationMIFT), SLOT(CMPIAssociationMIFT, associators, 24),
                  SLOT(CMPIAssociationMIFT, associatorNames, 32), SLOT(CMPIAssociationMIFT, references, 40),
                  SLOT(CMPIAssociationMIFT, referenceNames, 48)});

    expectLayout("CMPIMethodMIFT", sizeof(CMPIMethodMIFT), 32,
                 {MI_HEAD(CMPIMethodMIFT), SLOT(CMPIMethodMIFT, invokeMethod, 24)});

    expectLayout("CMPIPropertyMIFT", sizeof(CMPIPropertyMIFT), 48,
                 {MI_HEAD(CMPIPropertyMIFT), SLOT(CMPIPropertyMIFT, setProperty, 24),
                  SLOT(CMPIPropertyMIFT, getProperty, 32), SLOT(CMPIPropertyMIFT, setPropertyWithOrigin, 40)});

    expectLayout("CMPIIndicationMIFT", sizeof(CMPIIndicationMIFT), 72,
                 {MI_HEAD(CMPIIndicationMIFT), SLOT(CMPIIndicationMIFT, authorizeFilter, 24),
                  SLOT(CMPIIndicationMIFT, mustPoll, 32), SLOT(CMPIIndicationMIFT, activateFilter, 40),
                  SLOT(CMPIIndicationMIFT, deActivateFilter, 48), SLOT(CMPIIndicationMIFT, enableIndications, 56),
                  SLOT(CMPIIndicationMIFT, disableIndications, 64)});
#undef MI_HEAD
}

TEST(CmpiLayout, CAndCppAgree)
{
    const size_t fromCpp[] = {
        sizeof(CMPIValue),        sizeof(CMPIData),         offsetof(CMPIData, state),
        offsetof(CMPIData, value), sizeof(CMPIStatus),      offsetof(CMPIStatus, msg),
        sizeof(CMPIBroker),       offsetof(CMPIBroker, mft), sizeof(CMPIBrokerFT),
        sizeof(CMPIBrokerEncFT),  sizeof(CMPIInstanceMIFT), offsetof(CMPIInstanceMIFT, cleanup),
        sizeof(CMPIrc),
    };
    ASSERT_EQ(cmpiLayoutFromCCount, sizeof(fromCpp) / sizeof(fromCpp[0]));
    for (size_t i = 0; i < cmpiLayoutFromCCount; ++i)
        EXPECT_EQ(cmpiLayoutFromC[i], fromCpp[i]) << "layout fact " << i;
}

struct Code {
    const char* name;
    long actual;
    long expected;
};

#define CODE(name, value) Code{#name, static_cast<long>(name), value}

void expectCodes(const std::vector<Code>& codes)
{
    for (const Code& code : codes)
        EXPECT_EQ(code.actual, code.expected) << code.name;
}

TEST(CmpiCodes, TypeCodes)
{
    expectCodes({CODE(CMPI_null, 0),           CODE(CMPI_SIMPLE, 2),          CODE(CMPI_boolean, 2),
                 CODE(CMPI_char16, 3),         CODE(CMPI_REAL, 8),            CODE(CMPI_real32, 8),
                 CODE(CMPI_real64, 12),        CODE(CMPI_UINT, 128),          CODE(CMPI_uint8, 128),
                 CODE(CMPI_uint16, 144),       CODE(CMPI_uint32, 160),        CODE(CMPI_uint64, 176),
                 CODE(CMPI_SINT, 192),         CODE(CMPI_sint8, 192),         CODE(CMPI_sint16, 208),
                 CODE(CMPI_sint32, 224),       CODE(CMPI_sint64, 240),        CODE(CMPI_INTEGER, 192),
                 CODE(CMPI_ENC, 4096),         CODE(CMPI_instance, 4096),     CODE(CMPI_ref, 4352),
                 CODE(CMPI_args, 4608),        CODE(CMPI_class, 4864),        CODE(CMPI_filter, 5120),
                 CODE(CMPI_enumeration, 5376), CODE(CMPI_string, 5632),       CODE(CMPI_chars, 5888),
                 CODE(CMPI_dateTime, 6144),    CODE(CMPI_ptr, 6400),          CODE(CMPI_charsptr, 6656),
                 CODE(CMPI_ARRAY, 8192),       CODE(CMPI_stringA, 8192 + 5632), CODE(CMPI_uint32A, 8192 + 160),
                 CODE(CMPI_refA, 8192 + 4352), CODE(CMPI_keyInteger, 240),    CODE(CMPI_keyString, 5632),
                 CODE(CMPI_keyBoolean, 2),     CODE(CMPI_keyRef, 4352)});
}

TEST(CmpiCodes, ValueStatesAndFlags)
{
    expectCodes({CODE(CMPI_goodValue, 0), CODE(CMPI_nullValue, 256), CODE(CMPI_keyValue, 512),
                 CODE(CMPI_notFound, 1024), CODE(CMPI_badValue, 32768), CODE(CMPI_FLAG_LocalOnly, 1),
                 CODE(CMPI_FLAG_DeepInheritance, 2), CODE(CMPI_FLAG_IncludeQualifiers, 4),
                 CODE(CMPI_FLAG_IncludeClassOrigin, 8)});
}

TEST(CmpiCodes, ReturnCodes)
{
    expectCodes({CODE(CMPI_RC_OK, 0),
                 CODE(CMPI_RC_ERR_FAILED, 1),
                 CODE(CMPI_RC_ERR_ACCESS_DENIED, 2),
                 CODE(CMPI_RC_ERR_INVALID_NAMESPACE, 3),
                 CODE(CMPI_RC_ERR_INVALID_PARAMETER, 4),
                 CODE(CMPI_RC_ERR_INVALID_CLASS, 5),
                 CODE(CMPI_RC_ERR_NOT_FOUND, 6),
                 CODE(CMPI_RC_ERR_NOT_SUPPORTED, 7),
                 CODE(CMPI_RC_ERR_CLASS_HAS_CHILDREN, 8),
                 CODE(CMPI_RC_ERR_CLASS_HAS_INSTANCES, 9),
                 CODE(CMPI_RC_ERR_INVALID_SUPERCLASS, 10),
                 CODE(CMPI_RC_ERR_ALREADY_EXISTS, 11),
                 CODE(CMPI_RC_ERR_NO_SUCH_PROPERTY, 12),
                 CODE(CMPI_RC_ERR_TYPE_MISMATCH, 13),
                 CODE(CMPI_RC_ERR_QUERY_LANGUAGE_NOT_SUPPORTED, 14),
                 CODE(CMPI_RC_ERR_INVALID_QUERY, 15),
                 CODE(CMPI_RC_ERR_METHOD_NOT_AVAILABLE, 16),
                 CODE(CMPI_RC_ERR_METHOD_NOT_FOUND, 17),
                 CODE(CMPI_RC_DO_NOT_UNLOAD, 50),
                 CODE(CMPI_RC_NEVER_UNLOAD, 51),
                 CODE(CMPI_RC_ERR_INVALID_HANDLE, 60),
                 CODE(CMPI_RC_ERR_INVALID_DATA_TYPE, 61),
                 CODE(CMPI_RC_ERROR_SYSTEM, 100),
                 CODE(CMPI_RC_ERROR, 200)});
}

TEST(CmpiCodes, Versions)
{
    expectCodes({CODE(CMPIVersion085, 85), CODE(CMPIVersion086, 86), CODE(CMPIVersion087, 87),
                 CODE(CMPIVersion090, 90), CODE(CMPIVersion100, 100), CODE(CMPIVersion200, 200),
                 CODE(CMPICurrentVersion, 200)});
}

}  // namespace
