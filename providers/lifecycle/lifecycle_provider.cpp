#include "providers/lifecycle/lifecycle_provider.h"

#include <string.h>
#include <sys/time.h>
#include <unistd.h>

#include <exception>
#include <optional>
#include <utility>
#include <vector>

#include "conf/host_paths.h"
#include "conf/trevix_log.h"
#include "framework/access_gate.h"
#include "framework/path_text.h"
#include "framework/provider_frame.h"
#include "providers/lifecycle/conf_watch.h"
#include "providers/lifecycle/lifecycle_changes.h"

namespace lifecycle {

// Frees what the broker made on this thread from its construction on.
class BrokerMark {
 public:
  explicit BrokerMark(const CmpiBroker& broker) : broker_(broker), mark_(broker.mark()) {}
  ~BrokerMark() { broker_.releaseSince(mark_); }
  BrokerMark(const BrokerMark&) = delete;
  BrokerMark& operator=(const BrokerMark&) = delete;

 private:
  const CmpiBroker& broker_;
  CMPIGcStat* mark_;
};

// One run of the watch: what its thread works with, owned by the provider
// object, which joins the thread before it lets go of it.
class WatchRun {
 public:
  WatchRun(const CmpiBroker& broker, std::string nameSpace)
      : broker_(broker), nameSpace_(std::move(nameSpace)), watch_(host_paths::kSmbConf, host_paths::kSambaRegistry) {}

  // Starts watching and reads what the providers show now, so that every
  // change made after activation is compared with it. Throws on failure.
  void Open(const CmpiContext& context) {
    const int error = watch_.Open();
    if (error != 0) {
      const std::string message =
          std::string("Cannot watch ") + host_paths::kSmbConf + ": " + strerror(error);
      trevix_log::Error("%s", message.c_str());
      throw CmpiStatus(CMPI_RC_ERR_FAILED, message.c_str());
    }
    shares_ = ReadShares(ShareSnapshot());
    service_ = ReadService(nameSpace_, shares_);
    threadContext_ = broker_.prepareAttachThread(context).getEnc();
  }

  // The thread's body: one comparison per change until Stop(). Nothing
  // thrown may leave a thread: it would end the object manager's process.
  void Run() {
    const CmpiContext context(threadContext_);
    try {
      broker_.attachThread(context);
    } catch (const CmpiStatus& status) {
      trevix_log::Error("Cannot attach the smb.conf watch to the object manager: %s",
                        status.msg() != nullptr ? status.msg() : "no message");
      return;
    }
    while (watch_.WaitForChange()) {
      try {
        watch_.Rearm();
        DeliverChanges(context);
      } catch (const std::exception& error) {
        trevix_log::Error("The smb.conf watch failed: %s", error.what());
      } catch (...) {
        trevix_log::Error("The smb.conf watch failed");
      }
    }
    try {
      broker_.detachThread(context);
    } catch (const CmpiStatus&) {
      // Nothing is left to do with the context either way.
    }
  }

  void Stop() { watch_.Interrupt(); }

 private:
  // Reads what the providers show now and delivers what changed since the
  // last reading: smb.conf is read (the shares, then the global section),
  // the shares' indications go, then the service is built from the global
  // values of that reading and the host (its commands take longer than the
  // shares' comparison). A reading of smb.conf that fails, or that a change
  // of smb.conf overlapped (it may have met a half-written file), is not
  // compared (the next change compares again); a service that cannot be
  // built is compared at the next change; an indication the broker refuses
  // is logged and the others still go.
  void DeliverChanges(const CmpiContext& context) {
    const BrokerMark mark(broker_);
    try {
      ShareSnapshot now = ReadShares(shares_);
      // smb.conf changed while it was read: the next burst reads it again.
      if (watch_.ChangedMeanwhile()) return;
      ShareInstanceBuilder builder(nameSpace_);
      const std::vector<LifecycleChange> changes = CompareShares(shares_, now, builder);
      // The reading before goes only once the indications are on their way.
      const ShareSnapshot before = std::exchange(shares_, std::move(now));
      Deliver(context, changes);
    } catch (const CmpiStatus& status) {
      trevix_log::Error("Cannot read the shares after a change of %s: %s", host_paths::kSmbConf,
                        status.msg() != nullptr ? status.msg() : "no message");
      return;
    }
    std::vector<InstanceRecord> service = ReadService(nameSpace_, shares_);
    if (service.empty()) return;
    if (std::optional<LifecycleChange> change = CompareService(service_, service)) Deliver(context, {*change});
    service_ = std::move(service);
  }

  void Deliver(const CmpiContext& context, const std::vector<LifecycleChange>& changes) {
    if (changes.empty()) return;
    const std::string hostName = HostName();
    const unsigned long long time = NowMicros();
    for (const LifecycleChange& change : changes) {
      try {
        broker_.deliverIndication(context, nameSpace_.c_str(),
                                  MakeLifecycleIndication(change, nameSpace_, hostName, time));
      } catch (const CmpiStatus& status) {
        trevix_log::Error("Cannot deliver %s of %s: %s", IndicationClassOf(change.kind),
                          change.source.className.c_str(),
                          status.msg() != nullptr ? status.msg() : "no message");
      }
    }
  }

  static std::string HostName() {
    char name[256] = {};
    if (gethostname(name, sizeof name - 1) != 0) return std::string();
    return name;
  }

  static unsigned long long NowMicros() {
    struct timeval now;
    gettimeofday(&now, nullptr);
    return static_cast<unsigned long long>(now.tv_sec) * 1000000ULL + static_cast<unsigned long long>(now.tv_usec);
  }

  CmpiBroker broker_;
  std::string nameSpace_;
  ConfWatch watch_;
  ShareSnapshot shares_;
  std::vector<InstanceRecord> service_;
  const CMPIContext* threadContext_ = nullptr;
};

}  // namespace lifecycle

namespace {

constexpr const char* kDefaultNameSpace = "root/cimv2";

}  // namespace

SambaLifecycleProvider::SambaLifecycleProvider(const CmpiBroker& broker, const CmpiContext& context)
    : CmpiBaseMI(broker, context), CmpiIndicationMI(broker, context), broker_(broker) {
  provider_frame::OpenProviderLog();
}

SambaLifecycleProvider::~SambaLifecycleProvider() {
  {
    std::lock_guard<std::mutex> lock(mutex_);
    StopWatch();
  }
  provider_frame::CloseProviderLog();
}

CmpiStatus SambaLifecycleProvider::authorizeFilter(const CmpiContext& context, const CmpiSelectExp&,
                                                   const char*, const CmpiObjectPath&, const char* owner) {
  if (!OpenServedSubscription(context, owner)) return AccessDeniedStatus();
  return CmpiStatus(CMPI_RC_OK);
}

CmpiStatus SambaLifecycleProvider::mustPoll(const CmpiContext&, const CmpiSelectExp&, const char*,
                                            const CmpiObjectPath&) {
  return CmpiStatus(CMPI_RC_ERR_NOT_SUPPORTED);
}

CmpiStatus SambaLifecycleProvider::activateFilter(const CmpiContext& context, const CmpiSelectExp&,
                                                  const char*, const CmpiObjectPath& classPath, bool) {
  if (!OpenServedOperation(context)) return AccessDeniedStatus();
  std::lock_guard<std::mutex> lock(mutex_);
  if (activeFilters_ == 0) {
    nameSpace_ = NameSpaceOf(classPath);
    if (nameSpace_.empty()) nameSpace_ = kDefaultNameSpace;
  }
  ++activeFilters_;
  try {
    StartWatchIfWanted(context);
  } catch (...) {
    --activeFilters_;
    throw;
  }
  return CmpiStatus(CMPI_RC_OK);
}

CmpiStatus SambaLifecycleProvider::deActivateFilter(const CmpiContext&, const CmpiSelectExp&, const char*,
                                                    const CmpiObjectPath&, bool) {
  std::lock_guard<std::mutex> lock(mutex_);
  if (activeFilters_ > 0 && --activeFilters_ == 0) StopWatch();
  return CmpiStatus(CMPI_RC_OK);
}

CmpiStatus SambaLifecycleProvider::enableIndications(const CmpiContext& context) {
  std::lock_guard<std::mutex> lock(mutex_);
  enabled_ = true;
  StartWatchIfWanted(context);
  return CmpiStatus(CMPI_RC_OK);
}

CmpiStatus SambaLifecycleProvider::disableIndications(const CmpiContext&) {
  std::lock_guard<std::mutex> lock(mutex_);
  enabled_ = false;
  StopWatch();
  return CmpiStatus(CMPI_RC_OK);
}

CmpiStatus SambaLifecycleProvider::cleanup(CmpiContext&) {
  std::lock_guard<std::mutex> lock(mutex_);
  StopWatch();
  return CmpiStatus(CMPI_RC_OK);
}

int SambaLifecycleProvider::isUnloadable() const {
  std::lock_guard<std::mutex> lock(mutex_);
  return activeFilters_ == 0 ? 1 : 0;
}

void SambaLifecycleProvider::StartWatchIfWanted(const CmpiContext& context) {
  if (run_ != nullptr || !enabled_ || activeFilters_ == 0) return;
  auto run = std::make_unique<lifecycle::WatchRun>(broker_, nameSpace_);
  run->Open(context);
  thread_ = std::thread(&lifecycle::WatchRun::Run, run.get());
  run_ = std::move(run);
}

void SambaLifecycleProvider::StopWatch() {
  if (run_ == nullptr) return;
  run_->Stop();
  if (thread_.joinable()) thread_.join();
  run_.reset();
}
