// Loading a provider library and driving its MI functions.
//
//   cmpihost::Host host;
//   cmpihost::Library lib(host, "/path/libtallowen.so");
//   cmpihost::InstanceMI mi = lib.instanceMI("tallowen");   // tallowen_Create_InstanceMI
//   ASSERT_NE(mi.record(), nullptr);
//   auto ctx = cmpihost::Context::Principal("root");
//   cmpihost::Outcome out = mi.enumInstanceNames(ctx, {"root/cimv2", "VLX_SambaFileShare"});
//   EXPECT_EQ(out.status.rc, CMPI_RC_OK);
//   EXPECT_EQ(out.doneCount(), 1u);
//
// Every MI call runs in a request of its own: the context, the result, the
// object path and the other inputs are built fresh, the provider's returns are
// read into the Outcome, and every object made during the call is freed when
// it returns. The MI handles stay valid while their Library lives.
#pragma once

#include <cmpift.h>

#include <memory>
#include <optional>
#include <stdexcept>
#include <string>
#include <vector>

#include "cmpihost/host.h"
#include "cmpihost/values.h"

namespace cmpihost {

// A property list: nullopt passes NULL (all properties); a vector passes
// those names, NULL-terminated (an empty vector asks for none).
using PropertyList = std::optional<std::vector<std::string>>;
// A string argument that may be NULL.
using OptionalName = std::optional<std::string>;

// The filters of associators and associatorNames (NULL when unset).
struct AssocFilter {
  OptionalName assocClass;
  OptionalName resultClass;
  OptionalName role;
  OptionalName resultRole;
};

class Library;

namespace detail {
struct LibraryState;
}

// What every MI handle shares: the record a factory returned and its rc.
class MIHandle {
 public:
  // The rc the factory wrote, read after the call. Before the call the host
  // fills rc with CMPI_RC_ERROR_SYSTEM and no message, so factoryRcWritten()
  // tells whether the factory wrote it at all.
  Status factoryStatus() const { return factoryStatus_; }
  bool factoryRcWritten() const { return factoryRcWritten_; }

  // Calls the record's cleanup entry (in a request of its own). Each handle
  // is one reference to the provider object: an entry point called twice
  // returns one record twice, and the first cleanup of each handle restores
  // the hdl the record held when this handle was handed out. A handle whose
  // cleanup was not done (or was refused with CMPI_RC_DO_NOT_UNLOAD or
  // CMPI_RC_NEVER_UNLOAD) is cleaned up with terminating = true when its
  // Library is destroyed, unless that was switched off.
  Outcome cleanup(const Context& context, bool terminating = false);

 protected:
  // The record, for a call; throws std::logic_error when there is none.
  void* checkedRecord() const;

  MIHandle(detail::LibraryState* library, void* record, std::size_t handout, Status status,
           bool written);
  detail::LibraryState* library_;
  void* record_;
  std::size_t handout_;
  Status factoryStatus_;
  bool factoryRcWritten_;
};

class InstanceMI : public MIHandle {
 public:
  CMPIInstanceMI* record() const { return static_cast<CMPIInstanceMI*>(record_); }

  Outcome enumInstanceNames(const Context& ctx, const ObjectPath& path);
  Outcome enumInstances(const Context& ctx, const ObjectPath& path, const PropertyList& properties = {});
  Outcome getInstance(const Context& ctx, const ObjectPath& path, const PropertyList& properties = {});
  Outcome createInstance(const Context& ctx, const ObjectPath& path, const Instance& instance);
  // modifyInstance of the table (the C++ library's setInstance).
  Outcome modifyInstance(const Context& ctx, const ObjectPath& path, const Instance& instance,
                         const PropertyList& properties = {});
  Outcome deleteInstance(const Context& ctx, const ObjectPath& path);
  Outcome execQuery(const Context& ctx, const ObjectPath& path, const std::string& query,
                    const std::string& language);

 private:
  friend class Library;
  using MIHandle::MIHandle;
};

class MethodMI : public MIHandle {
 public:
  CMPIMethodMI* record() const { return static_cast<CMPIMethodMI*>(record_); }

  // The out-arguments arrive in Outcome::outArgs, the return value as the
  // returned data item (Outcome::returnValue()).
  Outcome invokeMethod(const Context& ctx, const ObjectPath& path, const std::string& method,
                       const ValueList& in = {});

 private:
  friend class Library;
  using MIHandle::MIHandle;
};

class AssociationMI : public MIHandle {
 public:
  CMPIAssociationMI* record() const { return static_cast<CMPIAssociationMI*>(record_); }

  Outcome associators(const Context& ctx, const ObjectPath& path, const AssocFilter& filter = {},
                      const PropertyList& properties = {});
  Outcome associatorNames(const Context& ctx, const ObjectPath& path, const AssocFilter& filter = {});
  Outcome references(const Context& ctx, const ObjectPath& path, const OptionalName& resultClass = {},
                     const OptionalName& role = {}, const PropertyList& properties = {});
  Outcome referenceNames(const Context& ctx, const ObjectPath& path, const OptionalName& resultClass = {},
                         const OptionalName& role = {});

 private:
  friend class Library;
  using MIHandle::MIHandle;
};

// The host passes no select expression: every filter argument is NULL.
class IndicationMI : public MIHandle {
 public:
  CMPIIndicationMI* record() const { return static_cast<CMPIIndicationMI*>(record_); }

  Outcome authorizeFilter(const Context& ctx, const std::string& className, const ObjectPath& classPath,
                          const OptionalName& owner);
  Outcome mustPoll(const Context& ctx, const std::string& className, const ObjectPath& classPath);
  Outcome activateFilter(const Context& ctx, const std::string& className, const ObjectPath& classPath,
                         bool firstActivation = true);
  Outcome deActivateFilter(const Context& ctx, const std::string& className, const ObjectPath& classPath,
                           bool lastActivation = true);
  Outcome enableIndications(const Context& ctx);
  Outcome disableIndications(const Context& ctx);

 private:
  friend class Library;
  using MIHandle::MIHandle;
};

// Thrown when a library cannot be loaded or an entry point is missing.
struct LoadError : std::runtime_error {
  using std::runtime_error::runtime_error;
};

// A provider library opened with dlopen (RTLD_NOW | RTLD_LOCAL) and closed
// with dlclose when the Library is destroyed, after the cleanup of the MI
// handles that still need one. Destroy every Library before its Host.
//
// dlclose may leave a library loaded (a C++ runtime with STB_GNU_UNIQUE
// symbols pins the libraries that use it), so its globals can outlive the
// Library; the cleanup of every handle is what frees the provider objects.
//
// Handing out MIs and cleaning them up is for one thread at a time; MI calls
// on the handles may run on several threads at once.
class Library {
 public:
  Library(Host& host, const std::string& path);  // throws LoadError
  ~Library();
  Library(const Library&) = delete;
  Library& operator=(const Library&) = delete;

  const std::string& path() const;
  // dlsym; nullptr when the library has no such symbol.
  void* symbol(const std::string& name) const;

  // Calls <provider>_Create_InstanceMI (and so on) with the host's broker,
  // a context built from `ctx` (kept until the library is unloaded) and an rc.
  // Throws LoadError when the entry point is missing; a factory returning
  // NULL gives a handle whose record() is nullptr (calls on it throw
  // std::logic_error).
  InstanceMI instanceMI(const std::string& provider, const Context& ctx = Context::Principal("root"));
  MethodMI methodMI(const std::string& provider, const Context& ctx = Context::Principal("root"));
  AssociationMI associationMI(const std::string& provider, const Context& ctx = Context::Principal("root"));
  IndicationMI indicationMI(const std::string& provider, const Context& ctx = Context::Principal("root"));

  // Whether unloading cleans up the handles whose cleanup was not called
  // (on by default).
  void setCleanupOnUnload(bool on);

 private:
  std::unique_ptr<detail::LibraryState> state_;
};

}  // namespace cmpihost
