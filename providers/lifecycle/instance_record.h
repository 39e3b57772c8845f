// A CIM instance kept as plain values, so that it outlives the request or
// the broker mark it was built in: what the watch remembers between two
// readings of smb.conf, and what it builds an indication's instances from.
#pragma once

#include <string>
#include <utility>
#include <vector>

#include "framework/cmpi_classes.h"

namespace lifecycle {

// One property value. Scalars, strings, string arrays and date-times are
// kept; a value of any other type (reference, embedded instance, another
// array) is kept as a null of its type and is not set again.
struct RecordedValue {
  CMPIType type = CMPI_null;
  bool null = true;
  std::string text;          // strings
  std::vector<std::string> elements;  // string arrays
  unsigned long long bits = 0;  // numbers, booleans, char16; date-times in microseconds
  bool interval = false;     // date-times

  bool operator==(const RecordedValue& other) const;
  bool operator!=(const RecordedValue& other) const { return !(*this == other); }
};

struct RecordedProperty {
  std::string name;
  RecordedValue value;
};

struct InstanceRecord {
  std::string className;
  // The key properties with their values as text, in the order the class
  // names them.
  std::vector<std::pair<std::string, std::string>> keys;
  // Every property, in the order the instance holds them.
  std::vector<RecordedProperty> properties;

  // Class name and keys: the same for every reading of one object.
  std::string Identity() const;
  // True when both hold the same properties with the same values, whatever
  // their order.
  bool SameValues(const InstanceRecord& other) const;
};

// Reads `instance` (of class `className`, with the key properties `keyNames`).
InstanceRecord RecordInstance(const CmpiInstance& instance, const std::string& className,
                              const std::vector<std::string>& keyNames);

// A new instance in `nameSpace` with the record's class, keys and properties,
// set in the recorded order.
CmpiInstance RebuildInstance(const InstanceRecord& record, const std::string& nameSpace);

// "<nameSpace>:<class>.<key>=\"<value>\",...", the text form of the
// instance's object path.
std::string ModelPathText(const InstanceRecord& record, const std::string& nameSpace);

}  // namespace lifecycle
