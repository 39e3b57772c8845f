#include "server/samba_status.h"

#include <sys/wait.h>
#include <unistd.h>

#include <cstdint>
#include <nlohmann/json.hpp>

#include "conf/host_paths.h"
#include "conf/trevix_log.h"
#include "host_tools/run_program.h"
#include "server/smbd_running.h"

namespace samba_server {
namespace {

// Keeps members in the order smbstatus wrote them, so tables and flag names
// come out in Samba's order.
using Json = nlohmann::ordered_json;

// Thrown inside the parser for a table of the wrong shape; never leaves it.
struct ShapeError {
  std::string problem;
};

// A member's text: a string as it stands, a whole number in decimal; "" when
// the member is absent or holds anything else.
std::string TextOf(const Json& object, const char* name) {
  const auto found = object.find(name);
  if (found == object.end()) return "";
  if (found->is_string()) return found->get<std::string>();
  if (found->is_number_unsigned()) return std::to_string(found->get<std::uint64_t>());
  if (found->is_number_integer()) return std::to_string(found->get<std::int64_t>());
  return "";
}

// A member that smbstatus writes as an object; an empty one when it is
// absent or of another type (such members only describe).
const Json& ObjectOf(const Json& object, const char* name) {
  static const Json kEmpty = Json::object();
  const auto found = object.find(name);
  return found != object.end() && found->is_object() ? *found : kEmpty;
}

// A table: absent is empty; anything but an object of objects is refused.
const Json& TableOf(const Json& object, const char* name, const std::string& where) {
  static const Json kEmpty = Json::object();
  const auto found = object.find(name);
  if (found == object.end()) return kEmpty;
  if (!found->is_object()) throw ShapeError{where + "\"" + name + "\" is not an object"};
  for (const auto& entry : found->items()) {
    if (!entry.value().is_object()) {
      throw ShapeError{where + "\"" + name + "\" holds \"" + entry.key() + "\", which is not an object"};
    }
  }
  return *found;
}

// The names of the members whose value is true.
std::vector<std::string> FlagsSet(const Json& flags) {
  std::vector<std::string> names;
  for (const auto& flag : flags.items()) {
    if (flag.value().is_boolean() && flag.value().get<bool>()) names.push_back(flag.key());
  }
  return names;
}

ServingProcess ProcessOf(const Json& entry) {
  const Json& serverId = ObjectOf(entry, "server_id");
  return {TextOf(serverId, "pid"), TextOf(serverId, "unique_id")};
}

Protection ProtectionOf(const Json& entry, const char* name) {
  const Json& protection = ObjectOf(entry, name);
  return {TextOf(protection, "cipher"), TextOf(protection, "degree")};
}

Session SessionOf(const std::string& id, const Json& entry) {
  Session session;
  session.sessionId = id;
  session.process = ProcessOf(entry);
  session.uid = TextOf(entry, "uid");
  session.userName = TextOf(entry, "username");
  session.groupName = TextOf(entry, "groupname");
  session.remoteMachine = TextOf(entry, "remote_machine");
  session.hostname = TextOf(entry, "hostname");
  session.dialect = TextOf(entry, "session_dialect");
  session.encryption = ProtectionOf(entry, "encryption");
  session.signing = ProtectionOf(entry, "signing");
  return session;
}

TreeConnect TreeConnectOf(const std::string& id, const Json& entry) {
  TreeConnect treeConnect;
  treeConnect.treeConnectId = id;
  treeConnect.sessionId = TextOf(entry, "session_id");
  treeConnect.process = ProcessOf(entry);
  treeConnect.shareName = TextOf(entry, "service");
  treeConnect.machine = TextOf(entry, "machine");
  treeConnect.connectedAt = TextOf(entry, "connected_at");
  treeConnect.encryption = ProtectionOf(entry, "encryption");
  treeConnect.signing = ProtectionOf(entry, "signing");
  return treeConnect;
}

FileOpen FileOpenOf(const std::string& path, const Json& file, const Json& entry) {
  FileOpen open;
  open.path = path;
  open.servicePath = TextOf(file, "service_path");
  open.fileName = TextOf(file, "filename");
  open.shareFileId = TextOf(entry, "share_file_id");
  open.process = ProcessOf(entry);
  open.uid = TextOf(entry, "uid");
  open.access = FlagsSet(ObjectOf(entry, "access_mask"));
  open.shareMode = FlagsSet(ObjectOf(entry, "sharemode"));
  open.oplock = FlagsSet(ObjectOf(entry, "oplock"));
  open.lease = FlagsSet(ObjectOf(entry, "lease"));
  open.openedAt = TextOf(entry, "opened_at");
  return open;
}

SambaStatus StatusOf(const Json& document) {
  if (!document.is_object()) throw ShapeError{"it is not a JSON object"};
  SambaStatus status;
  // Each table is keyed by Samba's id of the entry; the entry repeats it.
  for (const auto& entry : TableOf(document, "sessions", "").items()) {
    status.sessions.push_back(SessionOf(entry.key(), entry.value()));
  }
  for (const auto& entry : TableOf(document, "tcons", "").items()) {
    status.treeConnects.push_back(TreeConnectOf(entry.key(), entry.value()));
  }
  for (const auto& file : TableOf(document, "open_files", "").items()) {
    const std::string where = "\"open_files\" of \"" + file.key() + "\": ";
    for (const auto& entry : TableOf(file.value(), "opens", where).items()) {
      status.opens.push_back(FileOpenOf(file.key(), file.value(), entry.value()));
    }
  }
  return status;
}

// How a program that failed ended, in words.
std::string HowItEnded(const host_tools::CommandOutcome& ran) {
  if (ran.timedOut) return "no answer in time";
  if (ran.status == -1) return "could not be started";
  if (WIFEXITED(ran.status)) return "exit status " + std::to_string(WEXITSTATUS(ran.status));
  if (WIFSIGNALED(ran.status)) return "ended by signal " + std::to_string(WTERMSIG(ran.status));
  return "wait status " + std::to_string(ran.status);
}

}  // namespace

bool ParseSambaStatus(const std::string& text, SambaStatus& status, std::string& problem) {
  status = SambaStatus();
  try {
    status = StatusOf(Json::parse(text));
    return true;
  } catch (const Json::exception& error) {
    problem = std::string("smbstatus --json printed what is not JSON: ") + error.what();
  } catch (const ShapeError& error) {
    problem = "smbstatus --json printed JSON that it does not print: " + error.problem;
  }
  return false;
}

StatusReading ReadSambaStatus() {
  StatusReading reading;
  if (access(host_paths::kSmbstatus, X_OK) != 0) {
    trevix_log::Trace("%s is missing: nobody is connected", host_paths::kSmbstatus);
    return reading;
  }
  if (!SmbdRuns()) {
    trevix_log::Trace("%s", "smbd does not run: nobody is connected");
    return reading;
  }
  // Its warnings (no network interfaces, a lock database not made yet) go to
  // standard error and say nothing about the answer.
  const host_tools::CommandOutcome ran = host_tools::RunProgram(
      {host_paths::kSmbstatus, "--json"}, host_tools::StandardError::kDiscard);
  reading.outcome = StatusReading::Outcome::kFailed;
  if (!ran.Succeeded()) {
    reading.problem = "smbstatus --json failed (" + HowItEnded(ran) + ")";
  } else if (ParseSambaStatus(ran.output, reading.status, reading.problem)) {
    reading.outcome = StatusReading::Outcome::kRead;
    return reading;
  }
  trevix_log::Error("%s", reading.problem.c_str());
  return reading;
}

}  // namespace samba_server
