// Provider sambalifecycle: the lifecycle indications of the Samba objects.
//
// While a subscriber's filter on CIM_InstCreation, CIM_InstDeletion or
// CIM_InstModification is active, a thread of the provider watches smb.conf
// and Samba's registry (ConfWatch). After every change, whoever made it (the
// providers' methods, an editor, net conf, a package), it reads the shares
// again and compares each with its reading before (ReadShares,
// CompareShares), then the service (ReadService, CompareService), and
// delivers one indication for every share or setting that appeared, changed
// or went, and for the service when a value it shows changed. The object
// manager matches each indication
// against its subscribers' filters.
//
// The watch runs while at least one filter is active (activateFilter and
// deActivateFilter are counted) and indications are enabled. It starts with
// the first activation after enableIndications; the last deactivation,
// disableIndications, cleanup and the destructor stop it and wait for its
// thread, so no thread outlives the provider object or the library.
//
// authorizeFilter and activateFilter open with the access gate of every
// served request: a subscriber without the privilege is refused
// (CMPI_RC_ERR_ACCESS_DENIED) and gets no filter activated.
#pragma once

#include <memory>
#include <mutex>
#include <string>
#include <thread>

#include "framework/cmpi_classes.h"

namespace lifecycle {
class WatchRun;
}

class SambaLifecycleProvider : public CmpiIndicationMI {
 public:
  SambaLifecycleProvider(const CmpiBroker& broker, const CmpiContext& context);
  ~SambaLifecycleProvider() override;

  CmpiStatus authorizeFilter(const CmpiContext& context, const CmpiSelectExp& filter,
                             const char* className, const CmpiObjectPath& classPath,
                             const char* owner) override;
  // The provider delivers on its own: it never needs polling.
  CmpiStatus mustPoll(const CmpiContext& context, const CmpiSelectExp& filter, const char* className,
                      const CmpiObjectPath& classPath) override;
  CmpiStatus activateFilter(const CmpiContext& context, const CmpiSelectExp& filter,
                            const char* className, const CmpiObjectPath& classPath,
                            bool firstActivation) override;
  CmpiStatus deActivateFilter(const CmpiContext& context, const CmpiSelectExp& filter,
                              const char* className, const CmpiObjectPath& classPath,
                              bool lastActivation) override;
  CmpiStatus enableIndications(const CmpiContext& context) override;
  CmpiStatus disableIndications(const CmpiContext& context) override;
  CmpiStatus cleanup(CmpiContext& context) override;
  // Not while a filter is active.
  int isUnloadable() const override;

 private:
  // Called with mutex_ held.
  void StartWatchIfWanted(const CmpiContext& context);
  void StopWatch();

  CmpiBroker broker_;
  mutable std::mutex mutex_;
  int activeFilters_ = 0;
  bool enabled_ = false;
  // The namespace the filters watch, from their first activation.
  std::string nameSpace_;
  std::unique_ptr<lifecycle::WatchRun> run_;
  std::thread thread_;
};
