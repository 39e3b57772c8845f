// VLX_SambaSessionConnectionAssn, provider sambasessionassn: the associations
// of the connected objects (session_links.h): a share to its connections, a
// session to its connections, a session to the files it holds open. Each
// walks both ways. Every operation reads the server's status afresh (and
// smb.conf's share names when a share takes part); class names in requests
// and filters may name a class or one of its superclasses in the DMTF
// model, in any letter case.
#pragma once

#include "framework/cmpi_classes.h"

class VLX_SambaSessionConnectionAssn : public CmpiInstanceMI, public CmpiAssociationMI {
 public:
  VLX_SambaSessionConnectionAssn(const CmpiBroker& broker, const CmpiContext& context);
  ~VLX_SambaSessionConnectionAssn() override;

  CmpiStatus enumInstanceNames(const CmpiContext& context, CmpiResult& result,
                               const CmpiObjectPath& reference) override;
  CmpiStatus enumInstances(const CmpiContext& context, CmpiResult& result,
                           const CmpiObjectPath& reference, const char** properties) override;
  // CMPI_RC_ERR_NOT_FOUND unless both ends exist and belong together.
  CmpiStatus getInstance(const CmpiContext& context, CmpiResult& result,
                         const CmpiObjectPath& path, const char** properties) override;
  CmpiStatus createInstance(const CmpiContext& context, CmpiResult& result,
                            const CmpiObjectPath& path, const CmpiInstance& instance) override;
  CmpiStatus deleteInstance(const CmpiContext& context, CmpiResult& result,
                            const CmpiObjectPath& path) override;

  // The objects associated with the source; nothing (with CMPI_RC_OK) for a
  // source of another class or one that is not there.
  CmpiStatus associators(const CmpiContext& context, CmpiResult& result,
                         const CmpiObjectPath& source, const char* assocClass,
                         const char* resultClass, const char* role, const char* resultRole,
                         const char** properties) override;
  CmpiStatus associatorNames(const CmpiContext& context, CmpiResult& result,
                             const CmpiObjectPath& source, const char* assocClass,
                             const char* resultClass, const char* role,
                             const char* resultRole) override;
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
