// CMPIArray: a fixed-size array of one element type; new elements are null.
#include "encapsulated.h"

namespace cmpihost::detail {

namespace {

CMPIStatus Release(CMPIArray* ar) { return ReleaseObject(AsArray(ar)); }

CMPIArray* Clone(const CMPIArray* ar, CMPIStatus* rc) {
  ArrayObject* self = AsArray(ar);
  if (self == nullptr) {
    SetRc(rc, CMPI_RC_ERR_INVALID_HANDLE);
    return nullptr;
  }
  SetRc(rc, CMPI_RC_OK);
  return NewArray(LongLivedArena(self->arena->core()), self->elementType, self->elements);
}

CMPICount GetSize(const CMPIArray* ar, CMPIStatus* rc) {
  ArrayObject* self = AsArray(ar);
  SetRc(rc, self ? CMPI_RC_OK : CMPI_RC_ERR_INVALID_HANDLE);
  return self ? static_cast<CMPICount>(self->elements.size()) : 0;
}

CMPIType GetSimpleType(const CMPIArray* ar, CMPIStatus* rc) {
  ArrayObject* self = AsArray(ar);
  SetRc(rc, self ? CMPI_RC_OK : CMPI_RC_ERR_INVALID_HANDLE);
  return self ? self->elementType : static_cast<CMPIType>(CMPI_null);
}

CMPIData GetElementAt(const CMPIArray* ar, CMPICount index, CMPIStatus* rc) {
  ArrayObject* self = AsArray(ar);
  if (self == nullptr) {
    SetRc(rc, CMPI_RC_ERR_INVALID_HANDLE);
    return NotFoundData();
  }
  if (index >= self->elements.size()) {
    SetRc(rc, CMPI_RC_ERR_NO_SUCH_PROPERTY);
    return NotFoundData();
  }
  SetRc(rc, CMPI_RC_OK);
  return MakeData(ArenaNear(*self), self->elements[index]);
}

CMPIStatus SetElementAt(CMPIArray* ar, CMPICount index, const CMPIValue* value, CMPIType type) {
  ArrayObject* self = AsArray(ar);
  if (self == nullptr) return Fail(CMPI_RC_ERR_INVALID_HANDLE);
  if (index >= self->elements.size()) return Fail(CMPI_RC_ERR_NO_SUCH_PROPERTY);
  Value v;
  CMPIrc read = ReadValue(value, type, v);
  if (read != CMPI_RC_OK) return Fail(read);
  if (v.type() != self->elementType) return Fail(CMPI_RC_ERR_TYPE_MISMATCH);
  self->elements[index] = std::move(v);
  return Ok();
}

}  // namespace

const CMPIArrayFT* ArrayFT() {
  static const CMPIArrayFT ft = [] {
    CMPIArrayFT t{};
    t.ftVersion = CMPIVersion200;
    t.release = &Release;
    t.clone = &Clone;
    t.getSize = &GetSize;
    t.getSimpleType = &GetSimpleType;
    t.getElementAt = &GetElementAt;
    t.setElementAt = &SetElementAt;
    return t;
  }();
  return &ft;
}

CMPIArray* NewArray(Arena& arena, CMPIType elementType, std::vector<Value> elements) {
  auto object = std::make_unique<ArrayObject>();
  object->elementType = elementType == CMPI_chars ? static_cast<CMPIType>(CMPI_string) : elementType;
  object->elements = std::move(elements);
  return Adopt(arena, std::move(object), ArrayFT());
}

ArrayObject* AsArray(const CMPIArray* ar) { return Unwrap<ArrayObject>(ar, ArrayFT()); }

}  // namespace cmpihost::detail
