// CMPIDateTime: an absolute time or an interval, in microseconds.
#include "encapsulated.h"

namespace cmpihost::detail {

namespace {

CMPIStatus Release(CMPIDateTime* dt) { return ReleaseObject(AsDateTime(dt)); }

CMPIDateTime* Clone(const CMPIDateTime* dt, CMPIStatus* rc) {
  DateTimeObject* self = AsDateTime(dt);
  if (self == nullptr) {
    SetRc(rc, CMPI_RC_ERR_INVALID_HANDLE);
    return nullptr;
  }
  SetRc(rc, CMPI_RC_OK);
  return NewDateTime(LongLivedArena(self->arena->core()), self->value);
}

CMPIUint64 GetBinaryFormat(const CMPIDateTime* dt, CMPIStatus* rc) {
  DateTimeObject* self = AsDateTime(dt);
  SetRc(rc, self ? CMPI_RC_OK : CMPI_RC_ERR_INVALID_HANDLE);
  return self ? self->value.micros : 0;
}

CMPIString* GetStringFormat(const CMPIDateTime* dt, CMPIStatus* rc) {
  DateTimeObject* self = AsDateTime(dt);
  if (self == nullptr) {
    SetRc(rc, CMPI_RC_ERR_INVALID_HANDLE);
    return nullptr;
  }
  SetRc(rc, CMPI_RC_OK);
  return NewString(ArenaNear(*self), self->value.text());
}

CMPIBoolean IsInterval(const CMPIDateTime* dt, CMPIStatus* rc) {
  DateTimeObject* self = AsDateTime(dt);
  SetRc(rc, self ? CMPI_RC_OK : CMPI_RC_ERR_INVALID_HANDLE);
  return self && self->value.interval ? 1 : 0;
}

}  // namespace

const CMPIDateTimeFT* DateTimeFT() {
  static const CMPIDateTimeFT ft = [] {
    CMPIDateTimeFT t{};
    t.ftVersion = CMPIVersion200;
    t.release = &Release;
    t.clone = &Clone;
    t.getBinaryFormat = &GetBinaryFormat;
    t.getStringFormat = &GetStringFormat;
    t.isInterval = &IsInterval;
    return t;
  }();
  return &ft;
}

CMPIDateTime* NewDateTime(Arena& arena, DateTime value) {
  auto object = std::make_unique<DateTimeObject>();
  object->value = value;
  return Adopt(arena, std::move(object), DateTimeFT());
}

DateTimeObject* AsDateTime(const CMPIDateTime* dt) { return Unwrap<DateTimeObject>(dt, DateTimeFT()); }

}  // namespace cmpihost::detail
