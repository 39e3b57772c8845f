// Who is connected to the running Samba server: the door that runs
// `smbstatus --json` and turns its answer into plain records.
//
// smbstatus lists three tables, each an object keyed by Samba's own id:
// "sessions" (a client logged on as a user), "tcons" (tree connects: a
// session's connection to one share) and "open_files" (by path, each with
// its "opens"). The records keep Samba's texts as they stand; what they mean
// to a CIM client is decided by the callers. Members smbstatus adds in a
// later version are passed over; a table it leaves out is empty (smbstatus
// omits "open_files" until a client has ever connected).
#pragma once

#include <string>
#include <vector>

namespace samba_server {

// The smbd process that serves a client. Samba draws a random unique id for
// every process it starts, so the pair names that process alone, even after
// its process id is used again.
struct ServingProcess {
  std::string pid;       // decimal
  std::string uniqueId;  // decimal
};

// How traffic is protected: the cipher or algorithm ("AES-128-GCM"; "-" when
// none) and the degree ("none", "partial", "full", ...).
struct Protection {
  std::string cipher;
  std::string degree;
};

struct Session {
  std::string sessionId;  // decimal
  ServingProcess process;
  std::string uid;        // decimal
  std::string userName;
  std::string groupName;
  std::string remoteMachine;  // the name the client gave, or its address
  std::string hostname;       // where it connects from: "ipv4:127.0.0.1:34122"
  std::string dialect;        // "SMB3_11"
  Protection encryption;
  Protection signing;
};

struct TreeConnect {
  std::string treeConnectId;  // decimal
  std::string sessionId;
  ServingProcess process;
  std::string shareName;    // the share as Samba serves it ("service")
  std::string machine;      // the client, as in its session's remoteMachine
  std::string connectedAt;  // ISO 8601 with fraction and offset
  Protection encryption;
  Protection signing;
};

// One open of a file: a client's handle on it.
struct FileOpen {
  std::string path;         // the file's full path
  std::string servicePath;  // the directory of the share it was opened through
  std::string fileName;     // its path below servicePath
  std::string shareFileId;  // decimal; unique within its serving process
  ServingProcess process;
  std::string uid;
  // The names of the flags that are set, in smbstatus's order: the access
  // granted ("READ_DATA", ...), what other opens may share ("READ", "WRITE",
  // "DELETE"), the oplock ("EXCLUSIVE", "BATCH", ...) and the lease ("READ",
  // "WRITE", "HANDLE"). Empty when none is.
  std::vector<std::string> access;
  std::vector<std::string> shareMode;
  std::vector<std::string> oplock;
  std::vector<std::string> lease;
  std::string openedAt;  // ISO 8601 with fraction and offset
};

// The three tables, each in smbstatus's order.
struct SambaStatus {
  std::vector<Session> sessions;
  std::vector<TreeConnect> treeConnects;
  std::vector<FileOpen> opens;
};

// Reads the text `smbstatus --json` printed into `status`. Returns false, with
// a sentence in `problem` and `status` left empty, when the text is not JSON
// or its tables are not shaped as smbstatus shapes them. Throws nothing.
bool ParseSambaStatus(const std::string& text, SambaStatus& status, std::string& problem);

struct StatusReading {
  enum class Outcome {
    kRead,      // status holds what smbstatus listed
    kNoServer,  // smbd does not run or smbstatus is missing: nobody is connected
    kFailed,    // smbstatus failed or printed what does not parse; see problem
  };
  Outcome outcome = Outcome::kNoServer;
  SambaStatus status;
  std::string problem;
};

// Runs `smbstatus --json` (fixed path and arguments, no shell, a time limit)
// while smbd runs, and parses its answer. A failure is logged at LOG_ERR.
StatusReading ReadSambaStatus();

}  // namespace samba_server
