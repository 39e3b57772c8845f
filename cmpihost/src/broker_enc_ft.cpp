// CMPIBrokerEncFT: the factories of encapsulated objects and the services
// around them (type tests, text forms, messages, logging).
#include <strings.h>
#include <sys/time.h>

#include <cstdarg>
#include <string>

#include "broker_core.h"
#include "cmpihost/text.h"
#include "encapsulated.h"

namespace cmpihost::detail {

namespace {

Arena& ArenaFor(const CMPIBroker* mb) { return CurrentArena(LongLivedArena(CoreOf(mb))); }

// Every encapsulated record starts with these two fields.
struct AnyRecord {
  void* hdl;
  const void* ft;
};

const char* TypeNameOf(const void* object) {
  if (object == nullptr) return nullptr;
  const void* ft = static_cast<const AnyRecord*>(object)->ft;
  if (ft == InstanceFT()) return "CMPIInstance";
  if (ft == ObjectPathFT()) return "CMPIObjectPath";
  if (ft == ArgsFT()) return "CMPIArgs";
  if (ft == StringFT()) return "CMPIString";
  if (ft == ArrayFT()) return "CMPIArray";
  if (ft == DateTimeFT()) return "CMPIDateTime";
  if (ft == ContextFT()) return "CMPIContext";
  if (ft == ResultFT()) return "CMPIResult";
  return nullptr;
}

std::string FormatList(const ValueList& values) {
  std::string text;
  for (const NamedValue& item : values.items()) {
    if (!text.empty()) text += ",";
    text += item.name + "=" + FormatValue(item.value);
  }
  return text;
}

std::string TextOf(const void* object) {
  if (auto* i = AsInstance(static_cast<const CMPIInstance*>(object))) return FormatInstance(i->value);
  if (auto* p = AsPath(static_cast<const CMPIObjectPath*>(object))) return FormatObjectPath(p->value);
  if (auto* s = AsString(static_cast<const CMPIString*>(object))) return s->text;
  if (auto* d = AsDateTime(static_cast<const CMPIDateTime*>(object))) return d->value.text();
  if (auto* a = AsArray(static_cast<const CMPIArray*>(object)))
    return FormatValue(Value::Array(a->elementType, a->elements));
  if (auto* a = AsArgs(static_cast<const CMPIArgs*>(object))) return FormatList(a->value);
  if (auto* c = AsContext(static_cast<const CMPIContext*>(object))) return FormatList(c->entries);
  return "CMPIResult";
}

// Replaces $0..$9 in the default message with the inserts: `count` pairs of
// a CMPIType and a value of that type.
std::string FormatMessage(const char* defMsg, CMPICount count, va_list args) {
  std::vector<std::string> inserts;
  for (CMPICount i = 0; i < count; ++i) {
    int type = va_arg(args, int);
    switch (type) {
      case CMPI_string: {
        CMPIString* s = va_arg(args, CMPIString*);
        StringObject* self = AsString(s);
        inserts.push_back(self ? self->text : "");
        break;
      }
      case CMPI_chars: {
        const char* s = va_arg(args, const char*);
        inserts.push_back(s ? s : "");
        break;
      }
      case CMPI_uint64: inserts.push_back(std::to_string(va_arg(args, unsigned long long))); break;
      case CMPI_sint64: inserts.push_back(std::to_string(va_arg(args, long long))); break;
      case CMPI_uint32: inserts.push_back(std::to_string(va_arg(args, unsigned int))); break;
      case CMPI_real32:
      case CMPI_real64: inserts.push_back(std::to_string(va_arg(args, double))); break;
      case CMPI_boolean: inserts.push_back(va_arg(args, int) ? "true" : "false"); break;
      default: inserts.push_back(std::to_string(va_arg(args, int))); break;
    }
  }
  std::string out;
  for (const char* p = defMsg ? defMsg : ""; *p != '\0'; ++p) {
    if (p[0] == '$' && p[1] >= '0' && p[1] <= '9' && static_cast<std::size_t>(p[1] - '0') < inserts.size()) {
      out += inserts[static_cast<std::size_t>(p[1] - '0')];
      ++p;
    } else {
      out += *p;
    }
  }
  return out;
}

CMPIInstance* NewInstanceFn(const CMPIBroker* mb, const CMPIObjectPath* op, CMPIStatus* rc) {
  PathObject* path = AsPath(op);
  if (path == nullptr) {
    SetRc(rc, CMPI_RC_ERR_INVALID_PARAMETER);
    return nullptr;
  }
  SetRc(rc, CMPI_RC_OK);
  Instance instance(path->value);
  const auto& filled = CoreOf(mb).newInstanceProperties;
  const auto start = filled.find(path->value.className);
  if (start != filled.end()) instance.properties = start->second;
  return NewInstance(ArenaFor(mb), std::move(instance));
}

CMPIObjectPath* NewObjectPathFn(const CMPIBroker* mb, const char* ns, const char* cn, CMPIStatus* rc) {
  SetRc(rc, CMPI_RC_OK);
  return NewObjectPath(ArenaFor(mb), ObjectPath(ns ? ns : "", cn ? cn : ""));
}

CMPIArgs* NewArgsFn(const CMPIBroker* mb, CMPIStatus* rc) {
  SetRc(rc, CMPI_RC_OK);
  return NewArgs(ArenaFor(mb), {});
}

CMPIString* NewStringFn(const CMPIBroker* mb, const char* data, CMPIStatus* rc) {
  if (data == nullptr) {
    SetRc(rc, CMPI_RC_ERR_INVALID_PARAMETER);
    return nullptr;
  }
  SetRc(rc, CMPI_RC_OK);
  return NewString(ArenaFor(mb), data);
}

CMPIArray* NewArrayFn(const CMPIBroker* mb, CMPICount size, CMPIType type, CMPIStatus* rc) {
  CMPIType element = static_cast<CMPIType>(type & ~CMPI_ARRAY);
  if (element == CMPI_chars) element = CMPI_string;
  SetRc(rc, CMPI_RC_OK);
  return NewArray(ArenaFor(mb), element, std::vector<Value>(size, Value::Null(element)));
}

CMPIDateTime* NewDateTimeFn(const CMPIBroker* mb, CMPIStatus* rc) {
  timeval now{};
  gettimeofday(&now, nullptr);
  DateTime dt;
  dt.micros = static_cast<std::uint64_t>(now.tv_sec) * 1000000u + static_cast<std::uint64_t>(now.tv_usec);
  SetRc(rc, CMPI_RC_OK);
  return NewDateTime(ArenaFor(mb), dt);
}

CMPIDateTime* NewDateTimeFromBinaryFn(const CMPIBroker* mb, CMPIUint64 binTime, CMPIBoolean interval,
                                      CMPIStatus* rc) {
  SetRc(rc, CMPI_RC_OK);
  return NewDateTime(ArenaFor(mb), DateTime{binTime, interval != 0});
}

CMPIDateTime* NewDateTimeFromCharsFn(const CMPIBroker* mb, const char* text, CMPIStatus* rc) {
  std::optional<DateTime> dt = text ? DateTime::Parse(text) : std::nullopt;
  if (!dt) {
    SetRc(rc, CMPI_RC_ERR_INVALID_PARAMETER);
    return nullptr;
  }
  SetRc(rc, CMPI_RC_OK);
  return NewDateTime(ArenaFor(mb), *dt);
}

CMPISelectExp* NewSelectExpFn(const CMPIBroker*, const char*, const char*, CMPIArray**, CMPIStatus* rc) {
  SetRc(rc, CMPI_RC_ERR_NOT_SUPPORTED);
  return nullptr;
}

// The host knows no class hierarchy: a path is of its own class only.
CMPIBoolean ClassPathIsA(const CMPIBroker*, const CMPIObjectPath* op, const char* type, CMPIStatus* rc) {
  PathObject* path = AsPath(op);
  if (path == nullptr || type == nullptr) {
    SetRc(rc, CMPI_RC_ERR_INVALID_PARAMETER);
    return 0;
  }
  SetRc(rc, CMPI_RC_OK);
  return strcasecmp(path->value.className.c_str(), type) == 0 ? 1 : 0;
}

CMPIString* ToStringFn(const CMPIBroker* mb, const void* object, CMPIStatus* rc) {
  if (TypeNameOf(object) == nullptr) {
    SetRc(rc, CMPI_RC_ERR_INVALID_PARAMETER);
    return nullptr;
  }
  SetRc(rc, CMPI_RC_OK);
  return NewString(ArenaFor(mb), TextOf(object));
}

CMPIBoolean IsOfType(const CMPIBroker*, const void* object, const char* type, CMPIStatus* rc) {
  const char* name = TypeNameOf(object);
  if (name == nullptr || type == nullptr) {
    SetRc(rc, CMPI_RC_ERR_INVALID_PARAMETER);
    return 0;
  }
  SetRc(rc, CMPI_RC_OK);
  return std::string(name) == type ? 1 : 0;
}

CMPIString* GetType(const CMPIBroker* mb, const void* object, CMPIStatus* rc) {
  const char* name = TypeNameOf(object);
  if (name == nullptr) {
    SetRc(rc, CMPI_RC_ERR_INVALID_PARAMETER);
    return nullptr;
  }
  SetRc(rc, CMPI_RC_OK);
  return NewString(ArenaFor(mb), name);
}

CMPIString* GetMessage(const CMPIBroker* mb, const char*, const char* defMsg, CMPIStatus* rc, CMPICount count,
                       ...) {
  va_list args;
  va_start(args, count);
  std::string text = FormatMessage(defMsg, count, args);
  va_end(args);
  SetRc(rc, CMPI_RC_OK);
  return NewString(ArenaFor(mb), text);
}

CMPIString* GetMessage2(const CMPIBroker* mb, const char*, const CMPIMsgFileHandle, const char* defMsg,
                        CMPIStatus* rc, CMPICount count, ...) {
  va_list args;
  va_start(args, count);
  std::string text = FormatMessage(defMsg, count, args);
  va_end(args);
  SetRc(rc, CMPI_RC_OK);
  return NewString(ArenaFor(mb), text);
}

void AddLog(const CMPIBroker* mb, LogRecord::Kind kind, int level, const char* id, const char* text,
            const CMPIString* string) {
  BrokerCore& core = CoreOf(mb);
  LogRecord record;
  record.kind = kind;
  record.level = level;
  record.id = id ? id : "";
  if (text != nullptr) {
    record.text = text;
  } else if (StringObject* s = AsString(string)) {
    record.text = s->text;
  }
  std::lock_guard<std::mutex> lock(core.logMutex);
  core.log.push_back(std::move(record));
}

CMPIStatus LogMessage(const CMPIBroker* mb, int severity, const char* id, const char* text,
                      const CMPIString* string) {
  AddLog(mb, LogRecord::Log, severity, id, text, string);
  return Ok();
}

CMPIStatus Trace(const CMPIBroker* mb, int level, const char* component, const char* text,
                 const CMPIString* string) {
  AddLog(mb, LogRecord::Trace, level, component, text, string);
  return Ok();
}

CMPIError* NewCMPIError(const CMPIBroker*, const char*, const char*, const char*, const CMPIErrorSeverity,
                        const CMPIErrorProbableCause, const CMPIrc, CMPIStatus* rc) {
  SetRc(rc, CMPI_RC_ERR_NOT_SUPPORTED);
  return nullptr;
}

CMPIStatus OpenMessageFile(const CMPIBroker*, const char*, CMPIMsgFileHandle* handle) {
  if (handle != nullptr) *handle = nullptr;
  return Fail(CMPI_RC_ERR_NOT_SUPPORTED);
}

CMPIStatus CloseMessageFile(const CMPIBroker*, const CMPIMsgFileHandle) { return Fail(CMPI_RC_ERR_NOT_SUPPORTED); }

}  // namespace

const CMPIBrokerEncFT* BrokerEncFT() {
  static const CMPIBrokerEncFT ft = [] {
    CMPIBrokerEncFT t{};
    t.ftVersion = CMPIVersion200;
    t.newInstance = &NewInstanceFn;
    t.newObjectPath = &NewObjectPathFn;
    t.newArgs = &NewArgsFn;
    t.newString = &NewStringFn;
    t.newArray = &NewArrayFn;
    t.newDateTime = &NewDateTimeFn;
    t.newDateTimeFromBinary = &NewDateTimeFromBinaryFn;
    t.newDateTimeFromChars = &NewDateTimeFromCharsFn;
    t.newSelectExp = &NewSelectExpFn;
    t.classPathIsA = &ClassPathIsA;
    t.toString = &ToStringFn;
    t.isOfType = &IsOfType;
    t.getType = &GetType;
    t.getMessage = &GetMessage;
    t.logMessage = &LogMessage;
    t.trace = &Trace;
    t.newCMPIError = &NewCMPIError;
    t.openMessageFile = &OpenMessageFile;
    t.closeMessageFile = &CloseMessageFile;
    t.getMessage2 = &GetMessage2;
    return t;
  }();
  return &ft;
}

}  // namespace cmpihost::detail
