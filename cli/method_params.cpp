#include "method_params.h"

#include <strings.h>

#include <charconv>
#include <cstdlib>
#include <limits>

#include "cmpihost/text.h"

namespace cmpicli {

namespace {

using cmpihost::Value;

template <typename T>
T Number(const std::string& text, const std::string& name) {
  T n{};
  auto result = std::from_chars(text.data(), text.data() + text.size(), n);
  if (text.empty() || result.ec != std::errc() || result.ptr != text.data() + text.size())
    throw ParamError("parameter " + name + ": '" + text + "' is not a number of its type");
  return n;
}

double Real(const std::string& text, const std::string& name) {
  char* end = nullptr;
  double x = std::strtod(text.c_str(), &end);
  if (text.empty() || end != text.c_str() + text.size())
    throw ParamError("parameter " + name + ": '" + text + "' is not a real number");
  return x;
}

// The value of an explicitly typed parameter.
Value Typed(CMPIType type, const std::string& text, const std::string& name, const std::string& ns) {
  switch (type) {
    case CMPI_string: return Value::String(text);
    case CMPI_boolean:
      if (strcasecmp(text.c_str(), "true") == 0) return Value::Boolean(true);
      if (strcasecmp(text.c_str(), "false") == 0) return Value::Boolean(false);
      throw ParamError("parameter " + name + ": '" + text + "' is not TRUE or FALSE");
    case CMPI_char16:
      if (text.size() != 1) throw ParamError("parameter " + name + ": a char16 is one character");
      return Value::Char16(static_cast<unsigned char>(text[0]));
    case CMPI_uint8: return Value::Uint8(Number<std::uint8_t>(text, name));
    case CMPI_uint16: return Value::Uint16(Number<std::uint16_t>(text, name));
    case CMPI_uint32: return Value::Uint32(Number<std::uint32_t>(text, name));
    case CMPI_uint64: return Value::Uint64(Number<std::uint64_t>(text, name));
    case CMPI_sint8: return Value::Sint8(Number<std::int8_t>(text, name));
    case CMPI_sint16: return Value::Sint16(Number<std::int16_t>(text, name));
    case CMPI_sint32: return Value::Sint32(Number<std::int32_t>(text, name));
    case CMPI_sint64: return Value::Sint64(Number<std::int64_t>(text, name));
    case CMPI_real32: return Value::Real32(static_cast<float>(Real(text, name)));
    case CMPI_real64: return Value::Real64(Real(text, name));
    case CMPI_dateTime: {
      auto dt = cmpihost::DateTime::Parse(text);
      if (!dt) throw ParamError("parameter " + name + ": '" + text + "' is not a 25-character datetime");
      return Value::DateTimeValue(*dt);
    }
    case CMPI_ref:
      try {
        return Value::Ref(cmpihost::ParseObjectPath(text, ns));
      } catch (const cmpihost::ParseError& e) {
        throw ParamError("parameter " + name + ": " + e.what());
      }
    default: throw ParamError("parameter " + name + ": type " + cmpihost::TypeName(type) + " is not supported");
  }
}

// An untyped value is a reference when it reads as an object path with keys.
Value Untyped(const std::string& text, const std::string& ns) {
  if (text.find('.') != std::string::npos) {
    auto path = cmpihost::TryParseObjectPath(text, ns);
    if (path && !path->keys.empty()) return Value::Ref(*path);
  }
  return Value::String(text);
}

}  // namespace

cmpihost::NamedValue ParseParam(const std::string& text, const std::string& defaultNameSpace) {
  const std::size_t equals = text.find('=');
  const std::string left = text.substr(0, equals);
  const std::size_t colon = left.find(':');
  const std::string name = left.substr(0, colon);
  if (name.empty()) throw ParamError("parameter without a name: " + text);

  std::optional<CMPIType> type;
  if (colon != std::string::npos) {
    type = cmpihost::TypeFromName(left.substr(colon + 1));
    if (!type || (*type & CMPI_ARRAY)) throw ParamError("parameter " + name + ": unknown type " + left.substr(colon + 1));
  }
  if (equals == std::string::npos) {
    if (!type) throw ParamError("parameter " + name + " has neither a value nor a type");
    return {name, Value::Null(*type)};
  }
  const std::string value = text.substr(equals + 1);
  return {name, type ? Typed(*type, value, name, defaultNameSpace) : Untyped(value, defaultNameSpace)};
}

cmpihost::ValueList ParseParams(const std::vector<std::string>& texts, const std::string& defaultNameSpace) {
  cmpihost::ValueList params;
  for (const std::string& text : texts) {
    cmpihost::NamedValue param = ParseParam(text, defaultNameSpace);
    params.set(param.name, std::move(param.value));
  }
  return params;
}

}  // namespace cmpicli
