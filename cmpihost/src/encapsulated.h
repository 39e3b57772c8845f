// The encapsulated CMPI types as the host implements them: each object holds
// its CMPI record ({hdl, ft}) and its content as a plain value; hdl points
// back at the object. Functions here are shared by the function tables, the
// broker services and the request drivers.
#pragma once

#include <cmpift.h>

#include <memory>
#include <optional>
#include <string>
#include <vector>

#include "arena.h"
#include "cmpihost/host.h"
#include "cmpihost/values.h"

namespace cmpihost::detail {

// The host's state behind CMPIBroker.hdl.
struct BrokerCore;
BrokerCore& CoreOf(const CMPIBroker* broker);
Arena& LongLivedArena(BrokerCore& core);

template <typename Record>
struct Encapsulated : Object {
  Record cmpi{};
};

struct StringObject : Encapsulated<CMPIString> {
  std::string text;
};
struct PathObject : Encapsulated<CMPIObjectPath> {
  ObjectPath value;
};
struct InstanceObject : Encapsulated<CMPIInstance> {
  Instance value;
  // Set by setPropertyFilter: only these names (and the listed keys) are kept.
  std::optional<std::vector<std::string>> filter;
};
struct ArgsObject : Encapsulated<CMPIArgs> {
  ValueList value;
};
struct ArrayObject : Encapsulated<CMPIArray> {
  CMPIType elementType = CMPI_null;
  std::vector<Value> elements;
};
struct DateTimeObject : Encapsulated<CMPIDateTime> {
  DateTime value;
};
struct ContextObject : Encapsulated<CMPIContext> {
  ValueList entries;
};
struct ResultObject : Encapsulated<CMPIResult> {
  Outcome* sink = nullptr;
};

// Gives a new object its record and hands it to the arena.
template <typename T, typename FT>
auto* Adopt(Arena& arena, std::unique_ptr<T> object, const FT* ft) {
  object->cmpi.hdl = static_cast<Object*>(object.get());
  object->cmpi.ft = ft;
  return &arena.adopt(std::move(object))->cmpi;
}

// The object behind a record, if the record carries the expected table.
template <typename T, typename Record, typename FT>
T* Unwrap(const Record* record, const FT* ft) {
  if (record == nullptr || record->ft != ft || record->hdl == nullptr) return nullptr;
  return static_cast<T*>(static_cast<Object*>(record->hdl));
}

// Function tables of the encapsulated types.
const CMPIStringFT* StringFT();
const CMPIObjectPathFT* ObjectPathFT();
const CMPIInstanceFT* InstanceFT();
const CMPIArgsFT* ArgsFT();
const CMPIArrayFT* ArrayFT();
const CMPIDateTimeFT* DateTimeFT();
const CMPIContextFT* ContextFT();
const CMPIResultFT* ResultFT();

// Factories: the object goes to `arena`.
CMPIString* NewString(Arena& arena, std::string text);
CMPIObjectPath* NewObjectPath(Arena& arena, ObjectPath value);
CMPIInstance* NewInstance(Arena& arena, Instance value);
CMPIArgs* NewArgs(Arena& arena, ValueList value);
CMPIArray* NewArray(Arena& arena, CMPIType elementType, std::vector<Value> elements);
CMPIDateTime* NewDateTime(Arena& arena, DateTime value);
CMPIContext* NewContext(Arena& arena, ValueList entries);
CMPIResult* NewResult(Arena& arena, Outcome& sink);

// The object behind a record made by this host; nullptr for a null record or
// one whose function table is not the host's.
StringObject* AsString(const CMPIString* s);
PathObject* AsPath(const CMPIObjectPath* p);
InstanceObject* AsInstance(const CMPIInstance* i);
ArgsObject* AsArgs(const CMPIArgs* a);
ArrayObject* AsArray(const CMPIArray* a);
DateTimeObject* AsDateTime(const CMPIDateTime* d);
ContextObject* AsContext(const CMPIContext* c);
ResultObject* AsResult(const CMPIResult* r);

// Status helpers.
CMPIStatus Ok();
CMPIStatus Fail(CMPIrc rc);
void SetRc(CMPIStatus* rc, CMPIrc code);

// Frees an object on release(), unless it is pinned.
CMPIStatus ReleaseObject(Object* object);

// Where objects made by an object's functions go: the current request's
// arena, else the arena the object itself lives in.
Arena& ArenaNear(const Object& object);

// CMPIValue + CMPIType -> Value. A null value pointer is a null of `type`;
// CMPI_chars is stored as a string. Fails with CMPI_RC_ERR_INVALID_DATA_TYPE
// for types the host does not keep, CMPI_RC_ERR_INVALID_PARAMETER for an
// encapsulated value not made by this host.
CMPIrc ReadValue(const CMPIValue* value, CMPIType type, Value& out);
// Value -> CMPIData; encapsulated contents are made fresh in `arena`.
CMPIData MakeData(Arena& arena, const Value& value, CMPIValueState extraState = 0);
CMPIData NotFoundData();

// The effective object path of an instance: its path, with every key whose
// name is also a property taking the property's value.
ObjectPath EffectivePath(const Instance& instance);

}  // namespace cmpihost::detail
