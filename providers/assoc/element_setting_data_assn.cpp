// The provider object of vantrel: its construction with the system log
// set-up, and the operations it refuses.
#include "providers/assoc/element_setting_data_assn.h"

#include <syslog.h>

#include "framework/provider_frame.h"

VLX_SambaElementSettingDataAssn::VLX_SambaElementSettingDataAssn(const CmpiBroker& broker,
                                                                 const CmpiContext& context)
    : CmpiBaseMI(broker, context),
      CmpiInstanceMI(broker, context),
      CmpiAssociationMI(broker, context),
      CmpiMethodMI(broker, context),
      broker_(broker),
      context_(context) {
  provider_frame::OpenProviderLog();
}

VLX_SambaElementSettingDataAssn::~VLX_SambaElementSettingDataAssn() {
  provider_frame::CloseProviderLog();
}

CmpiStatus VLX_SambaElementSettingDataAssn::createInstance(const CmpiContext&, CmpiResult&,
                                                           const CmpiObjectPath&,
                                                           const CmpiInstance&) {
  provider_frame::RefuseOperation(
      LOG_INFO,
      "comimg to VLX_SambaElementSettingDataAssn::createInstance which is not supported by this "
      "provider",
      "Provider does not support createInstance ");
}

CmpiStatus VLX_SambaElementSettingDataAssn::deleteInstance(const CmpiContext&, CmpiResult&,
                                                           const CmpiObjectPath&) {
  provider_frame::RefuseOperation(
      LOG_INFO,
      "comimg to VLX_SambaElementSettingDataAssn::deleteInstance which is not supported by this "
      "provider",
      "Provider does not support deleteInstance ");
}

CmpiStatus VLX_SambaElementSettingDataAssn::invokeMethod(const CmpiContext&, CmpiResult&,
                                                         const CmpiObjectPath&, const char*,
                                                         const CmpiArgs&, CmpiArgs&) {
  provider_frame::RefuseOperation(
      LOG_INFO,
      "comimg to VLX_SambaElementSettingDataAssn::invokeMethod which is not supported by this "
      "provider",
      "Provider does not support invokemethod ");
}
