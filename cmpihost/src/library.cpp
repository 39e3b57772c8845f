// Library: dlopen, the factory entry points, and the cleanup at unload.
#include <dlfcn.h>

#include "cmpihost/provider.h"
#include "encapsulated.h"
#include "library_state.h"

namespace cmpihost {

namespace {

// The rc a factory finds before it runs; a factory that writes nothing
// leaves exactly this.
constexpr CMPIrc kUnwrittenRc = CMPI_RC_ERROR_SYSTEM;

}  // namespace

namespace detail {

LibraryState::~LibraryState() {
  if (cleanupOnUnload) {
    for (auto it = handouts.rbegin(); it != handouts.rend(); ++it)
      if (!it->cleaned && it->record != nullptr) Cleanup(*this, *it, Context(), true);
  }
  if (handle != nullptr) dlclose(handle);
  arena.reset();
}

template <typename Record>
Record* CallFactory(LibraryState& library, const std::string& provider, const char* suffix,
                    HandoutKind kind, const Context& ctx, Status& status, bool& written,
                    std::size_t& handout) {
  const std::string name = provider + suffix;
  void* symbol = dlsym(library.handle, name.c_str());
  if (symbol == nullptr) throw LoadError(library.path + " has no entry point " + name);
  using Factory = Record* (*)(const CMPIBroker*, const CMPIContext*, CMPIStatus*);
  auto factory = reinterpret_cast<Factory>(symbol);

  // The factory's context and whatever the factory makes stay until unload.
  ArenaScope scope(*library.arena);
  CMPIContext* context = NewContext(*library.arena, ctx.entries());
  static_cast<Object*>(context->hdl)->pinned = true;
  CMPIStatus rc{kUnwrittenRc, nullptr};
  Record* record = factory(library.host->broker(), context, &rc);
  written = !(rc.rc == kUnwrittenRc && rc.msg == nullptr);
  status = ReadStatus(rc);
  handout = library.handouts.size();
  library.handouts.push_back({kind, record, record ? record->hdl : nullptr, false});
  return record;
}

}  // namespace detail

Library::Library(Host& host, const std::string& path) : state_(std::make_unique<detail::LibraryState>()) {
  state_->host = &host;
  state_->path = path;
  state_->handle = dlopen(path.c_str(), RTLD_NOW | RTLD_LOCAL);
  if (state_->handle == nullptr) {
    const char* error = dlerror();
    throw LoadError("cannot load " + path + ": " + (error ? error : "unknown error"));
  }
  state_->arena = std::make_unique<detail::Arena>(detail::CoreOf(host.broker()));
}

Library::~Library() = default;

const std::string& Library::path() const { return state_->path; }

void* Library::symbol(const std::string& name) const { return dlsym(state_->handle, name.c_str()); }

void Library::setCleanupOnUnload(bool on) { state_->cleanupOnUnload = on; }

InstanceMI Library::instanceMI(const std::string& provider, const Context& ctx) {
  Status status;
  bool written = false;
  std::size_t handout = 0;
  auto* record = detail::CallFactory<CMPIInstanceMI>(*state_, provider, "_Create_InstanceMI",
                                                     detail::HandoutKind::Instance, ctx, status, written, handout);
  return InstanceMI(state_.get(), record, handout, status, written);
}

MethodMI Library::methodMI(const std::string& provider, const Context& ctx) {
  Status status;
  bool written = false;
  std::size_t handout = 0;
  auto* record = detail::CallFactory<CMPIMethodMI>(*state_, provider, "_Create_MethodMI",
                                                   detail::HandoutKind::Method, ctx, status, written, handout);
  return MethodMI(state_.get(), record, handout, status, written);
}

AssociationMI Library::associationMI(const std::string& provider, const Context& ctx) {
  Status status;
  bool written = false;
  std::size_t handout = 0;
  auto* record = detail::CallFactory<CMPIAssociationMI>(*state_, provider, "_Create_AssociationMI",
                                                        detail::HandoutKind::Association, ctx, status, written,
                                                        handout);
  return AssociationMI(state_.get(), record, handout, status, written);
}

IndicationMI Library::indicationMI(const std::string& provider, const Context& ctx) {
  Status status;
  bool written = false;
  std::size_t handout = 0;
  auto* record = detail::CallFactory<CMPIIndicationMI>(*state_, provider, "_Create_IndicationMI",
                                                       detail::HandoutKind::Indication, ctx, status, written,
                                                       handout);
  return IndicationMI(state_.get(), record, handout, status, written);
}

}  // namespace cmpihost
