// VLX_SambaFileShare, provider tallowen: one CIM instance per Samba share.
//
// Serves enumInstanceNames, enumInstances and getInstance; refuses
// createInstance, deleteInstance and invokeMethod (shares change only through
// the methods of VLX_SambaFileExportService). The static functions list shares
// and build share paths and instances for the association provider; they run
// no access checks, their callers do.
#pragma once

#include <string>
#include <vector>

#include "framework/cmpi_classes.h"

// One listed share.
struct ShareData {
  std::string shareName;  // the section name as the file writes it
};

// User data of LocalAssociatorShareHandler; lives on the caller's stack.
struct LocalAssociatorContext {
  CmpiObjectPath* path;  // every share's instance is built on this path
  CmpiResult* result;    // where the instances go
};

class VLX_SambaFileShare : public CmpiInstanceMI, public CmpiMethodMI {
 public:
  VLX_SambaFileShare(const CmpiBroker& broker, const CmpiContext& context);
  virtual ~VLX_SambaFileShare();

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

  // Path of the named share's instance in `nameSpace`; reads nothing, so any
  // name gets a path.
  static CmpiObjectPath getObjectPath(const std::string& shareName, const std::string& nameSpace);
  // Replaces the contents of `shares` with the current shares, in file order. Returns 0.
  static int getShares(std::vector<ShareData>& shares);
  // Returns the instance of every share, built on `path`, into `result`.
  static void localAssociatorResponse(CmpiResult& result, CmpiObjectPath& path);
  // Returns the VLX_SambaFileShare path of every share in `nameSpace` into `result`.
  static void localAssociatorNamesResponse(CmpiResult& result, const char* nameSpace);

 private:
  CmpiBroker broker_;
  CmpiContext context_;
};

// A ShareNameCallback whose user data is a std::vector<ShareData>: appends the share. Returns 0.
int ShareNameHandler(const char* shareName, void* shares);

// A ShareNameCallback whose user data is a LocalAssociatorContext: returns the
// share's instance, built on the context's path, into its result. Returns 0.
int LocalAssociatorShareHandler(const char* shareName, void* context);
