// CMPIString: an immutable text.
#include "encapsulated.h"

namespace cmpihost::detail {

namespace {

CMPIStatus Release(CMPIString* s) { return ReleaseObject(AsString(s)); }

CMPIString* Clone(const CMPIString* s, CMPIStatus* rc) {
  StringObject* self = AsString(s);
  if (self == nullptr) {
    SetRc(rc, CMPI_RC_ERR_INVALID_HANDLE);
    return nullptr;
  }
  SetRc(rc, CMPI_RC_OK);
  return NewString(LongLivedArena(self->arena->core()), self->text);
}

const char* GetCharPtr(const CMPIString* s, CMPIStatus* rc) {
  StringObject* self = AsString(s);
  if (self == nullptr) {
    SetRc(rc, CMPI_RC_ERR_INVALID_HANDLE);
    return nullptr;
  }
  SetRc(rc, CMPI_RC_OK);
  return self->text.c_str();
}

}  // namespace

const CMPIStringFT* StringFT() {
  static const CMPIStringFT ft = [] {
    CMPIStringFT t{};
    t.ftVersion = CMPIVersion200;
    t.release = &Release;
    t.clone = &Clone;
    t.getCharPtr = &GetCharPtr;
    return t;
  }();
  return &ft;
}

CMPIString* NewString(Arena& arena, std::string text) {
  auto object = std::make_unique<StringObject>();
  object->text = std::move(text);
  return Adopt(arena, std::move(object), StringFT());
}

StringObject* AsString(const CMPIString* s) { return Unwrap<StringObject>(s, StringFT()); }

}  // namespace cmpihost::detail
