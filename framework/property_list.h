// What an instance is sent with: the properties its provider gave a value,
// narrowed to the request's property list, the keys always.
//
// An object manager may fill every new instance with all the properties its
// class declares before the provider sets any: null, or the default the class
// declares (sfcb does; it made a share instance about 2.6 KB on the way from
// the provider process to the broker). Those are not sent unless the property
// list names them; a property with a value the provider set always is.
#pragma once

#include <map>
#include <string>
#include <vector>

#include "framework/cmpi_classes.h"

// A result stream in front of a request's result: every instance returned
// through stream() goes on narrowed; object paths, data and the end pass
// unchanged. An instance keeps
//  - the keys of its path;
//  - without a property list (nullptr): every property with a value other
//    than the one a new instance of its class starts with;
//  - with a list (ended by nullptr; names compare without regard to letter
//    case): the listed properties that hold a value.
// The instance is narrowed in place through the object manager's property
// filter where that drops what is already set, or else copied. Lives on the
// stack of the operation, in front of the result it was made with.
class PropertyListResult {
 public:
  PropertyListResult(const CmpiResult& result, const char** properties);
  PropertyListResult(const PropertyListResult&) = delete;
  PropertyListResult& operator=(const PropertyListResult&) = delete;

  CmpiResult& stream() { return stream_; }

  // The values a new instance of a class starts with, before its provider
  // sets any (what the object manager fills in; nothing in most).
  using StartingValues = std::vector<std::pair<std::string, CMPIData>>;

  // What the stream's functions read through the CMPIResult handle.
  struct Target {
    const CMPIResult* result;
    const char** properties;
    std::map<std::string, StartingValues> startingValuesByClass;  // namespace:class
  };

 private:
  Target target_;
  CMPIResult encoded_;
  CmpiResult stream_;
};
