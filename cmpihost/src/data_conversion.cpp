// CMPIValue/CMPIData <-> Value, and the helpers every function table uses.
#include "encapsulated.h"

namespace cmpihost::detail {

CMPIStatus Ok() { return CMPIStatus{CMPI_RC_OK, nullptr}; }

CMPIStatus Fail(CMPIrc rc) { return CMPIStatus{rc, nullptr}; }

void SetRc(CMPIStatus* rc, CMPIrc code) {
  if (rc != nullptr) *rc = Fail(code);
}

CMPIStatus ReleaseObject(Object* object) {
  if (object == nullptr) return Fail(CMPI_RC_ERR_INVALID_HANDLE);
  if (!object->pinned) object->arena->destroy(object);
  return Ok();
}

Arena& ArenaNear(const Object& object) { return CurrentArena(*object.arena); }

namespace {

CMPIrc ReadArray(const CMPIArray* array, Value& out) {
  ArrayObject* a = AsArray(array);
  if (a == nullptr) return CMPI_RC_ERR_INVALID_PARAMETER;
  out = Value::Array(a->elementType, a->elements);
  return CMPI_RC_OK;
}

}  // namespace

CMPIrc ReadValue(const CMPIValue* value, CMPIType type, Value& out) {
  if (type == CMPI_chars) {
    out = (value == nullptr || value->chars == nullptr) ? Value::Null(CMPI_string)
                                                        : Value::String(value->chars);
    return CMPI_RC_OK;
  }
  if (type == CMPI_charsA) type = CMPI_stringA;
  if (value == nullptr) {
    out = Value::Null(type);
    return CMPI_RC_OK;
  }
  if (type & CMPI_ARRAY) {
    if (value->array == nullptr) {
      out = Value::Null(type);
      return CMPI_RC_OK;
    }
    return ReadArray(value->array, out);
  }
  switch (type) {
    case CMPI_null: out = Value(); return CMPI_RC_OK;
    case CMPI_boolean: out = Value::Boolean(value->boolean != 0); return CMPI_RC_OK;
    case CMPI_char16: out = Value::Char16(value->char16); return CMPI_RC_OK;
    case CMPI_uint8: out = Value::Uint8(value->uint8); return CMPI_RC_OK;
    case CMPI_uint16: out = Value::Uint16(value->uint16); return CMPI_RC_OK;
    case CMPI_uint32: out = Value::Uint32(value->uint32); return CMPI_RC_OK;
    case CMPI_uint64: out = Value::Uint64(value->uint64); return CMPI_RC_OK;
    case CMPI_sint8: out = Value::Sint8(value->sint8); return CMPI_RC_OK;
    case CMPI_sint16: out = Value::Sint16(value->sint16); return CMPI_RC_OK;
    case CMPI_sint32: out = Value::Sint32(value->sint32); return CMPI_RC_OK;
    case CMPI_sint64: out = Value::Sint64(value->sint64); return CMPI_RC_OK;
    case CMPI_real32: out = Value::Real32(value->real32); return CMPI_RC_OK;
    case CMPI_real64: out = Value::Real64(value->real64); return CMPI_RC_OK;
    case CMPI_string: {
      if (value->string == nullptr) {
        out = Value::Null(CMPI_string);
        return CMPI_RC_OK;
      }
      StringObject* s = AsString(value->string);
      if (s == nullptr) return CMPI_RC_ERR_INVALID_PARAMETER;
      out = Value::String(s->text);
      return CMPI_RC_OK;
    }
    case CMPI_ref: {
      if (value->ref == nullptr) {
        out = Value::Null(CMPI_ref);
        return CMPI_RC_OK;
      }
      PathObject* p = AsPath(value->ref);
      if (p == nullptr) return CMPI_RC_ERR_INVALID_PARAMETER;
      out = Value::Ref(p->value);
      return CMPI_RC_OK;
    }
    case CMPI_instance: {
      if (value->inst == nullptr) {
        out = Value::Null(CMPI_instance);
        return CMPI_RC_OK;
      }
      InstanceObject* i = AsInstance(value->inst);
      if (i == nullptr) return CMPI_RC_ERR_INVALID_PARAMETER;
      out = Value::Embedded(i->value);
      return CMPI_RC_OK;
    }
    case CMPI_dateTime: {
      if (value->dateTime == nullptr) {
        out = Value::Null(CMPI_dateTime);
        return CMPI_RC_OK;
      }
      DateTimeObject* d = AsDateTime(value->dateTime);
      if (d == nullptr) return CMPI_RC_ERR_INVALID_PARAMETER;
      out = Value::DateTimeValue(d->value);
      return CMPI_RC_OK;
    }
    default: return CMPI_RC_ERR_INVALID_DATA_TYPE;
  }
}

CMPIData MakeData(Arena& arena, const Value& value, CMPIValueState extraState) {
  CMPIData data{};
  data.type = value.type();
  data.state = extraState;
  if (value.isNull()) {
    data.state |= CMPI_nullValue;
    return data;
  }
  if (value.isArray()) {
    data.value.array = NewArray(arena, value.elementType(), value.asArray());
    return data;
  }
  switch (value.type()) {
    case CMPI_boolean: data.value.boolean = value.asBool() ? 1 : 0; break;
    case CMPI_char16: data.value.char16 = static_cast<CMPIChar16>(value.asUnsigned()); break;
    case CMPI_uint8: data.value.uint8 = static_cast<CMPIUint8>(value.asUnsigned()); break;
    case CMPI_uint16: data.value.uint16 = static_cast<CMPIUint16>(value.asUnsigned()); break;
    case CMPI_uint32: data.value.uint32 = static_cast<CMPIUint32>(value.asUnsigned()); break;
    case CMPI_uint64: data.value.uint64 = value.asUnsigned(); break;
    case CMPI_sint8: data.value.sint8 = static_cast<CMPISint8>(value.asSigned()); break;
    case CMPI_sint16: data.value.sint16 = static_cast<CMPISint16>(value.asSigned()); break;
    case CMPI_sint32: data.value.sint32 = static_cast<CMPISint32>(value.asSigned()); break;
    case CMPI_sint64: data.value.sint64 = value.asSigned(); break;
    case CMPI_real32: data.value.real32 = static_cast<CMPIReal32>(value.asReal()); break;
    case CMPI_real64: data.value.real64 = value.asReal(); break;
    case CMPI_string: data.value.string = NewString(arena, value.asString()); break;
    case CMPI_ref: data.value.ref = NewObjectPath(arena, value.asRef()); break;
    case CMPI_instance: data.value.inst = NewInstance(arena, value.asInstance()); break;
    case CMPI_dateTime: data.value.dateTime = NewDateTime(arena, value.asDateTime()); break;
    default: data.state |= CMPI_badValue; break;
  }
  return data;
}

CMPIData NotFoundData() {
  CMPIData data{};
  data.type = CMPI_null;
  data.state = CMPI_nullValue | CMPI_notFound;
  return data;
}

ObjectPath EffectivePath(const Instance& instance) {
  ObjectPath path = instance.path;
  ValueList keys;
  for (const NamedValue& key : path.keys.items()) {
    const Value* property = instance.properties.find(key.name);
    keys.set(key.name, property ? *property : key.value);
  }
  path.keys = keys;
  return path;
}

}  // namespace cmpihost::detail
