// CMPIInstance: an object path and the properties in the order first set.
#include <strings.h>

#include <algorithm>

#include "encapsulated.h"

namespace cmpihost::detail {

namespace {

bool Listed(const std::vector<std::string>& names, const char* name) {
  return std::any_of(names.begin(), names.end(),
                     [&](const std::string& n) { return strcasecmp(n.c_str(), name) == 0; });
}

std::vector<std::string> NameList(const char** names) {
  std::vector<std::string> out;
  for (; names != nullptr && *names != nullptr; ++names) out.emplace_back(*names);
  return out;
}

CMPIStatus Release(CMPIInstance* inst) { return ReleaseObject(AsInstance(inst)); }

CMPIInstance* Clone(const CMPIInstance* inst, CMPIStatus* rc) {
  InstanceObject* self = AsInstance(inst);
  if (self == nullptr) {
    SetRc(rc, CMPI_RC_ERR_INVALID_HANDLE);
    return nullptr;
  }
  SetRc(rc, CMPI_RC_OK);
  CMPIInstance* copy = NewInstance(LongLivedArena(self->arena->core()), self->value);
  AsInstance(copy)->filter = self->filter;
  return copy;
}

CMPIData GetProperty(const CMPIInstance* inst, const char* name, CMPIStatus* rc) {
  InstanceObject* self = AsInstance(inst);
  if (self == nullptr || name == nullptr) {
    SetRc(rc, self == nullptr ? CMPI_RC_ERR_INVALID_HANDLE : CMPI_RC_ERR_INVALID_PARAMETER);
    return NotFoundData();
  }
  const Value* property = self->value.properties.find(name);
  if (property == nullptr) {
    SetRc(rc, CMPI_RC_ERR_NO_SUCH_PROPERTY);
    return NotFoundData();
  }
  SetRc(rc, CMPI_RC_OK);
  return MakeData(ArenaNear(*self), *property);
}

CMPIData GetPropertyAt(const CMPIInstance* inst, CMPICount index, CMPIString** name, CMPIStatus* rc) {
  InstanceObject* self = AsInstance(inst);
  if (self == nullptr) {
    SetRc(rc, CMPI_RC_ERR_INVALID_HANDLE);
    return NotFoundData();
  }
  const auto& properties = self->value.properties.items();
  if (index >= properties.size()) {
    SetRc(rc, CMPI_RC_ERR_NO_SUCH_PROPERTY);
    return NotFoundData();
  }
  Arena& arena = ArenaNear(*self);
  if (name != nullptr) *name = NewString(arena, properties[index].name);
  SetRc(rc, CMPI_RC_OK);
  return MakeData(arena, properties[index].value);
}

CMPICount GetPropertyCount(const CMPIInstance* inst, CMPIStatus* rc) {
  InstanceObject* self = AsInstance(inst);
  SetRc(rc, self ? CMPI_RC_OK : CMPI_RC_ERR_INVALID_HANDLE);
  return self ? static_cast<CMPICount>(self->value.properties.size()) : 0;
}

CMPIStatus SetProperty(const CMPIInstance* inst, const char* name, const CMPIValue* value, CMPIType type) {
  InstanceObject* self = AsInstance(inst);
  if (self == nullptr) return Fail(CMPI_RC_ERR_INVALID_HANDLE);
  if (name == nullptr) return Fail(CMPI_RC_ERR_INVALID_PARAMETER);
  // A property the filter leaves out is accepted and dropped.
  if (self->filter && !Listed(*self->filter, name)) return Ok();
  Value v;
  CMPIrc read = ReadValue(value, type, v);
  if (read != CMPI_RC_OK) return Fail(read);
  self->value.properties.set(name, std::move(v));
  return Ok();
}

CMPIStatus SetPropertyWithOrigin(const CMPIInstance* inst, const char* name, const CMPIValue* value,
                                 const CMPIType type, const char*) {
  return SetProperty(inst, name, value, type);
}

CMPIObjectPath* GetObjectPath(const CMPIInstance* inst, CMPIStatus* rc) {
  InstanceObject* self = AsInstance(inst);
  if (self == nullptr) {
    SetRc(rc, CMPI_RC_ERR_INVALID_HANDLE);
    return nullptr;
  }
  SetRc(rc, CMPI_RC_OK);
  return NewObjectPath(ArenaNear(*self), EffectivePath(self->value));
}

CMPIStatus SetObjectPath(CMPIInstance* inst, const CMPIObjectPath* op) {
  InstanceObject* self = AsInstance(inst);
  if (self == nullptr) return Fail(CMPI_RC_ERR_INVALID_HANDLE);
  PathObject* path = AsPath(op);
  if (path == nullptr) return Fail(CMPI_RC_ERR_INVALID_PARAMETER);
  self->value.path = path->value;
  return Ok();
}

// Properties already set that the filter leaves out are dropped too.
CMPIStatus SetPropertyFilter(CMPIInstance* inst, const char** propertyList, const char** keys) {
  InstanceObject* self = AsInstance(inst);
  if (self == nullptr) return Fail(CMPI_RC_ERR_INVALID_HANDLE);
  if (propertyList == nullptr) {
    self->filter.reset();
    return Ok();
  }
  std::vector<std::string> kept = NameList(propertyList);
  for (const std::string& key : NameList(keys))
    if (!Listed(kept, key.c_str())) kept.push_back(key);
  ValueList remaining;
  for (const NamedValue& property : self->value.properties.items())
    if (Listed(kept, property.name.c_str())) remaining.set(property.name, property.value);
  self->value.properties = remaining;
  self->filter = std::move(kept);
  return Ok();
}

}  // namespace

const CMPIInstanceFT* InstanceFT() {
  static const CMPIInstanceFT ft = [] {
    CMPIInstanceFT t{};
    t.ftVersion = CMPIVersion200;
    t.release = &Release;
    t.clone = &Clone;
    t.getProperty = &GetProperty;
    t.getPropertyAt = &GetPropertyAt;
    t.getPropertyCount = &GetPropertyCount;
    t.setProperty = &SetProperty;
    t.getObjectPath = &GetObjectPath;
    t.setPropertyFilter = &SetPropertyFilter;
    t.setObjectPath = &SetObjectPath;
    t.setPropertyWithOrigin = &SetPropertyWithOrigin;
    return t;
  }();
  return &ft;
}

CMPIInstance* NewInstance(Arena& arena, Instance value) {
  auto object = std::make_unique<InstanceObject>();
  object->value = std::move(value);
  return Adopt(arena, std::move(object), InstanceFT());
}

InstanceObject* AsInstance(const CMPIInstance* inst) { return Unwrap<InstanceObject>(inst, InstanceFT()); }

}  // namespace cmpihost::detail
