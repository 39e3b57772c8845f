// Provider sambalifecycle: the registry object and the indication entry point.
#include "framework/provider_frame.h"
#include "providers/lifecycle/lifecycle_provider.h"

PROVIDER_FRAME_REGISTRY(sambalifecycle);
PROVIDER_FRAME_INDICATION_MI(sambalifecycle, SambaLifecycleProvider);
