// Provider ferngild: the registry object and the entry points of
// VLX_SambaExportedFileShareSetting.
#include "framework/provider_frame.h"
#include "providers/setting/share_setting_provider.h"

PROVIDER_FRAME_REGISTRY(ferngild);
PROVIDER_FRAME_INSTANCE_MI(ferngild, VLX_SambaExportedFileShareSetting);
PROVIDER_FRAME_METHOD_MI(ferngild, VLX_SambaExportedFileShareSetting);
