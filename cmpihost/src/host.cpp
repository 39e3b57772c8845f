// Host: the broker record, its state, requests and reading objects back.
#include "cmpihost/host.h"

#include <ostream>
#include <stdexcept>

#include "broker_core.h"
#include "cmpihost/text.h"
#include "encapsulated.h"

namespace cmpihost {

namespace detail {

BrokerCore::BrokerCore() : brokerFT(BrokerFTTemplate()), longLived(*this) {
  broker.hdl = this;
  broker.bft = &brokerFT;
  broker.eft = BrokerEncFT();
  broker.xft = BrokerExtFT();
  broker.mft = BrokerMemFT();
}

BrokerCore& CoreOf(const CMPIBroker* broker) { return *static_cast<BrokerCore*>(broker->hdl); }

Arena& LongLivedArena(BrokerCore& core) { return core.longLived; }

}  // namespace detail

std::string Status::text() const {
  std::string text = RcName(rc);
  if (message) text += ": " + *message;
  return text;
}

void PrintTo(const Status& status, std::ostream* os) {
  *os << RcName(status.rc);
  if (status.message) *os << " \"" << *status.message << '"';
}

Context Context::Principal(const std::string& principal) {
  Context context;
  context.set(CMPIPrincipal, Value::String(principal));
  return context;
}

namespace {

template <typename T>
std::vector<T> ItemsOf(const std::vector<Item>& items) {
  std::vector<T> out;
  for (const Item& item : items)
    if (const T* t = std::get_if<T>(&item)) out.push_back(*t);
  return out;
}

}  // namespace

std::vector<Instance> Outcome::instances() const { return ItemsOf<Instance>(items); }
std::vector<ObjectPath> Outcome::paths() const { return ItemsOf<ObjectPath>(items); }
std::vector<Value> Outcome::data() const { return ItemsOf<Value>(items); }

std::optional<Value> Outcome::returnValue() const {
  for (const Item& item : items)
    if (const Value* v = std::get_if<Value>(&item)) return *v;
  return std::nullopt;
}

Host::Host() : core_(std::make_unique<detail::BrokerCore>()) {}

Host::~Host() = default;

const CMPIBroker* Host::broker() const { return &core_->broker; }

void Host::setBrokerVersion(CMPIVersion version) { core_->brokerFT.brokerVersion = version; }

CMPIVersion Host::brokerVersion() const { return core_->brokerFT.brokerVersion; }

void Host::fillNewInstances(const std::string& className, ValueList properties) {
  core_->newInstanceProperties[className] = std::move(properties);
}

std::vector<LogRecord> Host::log() const {
  std::lock_guard<std::mutex> lock(core_->logMutex);
  return core_->log;
}

void Host::clearLog() {
  std::lock_guard<std::mutex> lock(core_->logMutex);
  core_->log.clear();
}

std::vector<DeliveredIndication> Host::delivered() const {
  std::lock_guard<std::mutex> lock(core_->deliveryMutex);
  return core_->delivered;
}

bool Host::waitForDeliveries(std::size_t count, std::chrono::milliseconds limit) const {
  std::unique_lock<std::mutex> lock(core_->deliveryMutex);
  return core_->deliveryArrived.wait_for(lock, limit, [&] { return core_->delivered.size() >= count; });
}

void Host::clearDelivered() {
  std::lock_guard<std::mutex> lock(core_->deliveryMutex);
  core_->delivered.clear();
}

std::size_t Host::retainedObjects() const { return core_->longLived.objectCount(); }

Host::Request::Request(Host& host)
    : arena_(std::make_unique<detail::Arena>(*host.core_)),
      scope_(std::make_unique<detail::ArenaScope>(*arena_)) {}

Host::Request::~Request() {
  scope_.reset();
  arena_.reset();
}

namespace {

template <typename Record>
Record* Pin(Record* record) {
  static_cast<detail::Object*>(record->hdl)->pinned = true;
  return record;
}

}  // namespace

const CMPIContext* Host::Request::context(const Context& context) {
  return Pin(detail::NewContext(*arena_, context.entries()));
}

const CMPIObjectPath* Host::Request::path(const ObjectPath& path) {
  return Pin(detail::NewObjectPath(*arena_, path));
}

const CMPIInstance* Host::Request::instance(const Instance& instance) {
  return Pin(detail::NewInstance(*arena_, instance));
}

const CMPIArgs* Host::Request::args(const ValueList& args) { return Pin(detail::NewArgs(*arena_, args)); }

CMPIArgs* Host::Request::outArgs() { return Pin(detail::NewArgs(*arena_, {})); }

const CMPIResult* Host::Request::result(Outcome& sink) { return Pin(detail::NewResult(*arena_, sink)); }

std::size_t Host::Request::objectCount() const { return arena_->objectCount(); }

ObjectPath ReadObjectPath(const CMPIObjectPath* path) {
  detail::PathObject* p = detail::AsPath(path);
  if (p == nullptr) throw std::invalid_argument("not an object path made by the host");
  return p->value;
}

Instance ReadInstance(const CMPIInstance* instance) {
  detail::InstanceObject* i = detail::AsInstance(instance);
  if (i == nullptr) throw std::invalid_argument("not an instance made by the host");
  Instance out = i->value;
  out.path = detail::EffectivePath(i->value);
  return out;
}

ValueList ReadArgs(const CMPIArgs* args) {
  detail::ArgsObject* a = detail::AsArgs(args);
  if (a == nullptr) throw std::invalid_argument("not arguments made by the host");
  return a->value;
}

std::string ReadString(const CMPIString* string) {
  if (string == nullptr || string->ft == nullptr || string->ft->getCharPtr == nullptr)
    throw std::invalid_argument("not a string");
  const char* chars = string->ft->getCharPtr(string, nullptr);
  if (chars == nullptr) throw std::invalid_argument("a string without characters");
  return chars;
}

Value ReadData(const CMPIData& data) {
  if (data.state & (CMPI_nullValue | CMPI_notFound)) return Value::Null(data.type);
  Value out;
  CMPIrc rc = detail::ReadValue(&data.value, data.type, out);
  if (rc != CMPI_RC_OK) throw std::invalid_argument("data of type " + TypeName(data.type) + " cannot be read");
  return out;
}

Status ReadStatus(const CMPIStatus& status) {
  Status out;
  out.rc = status.rc;
  if (status.msg != nullptr) out.message = ReadString(status.msg);
  return out;
}

}  // namespace cmpihost
