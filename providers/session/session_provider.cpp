/*
 * Serves VLX_SambaSession, VLX_SambaShareConnection and VLX_SambaOpenFile through one instance
 * provider, along with the ForceClose method of sessions. Each operation checks the access gate,
 * reads the server's status once into a ConnectedObjects, and answers from that reading.
 * ReturnObjects serves both enumerations by walking the classes at or below the requested class.
 * InstanceAt serves getInstance by exact class name and InstanceID. ForceClose finds the session
 * and ends its client process through EndClient.
 */
#include "providers/session/session_provider.h"

#include <cstring>
#include <optional>
#include <string>

#include "conf/trevix_log.h"
#include "framework/access_gate.h"
#include "framework/path_text.h"
#include "framework/property_list.h"
#include "framework/provider_frame.h"
#include "providers/assoc/class_lineage.h"
#include "providers/session/connected_objects.h"
#include "server/end_client.h"

using samba_server::FileOpen;
using samba_server::Session;
using samba_server::TreeConnect;
using sambasession::ConnectedObjects;

namespace {

enum class Kind { kSession, kShareConnection, kOpenFile };

struct KindClass {
  Kind kind;
  const char* className;
};
// The order here sets the return order: sessions first, then connections, then open files.
const KindClass kKinds[] = {{Kind::kSession, sambasession::kSessionClass},
                            {Kind::kShareConnection, sambasession::kShareConnectionClass},
                            {Kind::kOpenFile, sambasession::kOpenFileClass}};

// Returns every object of the classes at or below the reference's class, as
// paths or as instances.
void ReturnObjects(const ConnectedObjects& objects, const CmpiObjectPath& reference,
                   CmpiResult& result, bool instances) {
  const std::string requested = ClassNameOf(reference);
  const std::string nameSpace = NameSpaceOf(reference);
  // The generic lambda takes each list with a matching instance builder and path builder; the path
  // builders are called with the item and the namespace.
  const auto returnEach = [&](const auto& items, const auto& instanceOf, const auto& pathOf) {
    for (const auto& item : items) {
      if (instances) {
        result.returnData(instanceOf(item));
      } else {
        result.returnData(pathOf(item, nameSpace));
      }
    }
  };
  for (const KindClass& kind : kKinds) {
    // A request for VLX_SambaSession returns only sessions, while a class that all three lie below
    // returns all three lists.
    if (!vantrel::IsClassOrSuperclass(requested.c_str(), kind.className)) continue;
    switch (kind.kind) {
      case Kind::kSession:
        returnEach(
            objects.status().sessions,
            [&](const Session& session) { return sambasession::SessionInstance(session, nameSpace); },
            sambasession::SessionPath);
        break;
      case Kind::kShareConnection:
        returnEach(
            objects.status().treeConnects,
            [&](const TreeConnect& treeConnect) {
              return sambasession::TreeConnectInstance(treeConnect, nameSpace);
            },
            sambasession::TreeConnectPath);
        break;
      case Kind::kOpenFile:
        returnEach(
            objects.status().opens,
            [&](const FileOpen& open) { return sambasession::OpenInstance(objects, open, nameSpace); },
            sambasession::OpenPath);
        break;
    }
  }
}

// The instance of the object `path` names, if it is connected now.
std::optional<CmpiInstance> InstanceAt(const ConnectedObjects& objects,
                                       const CmpiObjectPath& path) {
  const std::string className = ClassNameOf(path);
  const std::string nameSpace = NameSpaceOf(path);
  const std::optional<std::string> instanceID = StringKeyOf(path, "InstanceID");
  // A path with no InstanceID key is treated like an absent object, and getInstance then throws
  // NOT_FOUND.
  if (!instanceID) return std::nullopt;
  // Class names are matched exactly, letter case aside, with no superclass match, unlike the
  // enumerations.
  if (vantrel::SameCimName(className, sambasession::kSessionClass)) {
    if (const Session* session = objects.FindSession(*instanceID)) {
      return sambasession::SessionInstance(*session, nameSpace);
    }
  } else if (vantrel::SameCimName(className, sambasession::kShareConnectionClass)) {
    if (const TreeConnect* treeConnect = objects.FindTreeConnect(*instanceID)) {
      return sambasession::TreeConnectInstance(*treeConnect, nameSpace);
    }
  } else if (vantrel::SameCimName(className, sambasession::kOpenFileClass)) {
    if (const FileOpen* open = objects.FindOpen(*instanceID)) {
      return sambasession::OpenInstance(objects, *open, nameSpace);
    }
  }
  return std::nullopt;
}

// ForceClose of the session `path` names.
CMPIUint32 ForceClose(const CmpiObjectPath& path) {
  // ForceClose reads its own status, so it acts on the session as it is at the moment of the call.
  const ConnectedObjects objects(sambasession::ReadStatusOrThrow());
  const std::optional<std::string> instanceID = StringKeyOf(path, "InstanceID");
  // A missing InstanceID key is handled like an unknown session.
  const Session* session = instanceID ? objects.FindSession(*instanceID) : nullptr;
  if (session == nullptr) {
    throw CmpiStatus(CMPI_RC_ERR_NOT_FOUND, "Samba session does not exist");
  }
  std::string problem;
  // The client is ended by the pid of the session's process, and the problem text EndClient writes
  // becomes the error message.
  if (!samba_server::EndClient(session->process.pid, problem)) {
    throw CmpiStatus(CMPI_RC_ERR_FAILED, problem.c_str());
  }
  // Success always returns 0; every failure is thrown as a CmpiStatus instead.
  return 0;
}

}  // namespace

VLX_SambaSession::VLX_SambaSession(const CmpiBroker& broker, const CmpiContext& context)
    : CmpiBaseMI(broker, context),
      CmpiInstanceMI(broker, context),
      CmpiMethodMI(broker, context),
      broker_(broker),
      context_(context) {
  // Paired with CloseProviderLog in the destructor.
  provider_frame::OpenProviderLog();
}

VLX_SambaSession::~VLX_SambaSession() { provider_frame::CloseProviderLog(); }

CmpiStatus VLX_SambaSession::enumInstanceNames(const CmpiContext& context, CmpiResult& result,
                                               const CmpiObjectPath& reference) {
  trevix_log::Trace("%s", "comimg to VLX_SambaSession::enumInstanceNames");
  if (!OpenServedOperation(context)) return AccessDeniedStatus();
  // Paths go straight to the result, since there is no property list to apply.
  ReturnObjects(ConnectedObjects(sambasession::ReadStatusOrThrow()), reference, result, false);
  result.returnDone();
  return CmpiStatus(CMPI_RC_OK);
}

CmpiStatus VLX_SambaSession::enumInstances(const CmpiContext& context, CmpiResult& result,
                                           const CmpiObjectPath& reference,
                                           const char** properties) {
  trevix_log::Trace("%s", "comimg to VLX_SambaSession::enumInstances");
  if (!OpenServedOperation(context)) return AccessDeniedStatus();
  const ConnectedObjects objects(sambasession::ReadStatusOrThrow());
  PropertyListResult narrowed(result, properties);
  // Instances go through the narrowed stream, but returnDone is called on the plain result.
  ReturnObjects(objects, reference, narrowed.stream(), true);
  result.returnDone();
  return CmpiStatus(CMPI_RC_OK);
}

CmpiStatus VLX_SambaSession::getInstance(const CmpiContext& context, CmpiResult& result,
                                         const CmpiObjectPath& path, const char** properties) {
  trevix_log::Trace("%s", "comimg to VLX_SambaSession::getInstance");
  if (!OpenServedOperation(context)) return AccessDeniedStatus();
  const std::optional<CmpiInstance> instance =
      InstanceAt(ConnectedObjects(sambasession::ReadStatusOrThrow()), path);
  // A missing object is thrown as NOT_FOUND, not returned as a status.
  if (!instance) throw CmpiStatus(CMPI_RC_ERR_NOT_FOUND, "Samba client object does not exist");
  PropertyListResult narrowed(result, properties);
  narrowed.stream().returnData(*instance);
  result.returnDone();
  return CmpiStatus(CMPI_RC_OK);
}

CmpiStatus VLX_SambaSession::createInstance(const CmpiContext&, CmpiResult&,
                                            const CmpiObjectPath&, const CmpiInstance&) {
  provider_frame::RefuseOperation("Provider does not support createInstance");
}

CmpiStatus VLX_SambaSession::deleteInstance(const CmpiContext&, CmpiResult&,
                                            const CmpiObjectPath&) {
  provider_frame::RefuseOperation("Provider does not support deleteInstance");
}

CmpiStatus VLX_SambaSession::invokeMethod(const CmpiContext& context, CmpiResult& result,
                                          const CmpiObjectPath& path, const char* methodName,
                                          const CmpiArgs& /*in*/, CmpiArgs& /*out*/) {
  trevix_log::Trace("%s", "comimg to VLX_SambaSession::invokeMethod");
  if (!OpenServedOperation(context)) return AccessDeniedStatus();
  // The method name is compared case-sensitively with strcmp, while the class name goes through
  // SameCimName; a null name is also refused.
  if (methodName == nullptr || std::strcmp(methodName, "ForceClose") != 0 ||
      !vantrel::SameCimName(ClassNameOf(path), sambasession::kSessionClass)) {
    trevix_log::Error("%s method called which is not supported by this provider",
                      methodName != nullptr ? methodName : "");
    throw CmpiStatus(CMPI_RC_ERR_FAILED,
                     "Some unknown method called which is not supported by this provider");
  }
  // The value from ForceClose is returned as the method's result, followed by returnDone.
  result.returnData(CmpiData(ForceClose(path)));
  result.returnDone();
  return CmpiStatus(CMPI_RC_OK);
}
