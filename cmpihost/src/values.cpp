#include "cmpihost/values.h"

#include <strings.h>

#include <ostream>
#include <stdexcept>

#include "cmpihost/text.h"

namespace cmpihost {

namespace {

bool SameName(const std::string& a, const std::string& b) {
  return strcasecmp(a.c_str(), b.c_str()) == 0;
}

[[noreturn]] void WrongKind(const Value& v, const char* wanted) {
  throw std::logic_error(std::string("value ") + FormatValue(v) + " of type " +
                         TypeName(v.type()) + " read as " + wanted);
}

template <typename T, typename Content>
const T& Get(const Content& content, const Value& v, const char* wanted) {
  if (v.isNull() || !std::holds_alternative<T>(content)) WrongKind(v, wanted);
  return std::get<T>(content);
}

}  // namespace

Value::Value(CMPIType type, Content content) : type_(type), null_(false), content_(std::move(content)) {}

Value Value::Null(CMPIType type) {
  Value v;
  v.type_ = type;
  return v;
}
Value Value::Boolean(bool b) { return Value(CMPI_boolean, b); }
Value Value::Char16(std::uint16_t c) { return Value(CMPI_char16, std::uint64_t{c}); }
Value Value::Uint8(std::uint8_t n) { return Value(CMPI_uint8, std::uint64_t{n}); }
Value Value::Uint16(std::uint16_t n) { return Value(CMPI_uint16, std::uint64_t{n}); }
Value Value::Uint32(std::uint32_t n) { return Value(CMPI_uint32, std::uint64_t{n}); }
Value Value::Uint64(std::uint64_t n) { return Value(CMPI_uint64, n); }
Value Value::Sint8(std::int8_t n) { return Value(CMPI_sint8, std::int64_t{n}); }
Value Value::Sint16(std::int16_t n) { return Value(CMPI_sint16, std::int64_t{n}); }
Value Value::Sint32(std::int32_t n) { return Value(CMPI_sint32, std::int64_t{n}); }
Value Value::Sint64(std::int64_t n) { return Value(CMPI_sint64, n); }
Value Value::Real32(float x) { return Value(CMPI_real32, double{x}); }
Value Value::Real64(double x) { return Value(CMPI_real64, x); }
Value Value::String(std::string s) { return Value(CMPI_string, std::move(s)); }
Value Value::DateTimeValue(DateTime dt) { return Value(CMPI_dateTime, dt); }
Value Value::Ref(ObjectPath path) {
  return Value(CMPI_ref, std::make_shared<const ObjectPath>(std::move(path)));
}
Value Value::Embedded(Instance instance) {
  return Value(CMPI_instance, std::make_shared<const Instance>(std::move(instance)));
}
Value Value::Array(CMPIType elementType, std::vector<Value> elements) {
  return Value(static_cast<CMPIType>(elementType | CMPI_ARRAY),
               std::make_shared<const std::vector<Value>>(std::move(elements)));
}

bool Value::asBool() const { return Get<bool>(content_, *this, "boolean"); }
std::uint64_t Value::asUnsigned() const { return Get<std::uint64_t>(content_, *this, "unsigned"); }
std::int64_t Value::asSigned() const { return Get<std::int64_t>(content_, *this, "signed"); }
double Value::asReal() const { return Get<double>(content_, *this, "real"); }
const std::string& Value::asString() const { return Get<std::string>(content_, *this, "string"); }
const DateTime& Value::asDateTime() const { return Get<DateTime>(content_, *this, "datetime"); }
const ObjectPath& Value::asRef() const {
  return *Get<std::shared_ptr<const ObjectPath>>(content_, *this, "reference");
}
const Instance& Value::asInstance() const {
  return *Get<std::shared_ptr<const Instance>>(content_, *this, "instance");
}
const std::vector<Value>& Value::asArray() const {
  return *Get<std::shared_ptr<const std::vector<Value>>>(content_, *this, "array");
}

bool Value::operator==(const Value& other) const {
  if (type_ != other.type_ || null_ != other.null_) return false;
  if (null_) return true;
  if (content_.index() != other.content_.index()) return false;
  // Shared contents compare by what they point to.
  if (auto* p = std::get_if<std::shared_ptr<const ObjectPath>>(&content_))
    return **p == *std::get<std::shared_ptr<const ObjectPath>>(other.content_);
  if (auto* i = std::get_if<std::shared_ptr<const Instance>>(&content_))
    return **i == *std::get<std::shared_ptr<const Instance>>(other.content_);
  if (auto* a = std::get_if<std::shared_ptr<const std::vector<Value>>>(&content_))
    return **a == *std::get<std::shared_ptr<const std::vector<Value>>>(other.content_);
  return content_ == other.content_;
}

ValueList::ValueList(std::initializer_list<NamedValue> items) {
  for (const NamedValue& item : items) set(item.name, item.value);
}

ValueList& ValueList::set(const std::string& name, Value value) {
  for (NamedValue& item : items_) {
    if (SameName(item.name, name)) {
      item.value = std::move(value);
      return *this;
    }
  }
  items_.push_back({name, std::move(value)});
  return *this;
}

const Value* ValueList::find(const std::string& name) const {
  for (const NamedValue& item : items_)
    if (SameName(item.name, name)) return &item.value;
  return nullptr;
}

const Value& ValueList::at(const std::string& name) const {
  if (const Value* v = find(name)) return *v;
  throw std::out_of_range("no value named " + name);
}

std::vector<std::string> ValueList::names() const {
  std::vector<std::string> out;
  for (const NamedValue& item : items_) out.push_back(item.name);
  return out;
}

std::string ObjectPath::toString() const { return FormatObjectPath(*this); }

bool ObjectPath::operator==(const ObjectPath& o) const {
  return host == o.host && nameSpace == o.nameSpace && className == o.className && keys == o.keys;
}

void PrintTo(const Value& value, std::ostream* os) {
  *os << TypeName(value.type()) << ' ' << FormatValue(value);
}

void PrintTo(const NamedValue& value, std::ostream* os) {
  *os << value.name << " = ";
  PrintTo(value.value, os);
}

void PrintTo(const ValueList& values, std::ostream* os) {
  *os << '{';
  const char* sep = "";
  for (const NamedValue& item : values.items()) {
    *os << sep;
    PrintTo(item, os);
    sep = ", ";
  }
  *os << '}';
}

void PrintTo(const ObjectPath& path, std::ostream* os) { *os << FormatObjectPath(path); }

void PrintTo(const Instance& instance, std::ostream* os) {
  *os << FormatObjectPath(instance.path) << ' ';
  PrintTo(instance.properties, os);
}

void PrintTo(const DateTime& dt, std::ostream* os) { *os << dt.text(); }

}  // namespace cmpihost
