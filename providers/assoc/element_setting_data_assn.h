// VLX_SambaElementSettingDataAssn, provider vantrel: the associations between
// the Samba objects.
//
// One provider object serves two association classes:
//  - VLX_SambaElementSettingDataAssn ties each share (ManagedElement, a
//    VLX_SambaFileShare) to its setting (SettingData, a
//    VLX_SambaExportedFileShareSetting);
//  - VLX_SambaServiceAffectsElementAssn ties each share (AffectedElement) to
//    the one VLX_SambaFileExportService instance (AffectingElement).
// Every operation lists the shares afresh; the provider keeps no data. Class
// names in requests and filters may name a class or one of its superclasses
// in the DMTF model, in any letter case; whatever they name, every object
// returned carries its own class. createInstance, deleteInstance and
// invokeMethod are refused.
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

  // One path (instance) per share of each association class that the
  // reference path names, itself or through a superclass, in its namespace.
  CmpiStatus enumInstanceNames(const CmpiContext& context, CmpiResult& result,
                               const CmpiObjectPath& reference) override;
  CmpiStatus enumInstances(const CmpiContext& context, CmpiResult& result,
                           const CmpiObjectPath& reference, const char** properties) override;
  // The association instance when both ends of the path exist and belong
  // together; otherwise CMPI_RC_ERR_NOT_FOUND.
  CmpiStatus getInstance(const CmpiContext& context, CmpiResult& result,
                         const CmpiObjectPath& instancePath, const char** properties) override;
  CmpiStatus createInstance(const CmpiContext& context, CmpiResult& result,
                            const CmpiObjectPath& path, const CmpiInstance& instance) override;
  CmpiStatus deleteInstance(const CmpiContext& context, CmpiResult& result,
                            const CmpiObjectPath& path) override;

  CmpiStatus invokeMethod(const CmpiContext& context, CmpiResult& result,
                          const CmpiObjectPath& path, const char* methodName, const CmpiArgs& in,
                          CmpiArgs& out) override;

  // The objects associated with the source: a share's setting and the
  // service, a setting's share, every share of the service; nothing (with
  // CMPI_RC_OK) for any other source or a share that does not exist. All four
  // filters apply; instances honour the property list.
  CmpiStatus associators(const CmpiContext& context, CmpiResult& result,
                         const CmpiObjectPath& source, const char* assocClass,
                         const char* resultClass, const char* role, const char* resultRole,
                         const char** properties) override;
  CmpiStatus associatorNames(const CmpiContext& context, CmpiResult& result,
                             const CmpiObjectPath& source, const char* assocClass,
                             const char* resultClass, const char* role,
                             const char* resultRole) override;
  // The associations in which the source takes part: a share's two, a
  // setting's VLX_SambaElementSettingDataAssn, the service's
  // VLX_SambaServiceAffectsElementAssn with every share. Filtered by
  // association class and by the role the source plays.
  CmpiStatus references(const CmpiContext& context, CmpiResult& result,
                        const CmpiObjectPath& source, const char* resultClass, const char* role,
                        const char** properties) override;
  CmpiStatus referenceNames(const CmpiContext& context, CmpiResult& result,
                            const CmpiObjectPath& source, const char* resultClass,
                            const char* role) override;

 private:
  CmpiBroker broker_;
  CmpiContext context_;
};
