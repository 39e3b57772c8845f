// The provider frame: what a provider directory needs to become loadable by a
// CIM object manager.
//
// Each provider has a name (tallowen, ferngild, quendor, vantrel). Its unit
// defines, in this order:
//
//   PROVIDER_FRAME_REGISTRY(tallowen);                        // CmpiProviderBase basetallowen
//   PROVIDER_FRAME_INSTANCE_MI(tallowen, VLX_SambaFileShare); // tallowen_Create_InstanceMI
//   PROVIDER_FRAME_METHOD_MI(tallowen, VLX_SambaFileShare);   // tallowen_Create_MethodMI
//
// (and PROVIDER_FRAME_ASSOCIATION_MI for an association provider,
// PROVIDER_FRAME_INDICATION_MI for one that delivers indications). Every entry
// point owns one static MI record and one static function table (versions 200,
// miName "instance<name>", "method<name>", "association<name>" or
// "indication<name>"). All entry
// points of a provider share one provider object: the first call creates it
// under the registry's mutex, every call counts one more hand-out. When the
// object cannot be created, its memory is released, the entry point returns a
// null record and rc carries CMPI_RC_ERR_FAILED with a message.
//
// An entry point handed no broker, or one without its function tables,
// returns a null record with CMPI_RC_ERR_FAILED and a message in rc, and
// creates nothing.
//
// A provider class calls OpenProviderLog() in its constructor and
// CloseProviderLog() in its destructor, and refuses the operations it does not
// serve with RefuseOperation().
#pragma once

#include <exception>
#include <memory>
#include <mutex>
#include <new>

#include "cmpidt.h"
#include "cmpift.h"
#include "framework/cmpi_classes.h"

namespace provider_frame {

// Version of every function table and MI the frame hands out.
inline constexpr int kFrameVersion = 200;

// Opens the process-wide system log as "TREVIX" (LOG_PID, LOG_DAEMON) and lets
// only LOG_ERR and more urgent lines through.
void OpenProviderLog();
// Closes the process-wide system log connection when the last provider of
// this library that opened it closes it; until then every line keeps the
// identity and the process id.
void CloseProviderLog();

// A broker the provider can work with: not null, with both function tables.
bool IsUsableBroker(const CMPIBroker* broker);

// Ends a refused operation: throws CmpiStatus(CMPI_RC_ERR_FAILED, statusMessage).
[[noreturn]] void RefuseOperation(const char* statusMessage);
// The same, after writing logLine to the system log at logPriority.
[[noreturn]] void RefuseOperation(int logPriority, const char* logLine, const char* statusMessage);

// Puts CMPI_RC_ERR_FAILED and "Cannot create provider <name>: <reason>" into
// *rc (when rc is not null); the message string is made by the broker, or by
// the frame itself when the broker is not usable.
void ReportCreationFailure(const CMPIBroker* broker, CMPIStatus* rc, const char* providerName,
                           const char* reason) noexcept;

// Creates, wires and registers the provider object of a registry. Returns the
// object as its CmpiBaseMI subobject, or null after ReportCreationFailure (the
// object, if it was built, is destroyed again). Call with the registry's mutex held.
template <class Provider>
CmpiBaseMI* CreateProvider(CmpiProviderBase& registry, const char* providerName,
                           const CMPIBroker* broker, const CmpiContext& context, CMPIStatus* rc) {
  try {
    CmpiBroker brokerWrapper(broker);
    std::unique_ptr<Provider> object(new Provider(brokerWrapper, context));
    CmpiBaseMI* base = object.get();
    base->setProviderBase(&registry);
    CmpiStatus initialized = base->initialize(context);
    if (initialized.rc() != CMPI_RC_OK) {
      const char* message = initialized.msg();
      ReportCreationFailure(broker, rc, providerName,
                            message != nullptr && *message != '\0' ? message : "initialize failed");
      return nullptr;
    }
    registry.setBaseMI(base);
    object.release();
    return base;
  } catch (const CmpiStatus& status) {
    const char* message = status.msg();
    ReportCreationFailure(broker, rc, providerName,
                          message != nullptr && *message != '\0' ? message : "constructor failed");
  } catch (const std::bad_alloc&) {
    ReportCreationFailure(broker, rc, providerName, "out of memory");
  } catch (const std::exception& error) {
    ReportCreationFailure(broker, rc, providerName, error.what());
  } catch (...) {
    ReportCreationFailure(broker, rc, providerName, "unknown failure");
  }
  return nullptr;
}

// The body of every entry point: hands out `record` with the provider's one
// object, creating the object on the first call. Safe to call from several
// threads at once: check-and-create runs under the registry's mutex.
template <class Provider, class Record>
Record* HandOutRecord(CmpiProviderBase& registry, Record& record, const char* providerName,
                      const CMPIBroker* broker, const CMPIContext* context, CMPIStatus* rc) {
  if (!IsUsableBroker(broker)) {
    ReportCreationFailure(broker, rc, providerName, "the object manager passed no usable broker");
    return nullptr;
  }
  CmpiContext contextWrapper(context);
  std::lock_guard<std::mutex> lock(registry.mutex());
  CmpiBaseMI* object = registry.getBaseMI();
  if (object == nullptr) {
    object = CreateProvider<Provider>(registry, providerName, broker, contextWrapper, rc);
    if (object == nullptr) return nullptr;
  }
  // Written only when it changes, so drivers reading the record on other
  // threads never race with an entry point that hands it out again.
  if (record.hdl != static_cast<void*>(object)) record.hdl = object;
  registry.incUseCount();
  return &record;
}

}  // namespace provider_frame

// Defines the registry object `CmpiProviderBase base<name>` with external linkage.
#define PROVIDER_FRAME_REGISTRY(name) CmpiProviderBase base##name

// Defines `<name>_Create_InstanceMI`, its MI record and its function table.
#define PROVIDER_FRAME_INSTANCE_MI(name, ProviderClass)                                          \
  static CMPIInstanceMIFT instanceFT_##name = {                                                  \
      provider_frame::kFrameVersion,         provider_frame::kFrameVersion,                      \
      "instance" #name,                      CmpiBaseMI::driveBaseCleanup,                       \
      CmpiInstanceMI::driveEnumInstanceNames, CmpiInstanceMI::driveEnumInstances,                \
      CmpiInstanceMI::driveGetInstance,      CmpiInstanceMI::driveCreateInstance,                \
      CmpiInstanceMI::driveSetInstance,      CmpiInstanceMI::driveDeleteInstance,                \
      CmpiInstanceMI::driveExecQuery};                                                           \
  static CMPIInstanceMI instanceMI_##name = {nullptr, &instanceFT_##name};                       \
  extern "C" CMPIInstanceMI* name##_Create_InstanceMI(const CMPIBroker* broker,                  \
                                                      const CMPIContext* context,                 \
                                                      CMPIStatus* rc) {                           \
    return provider_frame::HandOutRecord<ProviderClass>(base##name, instanceMI_##name, #name,    \
                                                        broker, context, rc);                     \
  }                                                                                               \
  static_assert(true, "")

// Defines `<name>_Create_MethodMI`, its MI record and its function table.
#define PROVIDER_FRAME_METHOD_MI(name, ProviderClass)                                            \
  static CMPIMethodMIFT methodFT_##name = {                                                      \
      provider_frame::kFrameVersion, provider_frame::kFrameVersion, "method" #name,              \
      CmpiBaseMI::driveBaseCleanup, CmpiMethodMI::driveInvokeMethod};                            \
  static CMPIMethodMI methodMI_##name = {nullptr, &methodFT_##name};                             \
  extern "C" CMPIMethodMI* name##_Create_MethodMI(const CMPIBroker* broker,                      \
                                                  const CMPIContext* context, CMPIStatus* rc) {   \
    return provider_frame::HandOutRecord<ProviderClass>(base##name, methodMI_##name, #name,      \
                                                        broker, context, rc);                     \
  }                                                                                               \
  static_assert(true, "")

// Defines `<name>_Create_AssociationMI`, its MI record and its function table.
#define PROVIDER_FRAME_ASSOCIATION_MI(name, ProviderClass)                                       \
  static CMPIAssociationMIFT associationFT_##name = {                                            \
      provider_frame::kFrameVersion,          provider_frame::kFrameVersion,                     \
      "association" #name,                    CmpiBaseMI::driveBaseCleanup,                      \
      CmpiAssociationMI::driveAssociators,    CmpiAssociationMI::driveAssociatorNames,           \
      CmpiAssociationMI::driveReferences,     CmpiAssociationMI::driveReferenceNames};           \
  static CMPIAssociationMI associationMI_##name = {nullptr, &associationFT_##name};              \
  extern "C" CMPIAssociationMI* name##_Create_AssociationMI(const CMPIBroker* broker,            \
                                                            const CMPIContext* context,           \
                                                            CMPIStatus* rc) {                     \
    return provider_frame::HandOutRecord<ProviderClass>(base##name, associationMI_##name, #name, \
                                                        broker, context, rc);                     \
  }                                                                                               \
  static_assert(true, "")

// Defines `<name>_Create_IndicationMI`, its MI record and its function table.
#define PROVIDER_FRAME_INDICATION_MI(name, ProviderClass)                                        \
  static CMPIIndicationMIFT indicationFT_##name = {                                              \
      provider_frame::kFrameVersion,            provider_frame::kFrameVersion,                   \
      "indication" #name,                       CmpiBaseMI::driveBaseCleanup,                    \
      CmpiIndicationMI::driveAuthorizeFilter,   CmpiIndicationMI::driveMustPoll,                 \
      CmpiIndicationMI::driveActivateFilter,    CmpiIndicationMI::driveDeActivateFilter,         \
      CmpiIndicationMI::driveEnableIndications, CmpiIndicationMI::driveDisableIndications};      \
  static CMPIIndicationMI indicationMI_##name = {nullptr, &indicationFT_##name};                 \
  extern "C" CMPIIndicationMI* name##_Create_IndicationMI(const CMPIBroker* broker,              \
                                                          const CMPIContext* context,             \
                                                          CMPIStatus* rc) {                       \
    return provider_frame::HandOutRecord<ProviderClass>(base##name, indicationMI_##name, #name,  \
                                                        broker, context, rc);                     \
  }                                                                                               \
  static_assert(true, "")
