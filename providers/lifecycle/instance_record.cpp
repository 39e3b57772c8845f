/*
 * Copies CIM property values into plain C++ values and back, so an instance can outlive the broker
 * objects it was read from, be compared with a later reading and be rebuilt as a new instance.
 * Record turns each property into a RecordedValue, packing every scalar into the one 64-bit bits
 * field through BitsOf, and Rebuild with ValueOf turns it back into CMPI data. RecordInstance
 * records all properties first and then takes the key texts from them, which Identity,
 * RebuildInstance and ModelPathText build on.
 */
#include "providers/lifecycle/instance_record.h"

#include <cstring>
#include <map>

namespace lifecycle {
namespace {

// A CMPI_chars value is handled as a string everywhere, and Record stores its type as CMPI_string,
// so it compares equal to one.
bool IsString(CMPIType type) { return type == CMPI_string || type == CMPI_chars; }

// The types BitsOf and ValueOf can pack; date-times, strings and string arrays take their own
// branches in Record.
bool IsScalar(CMPIType type) {
  switch (type) {
    case CMPI_boolean: case CMPI_char16:
    case CMPI_uint8: case CMPI_uint16: case CMPI_uint32: case CMPI_uint64:
    case CMPI_sint8: case CMPI_sint16: case CMPI_sint32: case CMPI_sint64:
    case CMPI_real32: case CMPI_real64:
      return true;
    default:
      return false;
  }
}

// Signed values are sign-extended through long long, so sint8 -1 becomes all 64 bits set, and
// ValueOf's narrowing cast turns that back into -1. Floats keep their bit pattern, not their
// numeric value. Any other type gives 0.
unsigned long long BitsOf(CMPIType type, const CMPIValue& value) {
  switch (type) {
    case CMPI_boolean: return value.boolean != 0 ? 1 : 0;
    case CMPI_char16: return value.char16;
    case CMPI_uint8: return value.uint8;
    case CMPI_uint16: return value.uint16;
    case CMPI_uint32: return value.uint32;
    case CMPI_uint64: return value.uint64;
    case CMPI_sint8: return static_cast<unsigned long long>(static_cast<long long>(value.sint8));
    case CMPI_sint16: return static_cast<unsigned long long>(static_cast<long long>(value.sint16));
    case CMPI_sint32: return static_cast<unsigned long long>(static_cast<long long>(value.sint32));
    case CMPI_sint64: return static_cast<unsigned long long>(value.sint64);
    case CMPI_real32: {
      unsigned int raw = 0;
      std::memcpy(&raw, &value.real32, sizeof raw);
      return raw;
    }
    case CMPI_real64: {
      unsigned long long raw = 0;
      std::memcpy(&raw, &value.real64, sizeof raw);
      return raw;
    }
    default: return 0;
  }
}

// The inverse of BitsOf: narrows the bits to the member of `type`. The union is zeroed first so
// that no byte outside that member is left undefined.
CMPIValue ValueOf(CMPIType type, unsigned long long bits) {
  CMPIValue value;
  std::memset(&value, 0, sizeof value);
  switch (type) {
    case CMPI_boolean: value.boolean = bits != 0 ? 1 : 0; break;
    case CMPI_char16: value.char16 = static_cast<CMPIChar16>(bits); break;
    case CMPI_uint8: value.uint8 = static_cast<CMPIUint8>(bits); break;
    case CMPI_uint16: value.uint16 = static_cast<CMPIUint16>(bits); break;
    case CMPI_uint32: value.uint32 = static_cast<CMPIUint32>(bits); break;
    case CMPI_uint64: value.uint64 = bits; break;
    case CMPI_sint8: value.sint8 = static_cast<CMPISint8>(bits); break;
    case CMPI_sint16: value.sint16 = static_cast<CMPISint16>(bits); break;
    case CMPI_sint32: value.sint32 = static_cast<CMPISint32>(bits); break;
    case CMPI_sint64: value.sint64 = static_cast<CMPISint64>(bits); break;
    case CMPI_real32: {
      unsigned int raw = static_cast<unsigned int>(bits);
      std::memcpy(&value.real32, &raw, sizeof raw);
      break;
    }
    case CMPI_real64: std::memcpy(&value.real64, &bits, sizeof bits); break;
    default: break;
  }
  return value;
}

RecordedValue Record(const CmpiData& data) {
  RecordedValue recorded;
  const CMPIData& raw = data.getData();
  // The type is kept even for a null, so operator== tells nulls of different types apart.
  recorded.type = IsString(raw.type) ? CMPI_string : raw.type;
  if (data.isNullValue() || data.isNotFound()) return recorded;
  if (IsString(raw.type)) {
    const char* text = static_cast<const char*>(data);
    if (text == nullptr) return recorded;
    recorded.text = text;
  } else if (raw.type == CMPI_dateTime) {
    if (raw.value.dateTime == nullptr) return recorded;
    CmpiDateTime dateTime(raw.value.dateTime);
    recorded.bits = dateTime.getDateTime();
    recorded.interval = dateTime.isInterval();
  } else if (IsScalar(raw.type)) {
    recorded.bits = BitsOf(raw.type, raw.value);
  } else if (raw.type == CMPI_stringA) {
    const CMPIArray* array = raw.value.array;
    if (array == nullptr) return recorded;
    const CMPICount count = array->ft->getSize(array, nullptr);
    for (CMPICount i = 0; i < count; ++i) {
      const CMPIData element = array->ft->getElementAt(array, i, nullptr);
      // A null element, or one without a string, becomes an empty string, so the element count
      // stays that of the array.
      const char* text = (element.state & CMPI_nullValue) != 0 || element.value.string == nullptr
                             ? nullptr
                             : element.value.string->ft->getCharPtr(element.value.string, nullptr);
      recorded.elements.emplace_back(text != nullptr ? text : "");
    }
  } else {
    return recorded;
  }
  recorded.null = false;
  return recorded;
}

// The value as data to set on a new instance; false for a value that is
// not set again.
bool Rebuild(const RecordedValue& recorded, CmpiData& data) {
  // A null value is left off the new instance rather than set as null, whether the property had no
  // value or had a type that is not kept.
  if (recorded.null) return false;
  if (recorded.type == CMPI_string) {
    data = CmpiData(recorded.text.c_str());
  } else if (recorded.type == CMPI_dateTime) {
    data = CmpiData(CmpiDateTime(recorded.bits, recorded.interval));
  } else if (recorded.type == CMPI_boolean) {
    data = CmpiBooleanData(recorded.bits != 0);
  } else if (recorded.type == CMPI_stringA) {
    std::vector<const char*> texts;
    for (const std::string& element : recorded.elements) texts.push_back(element.c_str());
    data = CmpiStringArrayData(texts.data(), static_cast<unsigned int>(texts.size()));
  } else {
    // Every other kept type is a scalar: a raw CMPIData in the good state carries the bits
    // unpacked by ValueOf.
    CMPIData raw;
    std::memset(&raw, 0, sizeof raw);
    raw.type = recorded.type;
    raw.state = CMPI_goodValue;
    raw.value = ValueOf(recorded.type, recorded.bits);
    data = CmpiData(raw);
  }
  return true;
}

// A string key is its text, and any other key is the decimal of its bits. So true gives "1",
// sint32 -5 gives "18446744073709551611", and a null gives "".
std::string KeyText(const RecordedValue& value) {
  if (value.null) return std::string();
  if (value.type == CMPI_string) return value.text;
  return std::to_string(value.bits);
}

}  // namespace

bool RecordedValue::operator==(const RecordedValue& other) const {
  // Two nulls of the same type are equal whatever else they hold. For set values, each field a
  // kind does not use stays at its default, so comparing all fields compares just the kind's own.
  if (type != other.type || null != other.null) return false;
  if (null) return true;
  return text == other.text && elements == other.elements && bits == other.bits && interval == other.interval;
}

// One line per key after the class name: class C with key Name=x gives "C\nName=x". The keys keep
// the order of the keyNames given to RecordInstance.
std::string InstanceRecord::Identity() const {
  std::string identity = className;
  for (const auto& [name, value] : keys) {
    identity += '\n';
    identity += name;
    identity += '=';
    identity += value;
  }
  return identity;
}

// Properties are matched by name through a map, so their order does not matter. The last check
// returns false when this record repeats a name, since the map then holds fewer entries than there
// are properties.
bool InstanceRecord::SameValues(const InstanceRecord& other) const {
  if (properties.size() != other.properties.size()) return false;
  std::map<std::string, const RecordedValue*> mine;
  for (const RecordedProperty& property : properties) mine[property.name] = &property.value;
  for (const RecordedProperty& property : other.properties) {
    auto found = mine.find(property.name);
    if (found == mine.end() || *found->second != property.value) return false;
  }
  return mine.size() == other.properties.size();
}

InstanceRecord RecordInstance(const CmpiInstance& instance, const std::string& className,
                              const std::vector<std::string>& keyNames) {
  InstanceRecord record;
  record.className = className;
  const unsigned int count = instance.getPropertyCount();
  for (unsigned int index = 0; index < count; ++index) {
    CmpiString name;
    CmpiData data = instance.getPropertyAt(index, name);
    if (name.charPtr() == nullptr) continue;
    record.properties.push_back(RecordedProperty{name.charPtr(), Record(data)});
  }
  // Each key's text comes from the last recorded property of that name. A key the instance does
  // not hold still gets an entry, with empty text.
  for (const std::string& keyName : keyNames) {
    std::string text;
    for (const RecordedProperty& property : record.properties) {
      if (property.name == keyName) text = KeyText(property.value);
    }
    record.keys.emplace_back(keyName, text);
  }
  return record;
}

CmpiInstance RebuildInstance(const InstanceRecord& record, const std::string& nameSpace) {
  CmpiObjectPath path(nameSpace.c_str(), record.className.c_str());
  // Keys go on the path as strings whatever their recorded type, using the text KeyText made.
  for (const auto& [name, value] : record.keys) path.setKey(name.c_str(), CmpiData(value.c_str()));
  CmpiInstance instance(path);
  // An object manager may fill a new instance with every property of its
  // class; a filter set before anything else keeps the recorded ones alone.
  std::vector<const char*> names;
  // Only set values are named in the filter, since Rebuild sets no null. Both lists end in
  // nullptr, as CMPI property lists do.
  for (const RecordedProperty& property : record.properties) {
    if (!property.value.null) names.push_back(property.name.c_str());
  }
  names.push_back(nullptr);
  std::vector<const char*> keyNames;
  for (const auto& key : record.keys) keyNames.push_back(key.first.c_str());
  keyNames.push_back(nullptr);
  CMPIInstance* encoded = instance.getEnc();
  encoded->ft->setPropertyFilter(encoded, names.data(), keyNames.data());
  for (const RecordedProperty& property : record.properties) {
    CmpiData data;
    if (Rebuild(property.value, data)) instance.setProperty(property.name.c_str(), data);
  }
  return instance;
}

// A backslash goes before each quote and backslash in a value. So key Name with value a"b in
// namespace ns gives ns:C.Name="a\"b", and a record without keys gives just ns:C.
std::string ModelPathText(const InstanceRecord& record, const std::string& nameSpace) {
  std::string text = nameSpace + ":" + record.className;
  char separator = '.';
  for (const auto& [name, value] : record.keys) {
    text += separator;
    text += name;
    text += "=\"";
    for (char c : value) {
      if (c == '"' || c == '\\') text += '\\';
      text += c;
    }
    text += '"';
    separator = ',';
  }
  return text;
}

}  // namespace lifecycle
