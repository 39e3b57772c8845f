// CMPIArgs: named method arguments in the order added.
#include "encapsulated.h"

namespace cmpihost::detail {

namespace {

CMPIStatus Release(CMPIArgs* as) { return ReleaseObject(AsArgs(as)); }

CMPIArgs* Clone(const CMPIArgs* as, CMPIStatus* rc) {
  ArgsObject* self = AsArgs(as);
  if (self == nullptr) {
    SetRc(rc, CMPI_RC_ERR_INVALID_HANDLE);
    return nullptr;
  }
  SetRc(rc, CMPI_RC_OK);
  return NewArgs(LongLivedArena(self->arena->core()), self->value);
}

CMPIStatus AddArg(const CMPIArgs* as, const char* name, const CMPIValue* value, const CMPIType type) {
  ArgsObject* self = AsArgs(as);
  if (self == nullptr) return Fail(CMPI_RC_ERR_INVALID_HANDLE);
  if (name == nullptr) return Fail(CMPI_RC_ERR_INVALID_PARAMETER);
  Value v;
  CMPIrc read = ReadValue(value, type, v);
  if (read != CMPI_RC_OK) return Fail(read);
  self->value.set(name, std::move(v));
  return Ok();
}

CMPIData GetArg(const CMPIArgs* as, const char* name, CMPIStatus* rc) {
  ArgsObject* self = AsArgs(as);
  if (self == nullptr || name == nullptr) {
    SetRc(rc, self == nullptr ? CMPI_RC_ERR_INVALID_HANDLE : CMPI_RC_ERR_INVALID_PARAMETER);
    return NotFoundData();
  }
  const Value* arg = self->value.find(name);
  if (arg == nullptr) {
    SetRc(rc, CMPI_RC_ERR_NOT_FOUND);
    return NotFoundData();
  }
  SetRc(rc, CMPI_RC_OK);
  return MakeData(ArenaNear(*self), *arg);
}

CMPIData GetArgAt(const CMPIArgs* as, CMPICount index, CMPIString** name, CMPIStatus* rc) {
  ArgsObject* self = AsArgs(as);
  if (self == nullptr) {
    SetRc(rc, CMPI_RC_ERR_INVALID_HANDLE);
    return NotFoundData();
  }
  const auto& args = self->value.items();
  if (index >= args.size()) {
    SetRc(rc, CMPI_RC_ERR_NO_SUCH_PROPERTY);
    return NotFoundData();
  }
  Arena& arena = ArenaNear(*self);
  if (name != nullptr) *name = NewString(arena, args[index].name);
  SetRc(rc, CMPI_RC_OK);
  return MakeData(arena, args[index].value);
}

CMPICount GetArgCount(const CMPIArgs* as, CMPIStatus* rc) {
  ArgsObject* self = AsArgs(as);
  SetRc(rc, self ? CMPI_RC_OK : CMPI_RC_ERR_INVALID_HANDLE);
  return self ? static_cast<CMPICount>(self->value.size()) : 0;
}

}  // namespace

const CMPIArgsFT* ArgsFT() {
  static const CMPIArgsFT ft = [] {
    CMPIArgsFT t{};
    t.ftVersion = CMPIVersion200;
    t.release = &Release;
    t.clone = &Clone;
    t.addArg = &AddArg;
    t.getArg = &GetArg;
    t.getArgAt = &GetArgAt;
    t.getArgCount = &GetArgCount;
    return t;
  }();
  return &ft;
}

CMPIArgs* NewArgs(Arena& arena, ValueList value) {
  auto object = std::make_unique<ArgsObject>();
  object->value = std::move(value);
  return Adopt(arena, std::move(object), ArgsFT());
}

ArgsObject* AsArgs(const CMPIArgs* as) { return Unwrap<ArgsObject>(as, ArgsFT()); }

}  // namespace cmpihost::detail
