// Providers built with the frame alone, to show what the real providers
// cannot: how many objects the entry points create, and what happens when
// creating one fails.
#include <atomic>
#include <chrono>
#include <new>
#include <thread>

#include "framework/provider_frame.h"

namespace {

std::atomic<int> constructions{0};
std::atomic<int> liveObjects{0};

// Counts its constructions and live objects; constructing takes a while, so
// that racing entry points would overlap inside an unguarded check-and-create.
class CountedProvider : public CmpiInstanceMI, public CmpiMethodMI {
 public:
  CountedProvider(const CmpiBroker& broker, const CmpiContext& context)
      : CmpiBaseMI(broker, context), CmpiInstanceMI(broker, context), CmpiMethodMI(broker, context) {
    ++constructions;
    ++liveObjects;
    std::this_thread::sleep_for(std::chrono::milliseconds(20));
  }
  ~CountedProvider() override { --liveObjects; }
};

class ThrowingProvider : public CmpiInstanceMI {
 public:
  ThrowingProvider(const CmpiBroker& broker, const CmpiContext& context)
      : CmpiBaseMI(broker, context), CmpiInstanceMI(broker, context) {
    throw CmpiStatus(CMPI_RC_ERR_FAILED, "no room for shares");
  }
};

class OutOfMemoryProvider : public CmpiInstanceMI {
 public:
  OutOfMemoryProvider(const CmpiBroker& broker, const CmpiContext& context)
      : CmpiBaseMI(broker, context), CmpiInstanceMI(broker, context) {
    throw std::bad_alloc();
  }
};

// Built completely, but its initialize refuses.
class UninitializedProvider : public CmpiInstanceMI {
 public:
  UninitializedProvider(const CmpiBroker& broker, const CmpiContext& context)
      : CmpiBaseMI(broker, context), CmpiInstanceMI(broker, context) {
    ++liveObjects;
  }
  ~UninitializedProvider() override { --liveObjects; }
  CmpiStatus initialize(const CmpiContext&) override {
    return CmpiStatus(CMPI_RC_ERR_FAILED, "not ready");
  }
};

}  // namespace

extern "C" int FixtureConstructions() { return constructions.load(); }
extern "C" int FixtureLiveObjects() { return liveObjects.load(); }

PROVIDER_FRAME_REGISTRY(counted);
PROVIDER_FRAME_INSTANCE_MI(counted, CountedProvider);
PROVIDER_FRAME_METHOD_MI(counted, CountedProvider);

PROVIDER_FRAME_REGISTRY(throwing);
PROVIDER_FRAME_INSTANCE_MI(throwing, ThrowingProvider);

PROVIDER_FRAME_REGISTRY(outofmemory);
PROVIDER_FRAME_INSTANCE_MI(outofmemory, OutOfMemoryProvider);

PROVIDER_FRAME_REGISTRY(uninitialized);
PROVIDER_FRAME_INSTANCE_MI(uninitialized, UninitializedProvider);
