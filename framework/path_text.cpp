#include "framework/path_text.h"

std::string TextOf(const CmpiString& text) {
  return text.charPtr() != nullptr ? std::string(text.charPtr()) : std::string();
}

std::optional<std::string> StringKeyOf(const CmpiObjectPath& path, const char* name) {
  const CmpiData key = path.getKey(name);
  if (key.isNotFound() || key.isNullValue() || key.type() != CMPI_string) return std::nullopt;
  return TextOf(key);
}

std::optional<CmpiObjectPath> ReferenceKeyOf(const CmpiObjectPath& path, const char* name) {
  const CmpiData key = path.getKey(name);
  if (key.isNotFound() || key.isNullValue() || key.type() != CMPI_ref) return std::nullopt;
  return CmpiObjectPath(key);
}
