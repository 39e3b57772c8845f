// The host's value model: plain C++ values for what crosses the CMPI boundary.
//
// Tests build requests from these types and read outcomes as these types; the
// broker converts them to and from CMPI's encapsulated objects. Nothing here
// holds a CMPI pointer, so values stay valid after the request that made them.
#pragma once

#include <cmpidt.h>

#include <cstdint>
#include <iosfwd>
#include <memory>
#include <optional>
#include <string>
#include <variant>
#include <vector>

namespace cmpihost {

class Value;
struct ObjectPath;
struct Instance;

// A CIM datetime. Absolute: microseconds since 1970-01-01 00:00:00 UTC.
// Interval: a length in microseconds.
struct DateTime {
  std::uint64_t micros = 0;
  bool interval = false;

  // The 25-character CIM form: "yyyymmddhhmmss.mmmmmm+000" (always UTC) or
  // "ddddddddhhmmss.mmmmmm:000" for an interval.
  std::string text() const;
  // Reads the 25-character form (any UTC offset); nullopt when malformed or
  // when it holds '*' wildcards.
  static std::optional<DateTime> Parse(const std::string& text);

  bool operator==(const DateTime& other) const {
    return micros == other.micros && interval == other.interval;
  }
  bool operator!=(const DateTime& other) const { return !(*this == other); }
};

// One typed CIM value: a CMPIType (CMPI_uint32, CMPI_string, CMPI_ref,
// CMPI_stringA, ...) and its content, or a null of that type.
class Value {
 public:
  Value() = default;  // null of type CMPI_null

  static Value Null(CMPIType type);
  static Value Boolean(bool b);
  static Value Char16(std::uint16_t c);
  static Value Uint8(std::uint8_t n);
  static Value Uint16(std::uint16_t n);
  static Value Uint32(std::uint32_t n);
  static Value Uint64(std::uint64_t n);
  static Value Sint8(std::int8_t n);
  static Value Sint16(std::int16_t n);
  static Value Sint32(std::int32_t n);
  static Value Sint64(std::int64_t n);
  static Value Real32(float x);
  static Value Real64(double x);
  static Value String(std::string s);
  static Value DateTimeValue(DateTime dt);
  static Value Ref(ObjectPath path);
  static Value Embedded(Instance instance);
  // An array of elementType (a scalar type, without CMPI_ARRAY); every element
  // must be of that type or a null.
  static Value Array(CMPIType elementType, std::vector<Value> elements);

  CMPIType type() const { return type_; }
  bool isNull() const { return null_; }
  bool isArray() const { return (type_ & CMPI_ARRAY) != 0; }
  CMPIType elementType() const { return static_cast<CMPIType>(type_ & ~CMPI_ARRAY); }

  // Accessors throw std::logic_error on a null or on a value of another kind.
  bool asBool() const;
  std::uint64_t asUnsigned() const;  // uint8..uint64, char16
  std::int64_t asSigned() const;     // sint8..sint64
  double asReal() const;             // real32, real64
  const std::string& asString() const;
  const DateTime& asDateTime() const;
  const ObjectPath& asRef() const;
  const Instance& asInstance() const;
  const std::vector<Value>& asArray() const;

  bool operator==(const Value& other) const;
  bool operator!=(const Value& other) const { return !(*this == other); }

 private:
  using Content = std::variant<std::monostate, bool, std::uint64_t, std::int64_t, double,
                               std::string, DateTime, std::shared_ptr<const ObjectPath>,
                               std::shared_ptr<const Instance>,
                               std::shared_ptr<const std::vector<Value>>>;
  Value(CMPIType type, Content content);

  CMPIType type_ = CMPI_null;
  bool null_ = true;
  Content content_;
};

// A name with its value: a property, a key, an argument or a context entry.
struct NamedValue {
  std::string name;
  Value value;
  bool operator==(const NamedValue& o) const { return name == o.name && value == o.value; }
  bool operator!=(const NamedValue& o) const { return !(*this == o); }
};

// Named values in the order they were first set. Names match ignoring letter
// case, as CIM names do; a name keeps the spelling it was first set with.
class ValueList {
 public:
  ValueList() = default;
  ValueList(std::initializer_list<NamedValue> items);

  // Replaces the value of an existing name (in place) or appends.
  ValueList& set(const std::string& name, Value value);
  ValueList& set(const std::string& name, const char* text) { return set(name, Value::String(text)); }
  ValueList& set(const std::string& name, const std::string& text) { return set(name, Value::String(text)); }

  const Value* find(const std::string& name) const;  // nullptr when absent
  bool has(const std::string& name) const { return find(name) != nullptr; }
  // The value of a name; throws std::out_of_range when absent.
  const Value& at(const std::string& name) const;
  std::vector<std::string> names() const;

  const std::vector<NamedValue>& items() const { return items_; }
  std::size_t size() const { return items_.size(); }
  bool empty() const { return items_.empty(); }

  bool operator==(const ValueList& o) const { return items_ == o.items_; }
  bool operator!=(const ValueList& o) const { return !(*this == o); }

 private:
  std::vector<NamedValue> items_;
};

// A CIM object path: host (usually empty), namespace, class and ordered keys.
struct ObjectPath {
  ObjectPath() = default;
  ObjectPath(std::string nameSpace, std::string className)
      : nameSpace(std::move(nameSpace)), className(std::move(className)) {}

  // Builders: a string key, a reference key, or any typed value.
  ObjectPath& key(const std::string& name, const char* text) { keys.set(name, text); return *this; }
  ObjectPath& key(const std::string& name, const std::string& text) { keys.set(name, text); return *this; }
  ObjectPath& key(const std::string& name, const ObjectPath& ref) { keys.set(name, Value::Ref(ref)); return *this; }
  ObjectPath& key(const std::string& name, Value value) { keys.set(name, std::move(value)); return *this; }

  // "root/cimv2:Class.Key=\"value\",N=5" (see text.h for the rules).
  std::string toString() const;

  bool operator==(const ObjectPath& o) const;
  bool operator!=(const ObjectPath& o) const { return !(*this == o); }

  std::string host;
  std::string nameSpace;
  std::string className;
  ValueList keys;
};

// A CIM instance: its object path (class, namespace and keys) and its
// properties in the order the provider first set them. Keys of the path are
// not copied into the properties: an instance carries exactly the properties
// that were set on it.
struct Instance {
  Instance() = default;
  explicit Instance(ObjectPath path) : path(std::move(path)) {}

  Instance& set(const std::string& name, Value value) { properties.set(name, std::move(value)); return *this; }
  Instance& set(const std::string& name, const char* text) { properties.set(name, text); return *this; }
  Instance& set(const std::string& name, const std::string& text) { properties.set(name, text); return *this; }

  const std::string& className() const { return path.className; }
  const std::string& nameSpace() const { return path.nameSpace; }

  bool operator==(const Instance& o) const { return path == o.path && properties == o.properties; }
  bool operator!=(const Instance& o) const { return !(*this == o); }

  ObjectPath path;
  ValueList properties;
};

// Readable forms for test failure messages (GoogleTest finds these).
void PrintTo(const Value& value, std::ostream* os);
void PrintTo(const NamedValue& value, std::ostream* os);
void PrintTo(const ValueList& values, std::ostream* os);
void PrintTo(const ObjectPath& path, std::ostream* os);
void PrintTo(const Instance& instance, std::ostream* os);
void PrintTo(const DateTime& dt, std::ostream* os);

}  // namespace cmpihost
