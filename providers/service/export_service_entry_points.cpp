// Provider quendor: the registry object and the entry points of VLX_SambaFileExportService.
#include "framework/provider_frame.h"
#include "providers/service/export_service.h"

PROVIDER_FRAME_REGISTRY(quendor);
PROVIDER_FRAME_INSTANCE_MI(quendor, VLX_SambaFileExportService);
PROVIDER_FRAME_METHOD_MI(quendor, VLX_SambaFileExportService);
