// Narrowing an instance to what is sent: the properties its provider gave a
// value, the request's property list, the keys.
#include "framework/property_list.h"

#include <cstring>

#include "conf/conf_text.h"
#include "framework/path_text.h"

namespace {

using StartingValues = PropertyListResult::StartingValues;

bool IsListed(const char* const* names, const char* name) {
  for (; *names != nullptr; ++names) {
    if (EqualsIgnoringAsciiCase(*names, name)) return true;
  }
  return false;
}

bool IsListed(const std::vector<std::string>& names, const char* name) {
  for (const std::string& listed : names) {
    if (EqualsIgnoringAsciiCase(listed, name)) return true;
  }
  return false;
}

bool HasValue(const CMPIData& data) { return (data.state & CMPI_nullValue) == 0; }

const char* TextOf(const CMPIString* text) {
  return text != nullptr ? text->ft->getCharPtr(text, nullptr) : nullptr;
}

// Two values of one scalar type that are equal. Other types (arrays,
// references, date-times, instances) never count as equal: such a value is
// sent whatever it holds.
bool SameScalar(const CMPIData& a, const CMPIData& b) {
  if (a.type != b.type || !HasValue(a) || !HasValue(b)) return false;
  const CMPIValue& x = a.value;
  const CMPIValue& y = b.value;
  switch (a.type) {
    case CMPI_boolean: return x.boolean == y.boolean;
    case CMPI_char16: return x.char16 == y.char16;
    case CMPI_uint8: return x.uint8 == y.uint8;
    case CMPI_sint8: return x.sint8 == y.sint8;
    case CMPI_uint16: return x.uint16 == y.uint16;
    case CMPI_sint16: return x.sint16 == y.sint16;
    case CMPI_uint32: return x.uint32 == y.uint32;
    case CMPI_sint32: return x.sint32 == y.sint32;
    case CMPI_uint64: return x.uint64 == y.uint64;
    case CMPI_sint64: return x.sint64 == y.sint64;
    case CMPI_string: {
      const char* p = TextOf(x.string);
      const char* q = TextOf(y.string);
      return p != nullptr && q != nullptr && std::strcmp(p, q) == 0;
    }
    default: return false;
  }
}

bool IsStartingValue(const StartingValues& start, const char* name, const CMPIData& value) {
  for (const auto& [startName, startValue] : start) {
    if (EqualsIgnoringAsciiCase(startName, name)) return SameScalar(startValue, value);
  }
  return false;
}

std::vector<std::string> KeyNamesOf(const CMPIObjectPath* path) {
  std::vector<std::string> names;
  const unsigned int count = path->ft->getKeyCount(path, nullptr);
  for (unsigned int i = 0; i < count; ++i) {
    CMPIString* name = nullptr;
    path->ft->getKeyAt(path, i, &name, nullptr);
    if (const char* text = TextOf(name)) names.emplace_back(text);
  }
  return names;
}

// The valued properties a new instance on `path` starts with.
StartingValues StartingValuesOf(const CmpiObjectPath& path) {
  StartingValues values;
  const CmpiInstance blank(CmpiObjectPath(NameSpaceOf(path).c_str(), ClassNameOf(path).c_str()));
  const CMPIInstance* fresh = blank.getEnc();
  const unsigned int count = fresh->ft->getPropertyCount(fresh, nullptr);
  for (unsigned int i = 0; i < count; ++i) {
    CMPIString* name = nullptr;
    const CMPIData value = fresh->ft->getPropertyAt(fresh, i, &name, nullptr);
    const char* text = TextOf(name);
    if (text != nullptr && HasValue(value)) values.emplace_back(text, value);
  }
  return values;
}

const StartingValues& StartingValuesFor(PropertyListResult::Target& target,
                                        const CmpiObjectPath& path) {
  const std::string cls = NameSpaceOf(path) + ":" + ClassNameOf(path);
  auto known = target.startingValuesByClass.find(cls);
  if (known == target.startingValuesByClass.end()) {
    known = target.startingValuesByClass.emplace(cls, StartingValuesOf(path)).first;
  }
  return known->second;
}

// A list of names as CMPI passes it: the characters of each, then nullptr.
class NameList {
 public:
  explicit NameList(const std::vector<std::string>& names) {
    for (const std::string& name : names) pointers_.push_back(name.c_str());
    pointers_.push_back(nullptr);
  }
  const char** get() { return pointers_.data(); }

 private:
  std::vector<const char*> pointers_;
};

// `instance` narrowed as PropertyListResult describes.
CmpiInstance Narrowed(const CmpiInstance& instance, PropertyListResult::Target& target) {
  CMPIInstance* full = instance.getEnc();
  const CmpiObjectPath path = instance.getObjectPath();
  const std::vector<std::string> keys = KeyNamesOf(path.getEnc());
  const StartingValues* start =
      target.properties == nullptr ? &StartingValuesFor(target, path) : nullptr;

  std::vector<std::string> kept;
  bool dropsAny = false;
  const unsigned int count = full->ft->getPropertyCount(full, nullptr);
  for (unsigned int i = 0; i < count; ++i) {
    CMPIString* name = nullptr;
    const CMPIData value = full->ft->getPropertyAt(full, i, &name, nullptr);
    const char* text = TextOf(name);
    if (text == nullptr) continue;
    const bool wanted = start != nullptr ? !IsStartingValue(*start, text, value)
                                         : IsListed(target.properties, text);
    if (IsListed(keys, text) || (HasValue(value) && wanted)) {
      kept.emplace_back(text);
    } else {
      dropsAny = true;
    }
  }
  if (!dropsAny) return instance;

  NameList keptList(kept);
  NameList keyList(keys);
  const CMPIStatus filtered = full->ft->setPropertyFilter(full, keptList.get(), keyList.get());
  if (filtered.rc == CMPI_RC_OK && full->ft->getPropertyCount(full, nullptr) == kept.size()) {
    return instance;
  }
  // The object manager's filter holds back only properties set after it: a
  // copy, filtered before anything is set on it.
  CmpiInstance narrowed(path);
  CMPIInstance* copy = narrowed.getEnc();
  copy->ft->setPropertyFilter(copy, keptList.get(), keyList.get());
  for (const std::string& name : kept) {
    const CmpiData value = instance.getProperty(name.c_str());
    if (!value.isNullValue()) narrowed.setProperty(name.c_str(), value);
  }
  return narrowed;
}

CMPIStatus StatusOf(const CmpiStatus& status) {
  CMPIStatus out{status.rc(), nullptr};
  if (status.msg() != nullptr) out.msg = CmpiData(status.msg()).getData().value.string;
  return out;
}

// The function table of PropertyListResult's stream.
PropertyListResult::Target& TargetOf(const CMPIResult* stream) {
  return *static_cast<PropertyListResult::Target*>(stream->hdl);
}

CMPIStatus ReleaseStream(CMPIResult*) { return CMPIStatus{CMPI_RC_OK, nullptr}; }

CMPIResult* CloneStream(const CMPIResult*, CMPIStatus* rc) {
  if (rc != nullptr) *rc = CMPIStatus{CMPI_RC_ERR_NOT_SUPPORTED, nullptr};
  return nullptr;
}

CMPIStatus ReturnDataOn(const CMPIResult* stream, const CMPIValue* value, CMPIType type) {
  const CMPIResult* result = TargetOf(stream).result;
  return result->ft->returnData(result, value, type);
}

CMPIStatus ReturnInstanceOn(const CMPIResult* stream, const CMPIInstance* instance) {
  PropertyListResult::Target& target = TargetOf(stream);
  try {
    const CmpiInstance narrowed = Narrowed(CmpiInstance(instance), target);
    return target.result->ft->returnInstance(target.result, narrowed.getEnc());
  } catch (const CmpiStatus& status) {
    return StatusOf(status);
  }
}

CMPIStatus ReturnObjectPathOn(const CMPIResult* stream, const CMPIObjectPath* path) {
  const CMPIResult* result = TargetOf(stream).result;
  return result->ft->returnObjectPath(result, path);
}

CMPIStatus ReturnDoneOn(const CMPIResult* stream) {
  const CMPIResult* result = TargetOf(stream).result;
  return result->ft->returnDone(result);
}

CMPIStatus ReturnErrorOn(const CMPIResult* stream, const CMPIError* error) {
  const CMPIResult* result = TargetOf(stream).result;
  if (result->ft->returnError == nullptr) return CMPIStatus{CMPI_RC_ERR_NOT_SUPPORTED, nullptr};
  return result->ft->returnError(result, error);
}

const CMPIResultFT kStreamFT = {
    CMPICurrentVersion, ReleaseStream,      CloneStream,  ReturnDataOn,
    ReturnInstanceOn,   ReturnObjectPathOn, ReturnDoneOn, ReturnErrorOn,
};

}  // namespace

PropertyListResult::PropertyListResult(const CmpiResult& result, const char** properties)
    : target_{result.getEnc(), properties, {}},
      encoded_{&target_, &kStreamFT},
      stream_(&encoded_) {}
