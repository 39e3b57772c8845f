/*
 * Turns one reading of smbstatus into CIM object paths and instances for sessions, tree connects
 * and opens, and works out how those objects belong together. ConnectedObjects owns the reading
 * and a share-path lookup. Its Find methods rebuild each object's InstanceID and compare it with
 * the one asked for, and its SessionOf methods match records inside one serving process. The
 * instance builders copy record fields into properties and ask ConnectedObjects for the values
 * that have to be derived for opens. ClientAddressOf and MicrosecondsOf turn smbstatus text into
 * an address and a CIM datetime.
 */
#include "providers/session/connected_objects.h"

#include <stdlib.h>
#include <time.h>

#include <cstdio>
#include <cstring>
#include <memory>
#include <utility>

#include "shares/share_access.h"

using samba_server::FileOpen;
using samba_server::ServingProcess;
using samba_server::Session;
using samba_server::TreeConnect;

namespace sambasession {
namespace {

// Both the pid and the unique id must match, because a pid alone can belong to a later process.
bool SameProcess(const ServingProcess& a, const ServingProcess& b) {
  return a.pid == b.pid && a.uniqueId == b.uniqueId;
}

// For example, kind "session", id "4711" and unique id "9f3a" give "Samba:session:4711:9f3a".
std::string InstanceID(const char* kind, const std::string& id, const ServingProcess& process) {
  return std::string("Samba:") + kind + ":" + id + ":" + process.uniqueId;
}

// The directory without the slashes that may end it ("/" stays).
std::string WithoutTrailingSlashes(std::string path) {
  while (path.size() > 1 && path.back() == '/') path.pop_back();
  // By now "/srv/data//" has become "/srv/data", and "///" has become "/", because the loop stops
  // at one character.
  return path;
}

// A property that smbstatus left out is not set at all.
void SetText(CmpiInstance& instance, const char* name, const std::string& value) {
  instance.setProperty(name, CmpiData(value.c_str()));
}

void SetTime(CmpiInstance& instance, const char* name, const std::string& isoTime) {
  // A time that does not read as smbstatus's ISO form leaves the property unset instead of failing
  // the whole instance.
  if (const std::optional<unsigned long long> microseconds = MicrosecondsOf(isoTime)) {
    instance.setProperty(name, CmpiData(CmpiDateTime(*microseconds, false)));
  }
}

// Sessions and tree connects share these four property names, so both kinds of record are filled
// the same way.
void SetProtection(CmpiInstance& instance, const samba_server::Protection& encryption,
                   const samba_server::Protection& signing) {
  SetText(instance, "Encryption", encryption.cipher);
  SetText(instance, "EncryptionDegree", encryption.degree);
  SetText(instance, "Signing", signing.cipher);
  SetText(instance, "SigningDegree", signing.degree);
}

// Flag names in words: "READ_DATA, WRITE_DATA"; "" when none is set.
std::string Words(const std::vector<std::string>& flags) {
  std::string words;
  for (const std::string& flag : flags) {
    // The separator goes before every flag but the first, so {"READ_DATA", "WRITE_DATA"} gives
    // "READ_DATA, WRITE_DATA" and one flag gives just its name.
    if (!words.empty()) words += ", ";
    words += flag;
  }
  return words;
}

// A decimal number that fits 32 bits.
std::optional<CMPIUint32> Uint32Of(const std::string& text) {
  // More than ten digits can never fit. Ten digits still can, as "9999999999" shows, so the check
  // after the loop rejects those. The unsigned long long accumulator cannot overflow on ten
  // digits.
  if (text.empty() || text.size() > 10) return std::nullopt;
  unsigned long long value = 0;
  for (char c : text) {
    if (c < '0' || c > '9') return std::nullopt;
    value = value * 10 + static_cast<unsigned>(c - '0');
  }
  if (value > 0xffffffffULL) return std::nullopt;
  return static_cast<CMPIUint32>(value);
}

}  // namespace

// Only the failed outcome throws; every other outcome returns the status moved out of the reading.
samba_server::SambaStatus ReadStatusOrThrow() {
  samba_server::StatusReading reading = samba_server::ReadSambaStatus();
  if (reading.outcome == samba_server::StatusReading::Outcome::kFailed) {
    throw CmpiStatus(CMPI_RC_ERR_FAILED, reading.problem.c_str());
  }
  return std::move(reading.status);
}

std::string SharePathFromSmbConf(const std::string& shareName) {
  char* path = nullptr;
  // A nonzero result means the share has no path. On success the buffer is released with free
  // after the return copies it into the std::string.
  if (CLISambaSharePathName(shareName.c_str(), &path) != 0) return "";
  const std::unique_ptr<char, decltype(&free)> owned(path, &free);
  return path;
}

// The reading is moved in and kept for the life of this object. Every pointer the members return
// points into status_.
ConnectedObjects::ConnectedObjects(samba_server::SambaStatus status, SharePathLookup sharePath)
    : status_(std::move(status)), sharePath_(std::move(sharePath)) {}

// Each Find is a linear scan that rebuilds every record's key. The first record whose key matches
// wins.
const Session* ConnectedObjects::FindSession(const std::string& instanceID) const {
  for (const Session& session : status_.sessions) {
    if (SessionInstanceID(session) == instanceID) return &session;
  }
  return nullptr;
}

const TreeConnect* ConnectedObjects::FindTreeConnect(const std::string& instanceID) const {
  for (const TreeConnect& treeConnect : status_.treeConnects) {
    if (TreeConnectInstanceID(treeConnect) == instanceID) return &treeConnect;
  }
  return nullptr;
}

const FileOpen* ConnectedObjects::FindOpen(const std::string& instanceID) const {
  for (const FileOpen& open : status_.opens) {
    if (OpenInstanceID(open) == instanceID) return &open;
  }
  return nullptr;
}

// A tree connect belongs to the session with its session id in the same serving process.
const Session* ConnectedObjects::SessionOf(const TreeConnect& treeConnect) const {
  for (const Session& session : status_.sessions) {
    if (session.sessionId == treeConnect.sessionId &&
        SameProcess(session.process, treeConnect.process)) {
      return &session;
    }
  }
  return nullptr;
}

// When several sessions of one process share the open's uid, the first one listed is chosen.
const Session* ConnectedObjects::SessionOf(const FileOpen& open) const {
  for (const Session& session : status_.sessions) {
    if (session.uid == open.uid && SameProcess(session.process, open.process)) return &session;
  }
  return nullptr;
}

// Collects the distinct share names of tree connects in the open's process, keeping only the found
// session's when there is one. One name is returned at once. Otherwise the paths decide: with
// shares "a" at /srv/a and "b" at /srv/b, a servicePath of "/srv/b/" gives "b". No tree connects
// gives "".
std::string ConnectedObjects::ShareNameOf(const FileOpen& open) const {
  const Session* session = SessionOf(open);
  std::vector<std::string> shares;
  for (const TreeConnect& treeConnect : status_.treeConnects) {
    if (!SameProcess(treeConnect.process, open.process)) continue;
    if (session != nullptr && treeConnect.sessionId != session->sessionId) continue;
    bool listed = false;
    for (const std::string& share : shares) listed |= share == treeConnect.shareName;
    if (!listed) shares.push_back(treeConnect.shareName);
  }
  if (shares.size() == 1) return shares.front();

  const std::string directory = WithoutTrailingSlashes(open.servicePath);
  std::string found;
  for (const std::string& share : shares) {
    if (WithoutTrailingSlashes(sharePath_(share)) != directory) continue;
    // A second share with the same directory makes the answer ambiguous, so "" is returned.
    if (!found.empty()) return "";
    found = share;
  }
  return found;
}

std::vector<const TreeConnect*> ConnectedObjects::TreeConnectsOf(const Session& session) const {
  std::vector<const TreeConnect*> found;
  for (const TreeConnect& treeConnect : status_.treeConnects) {
    // The comparison is by pointer: SessionOf returns addresses into the same status_, so this
    // matches the very session passed in, which must come from this reading.
    if (SessionOf(treeConnect) == &session) found.push_back(&treeConnect);
  }
  return found;
}

std::vector<const FileOpen*> ConnectedObjects::OpensOf(const Session& session) const {
  std::vector<const FileOpen*> found;
  for (const FileOpen& open : status_.opens) {
    if (SessionOf(open) == &session) found.push_back(&open);
  }
  return found;
}

std::string SessionInstanceID(const Session& session) {
  return InstanceID("session", session.sessionId, session.process);
}

std::string TreeConnectInstanceID(const TreeConnect& treeConnect) {
  return InstanceID("connection", treeConnect.treeConnectId, treeConnect.process);
}

std::string OpenInstanceID(const FileOpen& open) {
  return InstanceID("open", open.shareFileId, open.process);
}

namespace {

// The path carries InstanceID as its only key, so the same InstanceID always gives the same path.
CmpiObjectPath PathWithID(const std::string& nameSpace, const char* className,
                          const std::string& instanceID) {
  CmpiObjectPath path(nameSpace.c_str(), className);
  path.setKey("InstanceID", CmpiData(instanceID.c_str()));
  return path;
}

// A new instance on `path` with its key set.
CmpiInstance InstanceOn(const CmpiObjectPath& path, const std::string& instanceID) {
  CmpiInstance instance(path);
  SetText(instance, "InstanceID", instanceID);
  return instance;
}

}  // namespace

CmpiObjectPath SessionPath(const Session& session, const std::string& nameSpace) {
  return PathWithID(nameSpace, kSessionClass, SessionInstanceID(session));
}

CmpiObjectPath TreeConnectPath(const TreeConnect& treeConnect, const std::string& nameSpace) {
  return PathWithID(nameSpace, kShareConnectionClass, TreeConnectInstanceID(treeConnect));
}

CmpiObjectPath OpenPath(const FileOpen& open, const std::string& nameSpace) {
  return PathWithID(nameSpace, kOpenFileClass, OpenInstanceID(open));
}

CmpiInstance SessionInstance(const Session& session, const std::string& nameSpace) {
  CmpiInstance instance = InstanceOn(SessionPath(session, nameSpace), SessionInstanceID(session));
  SetText(instance, "SessionId", session.sessionId);
  SetText(instance, "ClientUserName", session.userName);
  SetText(instance, "ClientGroupName", session.groupName);
  SetText(instance, "ClientComputerName", session.remoteMachine);
  SetText(instance, "ClientAddress", ClientAddressOf(session.hostname));
  SetText(instance, "Dialect", session.dialect);
  SetProtection(instance, session.encryption, session.signing);
  // A pid that is not a 32-bit decimal leaves ServerProcessId unset.
  if (const std::optional<CMPIUint32> pid = Uint32Of(session.process.pid)) {
    instance.setProperty("ServerProcessId", CmpiData(*pid));
  }
  return instance;
}

CmpiInstance TreeConnectInstance(const TreeConnect& treeConnect, const std::string& nameSpace) {
  CmpiInstance instance =
      InstanceOn(TreeConnectPath(treeConnect, nameSpace), TreeConnectInstanceID(treeConnect));
  SetText(instance, "ShareName", treeConnect.shareName);
  SetText(instance, "SessionId", treeConnect.sessionId);
  SetText(instance, "ClientComputerName", treeConnect.machine);
  SetTime(instance, "ConnectedAt", treeConnect.connectedAt);
  SetProtection(instance, treeConnect.encryption, treeConnect.signing);
  return instance;
}

CmpiInstance OpenInstance(const ConnectedObjects& objects, const FileOpen& open,
                          const std::string& nameSpace) {
  CmpiInstance instance = InstanceOn(OpenPath(open, nameSpace), OpenInstanceID(open));
  SetText(instance, "Path", open.path);
  // ShareName is "" when ShareNameOf finds no share or several, and ClientUserName is "" when no
  // session holds the open.
  SetText(instance, "ShareName", objects.ShareNameOf(open));
  SetText(instance, "ShareRelativePath", open.fileName);
  const Session* session = objects.SessionOf(open);
  SetText(instance, "ClientUserName", session != nullptr ? session->userName : "");
  SetText(instance, "AccessGranted", Words(open.access));
  SetText(instance, "ShareMode", Words(open.shareMode));
  SetText(instance, "Oplock", Words(open.oplock));
  SetText(instance, "Lease", Words(open.lease));
  SetTime(instance, "OpenedAt", open.openedAt);
  return instance;
}

std::string ClientAddressOf(const std::string& hostname) {
  for (const char* family : {"ipv4:", "ipv6:"}) {
    const std::size_t length = std::strlen(family);
    if (hostname.compare(0, length, family) != 0) continue;
    std::string address = hostname.substr(length);
    const std::size_t port = address.rfind(':');
    if (port == std::string::npos) return address;
    address.erase(port);
    if (address.size() >= 2 && address.front() == '[' && address.back() == ']') {
      address = address.substr(1, address.size() - 2);
    }
    return address;
  }
  return hostname;
}

std::optional<unsigned long long> MicrosecondsOf(const std::string& isoTime) {
  // 2026-12-13T07:01:41.934276+00:00: the fraction and the offset may be absent.
  int year, month, day, hour, minute, second;
  int consumed = 0;
  // Requiring 19 consumed characters means the whole date and time was read, as in
  // "2026-12-13T07:01:41", before the fraction and the zone.
  if (std::sscanf(isoTime.c_str(), "%4d-%2d-%2dT%2d:%2d:%2d%n", &year, &month, &day, &hour,
                  &minute, &second, &consumed) != 6 ||
      consumed != 19) {
    return std::nullopt;
  }
  // A second of 60 is accepted, which allows a leap second.
  if (month < 1 || month > 12 || day < 1 || day > 31 || hour > 23 || minute > 59 || second > 60) {
    return std::nullopt;
  }
  std::size_t at = 19;
  unsigned long long fraction = 0;
  if (at < isoTime.size() && isoTime[at] == '.') {
    int digits = 0;
    // Digits past the sixth are read but dropped, and shorter fractions are scaled up: ".9" gives
    // 900000 and ".1234567" gives 123456.
    for (++at; at < isoTime.size() && isoTime[at] >= '0' && isoTime[at] <= '9'; ++at, ++digits) {
      if (digits < 6) fraction = fraction * 10 + static_cast<unsigned>(isoTime[at] - '0');
    }
    if (digits == 0) return std::nullopt;
    for (; digits < 6; ++digits) fraction *= 10;
  }
  long offsetSeconds = 0;
  // Whatever follows must be empty, "Z", or exactly a sign and HH:MM. A time with no zone is taken
  // as UTC.
  const std::string zone = isoTime.substr(at);
  if (zone == "Z") {
    offsetSeconds = 0;
  } else if (!zone.empty()) {
    int offsetHours, offsetMinutes, zoneLength = 0;
    if (zone[0] != '+' && zone[0] != '-') return std::nullopt;
    if (std::sscanf(zone.c_str() + 1, "%2d:%2d%n", &offsetHours, &offsetMinutes, &zoneLength) != 2 ||
        static_cast<std::size_t>(zoneLength) + 1 != zone.size()) {
      return std::nullopt;
    }
    // "+02:00" gives 7200 and "-05:30" gives -19800. The offset is subtracted from the local
    // reading to reach UTC.
    offsetSeconds = (offsetHours * 60L + offsetMinutes) * 60L * (zone[0] == '-' ? -1 : 1);
  }
  tm fields{};
  fields.tm_year = year - 1900;
  fields.tm_mon = month - 1;
  fields.tm_mday = day;
  fields.tm_hour = hour;
  fields.tm_min = minute;
  fields.tm_sec = second;
  // timegm reads the fields as UTC. The zero-initialised tm leaves the other fields at zero, and
  // any time before the epoch is rejected.
  const long long utc = static_cast<long long>(timegm(&fields)) - offsetSeconds;
  if (utc < 0) return std::nullopt;
  // For example, "1970-01-01T00:00:01.5Z" gives 1 * 1000000 + 500000 = 1500000.
  return static_cast<unsigned long long>(utc) * 1000000ULL + fraction;
}

}  // namespace sambasession
