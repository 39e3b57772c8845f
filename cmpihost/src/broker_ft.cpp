// CMPIBrokerFT: thread attachment, the delivery of indications (recorded for
// the tests), and the other up-calls into the object manager, which this host
// does not offer.
#include <exception>
#include <utility>

#include "broker_core.h"
#include "encapsulated.h"

namespace cmpihost::detail {

namespace {

// Another thread of the provider works with a copy of the request's context.
CMPIContext* PrepareAttachThread(const CMPIBroker* mb, const CMPIContext* ctx) {
  ContextObject* context = AsContext(ctx);
  if (mb == nullptr || context == nullptr) return nullptr;
  return NewContext(LongLivedArena(CoreOf(mb)), context->entries);
}

CMPIStatus AttachThread(const CMPIBroker*, const CMPIContext*) { return Ok(); }
CMPIStatus DetachThread(const CMPIBroker*, const CMPIContext*) { return Ok(); }

// Records the indication as a value; the provider keeps its own object.
CMPIStatus DeliverIndication(const CMPIBroker* mb, const CMPIContext*, const char* ns, const CMPIInstance* ind) {
  if (mb == nullptr || ind == nullptr) return Fail(CMPI_RC_ERR_INVALID_PARAMETER);
  DeliveredIndication delivered;
  delivered.deliveredAt = std::chrono::steady_clock::now();
  try {
    delivered.nameSpace = ns != nullptr ? ns : "";
    delivered.indication = ReadInstance(ind);
  } catch (const std::exception&) {
    return Fail(CMPI_RC_ERR_INVALID_HANDLE);
  }
  BrokerCore& core = CoreOf(mb);
  {
    std::lock_guard<std::mutex> lock(core.deliveryMutex);
    core.delivered.push_back(std::move(delivered));
  }
  core.deliveryArrived.notify_all();
  return Ok();
}

CMPIEnumeration* EnumerateInstanceNames(const CMPIBroker*, const CMPIContext*, const CMPIObjectPath*,
                                        CMPIStatus* rc) {
  SetRc(rc, CMPI_RC_ERR_NOT_SUPPORTED);
  return nullptr;
}

CMPIInstance* GetInstance(const CMPIBroker*, const CMPIContext*, const CMPIObjectPath*, const char**,
                          CMPIStatus* rc) {
  SetRc(rc, CMPI_RC_ERR_NOT_SUPPORTED);
  return nullptr;
}

CMPIObjectPath* CreateInstance(const CMPIBroker*, const CMPIContext*, const CMPIObjectPath*,
                               const CMPIInstance*, CMPIStatus* rc) {
  SetRc(rc, CMPI_RC_ERR_NOT_SUPPORTED);
  return nullptr;
}

CMPIStatus ModifyInstance(const CMPIBroker*, const CMPIContext*, const CMPIObjectPath*, const CMPIInstance*,
                          const char**) {
  return Fail(CMPI_RC_ERR_NOT_SUPPORTED);
}

CMPIStatus DeleteInstance(const CMPIBroker*, const CMPIContext*, const CMPIObjectPath*) {
  return Fail(CMPI_RC_ERR_NOT_SUPPORTED);
}

CMPIEnumeration* ExecQuery(const CMPIBroker*, const CMPIContext*, const CMPIObjectPath*, const char*,
                           const char*, CMPIStatus* rc) {
  SetRc(rc, CMPI_RC_ERR_NOT_SUPPORTED);
  return nullptr;
}

CMPIEnumeration* EnumerateInstances(const CMPIBroker*, const CMPIContext*, const CMPIObjectPath*,
                                    const char**, CMPIStatus* rc) {
  SetRc(rc, CMPI_RC_ERR_NOT_SUPPORTED);
  return nullptr;
}

CMPIEnumeration* Associators(const CMPIBroker*, const CMPIContext*, const CMPIObjectPath*, const char*,
                             const char*, const char*, const char*, const char**, CMPIStatus* rc) {
  SetRc(rc, CMPI_RC_ERR_NOT_SUPPORTED);
  return nullptr;
}

CMPIEnumeration* AssociatorNames(const CMPIBroker*, const CMPIContext*, const CMPIObjectPath*, const char*,
                                 const char*, const char*, const char*, CMPIStatus* rc) {
  SetRc(rc, CMPI_RC_ERR_NOT_SUPPORTED);
  return nullptr;
}

CMPIEnumeration* References(const CMPIBroker*, const CMPIContext*, const CMPIObjectPath*, const char*,
                            const char*, const char**, CMPIStatus* rc) {
  SetRc(rc, CMPI_RC_ERR_NOT_SUPPORTED);
  return nullptr;
}

CMPIEnumeration* ReferenceNames(const CMPIBroker*, const CMPIContext*, const CMPIObjectPath*, const char*,
                                const char*, CMPIStatus* rc) {
  SetRc(rc, CMPI_RC_ERR_NOT_SUPPORTED);
  return nullptr;
}

CMPIData InvokeMethod(const CMPIBroker*, const CMPIContext*, const CMPIObjectPath*, const char*,
                      const CMPIArgs*, CMPIArgs*, CMPIStatus* rc) {
  SetRc(rc, CMPI_RC_ERR_NOT_SUPPORTED);
  return NotFoundData();
}

CMPIStatus SetProperty(const CMPIBroker*, const CMPIContext*, const CMPIObjectPath*, const char*,
                       const CMPIValue*, CMPIType) {
  return Fail(CMPI_RC_ERR_NOT_SUPPORTED);
}

CMPIData GetProperty(const CMPIBroker*, const CMPIContext*, const CMPIObjectPath*, const char*,
                     CMPIStatus* rc) {
  SetRc(rc, CMPI_RC_ERR_NOT_SUPPORTED);
  return NotFoundData();
}

}  // namespace

const CMPIBrokerFT& BrokerFTTemplate() {
  static const CMPIBrokerFT ft = [] {
    CMPIBrokerFT t{};
    t.brokerCapabilities = 0;
    t.brokerVersion = CMPIVersion200;
    t.brokerName = "cmpihost";
    t.prepareAttachThread = &PrepareAttachThread;
    t.attachThread = &AttachThread;
    t.detachThread = &DetachThread;
    t.deliverIndication = &DeliverIndication;
    t.enumerateInstanceNames = &EnumerateInstanceNames;
    t.getInstance = &GetInstance;
    t.createInstance = &CreateInstance;
    t.modifyInstance = &ModifyInstance;
    t.deleteInstance = &DeleteInstance;
    t.execQuery = &ExecQuery;
    t.enumerateInstances = &EnumerateInstances;
    t.associators = &Associators;
    t.associatorNames = &AssociatorNames;
    t.references = &References;
    t.referenceNames = &ReferenceNames;
    t.invokeMethod = &InvokeMethod;
    t.setProperty = &SetProperty;
    t.getProperty = &GetProperty;
    return t;
  }();
  return ft;
}

}  // namespace cmpihost::detail
