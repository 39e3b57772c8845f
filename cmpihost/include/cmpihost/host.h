// The broker side of CMPI: one Host is one object manager as a provider sees
// it (the CMPIBroker with its function tables and the encapsulated types).
//
// Memory: every encapsulated object the broker makes during a request is
// freed when the request ends. Clones, and objects made outside any request,
// live until they are released or the Host is destroyed. release() frees an
// object at once; release() of an object the host handed in (the context, the
// result, the request's path, instance or arguments) does nothing.
//
// Indications: deliverIndication records every indication a provider
// delivers (from any thread), in order; delivered() and waitForDeliveries()
// read them. Threads attach and detach without further effect.
//
// Not offered: the other up-calls into the object manager (enumerateInstances
// and the other CMPIBrokerFT operations), select expressions, CMPIError,
// message files. They answer CMPI_RC_ERR_NOT_SUPPORTED.
#pragma once

#include <cmpift.h>

#include <chrono>
#include <memory>
#include <optional>
#include <string>
#include <variant>
#include <vector>

#include "cmpihost/values.h"

namespace cmpihost {

namespace detail {
struct BrokerCore;
class Arena;
class ArenaScope;
}  // namespace detail

// A CMPIStatus as a value. `message` is empty when the status carried none
// (msg == NULL), which differs from an empty message text.
struct Status {
  CMPIrc rc = CMPI_RC_OK;
  std::optional<std::string> message;

  bool ok() const { return rc == CMPI_RC_OK; }
  // "CMPI_RC_ERR_FAILED: Share already exists", or the code name alone.
  std::string text() const;
  bool operator==(const Status& o) const { return rc == o.rc && message == o.message; }
  bool operator!=(const Status& o) const { return !(*this == o); }
};
void PrintTo(const Status& status, std::ostream* os);

// The entries of a request's CMPIContext.
class Context {
 public:
  Context() = default;  // no entries at all
  // A context whose "CMPIPrincipal" entry is the string `principal` (any
  // string, the empty one included).
  static Context Principal(const std::string& principal);

  Context& set(const std::string& name, Value value) { entries_.set(name, std::move(value)); return *this; }
  const ValueList& entries() const { return entries_; }

 private:
  ValueList entries_;
};

// One item a provider returned: returnInstance, returnObjectPath, returnData.
using Item = std::variant<Instance, ObjectPath, Value>;

// What one MI call produced, in value form.
struct Outcome {
  Status status;                    // the CMPIStatus the MI function returned
  std::vector<Item> items;          // returned items, in order
  std::vector<std::size_t> doneAt;  // for each returnDone: how many items preceded it
  ValueList outArgs;                // invokeMethod's out-arguments
  // Set when a C++ exception left the MI function (a provider fault): the
  // status is then CMPI_RC_ERROR_SYSTEM with the exception's text.
  bool exceptionEscaped = false;

  bool ok() const { return status.ok(); }
  std::size_t doneCount() const { return doneAt.size(); }
  // The items of one kind, in order.
  std::vector<Instance> instances() const;
  std::vector<ObjectPath> paths() const;
  std::vector<Value> data() const;
  // The first plain data item (a method's return value), if any.
  std::optional<Value> returnValue() const;
};

// A broker log line (logMessage or trace).
struct LogRecord {
  enum Kind { Log, Trace } kind = Log;
  int level = 0;          // severity of logMessage, level of trace
  std::string id;         // message id or component
  std::string text;       // the text, or the CMPIString's text when text is NULL
};

// One indication a provider delivered, with the namespace it named.
struct DeliveredIndication {
  std::string nameSpace;
  Instance indication;
  std::chrono::steady_clock::time_point deliveredAt;  // when deliverIndication was called
};

class Host {
 public:
  Host();
  ~Host();
  Host(const Host&) = delete;
  Host& operator=(const Host&) = delete;

  const CMPIBroker* broker() const;

  // CMPIBrokerFT.brokerVersion; 200 unless changed (tests may set 0).
  void setBrokerVersion(CMPIVersion version);
  CMPIVersion brokerVersion() const;

  // Every new instance of the class (named in any letter case) starts with
  // these properties, before the provider sets any, as in an object manager
  // that fills in what the class declares: nulls and the class's defaults.
  void fillNewInstances(const std::string& className, ValueList properties);

  // Lines written with logMessage and trace, oldest first.
  std::vector<LogRecord> log() const;
  void clearLog();

  // The indications delivered so far, oldest first.
  std::vector<DeliveredIndication> delivered() const;
  // Waits until at least `count` indications have been delivered in all,
  // or `limit` has passed; true when they have.
  bool waitForDeliveries(std::size_t count, std::chrono::milliseconds limit) const;
  void clearDelivered();

  // Objects alive in the long-lived arena: clones not yet released, and
  // objects made outside any request.
  std::size_t retainedObjects() const;

  // A request: objects made while it is open (on this thread) are freed when
  // it closes. The host's MI drivers open one per call; tests that call CMPI
  // functions directly can open one themselves and build inputs with it.
  class Request {
   public:
    explicit Request(Host& host);
    ~Request();
    Request(const Request&) = delete;
    Request& operator=(const Request&) = delete;

    // Pinned inputs, freed with the request.
    const CMPIContext* context(const Context& context);
    const CMPIObjectPath* path(const ObjectPath& path);
    const CMPIInstance* instance(const Instance& instance);
    const CMPIArgs* args(const ValueList& args);
    CMPIArgs* outArgs();
    // A result that collects into `sink` (which must outlive the request).
    const CMPIResult* result(Outcome& sink);

    std::size_t objectCount() const;  // objects alive in this request

   private:
    std::unique_ptr<detail::Arena> arena_;
    std::unique_ptr<detail::ArenaScope> scope_;
  };

 private:
  friend class Request;
  std::unique_ptr<detail::BrokerCore> core_;
};

// Reading encapsulated objects made by a Host back into values. They throw
// std::invalid_argument for a null pointer or an object of another origin.
ObjectPath ReadObjectPath(const CMPIObjectPath* path);
Instance ReadInstance(const CMPIInstance* instance);  // path: the effective one
ValueList ReadArgs(const CMPIArgs* args);
std::string ReadString(const CMPIString* string);
// A CMPIData as a value; a null or not-found item reads as a null value.
Value ReadData(const CMPIData& data);
Status ReadStatus(const CMPIStatus& status);

}  // namespace cmpihost
