// Who is connected, as CIM objects: the sessions, share connections (tree
// connects) and open files of one reading of the running server's status,
// their keys, their instances, and how they belong together.
//
// Keys. Each object's InstanceID joins Samba's id of it with the unique id of
// the smbd process that serves it:
//   "Samba:session:<session id>:<process unique id>"
//   "Samba:connection:<tree connect id>:<process unique id>"
//   "Samba:open:<share file id>:<process unique id>"
// Samba keeps each id while the object lives: a session id and a tree connect
// id are unique on the server while they live; a share file id is unique
// within its process. The process's unique id is drawn at random when the
// process starts and never repeats, so a key that outlived its object can
// never name a later object that got the same id (a later ForceClose by a
// stale path ends nobody else's connection). Process ids are not used:
// the system hands them out again.
#pragma once

#include <functional>
#include <optional>
#include <string>
#include <vector>

#include "framework/cmpi_classes.h"
#include "server/samba_status.h"

namespace sambasession {

inline constexpr const char* kSessionClass = "VLX_SambaSession";
inline constexpr const char* kShareConnectionClass = "VLX_SambaShareConnection";
inline constexpr const char* kOpenFileClass = "VLX_SambaOpenFile";

// Reads the running server's status: empty when smbd does not run or
// smbstatus is missing; throws CmpiStatus(CMPI_RC_ERR_FAILED, <what went
// wrong>) when smbstatus fails or its answer does not parse (logged at LOG_ERR).
samba_server::SambaStatus ReadStatusOrThrow();

// The directory a share exports as smb.conf sets it; "" when there is no
// such share. Asked only to tell apart shares one process serves.
using SharePathLookup = std::function<std::string(const std::string& shareName)>;
// The lookup through the share access layer.
std::string SharePathFromSmbConf(const std::string& shareName);

// One reading of the status with the relations between its objects.
class ConnectedObjects {
 public:
  explicit ConnectedObjects(samba_server::SambaStatus status,
                            SharePathLookup sharePath = SharePathFromSmbConf);

  const samba_server::SambaStatus& status() const { return status_; }

  // The object an InstanceID names in this reading; nullptr when none does.
  const samba_server::Session* FindSession(const std::string& instanceID) const;
  const samba_server::TreeConnect* FindTreeConnect(const std::string& instanceID) const;
  const samba_server::FileOpen* FindOpen(const std::string& instanceID) const;

  // The session a tree connect belongs to; nullptr when it is not listed.
  const samba_server::Session* SessionOf(const samba_server::TreeConnect& treeConnect) const;
  // The session that holds an open: the first session of the open's serving
  // process with the open's user id (smbstatus does not name it); nullptr
  // when there is none.
  const samba_server::Session* SessionOf(const samba_server::FileOpen& open) const;
  // The share an open was made through: the share of its session's tree
  // connects in the serving process; when those lead to several shares, the
  // one whose path is the open's share directory. "" when that leaves none
  // or several.
  std::string ShareNameOf(const samba_server::FileOpen& open) const;

  // A session's tree connects and opens, in smbstatus's order.
  std::vector<const samba_server::TreeConnect*> TreeConnectsOf(
      const samba_server::Session& session) const;
  std::vector<const samba_server::FileOpen*> OpensOf(const samba_server::Session& session) const;

 private:
  samba_server::SambaStatus status_;
  SharePathLookup sharePath_;
};

std::string SessionInstanceID(const samba_server::Session& session);
std::string TreeConnectInstanceID(const samba_server::TreeConnect& treeConnect);
std::string OpenInstanceID(const samba_server::FileOpen& open);

CmpiObjectPath SessionPath(const samba_server::Session& session, const std::string& nameSpace);
CmpiObjectPath TreeConnectPath(const samba_server::TreeConnect& treeConnect,
                               const std::string& nameSpace);
CmpiObjectPath OpenPath(const samba_server::FileOpen& open, const std::string& nameSpace);

CmpiInstance SessionInstance(const samba_server::Session& session, const std::string& nameSpace);
CmpiInstance TreeConnectInstance(const samba_server::TreeConnect& treeConnect,
                                 const std::string& nameSpace);
CmpiInstance OpenInstance(const ConnectedObjects& objects, const samba_server::FileOpen& open,
                          const std::string& nameSpace);

// The address in smbstatus's "hostname" ("ipv4:192.0.2.7:50912",
// "ipv6:fd00::7:50912" or with brackets): the text between the family and
// the port. Anything else is returned as it stands.
std::string ClientAddressOf(const std::string& hostname);

// Microseconds since the epoch of an ISO 8601 time as smbstatus writes it
// ("2026-12-13T07:01:41.934276+00:00"); nullopt when it does not read so.
std::optional<unsigned long long> MicrosecondsOf(const std::string& isoTime);

}  // namespace sambasession
