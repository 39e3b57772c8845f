// The broker's encapsulated objects and services, called as a provider
// would call them.
#include <gtest/gtest.h>

#include <cmpift.h>

#include <chrono>
#include <cstring>
#include <string>
#include <vector>

#include "cmpihost/host.h"
#include "cmpihost/text.h"

namespace {

using cmpihost::Host;
using cmpihost::Instance;
using cmpihost::ObjectPath;
using cmpihost::ReadData;
using cmpihost::ReadString;
using cmpihost::Value;

class BrokerObjects : public ::testing::Test {
 protected:
  const CMPIBroker* mb() const { return host.broker(); }
  const CMPIBrokerEncFT* enc() const { return host.broker()->eft; }

  CMPIString* NewString(const char* text) { return enc()->newString(mb(), text, nullptr); }
  CMPIObjectPath* NewPath(const char* ns, const char* cls) { return enc()->newObjectPath(mb(), ns, cls, nullptr); }

  Host host;
};

TEST_F(BrokerObjects, ObjectsOfARequestAreFreedWithItAndClonesOutliveIt) {
  CMPIString* kept = nullptr;
  {
    Host::Request request(host);
    CMPIString* s = NewString("hello");
    NewPath("root/x", "C");
    EXPECT_EQ(request.objectCount(), 2u);
    CMPIStatus rc{};
    kept = s->ft->clone(s, &rc);
    EXPECT_EQ(rc.rc, CMPI_RC_OK);
    EXPECT_EQ(host.retainedObjects(), 1u);
    // release() frees at once.
    EXPECT_EQ(s->ft->release(s).rc, CMPI_RC_OK);
    EXPECT_EQ(request.objectCount(), 1u);
  }
  EXPECT_EQ(ReadString(kept), "hello");
  EXPECT_EQ(kept->ft->release(kept).rc, CMPI_RC_OK);
  EXPECT_EQ(host.retainedObjects(), 0u);

  // Outside any request, new objects live until the host goes.
  NewString("long-lived");
  EXPECT_EQ(host.retainedObjects(), 1u);
}

TEST_F(BrokerObjects, InputsTheHostHandsInSurviveRelease) {
  Host::Request request(host);
  const CMPIObjectPath* path = request.path(ObjectPath("root/x", "C").key("K", "v"));
  auto* writable = const_cast<CMPIObjectPath*>(path);
  EXPECT_EQ(writable->ft->release(writable).rc, CMPI_RC_OK);
  EXPECT_EQ(cmpihost::ReadObjectPath(path), ObjectPath("root/x", "C").key("K", "v"));
}

TEST_F(BrokerObjects, InstancesKeepPropertiesInFirstSetOrderWithTheirTypes) {
  Host::Request request(host);
  CMPIObjectPath* op = NewPath("root/x", "C");
  CMPIValue key;
  key.string = NewString("k1");
  op->ft->addKey(op, "Id", &key, CMPI_string);
  CMPIInstance* inst = enc()->newInstance(mb(), op, nullptr);

  CMPIValue v;
  v.uint16 = 7;
  inst->ft->setProperty(inst, "Count", &v, CMPI_uint16);
  v.chars = const_cast<char*>("from chars");
  inst->ft->setProperty(inst, "Text", &v, CMPI_chars);
  inst->ft->setProperty(inst, "Nothing", nullptr, CMPI_dateTime);
  v.uint16 = 8;
  inst->ft->setProperty(inst, "count", &v, CMPI_uint16);  // same property, other case
  v.string = NewString("k2");
  inst->ft->setProperty(inst, "Id", &v, CMPI_string);

  Instance expected(ObjectPath("root/x", "C").key("Id", "k2"));
  expected.set("Count", Value::Uint16(8))
      .set("Text", "from chars")
      .set("Nothing", Value::Null(CMPI_dateTime))
      .set("Id", "k2");
  EXPECT_EQ(cmpihost::ReadInstance(inst), expected);

  CMPIStatus rc{};
  CMPIData missing = inst->ft->getProperty(inst, "Absent", &rc);
  EXPECT_EQ(rc.rc, CMPI_RC_ERR_NO_SUCH_PROPERTY);
  EXPECT_TRUE(missing.state & CMPI_notFound);
  CMPIData null = inst->ft->getProperty(inst, "Nothing", &rc);
  EXPECT_EQ(rc.rc, CMPI_RC_OK);
  EXPECT_EQ(null.type, CMPI_dateTime);
  EXPECT_TRUE(null.state & CMPI_nullValue);

  // The path reflects the key property; the filter drops what it does not list.
  CMPIObjectPath* effective = inst->ft->getObjectPath(inst, nullptr);
  EXPECT_EQ(ReadData(effective->ft->getKey(effective, "Id", nullptr)), Value::String("k2"));
  const char* kept[] = {"Text", nullptr};
  const char* keys[] = {"Id", nullptr};
  inst->ft->setPropertyFilter(inst, kept, keys);
  v.uint16 = 9;
  inst->ft->setProperty(inst, "Count", &v, CMPI_uint16);
  EXPECT_EQ(cmpihost::ReadInstance(inst).properties.names(), (std::vector<std::string>{"Text", "Id"}));
}

TEST_F(BrokerObjects, PathsArgsAndContextsAnswerMissingNamesAsNotFound) {
  Host::Request request(host);
  CMPIObjectPath* op = NewPath("root/x", "C");
  CMPIValue v;
  v.sint64 = -4;
  op->ft->addKey(op, "N", &v, CMPI_sint64);
  v.ref = NewPath("root/y", "D");
  op->ft->addKey(op, "R", &v, CMPI_ref);
  EXPECT_EQ(op->ft->getKeyCount(op, nullptr), 2u);
  CMPIString* name = nullptr;
  CMPIData second = op->ft->getKeyAt(op, 1, &name, nullptr);
  EXPECT_EQ(ReadString(name), "R");
  EXPECT_EQ(second.type, CMPI_ref);
  EXPECT_TRUE(second.state & CMPI_keyValue);
  EXPECT_EQ(ReadString(op->ft->toString(op, nullptr)), "root/x:C.N=-4,R=\"root/y:D\"");

  struct Lookup {
    const char* what;
    CMPIData data;
    CMPIStatus rc;
  };
  const CMPIArgs* args = request.args({{"A", Value::Uint8(1)}});
  const CMPIContext* ctx = request.context(cmpihost::Context::Principal("bob"));
  Lookup lookups[3] = {{"key", {}, {}}, {"arg", {}, {}}, {"entry", {}, {}}};
  lookups[0].data = op->ft->getKey(op, "Absent", &lookups[0].rc);
  lookups[1].data = args->ft->getArg(args, "Absent", &lookups[1].rc);
  lookups[2].data = ctx->ft->getEntry(ctx, "Absent", &lookups[2].rc);
  for (const Lookup& l : lookups) {
    SCOPED_TRACE(l.what);
    EXPECT_NE(l.rc.rc, CMPI_RC_OK);
    EXPECT_TRUE(l.data.state & CMPI_notFound);
  }
  EXPECT_EQ(ReadData(ctx->ft->getEntry(ctx, CMPIPrincipal, nullptr)), Value::String("bob"));
  EXPECT_EQ(ReadData(args->ft->getArg(args, "a", nullptr)), Value::Uint8(1));
}

TEST_F(BrokerObjects, ArraysHoldOneElementTypeAndStartNull) {
  Host::Request request(host);
  CMPIStatus rc{};
  CMPIArray* array = enc()->newArray(mb(), 2, CMPI_string, &rc);
  ASSERT_EQ(rc.rc, CMPI_RC_OK);
  EXPECT_EQ(array->ft->getSize(array, nullptr), 2u);
  EXPECT_TRUE(array->ft->getElementAt(array, 1, nullptr).state & CMPI_nullValue);

  CMPIValue v;
  v.chars = const_cast<char*>("x");
  EXPECT_EQ(array->ft->setElementAt(array, 0, &v, CMPI_chars).rc, CMPI_RC_OK);
  v.uint32 = 3;
  EXPECT_EQ(array->ft->setElementAt(array, 1, &v, CMPI_uint32).rc, CMPI_RC_ERR_TYPE_MISMATCH);
  EXPECT_EQ(array->ft->setElementAt(array, 2, &v, CMPI_string).rc, CMPI_RC_ERR_NO_SUCH_PROPERTY);

  CMPIData data{};
  data.type = CMPI_stringA;
  data.value.array = array;
  EXPECT_EQ(ReadData(data), Value::Array(CMPI_string, {Value::String("x"), Value::Null(CMPI_string)}));
}

TEST_F(BrokerObjects, DateTimesFromBinaryAndFromCharacters) {
  Host::Request request(host);
  struct Case {
    const char* text;
    std::uint64_t micros;
    bool interval;
  };
  const Case cases[] = {
      {"20231114221320.164592+000", 1700000000ULL * 1000000 + 164592, false},
      {"20231114231320.164592+060", 1700000000ULL * 1000000 + 164592, false},
      {"00000001020304.000005:000", ((86400ULL + 2 * 3600 + 3 * 60 + 4) * 1000000) + 5, true},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.text);
    CMPIStatus rc{};
    CMPIDateTime* dt = enc()->newDateTimeFromChars(mb(), c.text, &rc);
    ASSERT_EQ(rc.rc, CMPI_RC_OK);
    EXPECT_EQ(dt->ft->getBinaryFormat(dt, nullptr), c.micros);
    EXPECT_EQ(dt->ft->isInterval(dt, nullptr) != 0, c.interval);
    CMPIDateTime* back = enc()->newDateTimeFromBinary(mb(), c.micros, c.interval, nullptr);
    std::string canonical = c.interval ? c.text : "20231114221320.164592+000";
    EXPECT_EQ(ReadString(back->ft->getStringFormat(back, nullptr)), canonical);
  }
  for (const char* bad : {"2023", "20231314221320.164592+000", "2023111422132*.164592+000"}) {
    CMPIStatus rc{};
    EXPECT_EQ(enc()->newDateTimeFromChars(mb(), bad, &rc), nullptr) << bad;
    EXPECT_EQ(rc.rc, CMPI_RC_ERR_INVALID_PARAMETER) << bad;
  }
  CMPIDateTime* now = enc()->newDateTime(mb(), nullptr);
  EXPECT_GT(now->ft->getBinaryFormat(now, nullptr), 1700000000ULL * 1000000);
}

TEST_F(BrokerObjects, TypeQueriesAndTextForms) {
  Host::Request request(host);
  CMPIObjectPath* op = NewPath("root/x", "Widget");
  const struct {
    const void* object;
    const char* type;
    const char* text;
  } cases[] = {
      {NewString("abc"), "CMPIString", "abc"},
      {op, "CMPIObjectPath", "root/x:Widget"},
      {enc()->newInstance(mb(), op, nullptr), "CMPIInstance", "instance of Widget {\n};\n"},
      {enc()->newDateTimeFromBinary(mb(), 0, 1, nullptr), "CMPIDateTime", "00000000000000.000000:000"},
      {enc()->newArgs(mb(), nullptr), "CMPIArgs", ""},
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(c.type);
    EXPECT_EQ(ReadString(enc()->getType(mb(), c.object, nullptr)), c.type);
    EXPECT_TRUE(enc()->isOfType(mb(), c.object, c.type, nullptr));
    EXPECT_FALSE(enc()->isOfType(mb(), c.object, "CMPIEnumeration", nullptr));
    EXPECT_EQ(ReadString(enc()->toString(mb(), c.object, nullptr)), c.text);
  }
  EXPECT_TRUE(enc()->classPathIsA(mb(), op, "widget", nullptr));
  EXPECT_FALSE(enc()->classPathIsA(mb(), op, "CIM_ManagedElement", nullptr));

  int notAnObject[4] = {};
  CMPIStatus rc{};
  EXPECT_EQ(enc()->getType(mb(), notAnObject, &rc), nullptr);
  EXPECT_EQ(rc.rc, CMPI_RC_ERR_INVALID_PARAMETER);
}

TEST_F(BrokerObjects, MessagesAndLogLines) {
  Host::Request request(host);
  CMPIString* msg = enc()->getMessage(mb(), "ID1", "share $0 has $1 users", nullptr, 2, CMPI_chars, "docs",
                                      CMPI_uint32, 3u);
  EXPECT_EQ(ReadString(msg), "share docs has 3 users");

  enc()->logMessage(mb(), CMPI_SEV_ERROR, "tiny", "it broke", nullptr);
  enc()->trace(mb(), CMPI_LEV_VERBOSE, "tiny.comp", nullptr, NewString("from a string"));
  const auto log = host.log();
  ASSERT_EQ(log.size(), 2u);
  EXPECT_EQ(log[0].kind, cmpihost::LogRecord::Log);
  EXPECT_EQ(log[0].level, CMPI_SEV_ERROR);
  EXPECT_EQ(log[0].text, "it broke");
  EXPECT_EQ(log[1].kind, cmpihost::LogRecord::Trace);
  EXPECT_EQ(log[1].id, "tiny.comp");
  EXPECT_EQ(log[1].text, "from a string");
}

TEST_F(BrokerObjects, UpCallsAreNotSupported) {
  Host::Request request(host);
  const CMPIContext* ctx = request.context({});
  const CMPIObjectPath* op = request.path(ObjectPath("root/x", "C"));
  const CMPIBrokerFT* bft = mb()->bft;
  CMPIStatus rc{};
  EXPECT_EQ(bft->enumerateInstances(mb(), ctx, op, nullptr, &rc), nullptr);
  EXPECT_EQ(rc.rc, CMPI_RC_ERR_NOT_SUPPORTED);
  EXPECT_EQ(bft->associatorNames(mb(), ctx, op, nullptr, nullptr, nullptr, nullptr, &rc), nullptr);
  EXPECT_EQ(rc.rc, CMPI_RC_ERR_NOT_SUPPORTED);
  EXPECT_EQ(bft->deleteInstance(mb(), ctx, op).rc, CMPI_RC_ERR_NOT_SUPPORTED);
  EXPECT_EQ(bft->brokerVersion, 200);
}

// Indications are recorded as values, from any thread, in order.
TEST_F(BrokerObjects, DeliveredIndicationsAreRecorded) {
  Host::Request request(host);
  const CMPIContext* ctx = request.context({});
  const CMPIBrokerFT* bft = mb()->bft;
  EXPECT_EQ(bft->deliverIndication(mb(), ctx, "root/x", nullptr).rc, CMPI_RC_ERR_INVALID_PARAMETER);
  const Instance source = Instance(ObjectPath("root/x", "Thing")).set("Name", "one");
  const Instance indication =
      Instance(ObjectPath("root/x", "CIM_InstCreation")).set("SourceInstance", Value::Embedded(source));
  EXPECT_EQ(bft->deliverIndication(mb(), ctx, "root/x", request.instance(indication)).rc, CMPI_RC_OK);
  ASSERT_TRUE(host.waitForDeliveries(1, std::chrono::milliseconds(0)));
  const std::vector<cmpihost::DeliveredIndication> delivered = host.delivered();
  ASSERT_EQ(delivered.size(), 1u);
  EXPECT_EQ(delivered[0].nameSpace, "root/x");
  EXPECT_EQ(delivered[0].indication.className(), "CIM_InstCreation");
  EXPECT_EQ(delivered[0].indication.properties.at("SourceInstance").asInstance().properties.at("Name"),
            Value::String("one"));
  host.clearDelivered();
  EXPECT_TRUE(host.delivered().empty());
}

TEST_F(BrokerObjects, MemoryServicesFreeWhatWasMadeSinceAMark) {
  Host::Request request(host);
  const CMPIBrokerMemFT* mem = mb()->mft;
  char* copy = mem->cmpiStrDup(mb(), "text");
  EXPECT_STREQ(copy, "text");
  void* grown = mem->cmpiRealloc(mb(), mem->cmpiMalloc(mb(), 4), 4096);
  ASSERT_NE(grown, nullptr);
  mem->cmpiFree(mb(), grown);

  NewString("before");
  const std::size_t before = request.objectCount();
  CMPIGcStat* mark = mem->mark(mb(), nullptr);
  NewString("after");
  NewPath("root/x", "After");
  EXPECT_EQ(request.objectCount(), before + 2);
  EXPECT_EQ(mem->release(mb(), mark).rc, CMPI_RC_OK);
  EXPECT_EQ(request.objectCount(), before);
}

}  // namespace
