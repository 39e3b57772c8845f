// VLX_SambaElementSettingDataAssn, provider vantrel: the associations between
// the Samba objects.
//
// One provider object serves two association classes:
//  - VLX_SambaElementSettingDataAssn ties each share (ManagedElement, a
//    VLX_SambaFileShare) to its setting (SettingData, a
//    VLX_SambaExportedFileShareSetting);
//  - VLX_SambaServiceAffectsElementAssn ties each share (AffectedElement) to
//    the one VLX_SambaFileExportService instance (AffectingElement).
// Every operation lists the shares afresh; the provider keeps no data. The
// associators walk between the service and its shares only. createInstance,
// deleteInstance and invokeMethod are refused.
#pragma once

#include <string>

#include "framework/cmpi_classes.h"

// Role names of VLX_SambaServiceAffectsElementAssn, built when the library loads.
extern const std::string AffectedElementRole;   // "AffectedElement"
extern const std::string AffectingElementRole;  // "AffectingElement"

class VLX_SambaElementSettingDataAssn : public CmpiInstanceMI,
                                        public CmpiAssociationMI,
                                        public CmpiMethodMI {
 public:
  VLX_SambaElementSettingDataAssn(const CmpiBroker& broker, const CmpiContext& context);
  virtual ~VLX_SambaElementSettingDataAssn();

  // One VLX_SambaElementSettingDataAssn path per share, in the namespace of
  // `reference`, whatever class it names.
  CmpiStatus enumInstanceNames(const CmpiContext& context, CmpiResult& result,
                               const CmpiObjectPath& reference) override;
  // One VLX_SambaElementSettingDataAssn instance per share, in the order of
  // enumInstanceNames, in the namespace of `reference`.
  CmpiStatus enumInstances(const CmpiContext& context, CmpiResult& result,
                           const CmpiObjectPath& reference, const char** properties) override;
  // The association instance of the share that the key ManagedElement names.
  CmpiStatus getInstance(const CmpiContext& context, CmpiResult& result,
                         const CmpiObjectPath& instancePath, const char** properties) override;
  CmpiStatus createInstance(const CmpiContext& context, CmpiResult& result,
                            const CmpiObjectPath& path, const CmpiInstance& instance) override;
  CmpiStatus deleteInstance(const CmpiContext& context, CmpiResult& result,
                            const CmpiObjectPath& path) override;

  CmpiStatus invokeMethod(const CmpiContext& context, CmpiResult& result,
                          const CmpiObjectPath& path, const char* methodName, const CmpiArgs& in,
                          CmpiArgs& out) override;

  // Service source: the instances of all shares. Share source: the service
  // instance. Any other source is refused.
  CmpiStatus associators(const CmpiContext& context, CmpiResult& result,
                         const CmpiObjectPath& source, const char* assocClass,
                         const char* resultClass, const char* role, const char* resultRole,
                         const char** properties) override;
  // Service source: the paths of all shares. Share source: the service path.
  // Any other source: nothing.
  CmpiStatus associatorNames(const CmpiContext& context, CmpiResult& result,
                             const CmpiObjectPath& source, const char* assocClass,
                             const char* resultClass, const char* role,
                             const char* resultRole) override;
  // Share or setting source: that share's VLX_SambaElementSettingDataAssn
  // instance. Any other source: nothing.
  CmpiStatus references(const CmpiContext& context, CmpiResult& result,
                        const CmpiObjectPath& source, const char* resultClass, const char* role,
                        const char** properties) override;
  // One VLX_SambaServiceAffectsElementAssn path per share, whatever the source.
  CmpiStatus referenceNames(const CmpiContext& context, CmpiResult& result,
                            const CmpiObjectPath& source, const char* resultClass,
                            const char* role) override;

 private:
  CmpiBroker broker_;
  CmpiContext context_;
};
