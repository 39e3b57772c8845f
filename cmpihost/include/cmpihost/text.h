// Text forms of the value model, as administrators read and write them.
//
// Object paths:  [//host/][namespace:]Class[.Key=value[,Key=value]...]
//   key values:  "text" (a string; \" and \\ escape inside), TRUE/FALSE
//                (boolean), -12 (sint64), 12 (uint64), 1.5 (real64); a
//                reference key is written as the quoted text of its path.
// Values (MOF-like): strings quoted with \" \\ \n \t escapes, booleans
//   TRUE/FALSE, numbers in decimal, char16 as 'c', datetimes in their
//   25-character form (quoted), references as their quoted path, arrays as
//   {a, b}, nulls as NULL, embedded instances as their MOF text.
// Instances (MOF-like):
//   instance of Class {
//       Prop = value;
//   };
#pragma once

#include <cmpidt.h>

#include <optional>
#include <stdexcept>
#include <string>

#include "cmpihost/values.h"

namespace cmpihost {

struct ParseError : std::runtime_error {
  using std::runtime_error::runtime_error;
};

// Reads an object path; the namespace defaults to defaultNameSpace when the
// text names none. Throws ParseError.
ObjectPath ParseObjectPath(const std::string& text, const std::string& defaultNameSpace = "");
// Like ParseObjectPath, but nullopt instead of an error.
std::optional<ObjectPath> TryParseObjectPath(const std::string& text,
                                             const std::string& defaultNameSpace = "");

std::string FormatObjectPath(const ObjectPath& path);
std::string FormatValue(const Value& value);
std::string FormatInstance(const Instance& instance);  // ends with "};\n"

// "CMPI_RC_OK", "CMPI_RC_ERR_FAILED", ...; "CMPI_RC_<n>" for unknown codes.
std::string RcName(CMPIrc rc);
// "string", "uint32", "boolean", "ref", "datetime", "string[]", ...
std::string TypeName(CMPIType type);
// The inverse of TypeName for scalar types and their arrays ("uint32",
// "string[]"); nullopt for an unknown name.
std::optional<CMPIType> TypeFromName(const std::string& name);

}  // namespace cmpihost
