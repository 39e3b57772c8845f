// Text forms of paths, values and instances (rules in text.h).
#include "cmpihost/text.h"

#include <strings.h>

#include <cctype>
#include <charconv>
#include <cstdlib>
#include <map>

namespace cmpihost {

namespace {

bool IsIdentifier(const std::string& name) {
  if (name.empty()) return false;
  for (char c : name)
    if (!std::isalnum(static_cast<unsigned char>(c)) && c != '_') return false;
  return !std::isdigit(static_cast<unsigned char>(name[0]));
}

std::string Quote(const std::string& text) {
  std::string out = "\"";
  for (char c : text) {
    switch (c) {
      case '"': out += "\\\""; break;
      case '\\': out += "\\\\"; break;
      case '\n': out += "\\n"; break;
      case '\t': out += "\\t"; break;
      default: out += c;
    }
  }
  return out + "\"";
}

template <typename T>
std::string Shortest(T x) {
  char buffer[64];
  auto result = std::to_chars(buffer, buffer + sizeof buffer, x);
  return std::string(buffer, result.ptr);
}

std::string Scalar(const Value& value) {
  switch (value.type()) {
    case CMPI_boolean: return value.asBool() ? "TRUE" : "FALSE";
    case CMPI_char16: return std::string("'") + static_cast<char>(value.asUnsigned()) + "'";
    case CMPI_uint8:
    case CMPI_uint16:
    case CMPI_uint32:
    case CMPI_uint64: return std::to_string(value.asUnsigned());
    case CMPI_sint8:
    case CMPI_sint16:
    case CMPI_sint32:
    case CMPI_sint64: return std::to_string(value.asSigned());
    case CMPI_real32: return Shortest(static_cast<float>(value.asReal()));
    case CMPI_real64: return Shortest(value.asReal());
    case CMPI_string: return Quote(value.asString());
    case CMPI_dateTime: return value.asDateTime().text();
    case CMPI_ref: return FormatObjectPath(value.asRef());
    case CMPI_instance: return FormatInstance(value.asInstance());
    default: return "<" + TypeName(value.type()) + ">";
  }
}

// A key value inside a path: references and datetimes go in quotes so the
// path reads back.
std::string KeyText(const Value& value) {
  if (value.isNull()) return "NULL";
  if (value.type() == CMPI_ref) return Quote(FormatObjectPath(value.asRef()));
  if (value.type() == CMPI_dateTime || value.type() == CMPI_char16) {
    std::string text = value.type() == CMPI_dateTime ? value.asDateTime().text()
                                                     : std::string(1, static_cast<char>(value.asUnsigned()));
    return Quote(text);
  }
  return FormatValue(value);
}

// Reads one key value starting at text[pos]; pos ends after it.
Value ReadKeyValue(const std::string& text, std::size_t& pos) {
  if (pos < text.size() && text[pos] == '"') {
    std::string out;
    for (++pos; pos < text.size() && text[pos] != '"'; ++pos) {
      if (text[pos] == '\\' && pos + 1 < text.size()) ++pos;
      out += text[pos];
    }
    if (pos >= text.size()) throw ParseError("unterminated quote in " + text);
    ++pos;
    // A quoted key that reads as an object path with keys is a reference, as
    // FormatObjectPath writes the reference keys of association paths.
    if (out.find('.') != std::string::npos) {
      auto path = TryParseObjectPath(out);
      if (path && !path->keys.empty()) return Value::Ref(*path);
    }
    return Value::String(out);
  }
  std::size_t end = text.find(',', pos);
  if (end == std::string::npos) end = text.size();
  std::string token = text.substr(pos, end - pos);
  pos = end;
  if (strcasecmp(token.c_str(), "TRUE") == 0) return Value::Boolean(true);
  if (strcasecmp(token.c_str(), "FALSE") == 0) return Value::Boolean(false);
  const char* first = token.data();
  const char* last = token.data() + token.size();
  std::int64_t sint = 0;
  auto sresult = std::from_chars(first, last, sint);
  if (!token.empty() && sresult.ec == std::errc() && sresult.ptr == last) return Value::Sint64(sint);
  std::uint64_t uint = 0;
  auto uresult = std::from_chars(first, last, uint);
  if (!token.empty() && uresult.ec == std::errc() && uresult.ptr == last) return Value::Uint64(uint);
  char* stop = nullptr;
  double real = std::strtod(token.c_str(), &stop);
  if (!token.empty() && stop == token.c_str() + token.size()) return Value::Real64(real);
  throw ParseError("unreadable key value '" + token + "'");
}

}  // namespace

ObjectPath ParseObjectPath(const std::string& text, const std::string& defaultNameSpace) {
  ObjectPath path;
  std::string rest = text;
  if (rest.rfind("//", 0) == 0) {
    std::size_t slash = rest.find('/', 2);
    if (slash == std::string::npos) throw ParseError("no namespace after host in " + text);
    path.host = rest.substr(2, slash - 2);
    rest = rest.substr(slash + 1);
  }
  std::size_t dot = rest.find('.');
  std::string head = rest.substr(0, dot);
  std::size_t colon = head.find(':');
  if (colon != std::string::npos) {
    path.nameSpace = head.substr(0, colon);
    path.className = head.substr(colon + 1);
  } else {
    path.nameSpace = defaultNameSpace;
    path.className = head;
  }
  if (path.nameSpace.empty()) path.nameSpace = defaultNameSpace;
  if (!IsIdentifier(path.className)) throw ParseError("not a class name: '" + path.className + "'");
  if (dot == std::string::npos) return path;

  std::size_t pos = dot + 1;
  while (true) {
    std::size_t equals = rest.find('=', pos);
    if (equals == std::string::npos) throw ParseError("key without '=' in " + text);
    std::string name = rest.substr(pos, equals - pos);
    if (!IsIdentifier(name)) throw ParseError("not a key name: '" + name + "'");
    pos = equals + 1;
    path.keys.set(name, ReadKeyValue(rest, pos));
    if (pos == rest.size()) break;
    if (rest[pos] != ',') throw ParseError("expected ',' after key " + name + " in " + text);
    ++pos;
  }
  return path;
}

std::optional<ObjectPath> TryParseObjectPath(const std::string& text, const std::string& defaultNameSpace) {
  try {
    return ParseObjectPath(text, defaultNameSpace);
  } catch (const ParseError&) {
    return std::nullopt;
  }
}

std::string FormatObjectPath(const ObjectPath& path) {
  std::string text;
  if (!path.host.empty()) text += "//" + path.host + "/";
  if (!path.nameSpace.empty()) text += path.nameSpace + ":";
  text += path.className;
  const char* separator = ".";
  for (const NamedValue& key : path.keys.items()) {
    text += separator + key.name + "=" + KeyText(key.value);
    separator = ",";
  }
  return text;
}

std::string FormatValue(const Value& value) {
  if (value.isNull()) return "NULL";
  if (!value.isArray()) return Scalar(value);
  std::string text = "{";
  const char* separator = "";
  for (const Value& element : value.asArray()) {
    text += separator + FormatValue(element);
    separator = ", ";
  }
  return text + "}";
}

std::string FormatInstance(const Instance& instance) {
  std::string text = "instance of " + instance.className() + " {\n";
  for (const NamedValue& property : instance.properties.items())
    text += "    " + property.name + " = " + FormatValue(property.value) + ";\n";
  return text + "};\n";
}

std::string RcName(CMPIrc rc) {
  static const std::map<int, const char*> names = {
      {CMPI_RC_OK, "CMPI_RC_OK"},
      {CMPI_RC_ERR_FAILED, "CMPI_RC_ERR_FAILED"},
      {CMPI_RC_ERR_ACCESS_DENIED, "CMPI_RC_ERR_ACCESS_DENIED"},
      {CMPI_RC_ERR_INVALID_NAMESPACE, "CMPI_RC_ERR_INVALID_NAMESPACE"},
      {CMPI_RC_ERR_INVALID_PARAMETER, "CMPI_RC_ERR_INVALID_PARAMETER"},
      {CMPI_RC_ERR_INVALID_CLASS, "CMPI_RC_ERR_INVALID_CLASS"},
      {CMPI_RC_ERR_NOT_FOUND, "CMPI_RC_ERR_NOT_FOUND"},
      {CMPI_RC_ERR_NOT_SUPPORTED, "CMPI_RC_ERR_NOT_SUPPORTED"},
      {CMPI_RC_ERR_CLASS_HAS_CHILDREN, "CMPI_RC_ERR_CLASS_HAS_CHILDREN"},
      {CMPI_RC_ERR_CLASS_HAS_INSTANCES, "CMPI_RC_ERR_CLASS_HAS_INSTANCES"},
      {CMPI_RC_ERR_INVALID_SUPERCLASS, "CMPI_RC_ERR_INVALID_SUPERCLASS"},
      {CMPI_RC_ERR_ALREADY_EXISTS, "CMPI_RC_ERR_ALREADY_EXISTS"},
      {CMPI_RC_ERR_NO_SUCH_PROPERTY, "CMPI_RC_ERR_NO_SUCH_PROPERTY"},
      {CMPI_RC_ERR_TYPE_MISMATCH, "CMPI_RC_ERR_TYPE_MISMATCH"},
      {CMPI_RC_ERR_QUERY_LANGUAGE_NOT_SUPPORTED, "CMPI_RC_ERR_QUERY_LANGUAGE_NOT_SUPPORTED"},
      {CMPI_RC_ERR_INVALID_QUERY, "CMPI_RC_ERR_INVALID_QUERY"},
      {CMPI_RC_ERR_METHOD_NOT_AVAILABLE, "CMPI_RC_ERR_METHOD_NOT_AVAILABLE"},
      {CMPI_RC_ERR_METHOD_NOT_FOUND, "CMPI_RC_ERR_METHOD_NOT_FOUND"},
      {CMPI_RC_DO_NOT_UNLOAD, "CMPI_RC_DO_NOT_UNLOAD"},
      {CMPI_RC_NEVER_UNLOAD, "CMPI_RC_NEVER_UNLOAD"},
      {CMPI_RC_ERR_INVALID_HANDLE, "CMPI_RC_ERR_INVALID_HANDLE"},
      {CMPI_RC_ERR_INVALID_DATA_TYPE, "CMPI_RC_ERR_INVALID_DATA_TYPE"},
      {CMPI_RC_ERROR_SYSTEM, "CMPI_RC_ERROR_SYSTEM"},
      {CMPI_RC_ERROR, "CMPI_RC_ERROR"},
  };
  auto it = names.find(static_cast<int>(rc));
  return it != names.end() ? it->second : "CMPI_RC_" + std::to_string(static_cast<int>(rc));
}

namespace {

const std::map<int, std::string>& ScalarTypeNames() {
  static const std::map<int, std::string> names = {
      {CMPI_null, "null"},         {CMPI_boolean, "boolean"},   {CMPI_char16, "char16"},
      {CMPI_real32, "real32"},     {CMPI_real64, "real64"},     {CMPI_uint8, "uint8"},
      {CMPI_uint16, "uint16"},     {CMPI_uint32, "uint32"},     {CMPI_uint64, "uint64"},
      {CMPI_sint8, "sint8"},       {CMPI_sint16, "sint16"},     {CMPI_sint32, "sint32"},
      {CMPI_sint64, "sint64"},     {CMPI_instance, "instance"}, {CMPI_ref, "ref"},
      {CMPI_args, "args"},         {CMPI_string, "string"},     {CMPI_chars, "chars"},
      {CMPI_dateTime, "datetime"}, {CMPI_enumeration, "enumeration"},
  };
  return names;
}

}  // namespace

std::string TypeName(CMPIType type) {
  const bool array = (type & CMPI_ARRAY) != 0;
  const int scalar = type & ~CMPI_ARRAY;
  auto it = ScalarTypeNames().find(scalar);
  std::string name = it != ScalarTypeNames().end() ? it->second : "type" + std::to_string(scalar);
  return array ? name + "[]" : name;
}

std::optional<CMPIType> TypeFromName(const std::string& name) {
  std::string scalar = name;
  bool array = false;
  if (scalar.size() > 2 && scalar.compare(scalar.size() - 2, 2, "[]") == 0) {
    scalar.resize(scalar.size() - 2);
    array = true;
  }
  for (const auto& [type, typeName] : ScalarTypeNames()) {
    if (typeName == scalar && type != CMPI_null) {
      return static_cast<CMPIType>(array ? (type | CMPI_ARRAY) : type);
    }
  }
  return std::nullopt;
}

}  // namespace cmpihost
