// VLX_SambaExportedFileShareSetting, provider ferngild: the settings of one
// Samba share, one CIM instance per share, with the same identity and
// properties as the share's VLX_SambaFileShare instance.
//
// Serves enumInstanceNames, enumInstances and getInstance; refuses
// createInstance, deleteInstance and invokeMethod.
#pragma once

#include <string>

#include "framework/cmpi_classes.h"

class VLX_SambaExportedFileShareSetting : public CmpiInstanceMI, public CmpiMethodMI {
 public:
  VLX_SambaExportedFileShareSetting(const CmpiBroker& broker, const CmpiContext& context);
  virtual ~VLX_SambaExportedFileShareSetting();

  CmpiStatus enumInstanceNames(const CmpiContext& context, CmpiResult& result,
                               const CmpiObjectPath& path) override;
  CmpiStatus enumInstances(const CmpiContext& context, CmpiResult& result,
                           const CmpiObjectPath& path, const char** properties) override;
  CmpiStatus getInstance(const CmpiContext& context, CmpiResult& result,
                         const CmpiObjectPath& path, const char** properties) override;
  CmpiStatus createInstance(const CmpiContext& context, CmpiResult& result,
                            const CmpiObjectPath& path, const CmpiInstance& instance) override;
  CmpiStatus deleteInstance(const CmpiContext& context, CmpiResult& result,
                            const CmpiObjectPath& path) override;
  CmpiStatus invokeMethod(const CmpiContext& context, CmpiResult& result,
                          const CmpiObjectPath& path, const char* methodName, const CmpiArgs& in,
                          CmpiArgs& out) override;

  // Path of the named share's setting instance in `nameSpace`; logs
  // "comimg to VLX_SambaExportedFileShareSetting::getObjectPath" at LOG_ERR and
  // reads nothing, so any name gets a path.
  static CmpiObjectPath getObjectPath(const std::string& shareName, const std::string& nameSpace);

 private:
  CmpiBroker broker_;
  CmpiContext context_;
};
