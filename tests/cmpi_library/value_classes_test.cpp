// The value classes over a fake object manager: how CmpiData converts, what
// the getters answer for a missing name, and that what the wrappers build
// lands in the broker's objects.
#include <cstring>
#include <functional>
#include <string>
#include <vector>

#include <gtest/gtest.h>

#include <cmpi++/Cmpi.h>

#include "broker_fixture.h"

namespace {

class ValueClasses : public BrokerFixture {};

CmpiData rawChars(const char* text)
{
    CMPIData data;
    std::memset(&data, 0, sizeof data);
    data.type = CMPI_chars;
    data.value.chars = const_cast<char*>(text);
    return CmpiData(data);
}

TEST_F(ValueClasses, StringConversions)
{
    struct Case {
        const char* label;
        std::function<CmpiData()> make;
        bool holdsText;
        const char* text;     // when holdsText
        CMPIrc failure;       // when neither text nor nullptr: the thrown code
    };
    const std::vector<Case> cases = {
        {"string", [] { return CmpiData("abc"); }, true, "abc", CMPI_RC_OK},
        {"empty string", [] { return CmpiData(""); }, true, "", CMPI_RC_OK},
        {"chars", [] { return rawChars("raw"); }, true, "raw", CMPI_RC_OK},
        {"null string", [] { return CmpiData(static_cast<const char*>(nullptr)); }, false, nullptr, CMPI_RC_OK},
        {"default data", [] { return CmpiData(); }, false, nullptr, CMPI_RC_OK},
        {"not found", [] { return CmpiData::notFound(); }, false, nullptr, CMPI_RC_OK},
        {"sint32", [] { return CmpiData(CMPISint32(3)); }, false, nullptr, CMPI_RC_ERR_TYPE_MISMATCH},
        {"boolean", [] { return CmpiData(CmpiBooleanData(true)); }, false, nullptr, CMPI_RC_ERR_TYPE_MISMATCH},
        {"reference", [] { return CmpiData(CmpiObjectPath("root/cimv2", "X")); }, false, nullptr,
         CMPI_RC_ERR_TYPE_MISMATCH},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.label);
        CmpiData data = c.make();
        if (c.failure != CMPI_RC_OK) {
            CmpiStatus asChars = thrownStatus([&] { (void)static_cast<const char*>(data); });
            EXPECT_EQ(asChars.rc(), c.failure);
            ASSERT_NE(asChars.msg(), nullptr);
            EXPECT_NE(std::string(asChars.msg()), "");
            EXPECT_EQ(thrownStatus([&] { (void)static_cast<CmpiString>(data); }).rc(), c.failure);
            continue;
        }
        const char* chars = data;
        CmpiString string = data;
        if (c.holdsText) {
            ASSERT_NE(chars, nullptr);
            EXPECT_STREQ(chars, c.text);
            ASSERT_NE(string.charPtr(), nullptr);
            EXPECT_STREQ(string.charPtr(), c.text);
        } else {
            EXPECT_EQ(chars, nullptr);
            EXPECT_EQ(string.charPtr(), nullptr);
        }
    }
}

TEST_F(ValueClasses, ValueConversionsThrowForMissingNullAndForeignData)
{
    enum Target { Uint32, Sint32, Reference, DateTime, Boolean };
    struct Case {
        const char* label;
        std::function<CmpiData()> make;
        Target target;
        CMPIrc expected;  // CMPI_RC_OK: converts
    };
    const std::vector<Case> cases = {
        {"uint32 as uint32", [] { return CmpiData(CMPIUint32(7)); }, Uint32, CMPI_RC_OK},
        {"sint32 as sint32", [] { return CmpiData(CMPISint32(-3)); }, Sint32, CMPI_RC_OK},
        {"sint32 as uint32", [] { return CmpiData(CMPISint32(7)); }, Uint32, CMPI_RC_ERR_TYPE_MISMATCH},
        {"uint16 as uint32", [] { return CmpiData(CMPIUint16(7)); }, Uint32, CMPI_RC_ERR_TYPE_MISMATCH},
        {"string as uint32", [] { return CmpiData("7"); }, Uint32, CMPI_RC_ERR_TYPE_MISMATCH},
        {"not found as uint32", [] { return CmpiData::notFound(); }, Uint32, CMPI_RC_ERR_NO_SUCH_PROPERTY},
        {"null as sint32", [] { return CmpiData(); }, Sint32, CMPI_RC_ERR_FAILED},
        {"path as reference", [] { return CmpiData(CmpiObjectPath("ns", "C")); }, Reference, CMPI_RC_OK},
        {"not found as reference", [] { return CmpiData::notFound(); }, Reference, CMPI_RC_ERR_NO_SUCH_PROPERTY},
        {"null reference", [] { return CmpiData(CmpiObjectPath(static_cast<const CMPIObjectPath*>(nullptr))); },
         Reference, CMPI_RC_ERR_FAILED},
        {"string as reference", [] { return CmpiData("ns:C"); }, Reference, CMPI_RC_ERR_TYPE_MISMATCH},
        {"date-time", [] { return CmpiData(CmpiDateTime(5, false)); }, DateTime, CMPI_RC_OK},
        {"null date-time", [] { return CmpiData(CmpiDateTime(static_cast<const CMPIDateTime*>(nullptr))); },
         DateTime, CMPI_RC_ERR_FAILED},
        {"not found as date-time", [] { return CmpiData::notFound(); }, DateTime, CMPI_RC_ERR_NO_SUCH_PROPERTY},
        {"boolean", [] { return CmpiData(CmpiBooleanData(true)); }, Boolean, CMPI_RC_OK},
        {"uint8 as boolean", [] { return CmpiData(CMPIUint8(1)); }, Boolean, CMPI_RC_ERR_TYPE_MISMATCH},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.label);
        CmpiData data = c.make();
        auto convert = [&] {
            switch (c.target) {
            case Uint32: EXPECT_EQ(static_cast<CMPIUint32>(data), 7u); break;
            case Sint32: EXPECT_EQ(static_cast<CMPISint32>(data), -3); break;
            case Reference: EXPECT_STREQ(static_cast<CmpiObjectPath>(data).getClassName().charPtr(), "C"); break;
            case DateTime: EXPECT_EQ(static_cast<CmpiDateTime>(data).getDateTime(), 5u); break;
            case Boolean: EXPECT_TRUE(data.getBoolean()); break;
            }
        };
        if (c.expected == CMPI_RC_OK) {
            EXPECT_NO_THROW(convert());
        } else {
            CmpiStatus status = thrownStatus(convert);
            EXPECT_EQ(status.rc(), c.expected);
            ASSERT_NE(status.msg(), nullptr);
            EXPECT_NE(std::string(status.msg()), "");
        }
    }
}

TEST_F(ValueClasses, GettersAnswerMissingNamesWithNotFoundData)
{
    CmpiObjectPath path("root/cimv2", "VLX_SambaFileShare");
    path.setKey("InstanceID", CmpiData("Samba:docs"));
    CmpiInstance instance(path);
    instance.setProperty("Name", CmpiData("docs"));
    CmpiArgs args;
    args.setArg("goal", CmpiData("Name=docs"));
    CmpiContext context(fake_.newContext({{"CMPIPrincipal", "root"}}));

    const std::vector<std::pair<const char*, std::function<CmpiData(const char*)>>> getters = {
        {"getKey", [&](const char* name) { return path.getKey(name); }},
        {"getProperty", [&](const char* name) { return instance.getProperty(name); }},
        {"getArg", [&](const char* name) { return args.getArg(name); }},
        {"getEntry", [&](const char* name) { return context.getEntry(name); }},
    };
    for (const auto& getter : getters) {
        SCOPED_TRACE(getter.first);
        CmpiData missing;
        ASSERT_NO_THROW(missing = getter.second("NoSuchName"));
        EXPECT_TRUE(missing.isNotFound());
        EXPECT_TRUE(missing.isNullValue());
        EXPECT_EQ(static_cast<const char*>(missing), nullptr);
        EXPECT_EQ(static_cast<CmpiString>(missing).charPtr(), nullptr);
        EXPECT_EQ(thrownStatus([&] { (void)static_cast<CmpiObjectPath>(missing); }).rc(),
                  CMPI_RC_ERR_NO_SUCH_PROPERTY);
        ASSERT_NO_THROW(missing = getter.second(nullptr));
        EXPECT_TRUE(missing.isNotFound());
    }
    EXPECT_STREQ(static_cast<const char*>(path.getKey("InstanceID")), "Samba:docs");
    EXPECT_STREQ(static_cast<const char*>(instance.getProperty("Name")), "docs");
    EXPECT_STREQ(static_cast<const char*>(args.getArg("goal")), "Name=docs");
    EXPECT_STREQ(static_cast<CmpiString>(context.getEntry("CMPIPrincipal")).charPtr(), "root");
}

TEST_F(ValueClasses, PrincipalWithoutCharactersIsAnOrdinaryString)
{
    CmpiContext context(fake_.newContext({{"CMPIPrincipal", ""}}));
    CmpiData principal = context.getEntry("CMPIPrincipal");
    EXPECT_FALSE(principal.isNotFound());
    EXPECT_FALSE(principal.isNullValue());
    CmpiString text = principal;
    ASSERT_NE(text.charPtr(), nullptr);
    EXPECT_STREQ(text.charPtr(), "");
}

TEST_F(ValueClasses, WrappersBuildTheBrokersObjects)
{
    size_t before = fake_.objectCount();
    CmpiObjectPath path("root/cimv2", "VLX_SambaFileShare");
    EXPECT_GT(fake_.objectCount(), before) << "the path is made by the broker";
    EXPECT_EQ(path.getKeyCount(), 0u);
    path.setKey("InstanceID", CmpiData("Samba:docs"));
    path.setKey("InstanceID", CmpiData("Samba:music"));
    EXPECT_EQ(path.getKeyCount(), 1u);
    EXPECT_STREQ(path.getClassName().charPtr(), "VLX_SambaFileShare");
    EXPECT_STREQ(path.getNameSpace().charPtr(), "root/cimv2");

    CmpiInstance instance(path);
    instance.setProperty("FileSharingProtocol", CmpiData(CMPISint32(3)));
    instance.setProperty("ReadOnly", CmpiBooleanData(false));
    instance.setProperty("InstallDate", CmpiData(CmpiDateTime(1700000000164592ull, false)));
    instance.setProperty("Service", CmpiData(path));
    EXPECT_EQ(static_cast<CMPISint32>(instance.getProperty("FileSharingProtocol")), 3);
    EXPECT_EQ(instance.getProperty("FileSharingProtocol").type(), CMPI_sint32);
    EXPECT_FALSE(instance.getProperty("ReadOnly").getBoolean());
    CmpiDateTime installDate = instance.getProperty("InstallDate");
    EXPECT_EQ(installDate.getDateTime(), 1700000000164592ull);
    EXPECT_FALSE(installDate.isInterval());
    EXPECT_TRUE(CmpiDateTime(60000000, true).isInterval());
    CmpiObjectPath service = instance.getProperty("Service");
    EXPECT_STREQ(static_cast<const char*>(service.getKey("InstanceID")), "Samba:music");
    EXPECT_EQ(instance.getObjectPath().getEnc(), path.getEnc());

    CmpiArgs args;
    args.setArg("SharedElementPath", CmpiData(static_cast<const char*>(nullptr)));
    args.setArg("Count", CmpiData(CMPIUint64(9)));
    EXPECT_EQ(args.getArgCount(), 2u);
    EXPECT_TRUE(args.getArg("SharedElementPath").isNullValue());
    EXPECT_FALSE(args.getArg("SharedElementPath").isNotFound());
    EXPECT_EQ(static_cast<CMPIUint64>(args.getArg("Count")), 9u);
}

TEST_F(ValueClasses, ResultStreamDeliversItemsInOrder)
{
    const CMPIResult* raw = fake_.newResult();
    CmpiResult result(raw);
    CmpiObjectPath path("root/cimv2", "VLX_SambaFileShare");
    CmpiInstance instance(path);
    result.returnData(instance);
    result.returnData(path);
    result.returnData(CmpiData(CMPIUint32(4294967295u)));
    result.returnDone();

    const FakeBroker::Received& received = FakeBroker::received(raw);
    ASSERT_EQ(received.items.size(), 3u);
    EXPECT_EQ(received.items[0].type, CMPI_instance);
    EXPECT_EQ(received.items[0].value.inst, instance.getEnc());
    EXPECT_EQ(received.items[1].type, CMPI_ref);
    EXPECT_EQ(received.items[1].value.ref, path.getEnc());
    EXPECT_EQ(received.items[2].type, CMPI_uint32);
    EXPECT_EQ(received.items[2].value.uint32, 4294967295u);
    EXPECT_EQ(received.doneCount, 1);
}

TEST(CmpiStatusMessages, NoMessageIsDistinctFromAnEmptyOne)
{
    EXPECT_EQ(CmpiStatus().rc(), CMPI_RC_OK);
    EXPECT_EQ(CmpiStatus().msg(), nullptr);
    EXPECT_EQ(CmpiStatus(CMPI_RC_ERR_ACCESS_DENIED).msg(), nullptr);
    EXPECT_EQ(CmpiStatus(CMPI_RC_ERR_FAILED, nullptr).msg(), nullptr);
    EXPECT_STREQ(CmpiStatus(CMPI_RC_ERR_FAILED, "").msg(), "");
    CmpiStatus copied = CmpiStatus(CMPI_RC_ERR_FAILED, "Samba share does not exist ");
    EXPECT_STREQ(copied.msg(), "Samba share does not exist ");
}

}  // namespace
