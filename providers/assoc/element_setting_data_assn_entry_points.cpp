// Provider vantrel: the role names of VLX_SambaServiceAffectsElementAssn, the
// registry object and the entry points of VLX_SambaElementSettingDataAssn.
#include <string>

#include "framework/provider_frame.h"
#include "providers/assoc/element_setting_data_assn.h"

// Defined before the registry object, so they are built before it when the
// library loads and destroyed after it when it unloads.
const std::string AffectedElementRole = "AffectedElement";
const std::string AffectingElementRole = "AffectingElement";

PROVIDER_FRAME_REGISTRY(vantrel);
PROVIDER_FRAME_INSTANCE_MI(vantrel, VLX_SambaElementSettingDataAssn);
PROVIDER_FRAME_ASSOCIATION_MI(vantrel, VLX_SambaElementSettingDataAssn);
PROVIDER_FRAME_METHOD_MI(vantrel, VLX_SambaElementSettingDataAssn);
