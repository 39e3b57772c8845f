// Provider tallowen: the registry object and the entry points of VLX_SambaFileShare.
#include "framework/provider_frame.h"
#include "providers/share/file_share_provider.h"

PROVIDER_FRAME_REGISTRY(tallowen);
PROVIDER_FRAME_INSTANCE_MI(tallowen, VLX_SambaFileShare);
PROVIDER_FRAME_METHOD_MI(tallowen, VLX_SambaFileShare);
