// Narrowing an instance to a request's property list.
#include "framework/property_list.h"

#include "conf/conf_text.h"

namespace {

bool IsListed(const char* const* names, const char* name) {
  for (; *names != nullptr; ++names) {
    if (EqualsIgnoringAsciiCase(*names, name)) return true;
  }
  return false;
}

bool IsKeyOf(const CMPIObjectPath* path, const char* name) {
  CMPIData key = path->ft->getKey(path, name, nullptr);
  return (key.state & CMPI_notFound) == 0;
}

}  // namespace

CmpiInstance NarrowToPropertyList(const CmpiInstance& instance, const char** properties) {
  if (properties == nullptr) return instance;
  const CmpiObjectPath path = instance.getObjectPath();
  CmpiInstance narrowed(path);
  const CMPIInstance* full = instance.getEnc();
  const unsigned int count = full->ft->getPropertyCount(full, nullptr);
  for (unsigned int i = 0; i < count; ++i) {
    CMPIString* name = nullptr;
    const CMPIData value = full->ft->getPropertyAt(full, i, &name, nullptr);
    const char* text = name != nullptr ? name->ft->getCharPtr(name, nullptr) : nullptr;
    if (text == nullptr) continue;
    if (IsListed(properties, text) || IsKeyOf(path.getEnc(), text)) {
      narrowed.setProperty(text, CmpiData(value));
    }
  }
  return narrowed;
}
