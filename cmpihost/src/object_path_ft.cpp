// CMPIObjectPath: host, namespace, class and ordered keys.
#include "cmpihost/text.h"
#include "encapsulated.h"

namespace cmpihost::detail {

namespace {

// Runs `body` on the object behind `op`, or answers CMPI_RC_ERR_INVALID_HANDLE.
template <typename Body>
CMPIStatus With(const CMPIObjectPath* op, Body body) {
  PathObject* self = AsPath(op);
  if (self == nullptr) return Fail(CMPI_RC_ERR_INVALID_HANDLE);
  return body(*self);
}

CMPIString* TextOf(const CMPIObjectPath* op, CMPIStatus* rc, std::string ObjectPath::*field) {
  PathObject* self = AsPath(op);
  if (self == nullptr) {
    SetRc(rc, CMPI_RC_ERR_INVALID_HANDLE);
    return nullptr;
  }
  SetRc(rc, CMPI_RC_OK);
  return NewString(ArenaNear(*self), self->value.*field);
}

CMPIStatus SetText(CMPIObjectPath* op, const char* text, std::string ObjectPath::*field) {
  return With(op, [&](PathObject& self) {
    self.value.*field = text ? text : "";
    return Ok();
  });
}

CMPIStatus Release(CMPIObjectPath* op) { return ReleaseObject(AsPath(op)); }

CMPIObjectPath* Clone(const CMPIObjectPath* op, CMPIStatus* rc) {
  PathObject* self = AsPath(op);
  if (self == nullptr) {
    SetRc(rc, CMPI_RC_ERR_INVALID_HANDLE);
    return nullptr;
  }
  SetRc(rc, CMPI_RC_OK);
  return NewObjectPath(LongLivedArena(self->arena->core()), self->value);
}

CMPIStatus SetNameSpace(CMPIObjectPath* op, const char* ns) { return SetText(op, ns, &ObjectPath::nameSpace); }
CMPIString* GetNameSpace(const CMPIObjectPath* op, CMPIStatus* rc) { return TextOf(op, rc, &ObjectPath::nameSpace); }
CMPIStatus SetHostname(CMPIObjectPath* op, const char* hn) { return SetText(op, hn, &ObjectPath::host); }
CMPIString* GetHostname(const CMPIObjectPath* op, CMPIStatus* rc) { return TextOf(op, rc, &ObjectPath::host); }
CMPIStatus SetClassName(CMPIObjectPath* op, const char* cn) { return SetText(op, cn, &ObjectPath::className); }
CMPIString* GetClassName(const CMPIObjectPath* op, CMPIStatus* rc) { return TextOf(op, rc, &ObjectPath::className); }

CMPIStatus AddKey(CMPIObjectPath* op, const char* name, const CMPIValue* value, const CMPIType type) {
  return With(op, [&](PathObject& self) {
    if (name == nullptr) return Fail(CMPI_RC_ERR_INVALID_PARAMETER);
    Value v;
    CMPIrc read = ReadValue(value, type, v);
    if (read != CMPI_RC_OK) return Fail(read);
    self.value.keys.set(name, std::move(v));
    return Ok();
  });
}

CMPIData GetKey(const CMPIObjectPath* op, const char* name, CMPIStatus* rc) {
  PathObject* self = AsPath(op);
  if (self == nullptr || name == nullptr) {
    SetRc(rc, self == nullptr ? CMPI_RC_ERR_INVALID_HANDLE : CMPI_RC_ERR_INVALID_PARAMETER);
    return NotFoundData();
  }
  const Value* key = self->value.keys.find(name);
  if (key == nullptr) {
    SetRc(rc, CMPI_RC_ERR_NOT_FOUND);
    return NotFoundData();
  }
  SetRc(rc, CMPI_RC_OK);
  return MakeData(ArenaNear(*self), *key, CMPI_keyValue);
}

CMPIData GetKeyAt(const CMPIObjectPath* op, CMPICount index, CMPIString** name, CMPIStatus* rc) {
  PathObject* self = AsPath(op);
  if (self == nullptr) {
    SetRc(rc, CMPI_RC_ERR_INVALID_HANDLE);
    return NotFoundData();
  }
  const auto& keys = self->value.keys.items();
  if (index >= keys.size()) {
    SetRc(rc, CMPI_RC_ERR_NO_SUCH_PROPERTY);
    return NotFoundData();
  }
  Arena& arena = ArenaNear(*self);
  if (name != nullptr) *name = NewString(arena, keys[index].name);
  SetRc(rc, CMPI_RC_OK);
  return MakeData(arena, keys[index].value, CMPI_keyValue);
}

CMPICount GetKeyCount(const CMPIObjectPath* op, CMPIStatus* rc) {
  PathObject* self = AsPath(op);
  SetRc(rc, self ? CMPI_RC_OK : CMPI_RC_ERR_INVALID_HANDLE);
  return self ? static_cast<CMPICount>(self->value.keys.size()) : 0;
}

CMPIStatus SetNameSpaceFromObjectPath(CMPIObjectPath* op, const CMPIObjectPath* src) {
  PathObject* from = AsPath(src);
  if (from == nullptr) return Fail(CMPI_RC_ERR_INVALID_PARAMETER);
  return With(op, [&](PathObject& self) {
    self.value.nameSpace = from->value.nameSpace;
    return Ok();
  });
}

CMPIStatus SetHostAndNameSpaceFromObjectPath(CMPIObjectPath* op, const CMPIObjectPath* src) {
  PathObject* from = AsPath(src);
  if (from == nullptr) return Fail(CMPI_RC_ERR_INVALID_PARAMETER);
  return With(op, [&](PathObject& self) {
    self.value.nameSpace = from->value.nameSpace;
    self.value.host = from->value.host;
    return Ok();
  });
}

// The host keeps no class definitions, so it has no qualifiers to give.
CMPIData GetClassQualifier(const CMPIObjectPath*, const char*, CMPIStatus* rc) {
  SetRc(rc, CMPI_RC_ERR_NOT_SUPPORTED);
  return NotFoundData();
}
CMPIData GetPropertyQualifier(const CMPIObjectPath*, const char*, const char*, CMPIStatus* rc) {
  SetRc(rc, CMPI_RC_ERR_NOT_SUPPORTED);
  return NotFoundData();
}
CMPIData GetMethodQualifier(const CMPIObjectPath*, const char*, const char*, CMPIStatus* rc) {
  SetRc(rc, CMPI_RC_ERR_NOT_SUPPORTED);
  return NotFoundData();
}
CMPIData GetParameterQualifier(const CMPIObjectPath*, const char*, const char*, const char*, CMPIStatus* rc) {
  SetRc(rc, CMPI_RC_ERR_NOT_SUPPORTED);
  return NotFoundData();
}

CMPIString* ToString(const CMPIObjectPath* op, CMPIStatus* rc) {
  PathObject* self = AsPath(op);
  if (self == nullptr) {
    SetRc(rc, CMPI_RC_ERR_INVALID_HANDLE);
    return nullptr;
  }
  SetRc(rc, CMPI_RC_OK);
  return NewString(ArenaNear(*self), FormatObjectPath(self->value));
}

}  // namespace

const CMPIObjectPathFT* ObjectPathFT() {
  static const CMPIObjectPathFT ft = [] {
    CMPIObjectPathFT t{};
    t.ftVersion = CMPIVersion200;
    t.release = &Release;
    t.clone = &Clone;
    t.setNameSpace = &SetNameSpace;
    t.getNameSpace = &GetNameSpace;
    t.setHostname = &SetHostname;
    t.getHostname = &GetHostname;
    t.setClassName = &SetClassName;
    t.getClassName = &GetClassName;
    t.addKey = &AddKey;
    t.getKey = &GetKey;
    t.getKeyAt = &GetKeyAt;
    t.getKeyCount = &GetKeyCount;
    t.setNameSpaceFromObjectPath = &SetNameSpaceFromObjectPath;
    t.setHostAndNameSpaceFromObjectPath = &SetHostAndNameSpaceFromObjectPath;
    t.getClassQualifier = &GetClassQualifier;
    t.getPropertyQualifier = &GetPropertyQualifier;
    t.getMethodQualifier = &GetMethodQualifier;
    t.getParameterQualifier = &GetParameterQualifier;
    t.toString = &ToString;
    return t;
  }();
  return &ft;
}

CMPIObjectPath* NewObjectPath(Arena& arena, ObjectPath value) {
  auto object = std::make_unique<PathObject>();
  object->value = std::move(value);
  return Adopt(arena, std::move(object), ObjectPathFT());
}

PathObject* AsPath(const CMPIObjectPath* op) { return Unwrap<PathObject>(op, ObjectPathFT()); }

}  // namespace cmpihost::detail
