// VLX_SambaSession, provider sambasession: who is connected to the running
// Samba server, from one reading of its status per operation.
//
// One provider object serves three classes (connected_objects.h has their
// keys):
//  - VLX_SambaSession: one instance per session, with the method ForceClose,
//    which ends the client's connection;
//  - VLX_SambaShareConnection: one instance per tree connect;
//  - VLX_SambaOpenFile: one instance per open of a file.
// A request for a superclass (CIM_NetworkPipe, CIM_ManagedElement, ...)
// gets the objects of every one of the three below it, each with its own
// class. When smbd does not run or smbstatus is missing, there are none.
// createInstance and deleteInstance are refused.
#pragma once

#include "framework/cmpi_classes.h"

class VLX_SambaSession : public CmpiInstanceMI, public CmpiMethodMI {
 public:
  VLX_SambaSession(const CmpiBroker& broker, const CmpiContext& context);
  ~VLX_SambaSession() override;

  CmpiStatus enumInstanceNames(const CmpiContext& context, CmpiResult& result,
                               const CmpiObjectPath& reference) override;
  CmpiStatus enumInstances(const CmpiContext& context, CmpiResult& result,
                           const CmpiObjectPath& reference, const char** properties) override;
  // CMPI_RC_ERR_NOT_FOUND when the path names no object that is connected now.
  CmpiStatus getInstance(const CmpiContext& context, CmpiResult& result,
                         const CmpiObjectPath& path, const char** properties) override;
  CmpiStatus createInstance(const CmpiContext& context, CmpiResult& result,
                            const CmpiObjectPath& path, const CmpiInstance& instance) override;
  CmpiStatus deleteInstance(const CmpiContext& context, CmpiResult& result,
                            const CmpiObjectPath& path) override;

  // ForceClose() of a VLX_SambaSession: ends the smbd process that serves
  // the session's client, and with it that client's connection and every
  // session over it. Returns 0 once the process has ended;
  // CMPI_RC_ERR_NOT_FOUND when the session is gone, CMPI_RC_ERR_FAILED when
  // the server could not end it.
  CmpiStatus invokeMethod(const CmpiContext& context, CmpiResult& result,
                          const CmpiObjectPath& path, const char* methodName, const CmpiArgs& in,
                          CmpiArgs& out) override;

 private:
  CmpiBroker broker_;
  CmpiContext context_;
};
