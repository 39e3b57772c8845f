#include "fake_broker.h"

#include <cstring>

namespace {

FakeBroker& owner(const CMPIBroker* mb)
{
    return *static_cast<FakeBroker*>(mb->hdl);
}

CMPIStatus ok()
{
    return CMPIStatus{CMPI_RC_OK, nullptr};
}

CMPIStatus failed(CMPIrc rc)
{
    return CMPIStatus{rc, nullptr};
}

void setRc(CMPIStatus* rc, CMPIrc code)
{
    if (rc != nullptr) {
        rc->rc = code;
        rc->msg = nullptr;
    }
}

CMPIData notFound()
{
    CMPIData data;
    std::memset(&data, 0, sizeof data);
    data.state = CMPI_notFound;
    return data;
}

// ---- strings -------------------------------------------------------------

struct FakeString : FakeBroker::Object {
    CMPIString record;
    std::string text;
};

const char* stringChars(const CMPIString* string, CMPIStatus* rc)
{
    setRc(rc, CMPI_RC_OK);
    return static_cast<FakeString*>(string->hdl)->text.c_str();
}

const CMPIStringFT stringFT = {200, nullptr, nullptr, stringChars};

CMPIString* makeString(FakeBroker& broker, const char* text)
{
    auto string = std::make_unique<FakeString>();
    string->text = text;
    string->record.hdl = string.get();
    string->record.ft = &stringFT;
    return &broker.adopt(std::move(string))->record;
}

// Values are stored as the broker stores them: C strings become CMPIStrings.
CMPIData storedValue(FakeBroker& broker, const CMPIValue* value, CMPIType type)
{
    CMPIData data;
    std::memset(&data, 0, sizeof data);
    data.type = type;
    data.state = CMPI_goodValue;
    if (value == nullptr) {
        data.state = CMPI_nullValue;
    } else if (type == CMPI_chars) {
        data.type = CMPI_string;
        data.value.string = makeString(broker, value->chars);
    } else {
        data.value = *value;
    }
    if ((type == CMPI_string && data.value.string == nullptr) || (type == CMPI_ref && data.value.ref == nullptr))
        data.state = CMPI_nullValue;
    return data;
}

// Named values: keys, properties, arguments and context entries.
struct NamedValues {
    std::vector<std::pair<std::string, CMPIData>> values;

    void set(const std::string& name, const CMPIData& data)
    {
        for (auto& entry : values)
            if (entry.first == name) {
                entry.second = data;
                return;
            }
        values.emplace_back(name, data);
    }
    CMPIData get(const char* name, CMPIStatus* rc, CMPIrc missing) const
    {
        for (const auto& entry : values)
            if (entry.first == name) {
                setRc(rc, CMPI_RC_OK);
                return entry.second;
            }
        setRc(rc, missing);
        return notFound();
    }
};

// ---- object paths --------------------------------------------------------

struct FakePath : FakeBroker::Object {
    CMPIObjectPath record;
    FakeBroker* broker;
    std::string nameSpace;
    std::string className;
    NamedValues keys;
};

FakePath& path(const CMPIObjectPath* op)
{
    return *static_cast<FakePath*>(op->hdl);
}

CMPIString* pathNameSpace(const CMPIObjectPath* op, CMPIStatus* rc)
{
    setRc(rc, CMPI_RC_OK);
    return makeString(*path(op).broker, path(op).nameSpace.c_str());
}

CMPIString* pathClassName(const CMPIObjectPath* op, CMPIStatus* rc)
{
    setRc(rc, CMPI_RC_OK);
    return makeString(*path(op).broker, path(op).className.c_str());
}

CMPIStatus pathAddKey(CMPIObjectPath* op, const char* name, const CMPIValue* value, const CMPIType type)
{
    if (name == nullptr)
        return failed(CMPI_RC_ERR_INVALID_PARAMETER);
    CMPIData data = storedValue(*path(op).broker, value, type);
    data.state |= CMPI_keyValue;
    path(op).keys.set(name, data);
    return ok();
}

CMPIData pathGetKey(const CMPIObjectPath* op, const char* name, CMPIStatus* rc)
{
    return path(op).keys.get(name, rc, CMPI_RC_ERR_NOT_FOUND);
}

CMPICount pathKeyCount(const CMPIObjectPath* op, CMPIStatus* rc)
{
    setRc(rc, CMPI_RC_OK);
    return static_cast<CMPICount>(path(op).keys.values.size());
}

CMPIObjectPathFT makePathFT()
{
    CMPIObjectPathFT ft;
    std::memset(&ft, 0, sizeof ft);
    ft.ftVersion = 200;
    ft.getNameSpace = pathNameSpace;
    ft.getClassName = pathClassName;
    ft.addKey = pathAddKey;
    ft.getKey = pathGetKey;
    ft.getKeyCount = pathKeyCount;
    return ft;
}
const CMPIObjectPathFT pathFT = makePathFT();

CMPIObjectPath* newObjectPath(const CMPIBroker* mb, const char* ns, const char* cn, CMPIStatus* rc)
{
    auto made = std::make_unique<FakePath>();
    made->broker = &owner(mb);
    made->nameSpace = ns ? ns : "";
    made->className = cn ? cn : "";
    made->record.hdl = made.get();
    made->record.ft = &pathFT;
    setRc(rc, CMPI_RC_OK);
    return &owner(mb).adopt(std::move(made))->record;
}

// ---- instances -----------------------------------------------------------

struct FakeInstance : FakeBroker::Object {
    CMPIInstance record;
    FakeBroker* broker;
    CMPIObjectPath* path;
    NamedValues properties;
};

FakeInstance& instance(const CMPIInstance* inst)
{
    return *static_cast<FakeInstance*>(inst->hdl);
}

CMPIData instanceGetProperty(const CMPIInstance* inst, const char* name, CMPIStatus* rc)
{
    return instance(inst).properties.get(name, rc, CMPI_RC_ERR_NO_SUCH_PROPERTY);
}

CMPIStatus instanceSetProperty(const CMPIInstance* inst, const char* name, const CMPIValue* value, CMPIType type)
{
    if (name == nullptr)
        return failed(CMPI_RC_ERR_INVALID_PARAMETER);
    instance(inst).properties.set(name, storedValue(*instance(inst).broker, value, type));
    return ok();
}

CMPIObjectPath* instanceGetObjectPath(const CMPIInstance* inst, CMPIStatus* rc)
{
    setRc(rc, CMPI_RC_OK);
    return instance(inst).path;
}

CMPIInstanceFT makeInstanceFT()
{
    CMPIInstanceFT ft;
    std::memset(&ft, 0, sizeof ft);
    ft.ftVersion = 200;
    ft.getProperty = instanceGetProperty;
    ft.setProperty = instanceSetProperty;
    ft.getObjectPath = instanceGetObjectPath;
    return ft;
}
const CMPIInstanceFT instanceFT = makeInstanceFT();

CMPIInstance* newInstance(const CMPIBroker* mb, const CMPIObjectPath* op, CMPIStatus* rc)
{
    auto made = std::make_unique<FakeInstance>();
    made->broker = &owner(mb);
    made->path = const_cast<CMPIObjectPath*>(op);
    made->record.hdl = made.get();
    made->record.ft = &instanceFT;
    setRc(rc, CMPI_RC_OK);
    return &owner(mb).adopt(std::move(made))->record;
}

// ---- args ----------------------------------------------------------------

struct FakeArgs : FakeBroker::Object {
    CMPIArgs record;
    FakeBroker* broker;
    NamedValues args;
};

FakeArgs& args(const CMPIArgs* as)
{
    return *static_cast<FakeArgs*>(as->hdl);
}

CMPIStatus argsAdd(const CMPIArgs* as, const char* name, const CMPIValue* value, const CMPIType type)
{
    if (name == nullptr)
        return failed(CMPI_RC_ERR_INVALID_PARAMETER);
    args(as).args.set(name, storedValue(*args(as).broker, value, type));
    return ok();
}

CMPIData argsGet(const CMPIArgs* as, const char* name, CMPIStatus* rc)
{
    return args(as).args.get(name, rc, CMPI_RC_ERR_NOT_FOUND);
}

CMPICount argsCount(const CMPIArgs* as, CMPIStatus* rc)
{
    setRc(rc, CMPI_RC_OK);
    return static_cast<CMPICount>(args(as).args.values.size());
}

CMPIArgsFT makeArgsFT()
{
    CMPIArgsFT ft;
    std::memset(&ft, 0, sizeof ft);
    ft.ftVersion = 200;
    ft.addArg = argsAdd;
    ft.getArg = argsGet;
    ft.getArgCount = argsCount;
    return ft;
}
const CMPIArgsFT argsFT = makeArgsFT();

CMPIArgs* newArgs(const CMPIBroker* mb, CMPIStatus* rc)
{
    auto made = std::make_unique<FakeArgs>();
    made->broker = &owner(mb);
    made->record.hdl = made.get();
    made->record.ft = &argsFT;
    setRc(rc, CMPI_RC_OK);
    return &owner(mb).adopt(std::move(made))->record;
}

// ---- date-times ----------------------------------------------------------

struct FakeDateTime : FakeBroker::Object {
    CMPIDateTime record;
    CMPIUint64 microseconds;
    bool interval;
};

CMPIUint64 dateTimeBinary(const CMPIDateTime* dt, CMPIStatus* rc)
{
    setRc(rc, CMPI_RC_OK);
    return static_cast<FakeDateTime*>(dt->hdl)->microseconds;
}

CMPIBoolean dateTimeIsInterval(const CMPIDateTime* dt, CMPIStatus* rc)
{
    setRc(rc, CMPI_RC_OK);
    return static_cast<FakeDateTime*>(dt->hdl)->interval ? 1 : 0;
}

const CMPIDateTimeFT dateTimeFT = {200, nullptr, nullptr, dateTimeBinary, nullptr, dateTimeIsInterval};

CMPIDateTime* newDateTimeFromBinary(const CMPIBroker* mb, CMPIUint64 binTime, CMPIBoolean interval, CMPIStatus* rc)
{
    auto made = std::make_unique<FakeDateTime>();
    made->microseconds = binTime;
    made->interval = interval != 0;
    made->record.hdl = made.get();
    made->record.ft = &dateTimeFT;
    setRc(rc, CMPI_RC_OK);
    return &owner(mb).adopt(std::move(made))->record;
}

CMPIString* newString(const CMPIBroker* mb, const char* data, CMPIStatus* rc)
{
    setRc(rc, CMPI_RC_OK);
    return makeString(owner(mb), data ? data : "");
}

CMPIBrokerEncFT makeEncFT()
{
    CMPIBrokerEncFT ft;
    std::memset(&ft, 0, sizeof ft);
    ft.ftVersion = 200;
    ft.newInstance = newInstance;
    ft.newObjectPath = newObjectPath;
    ft.newArgs = newArgs;
    ft.newString = newString;
    ft.newDateTimeFromBinary = newDateTimeFromBinary;
    return ft;
}
const CMPIBrokerEncFT encFT = makeEncFT();

// ---- contexts and results ------------------------------------------------

struct FakeContext : FakeBroker::Object {
    CMPIContext record;
    NamedValues entries;
};

CMPIData contextGetEntry(const CMPIContext* ctx, const char* name, CMPIStatus* rc)
{
    return static_cast<FakeContext*>(ctx->hdl)->entries.get(name, rc, CMPI_RC_ERR_NO_SUCH_PROPERTY);
}

CMPIContextFT makeContextFT()
{
    CMPIContextFT ft;
    std::memset(&ft, 0, sizeof ft);
    ft.ftVersion = 200;
    ft.getEntry = contextGetEntry;
    return ft;
}
const CMPIContextFT contextFT = makeContextFT();

struct FakeResult : FakeBroker::Object {
    CMPIResult record;
    FakeBroker::Received received;
};

FakeResult& result(const CMPIResult* rslt)
{
    return *static_cast<FakeResult*>(rslt->hdl);
}

CMPIStatus resultData(const CMPIResult* rslt, const CMPIValue* value, const CMPIType type)
{
    CMPIData data;
    std::memset(&data, 0, sizeof data);
    data.type = type;
    if (value != nullptr)
        data.value = *value;
    result(rslt).received.items.push_back(data);
    return ok();
}

CMPIStatus resultInstance(const CMPIResult* rslt, const CMPIInstance* inst)
{
    CMPIValue value;
    value.inst = const_cast<CMPIInstance*>(inst);
    return resultData(rslt, &value, CMPI_instance);
}

CMPIStatus resultObjectPath(const CMPIResult* rslt, const CMPIObjectPath* ref)
{
    CMPIValue value;
    value.ref = const_cast<CMPIObjectPath*>(ref);
    return resultData(rslt, &value, CMPI_ref);
}

CMPIStatus resultDone(const CMPIResult* rslt)
{
    ++result(rslt).received.doneCount;
    return ok();
}

CMPIResultFT makeResultFT()
{
    CMPIResultFT ft;
    std::memset(&ft, 0, sizeof ft);
    ft.ftVersion = 200;
    ft.returnData = resultData;
    ft.returnInstance = resultInstance;
    ft.returnObjectPath = resultObjectPath;
    ft.returnDone = resultDone;
    return ft;
}
const CMPIResultFT resultFT = makeResultFT();

}  // namespace

FakeBroker::FakeBroker(int brokerVersion)
{
    std::memset(&brokerFT_, 0, sizeof brokerFT_);
    brokerFT_.brokerVersion = brokerVersion;
    brokerFT_.brokerName = "FakeBroker";
    broker_.hdl = this;
    broker_.bft = &brokerFT_;
    broker_.eft = &encFT;
    broker_.xft = nullptr;
    broker_.mft = nullptr;
}

FakeBroker::~FakeBroker() = default;

void FakeBroker::endRequest()
{
    objects_.clear();
}

CMPIContext* FakeBroker::newContext(const std::vector<std::pair<std::string, std::string>>& entries)
{
    auto made = std::make_unique<FakeContext>();
    for (const auto& entry : entries) {
        CMPIData data;
        std::memset(&data, 0, sizeof data);
        data.type = CMPI_string;
        data.value.string = makeString(*this, entry.second.c_str());
        made->entries.set(entry.first, data);
    }
    made->record.hdl = made.get();
    made->record.ft = &contextFT;
    return &adopt(std::move(made))->record;
}

CMPIResult* FakeBroker::newResult()
{
    auto made = std::make_unique<FakeResult>();
    made->record.hdl = made.get();
    made->record.ft = &resultFT;
    return &adopt(std::move(made))->record;
}

const FakeBroker::Received& FakeBroker::received(const CMPIResult* rslt)
{
    return result(rslt).received;
}

std::string FakeBroker::text(const CMPIString* string)
{
    return string == nullptr ? std::string("<no message>") : static_cast<FakeString*>(string->hdl)->text;
}
