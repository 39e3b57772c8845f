// VLX_SambaFileExportService: the Samba file service of the host, with its
// one instance and its methods that manage shares and the Samba daemons.
// Provider name: quendor.
#pragma once

#include "framework/cmpi_classes.h"

class VLX_SambaFileExportService : public CmpiInstanceMI, public CmpiMethodMI {
 public:
  VLX_SambaFileExportService(const CmpiBroker& broker, const CmpiContext& context);
  ~VLX_SambaFileExportService() override;

  CmpiStatus enumInstanceNames(const CmpiContext& context, CmpiResult& result,
                               const CmpiObjectPath& path) override;
  CmpiStatus enumInstances(const CmpiContext& context, CmpiResult& result,
                           const CmpiObjectPath& path, const char** properties) override;
  CmpiStatus getInstance(const CmpiContext& context, CmpiResult& result, const CmpiObjectPath& path,
                         const char** properties) override;
  // Refused: the one instance exists as long as Samba does.
  CmpiStatus createInstance(const CmpiContext& context, CmpiResult& result,
                            const CmpiObjectPath& path, const CmpiInstance& instance) override;
  CmpiStatus deleteInstance(const CmpiContext& context, CmpiResult& result,
                            const CmpiObjectPath& path) override;

  // CreateExportedShare, ModifyExportedShare, ReleaseExportedShare,
  // StartService, StopService and DisconnectShareClients; each returns one uint32.
  CmpiStatus invokeMethod(const CmpiContext& context, CmpiResult& result,
                          const CmpiObjectPath& path, const char* methodName, const CmpiArgs& in,
                          CmpiArgs& out) override;

  // enumInstances without a provider object, for the association provider:
  // returns the service instance on `path` and closes the result stream.
  static CmpiStatus enumInstancesResponse(const CmpiContext& context, CmpiResult& result,
                                          const CmpiObjectPath& path, const char** properties);

 private:
  CmpiBroker broker_;
  CmpiContext context_;
};
