// CMPIContext: the named entries of a request ("CMPIPrincipal", ...).
#include "encapsulated.h"

namespace cmpihost::detail {

namespace {

CMPIStatus Release(CMPIContext* ctx) { return ReleaseObject(AsContext(ctx)); }

CMPIContext* Clone(const CMPIContext* ctx, CMPIStatus* rc) {
  ContextObject* self = AsContext(ctx);
  if (self == nullptr) {
    SetRc(rc, CMPI_RC_ERR_INVALID_HANDLE);
    return nullptr;
  }
  SetRc(rc, CMPI_RC_OK);
  return NewContext(LongLivedArena(self->arena->core()), self->entries);
}

CMPIData GetEntry(const CMPIContext* ctx, const char* name, CMPIStatus* rc) {
  ContextObject* self = AsContext(ctx);
  if (self == nullptr || name == nullptr) {
    SetRc(rc, self == nullptr ? CMPI_RC_ERR_INVALID_HANDLE : CMPI_RC_ERR_INVALID_PARAMETER);
    return NotFoundData();
  }
  const Value* entry = self->entries.find(name);
  if (entry == nullptr) {
    SetRc(rc, CMPI_RC_ERR_NO_SUCH_PROPERTY);
    return NotFoundData();
  }
  SetRc(rc, CMPI_RC_OK);
  return MakeData(ArenaNear(*self), *entry);
}

CMPIData GetEntryAt(const CMPIContext* ctx, CMPICount index, CMPIString** name, CMPIStatus* rc) {
  ContextObject* self = AsContext(ctx);
  if (self == nullptr) {
    SetRc(rc, CMPI_RC_ERR_INVALID_HANDLE);
    return NotFoundData();
  }
  const auto& entries = self->entries.items();
  if (index >= entries.size()) {
    SetRc(rc, CMPI_RC_ERR_NO_SUCH_PROPERTY);
    return NotFoundData();
  }
  Arena& arena = ArenaNear(*self);
  if (name != nullptr) *name = NewString(arena, entries[index].name);
  SetRc(rc, CMPI_RC_OK);
  return MakeData(arena, entries[index].value);
}

CMPICount GetEntryCount(const CMPIContext* ctx, CMPIStatus* rc) {
  ContextObject* self = AsContext(ctx);
  SetRc(rc, self ? CMPI_RC_OK : CMPI_RC_ERR_INVALID_HANDLE);
  return self ? static_cast<CMPICount>(self->entries.size()) : 0;
}

CMPIStatus AddEntry(const CMPIContext* ctx, const char* name, const CMPIValue* value, const CMPIType type) {
  ContextObject* self = AsContext(ctx);
  if (self == nullptr) return Fail(CMPI_RC_ERR_INVALID_HANDLE);
  if (name == nullptr) return Fail(CMPI_RC_ERR_INVALID_PARAMETER);
  Value v;
  CMPIrc read = ReadValue(value, type, v);
  if (read != CMPI_RC_OK) return Fail(read);
  self->entries.set(name, std::move(v));
  return Ok();
}

}  // namespace

const CMPIContextFT* ContextFT() {
  static const CMPIContextFT ft = [] {
    CMPIContextFT t{};
    t.ftVersion = CMPIVersion200;
    t.release = &Release;
    t.clone = &Clone;
    t.getEntry = &GetEntry;
    t.getEntryAt = &GetEntryAt;
    t.getEntryCount = &GetEntryCount;
    t.addEntry = &AddEntry;
    return t;
  }();
  return &ft;
}

CMPIContext* NewContext(Arena& arena, ValueList entries) {
  auto object = std::make_unique<ContextObject>();
  object->entries = std::move(entries);
  return Adopt(arena, std::move(object), ContextFT());
}

ContextObject* AsContext(const CMPIContext* ctx) { return Unwrap<ContextObject>(ctx, ContextFT()); }

}  // namespace cmpihost::detail
