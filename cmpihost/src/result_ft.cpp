// CMPIResult: collects what a provider returns into an Outcome.
#include "encapsulated.h"

namespace cmpihost::detail {

namespace {

CMPIStatus Release(CMPIResult* rslt) { return ReleaseObject(AsResult(rslt)); }

// A result belongs to its request; it cannot be copied.
CMPIResult* Clone(const CMPIResult*, CMPIStatus* rc) {
  SetRc(rc, CMPI_RC_ERR_NOT_SUPPORTED);
  return nullptr;
}

CMPIStatus ReturnData(const CMPIResult* rslt, const CMPIValue* value, const CMPIType type) {
  ResultObject* self = AsResult(rslt);
  if (self == nullptr) return Fail(CMPI_RC_ERR_INVALID_HANDLE);
  Value v;
  CMPIrc read = ReadValue(value, type, v);
  if (read != CMPI_RC_OK) return Fail(read);
  self->sink->items.emplace_back(std::move(v));
  return Ok();
}

CMPIStatus ReturnInstance(const CMPIResult* rslt, const CMPIInstance* inst) {
  ResultObject* self = AsResult(rslt);
  if (self == nullptr) return Fail(CMPI_RC_ERR_INVALID_HANDLE);
  InstanceObject* instance = AsInstance(inst);
  if (instance == nullptr) return Fail(CMPI_RC_ERR_INVALID_PARAMETER);
  Instance returned = instance->value;
  returned.path = EffectivePath(instance->value);
  self->sink->items.emplace_back(std::move(returned));
  return Ok();
}

CMPIStatus ReturnObjectPath(const CMPIResult* rslt, const CMPIObjectPath* ref) {
  ResultObject* self = AsResult(rslt);
  if (self == nullptr) return Fail(CMPI_RC_ERR_INVALID_HANDLE);
  PathObject* path = AsPath(ref);
  if (path == nullptr) return Fail(CMPI_RC_ERR_INVALID_PARAMETER);
  self->sink->items.emplace_back(path->value);
  return Ok();
}

CMPIStatus ReturnDone(const CMPIResult* rslt) {
  ResultObject* self = AsResult(rslt);
  if (self == nullptr) return Fail(CMPI_RC_ERR_INVALID_HANDLE);
  self->sink->doneAt.push_back(self->sink->items.size());
  return Ok();
}

// The host does not make CMPIError objects, so none can be returned.
CMPIStatus ReturnError(const CMPIResult*, const CMPIError*) { return Fail(CMPI_RC_ERR_NOT_SUPPORTED); }

}  // namespace

const CMPIResultFT* ResultFT() {
  static const CMPIResultFT ft = [] {
    CMPIResultFT t{};
    t.ftVersion = CMPIVersion200;
    t.release = &Release;
    t.clone = &Clone;
    t.returnData = &ReturnData;
    t.returnInstance = &ReturnInstance;
    t.returnObjectPath = &ReturnObjectPath;
    t.returnDone = &ReturnDone;
    t.returnError = &ReturnError;
    return t;
  }();
  return &ft;
}

CMPIResult* NewResult(Arena& arena, Outcome& sink) {
  auto object = std::make_unique<ResultObject>();
  object->sink = &sink;
  return Adopt(arena, std::move(object), ResultFT());
}

ResultObject* AsResult(const CMPIResult* rslt) { return Unwrap<ResultObject>(rslt, ResultFT()); }

}  // namespace cmpihost::detail
