// Driving the MI functions: each call is one request whose returns are read
// into an Outcome.
#include <exception>
#include <stdexcept>

#include "cmpihost/provider.h"
#include "encapsulated.h"
#include "library_state.h"

namespace cmpihost {

namespace {

// The NULL-terminated name list of a property list, or no list at all.
class NameArray {
 public:
  explicit NameArray(const PropertyList& names) {
    if (!names) return;
    for (const std::string& name : *names) pointers_.push_back(name.c_str());
    pointers_.push_back(nullptr);
  }
  const char** get() { return pointers_.empty() ? nullptr : pointers_.data(); }

 private:
  std::vector<const char*> pointers_;
};

const char* OrNull(const OptionalName& name) { return name ? name->c_str() : nullptr; }

// Runs one MI function in a request. `call` receives the request, the
// context and the result, and returns the MI function's status.
template <typename Call>
Outcome Run(Host& host, const Context& ctx, Call call) {
  Outcome out;
  Host::Request request(host);
  const CMPIContext* context = request.context(ctx);
  const CMPIResult* result = request.result(out);
  CMPIStatus status{CMPI_RC_OK, nullptr};
  try {
    status = call(request, context, result);
  } catch (const std::exception& e) {
    out.exceptionEscaped = true;
    out.status = Status{CMPI_RC_ERROR_SYSTEM, std::string("exception escaped the provider: ") + e.what()};
    return out;
  } catch (...) {
    out.exceptionEscaped = true;
    out.status = Status{CMPI_RC_ERROR_SYSTEM, std::string("exception escaped the provider")};
    return out;
  }
  out.status = ReadStatus(status);
  return out;
}

}  // namespace

namespace detail {

namespace {

template <typename Record>
CMPIStatus CleanupRecord(Record* mi, const Handout& handout, const CMPIContext* context, CMPIBoolean terminating) {
  if (!handout.cleaned) mi->hdl = handout.hdl;
  return mi->ft->cleanup(mi, context, terminating);
}

}  // namespace

Outcome Cleanup(LibraryState& library, Handout& handout, const Context& ctx, bool terminating) {
  const CMPIBoolean flag = terminating ? 1 : 0;
  Outcome out = Run(*library.host, ctx, [&](Host::Request&, const CMPIContext* context, const CMPIResult*) {
    switch (handout.kind) {
      case HandoutKind::Instance: return CleanupRecord(static_cast<CMPIInstanceMI*>(handout.record), handout, context, flag);
      case HandoutKind::Method: return CleanupRecord(static_cast<CMPIMethodMI*>(handout.record), handout, context, flag);
      case HandoutKind::Association:
        return CleanupRecord(static_cast<CMPIAssociationMI*>(handout.record), handout, context, flag);
      case HandoutKind::Indication:
        return CleanupRecord(static_cast<CMPIIndicationMI*>(handout.record), handout, context, flag);
    }
    return Fail(CMPI_RC_ERR_FAILED);
  });
  const CMPIrc rc = out.status.rc;
  if (rc != CMPI_RC_DO_NOT_UNLOAD && rc != CMPI_RC_NEVER_UNLOAD) handout.cleaned = true;
  return out;
}

}  // namespace detail

MIHandle::MIHandle(detail::LibraryState* library, void* record, std::size_t handout, Status status, bool written)
    : library_(library), record_(record), handout_(handout), factoryStatus_(std::move(status)),
      factoryRcWritten_(written) {}

void* MIHandle::checkedRecord() const {
  if (record_ == nullptr) throw std::logic_error("the factory returned no MI record to call");
  return record_;
}

Outcome MIHandle::cleanup(const Context& context, bool terminating) {
  checkedRecord();
  return detail::Cleanup(*library_, library_->handouts.at(handout_), context, terminating);
}

Outcome InstanceMI::enumInstanceNames(const Context& ctx, const ObjectPath& path) {
  auto* mi = static_cast<CMPIInstanceMI*>(checkedRecord());
  return Run(*library_->host, ctx, [&](Host::Request& rq, const CMPIContext* c, const CMPIResult* r) {
    return mi->ft->enumerateInstanceNames(mi, c, r, rq.path(path));
  });
}

Outcome InstanceMI::enumInstances(const Context& ctx, const ObjectPath& path, const PropertyList& properties) {
  auto* mi = static_cast<CMPIInstanceMI*>(checkedRecord());
  NameArray names(properties);
  return Run(*library_->host, ctx, [&](Host::Request& rq, const CMPIContext* c, const CMPIResult* r) {
    return mi->ft->enumerateInstances(mi, c, r, rq.path(path), names.get());
  });
}

Outcome InstanceMI::getInstance(const Context& ctx, const ObjectPath& path, const PropertyList& properties) {
  auto* mi = static_cast<CMPIInstanceMI*>(checkedRecord());
  NameArray names(properties);
  return Run(*library_->host, ctx, [&](Host::Request& rq, const CMPIContext* c, const CMPIResult* r) {
    return mi->ft->getInstance(mi, c, r, rq.path(path), names.get());
  });
}

Outcome InstanceMI::createInstance(const Context& ctx, const ObjectPath& path, const Instance& instance) {
  auto* mi = static_cast<CMPIInstanceMI*>(checkedRecord());
  return Run(*library_->host, ctx, [&](Host::Request& rq, const CMPIContext* c, const CMPIResult* r) {
    return mi->ft->createInstance(mi, c, r, rq.path(path), rq.instance(instance));
  });
}

Outcome InstanceMI::modifyInstance(const Context& ctx, const ObjectPath& path, const Instance& instance,
                                   const PropertyList& properties) {
  auto* mi = static_cast<CMPIInstanceMI*>(checkedRecord());
  NameArray names(properties);
  return Run(*library_->host, ctx, [&](Host::Request& rq, const CMPIContext* c, const CMPIResult* r) {
    return mi->ft->modifyInstance(mi, c, r, rq.path(path), rq.instance(instance), names.get());
  });
}

Outcome InstanceMI::deleteInstance(const Context& ctx, const ObjectPath& path) {
  auto* mi = static_cast<CMPIInstanceMI*>(checkedRecord());
  return Run(*library_->host, ctx, [&](Host::Request& rq, const CMPIContext* c, const CMPIResult* r) {
    return mi->ft->deleteInstance(mi, c, r, rq.path(path));
  });
}

Outcome InstanceMI::execQuery(const Context& ctx, const ObjectPath& path, const std::string& query,
                              const std::string& language) {
  auto* mi = static_cast<CMPIInstanceMI*>(checkedRecord());
  return Run(*library_->host, ctx, [&](Host::Request& rq, const CMPIContext* c, const CMPIResult* r) {
    return mi->ft->execQuery(mi, c, r, rq.path(path), query.c_str(), language.c_str());
  });
}

Outcome MethodMI::invokeMethod(const Context& ctx, const ObjectPath& path, const std::string& method,
                               const ValueList& in) {
  auto* mi = static_cast<CMPIMethodMI*>(checkedRecord());
  ValueList outArgs;
  Outcome out = Run(*library_->host, ctx, [&](Host::Request& rq, const CMPIContext* c, const CMPIResult* r) {
    CMPIArgs* outRecord = rq.outArgs();
    CMPIStatus status = mi->ft->invokeMethod(mi, c, r, rq.path(path), method.c_str(), rq.args(in), outRecord);
    outArgs = ReadArgs(outRecord);
    return status;
  });
  out.outArgs = std::move(outArgs);
  return out;
}

Outcome AssociationMI::associators(const Context& ctx, const ObjectPath& path, const AssocFilter& filter,
                                   const PropertyList& properties) {
  auto* mi = static_cast<CMPIAssociationMI*>(checkedRecord());
  NameArray names(properties);
  return Run(*library_->host, ctx, [&](Host::Request& rq, const CMPIContext* c, const CMPIResult* r) {
    return mi->ft->associators(mi, c, r, rq.path(path), OrNull(filter.assocClass), OrNull(filter.resultClass),
                               OrNull(filter.role), OrNull(filter.resultRole), names.get());
  });
}

Outcome AssociationMI::associatorNames(const Context& ctx, const ObjectPath& path, const AssocFilter& filter) {
  auto* mi = static_cast<CMPIAssociationMI*>(checkedRecord());
  return Run(*library_->host, ctx, [&](Host::Request& rq, const CMPIContext* c, const CMPIResult* r) {
    return mi->ft->associatorNames(mi, c, r, rq.path(path), OrNull(filter.assocClass), OrNull(filter.resultClass),
                                   OrNull(filter.role), OrNull(filter.resultRole));
  });
}

Outcome AssociationMI::references(const Context& ctx, const ObjectPath& path, const OptionalName& resultClass,
                                  const OptionalName& role, const PropertyList& properties) {
  auto* mi = static_cast<CMPIAssociationMI*>(checkedRecord());
  NameArray names(properties);
  return Run(*library_->host, ctx, [&](Host::Request& rq, const CMPIContext* c, const CMPIResult* r) {
    return mi->ft->references(mi, c, r, rq.path(path), OrNull(resultClass), OrNull(role), names.get());
  });
}

Outcome AssociationMI::referenceNames(const Context& ctx, const ObjectPath& path, const OptionalName& resultClass,
                                      const OptionalName& role) {
  auto* mi = static_cast<CMPIAssociationMI*>(checkedRecord());
  return Run(*library_->host, ctx, [&](Host::Request& rq, const CMPIContext* c, const CMPIResult* r) {
    return mi->ft->referenceNames(mi, c, r, rq.path(path), OrNull(resultClass), OrNull(role));
  });
}

// The host offers no select expressions: every filter argument is NULL.
Outcome IndicationMI::authorizeFilter(const Context& ctx, const std::string& className, const ObjectPath& classPath,
                                      const OptionalName& owner) {
  auto* mi = static_cast<CMPIIndicationMI*>(checkedRecord());
  return Run(*library_->host, ctx, [&](Host::Request& rq, const CMPIContext* c, const CMPIResult*) {
    return mi->ft->authorizeFilter(mi, c, nullptr, className.c_str(), rq.path(classPath), OrNull(owner));
  });
}

Outcome IndicationMI::mustPoll(const Context& ctx, const std::string& className, const ObjectPath& classPath) {
  auto* mi = static_cast<CMPIIndicationMI*>(checkedRecord());
  return Run(*library_->host, ctx, [&](Host::Request& rq, const CMPIContext* c, const CMPIResult*) {
    return mi->ft->mustPoll(mi, c, nullptr, className.c_str(), rq.path(classPath));
  });
}

Outcome IndicationMI::activateFilter(const Context& ctx, const std::string& className, const ObjectPath& classPath,
                                     bool firstActivation) {
  auto* mi = static_cast<CMPIIndicationMI*>(checkedRecord());
  return Run(*library_->host, ctx, [&](Host::Request& rq, const CMPIContext* c, const CMPIResult*) {
    return mi->ft->activateFilter(mi, c, nullptr, className.c_str(), rq.path(classPath), firstActivation ? 1 : 0);
  });
}

Outcome IndicationMI::deActivateFilter(const Context& ctx, const std::string& className,
                                       const ObjectPath& classPath, bool lastActivation) {
  auto* mi = static_cast<CMPIIndicationMI*>(checkedRecord());
  return Run(*library_->host, ctx, [&](Host::Request& rq, const CMPIContext* c, const CMPIResult*) {
    return mi->ft->deActivateFilter(mi, c, nullptr, className.c_str(), rq.path(classPath), lastActivation ? 1 : 0);
  });
}

Outcome IndicationMI::enableIndications(const Context& ctx) {
  auto* mi = static_cast<CMPIIndicationMI*>(checkedRecord());
  return Run(*library_->host, ctx,
             [&](Host::Request&, const CMPIContext* c, const CMPIResult*) { return mi->ft->enableIndications(mi, c); });
}

Outcome IndicationMI::disableIndications(const Context& ctx) {
  auto* mi = static_cast<CMPIIndicationMI*>(checkedRecord());
  return Run(*library_->host, ctx,
             [&](Host::Request&, const CMPIContext* c, const CMPIResult*) { return mi->ft->disableIndications(mi, c); });
}

}  // namespace cmpihost
