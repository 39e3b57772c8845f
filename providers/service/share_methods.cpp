#include "providers/service/share_methods.h"

#include <cstring>
#include <initializer_list>
#include <string>
#include <utility>
#include <vector>

#include "conf/conf_text.h"
#include "conf/trevix_log.h"
#include "shares/share_access.h"

namespace {

constexpr const char* kShareKey = "Samba:";
constexpr const char* kCommentKey = "Comment=";
constexpr const char* kReadOnlyKey = "ReadOnly=";
constexpr const char* kInheritAclsKey = "InheritACLs=";

[[noreturn]] void Fail(CMPIrc rc, const char* message) { throw CmpiStatus(rc, message); }

bool IsString(const CmpiData& data) {
  return data.type() == CMPI_string || data.type() == CMPI_chars;
}

bool IsAbsent(const CmpiData& data) { return data.isNotFound() || data.isNullValue(); }

// The text of a string argument; nullptr when it is absent or null.
// Throws CMPI_RC_ERR_FAILED when it holds something other than a string.
const char* StringArgument(const CmpiData& data, const char* name) {
  if (IsAbsent(data)) return nullptr;
  if (!IsString(data)) {
    std::string message = std::string("Parameter ") + name + " must be a string";
    Fail(CMPI_RC_ERR_FAILED, message.c_str());
  }
  return data.operator const char*();
}

// The key of the goal that occurs first in a token, and where its value
// starts; key is nullptr when the token holds none of them.
struct TokenSetting {
  const char* key = nullptr;
  size_t valueStart = 0;
};

// One token sets one value: the key found first names the setting, and all
// that follows it is the value, other keys included ("Comment=see Samba:x"
// is a comment).
TokenSetting FirstKeyOf(const std::string& token) {
  TokenSetting setting;
  size_t first = std::string::npos;
  for (const char* key : {kShareKey, kCommentKey, kReadOnlyKey, kInheritAclsKey}) {
    const size_t at = token.find(key);
    if (at < first) {
      first = at;
      setting = TokenSetting{key, at + std::strlen(key)};
    }
  }
  return setting;
}

// Why the engine would refuse this text, or nullptr when it is acceptable:
// an empty share name, a line break in any value, or a value ending in a
// backslash (Samba would join the next line of smb.conf to it).
const char* RefusedTextReason(const std::string& shareName,
                              std::initializer_list<const std::string*> values) {
  if (shareName.empty()) return "The goal names no share (Samba:<name>)";
  if (shareName.find_first_of("\r\n") != std::string::npos) {
    return "Share name must not contain a line break";
  }
  for (const std::string* value : values) {
    if (value->find_first_of("\r\n") != std::string::npos) {
      return "Share parameters must not contain a line break";
    }
    const size_t last = value->find_last_not_of(" \t");
    if (last != std::string::npos && (*value)[last] == '\\') {
      return "Share parameters must not end with a backslash";
    }
  }
  return nullptr;
}

constexpr const char* kGlobalRefused = "The global section is not a share";

// Refusals that several methods share: the global section named as the
// share, and a path that the share layer's checks refuse (codes of
// CLICheckSharePath). `action` ("create", "modify", "release") goes into the
// log line.
[[noreturn]] void RefuseGlobalSection(const char* action) {
  trevix_log::Error("Error encountered trying to %s exported share, the global section is not a share",
                    action);
  Fail(CMPI_RC_ERR_INVALID_PARAMETER, kGlobalRefused);
}

[[noreturn]] void RefusePath(int pathCheck, const char* action) {
  switch (pathCheck) {
    case -2:
      trevix_log::Error("Error encountered trying to %s exported share, path is invalid", action);
      Fail(CMPI_RC_ERR_INVALID_PARAMETER, "Share path is invalid");
    case -3:
      trevix_log::Error(
          "Error encountered trying to %s exported share, symbolic link paths not allowed", action);
      Fail(CMPI_RC_ERR_INVALID_PARAMETER, "Symbolic link paths not allowed for shares");
    default:
      trevix_log::Error("Error encountered trying to %s exported share, path is relative", action);
      Fail(CMPI_RC_ERR_INVALID_PARAMETER, "Share path must be absolute");
  }
}

bool IsPathRefusal(int code) { return code == -2 || code == -3 || code == -7; }

// Refusals that the share layer explains in `problem`: a share in an
// included file, a value Samba would not take, a change that Samba would not
// serve as asked (the file is then left as it was).
[[noreturn]] void RefuseExplained(int code, const char* action, const std::string& problem) {
  trevix_log::Error("Error encountered trying to %s exported share: %s", action, problem.c_str());
  Fail(code == -10 || code == -11 ? CMPI_RC_ERR_FAILED : CMPI_RC_ERR_INVALID_PARAMETER, problem.c_str());
}

bool IsExplainedRefusal(int code) { return code == -8 || code == -9 || code == -10 || code == -11; }

// The return value of a change that is in place: 0, unless the running
// server failed to apply it (the share layer logged why at LOG_ERR).
int Done(ServerStep server) { return server == ServerStep::kFailed ? kNotAppliedByServer : 0; }

}  // namespace

namespace quendor {

void ParseInParams(const CmpiArgs& in, std::string& shareName, std::string& path,
                   std::string& comment, std::string& readOnly, std::string& inheritACLs) {
  trevix_log::Trace("%s", "coming to VLX_SambaFileExportService::ParseInParams");

  const char* sharedPath = StringArgument(in.getArg("SharedElementPath"), "SharedElementPath");
  if (sharedPath == nullptr) {
    trevix_log::Error("%s", "SharedElementPath is NULL");
  } else {
    path = sharedPath;
  }

  const char* goalText = StringArgument(in.getArg("goal"), "goal");
  if (goalText == nullptr) Fail(CMPI_RC_ERR_FAILED, "Parameter goal is missing");
  std::string goal(goalText);
  trevix_log::Trace("goal value is %s ", goal.c_str());

  // Tokens are separated by ";"; runs of ";" make no empty token.
  size_t start = goal.find_first_not_of(';');
  while (start != std::string::npos) {
    size_t end = goal.find(';', start);
    std::string token = goal.substr(start, end - start);
    start = goal.find_first_not_of(';', end);

    const TokenSetting setting = FirstKeyOf(token);
    if (setting.key == nullptr) continue;
    std::string value = token.substr(setting.valueStart);
    if (setting.key == kShareKey) {
      // Clients write Samba:name followed by a closing quote, which is dropped.
      if (!value.empty()) value.pop_back();
      shareName = value;
      trevix_log::Trace("share name value is %s ", shareName.c_str());
    } else if (setting.key == kCommentKey) {
      comment = value;
      trevix_log::Trace("comment value is %s ", comment.c_str());
    } else if (setting.key == kReadOnlyKey) {
      readOnly = value;
      trevix_log::Trace("ReadOnly value is %s ", readOnly.c_str());
    } else {
      inheritACLs = value;
      trevix_log::Trace("InheritACLs value is %s ", inheritACLs.c_str());
    }
  }
}

}  // namespace quendor

int CreateExportedShare(const CmpiArgs& in) {
  std::string shareName, path, comment, readOnly, inheritACLs;
  quendor::ParseInParams(in, shareName, path, comment, readOnly, inheritACLs);

  std::string problem;
  ServerStep server = ServerStep::kApplied;
  const int result = CLICreateSambaShare(shareName.c_str(), path.c_str(), comment.c_str(),
                                         TrimmedView(readOnly).empty() ? "" : readOnly.c_str(),
                                         TrimmedView(inheritACLs).empty() ? "" : inheritACLs.c_str(), &problem,
                                         &server);
  if (IsPathRefusal(result)) RefusePath(result, "create");
  if (IsExplainedRefusal(result)) RefuseExplained(result, "create", problem);
  switch (result) {
    case 0:
      return Done(server);
    case -1:
      trevix_log::Error("%s",
                        "Error encountered trying to create exported share, share already exists");
      Fail(CMPI_RC_ERR_ALREADY_EXISTS, "Share already exists");
    case -6:
      RefuseGlobalSection("create");
    case -5: {
      trevix_log::Error("%s", "Error encountered trying to create exported share, refused text");
      const char* reason = RefusedTextReason(shareName, {&path, &comment, &readOnly, &inheritACLs});
      Fail(CMPI_RC_ERR_INVALID_PARAMETER,
           reason != nullptr ? reason
                             : "Share parameters must not contain a line break or end with a backslash");
    }
    default:
      trevix_log::Error("%s", "Error encountered trying to create exported share");
      Fail(CMPI_RC_ERR_FAILED, "Unknown error encountered trying to create share");
  }
}

int ModifyExportedShare(const CmpiArgs& in) {
  trevix_log::Trace("%s", "Coming to VLX_SambaFileExportService::ModifyExportedShare");
  std::string shareName, path, comment, readOnly, inheritACLs;
  quendor::ParseInParams(in, shareName, path, comment, readOnly, inheritACLs);

  // Everything is checked before the change, so a refusal changes nothing.
  if (const char* reason =
          RefusedTextReason(shareName, {&path, &comment, &readOnly, &inheritACLs})) {
    Fail(CMPI_RC_ERR_INVALID_PARAMETER, reason);
  }
  if (IsGlobalSectionName(shareName)) RefuseGlobalSection("modify");

  // One change sets every value given, so that they are made together or
  // not at all.
  std::vector<std::pair<std::string, std::string>> settings;
  if (!path.empty()) {
    trevix_log::Trace("%s", "Path is not empty");
    settings.emplace_back("path", path);
  }
  if (!comment.empty()) {
    trevix_log::Trace("%s", "Comment is not empty");
    settings.emplace_back("comment", comment);
  }
  if (!readOnly.empty()) {
    trevix_log::Trace("%s", "readOnly is not empty");
    settings.emplace_back("read only", readOnly);
  }
  if (!inheritACLs.empty()) {
    trevix_log::Trace("%s", "inheritAcl is not empty");
    settings.emplace_back("inherit acls", inheritACLs);
  }
  if (settings.empty()) return 0;

  std::string problem;
  ServerStep server = ServerStep::kApplied;
  const int result = CLIModifySambaShare(shareName.c_str(), settings, &problem, &server);
  if (result == -6) RefuseGlobalSection("modify");
  if (IsPathRefusal(result)) RefusePath(result, "modify");
  if (IsExplainedRefusal(result)) RefuseExplained(result, "modify", problem);
  if (result == -5)
    Fail(CMPI_RC_ERR_INVALID_PARAMETER,
         "Share parameters must not contain a line break or end with a backslash");
  if (result == -1) Fail(CMPI_RC_ERR_FAILED, "Samba share does not exist ");
  if (result != 0) {
    std::string message = "Failed to write the Samba configuration while setting ";
    for (size_t i = 0; i < settings.size(); ++i) message += (i > 0 ? ", " : "") + settings[i].first;
    Fail(CMPI_RC_ERR_FAILED, message.c_str());
  }
  return Done(server);
}

int ReleaseExportedShare(const CmpiArgs& in) {
  trevix_log::Trace("%s", "Coming to VLX_SambaFileExportService::ReleaseExportedShare");

  CmpiData share = in.getArg("TheShare");
  if (IsAbsent(share)) Fail(CMPI_RC_ERR_FAILED, "Parameter TheShare is missing");
  if (share.type() != CMPI_ref) Fail(CMPI_RC_ERR_FAILED, "Parameter TheShare must be a reference");
  CmpiObjectPath sharePath = share;
  CmpiData key = sharePath.getKey("InstanceID");
  if (IsAbsent(key)) Fail(CMPI_RC_ERR_FAILED, "Parameter TheShare has no InstanceID key");
  if (!IsString(key)) Fail(CMPI_RC_ERR_FAILED, "InstanceID of TheShare must be a string");
  std::string instanceId = key.operator const char*();
  trevix_log::Trace("value of goal is %s", instanceId.c_str());

  size_t at = instanceId.find(kShareKey);
  if (at == std::string::npos) {
    trevix_log::Error("%s", "Could not extract ShareName from goal thus not able to delete share");
    return -1;
  }
  // Unlike the goal string, the name here runs to the end of the key.
  std::string shareName = instanceId.substr(at + std::strlen(kShareKey));
  trevix_log::Trace("shareName is ............ %s", shareName.c_str());

  // A share that does not exist is not an error (-1): nothing to release.
  std::string problem;
  ServerStep server = ServerStep::kApplied;
  const int result = CLIDeleteSambaShare(shareName.c_str(), &problem, &server);
  if (IsExplainedRefusal(result)) RefuseExplained(result, "release", problem);
  switch (result) {
    case -2:
      Fail(CMPI_RC_ERR_FAILED, "Failed to rewrite the Samba configuration while removing the share");
    case -6:
      RefuseGlobalSection("release");
    case 0:
      return Done(server);
    default:
      return 0;
  }
}
