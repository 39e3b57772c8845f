// Providers sambasession and sambasessionassn: the registry objects and the
// entry points of VLX_SambaSession (with VLX_SambaShareConnection and
// VLX_SambaOpenFile) and of the three associations between them and the shares.
#include "framework/provider_frame.h"
#include "providers/session/session_associations.h"
#include "providers/session/session_provider.h"

PROVIDER_FRAME_REGISTRY(sambasession);
PROVIDER_FRAME_INSTANCE_MI(sambasession, VLX_SambaSession);
PROVIDER_FRAME_METHOD_MI(sambasession, VLX_SambaSession);

PROVIDER_FRAME_REGISTRY(sambasessionassn);
PROVIDER_FRAME_INSTANCE_MI(sambasessionassn, VLX_SambaSessionConnectionAssn);
PROVIDER_FRAME_ASSOCIATION_MI(sambasessionassn, VLX_SambaSessionConnectionAssn);
