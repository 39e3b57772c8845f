#include "providers/service/share_methods.h"

#include <cstring>
#include <string>
#include <utility>
#include <vector>

#include "conf/conf_text.h"
#include "conf/samba_parameters.h"
#include "conf/trevix_log.h"
#include "framework/share_properties.h"
#include "shares/share_access.h"

namespace {

constexpr const char* kShareKey = "Samba:";

// The goal's keys: "Samba:" and "<property>=" for every share property but
// PathName (share_properties.h), in the order of kShareProperties.
struct GoalKey {
  std::string text;
  SambaParameter parameter;  // for "Samba:" unused
};

const std::vector<GoalKey>& GoalKeys() {
  static const std::vector<GoalKey> keys = [] {
    std::vector<GoalKey> made{{kShareKey, SambaParameter::Path}};
    for (const ShareProperty& property : kShareProperties) {
      if (property.parameter != SambaParameter::Path) made.push_back({std::string(property.name) + "=", property.parameter});
    }
    return made;
  }();
  return keys;
}

// The parameters whose goal value counts when it is empty: an empty list is
// written as one, an empty boolean or number is refused. An empty Comment,
// ReadOnly or InheritACLs leaves the parameter as it is.
bool EmptyCounts(SambaParameter parameter) {
  return parameter != SambaParameter::Comment && parameter != SambaParameter::ReadOnly &&
         parameter != SambaParameter::InheritAcls;
}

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
  const GoalKey* key = nullptr;
  size_t valueStart = 0;
};

// One token sets one value: the key found first names the setting, and all
// that follows it is the value, other keys included ("Comment=see Samba:x"
// is a comment). No key is the end of another ("ValidUsers=" stands inside
// "InvalidUsers=", which starts first).
TokenSetting FirstKeyOf(const std::string& token) {
  TokenSetting setting;
  size_t first = std::string::npos;
  for (const GoalKey& key : GoalKeys()) {
    const size_t at = token.find(key.text);
    if (at < first) {
      first = at;
      setting = TokenSetting{&key, at + key.text.size()};
    }
  }
  return setting;
}

// Why the engine would refuse this text, or nullptr when it is acceptable:
// an empty share name, a line break in any value, or a value ending in a
// backslash (Samba would join the next line of smb.conf to it).
const char* RefusedTextReason(const quendor::ShareGoal& goal) {
  if (goal.shareName.empty()) return "The goal names no share (Samba:<name>)";
  if (goal.shareName.find_first_of("\r\n") != std::string::npos) {
    return "Share name must not contain a line break";
  }
  std::vector<const std::string*> values = {&goal.path};
  for (const auto& setting : goal.settings) values.push_back(&setting.second);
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

// The goal's settings that change a parameter, as the share layer takes
// them (the parameter's own name and the value), in the order of
// kShareProperties: the order in which missing lines are added.
std::vector<std::pair<std::string, std::string>> KeysAndValues(const quendor::ShareGoal& goal) {
  std::vector<std::pair<std::string, std::string>> settings;
  for (const ShareProperty& property : kShareProperties) {
    const std::string* value = goal.Value(property.parameter);
    if (value != nullptr && (EmptyCounts(property.parameter) || !value->empty())) {
      settings.emplace_back(InfoOf(property.parameter).name, *value);
    }
  }
  return settings;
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

ShareGoal ParseGoal(const CmpiArgs& in) {
  trevix_log::Trace("%s", "coming to VLX_SambaFileExportService::ParseGoal");
  ShareGoal parsed;

  const char* sharedPath = StringArgument(in.getArg("SharedElementPath"), "SharedElementPath");
  if (sharedPath == nullptr) {
    trevix_log::Error("%s", "SharedElementPath is NULL");
  } else {
    parsed.path = sharedPath;
  }

  const char* goalText = StringArgument(in.getArg("goal"), "goal");
  if (goalText == nullptr) Fail(CMPI_RC_ERR_FAILED, "Parameter goal is missing");
  std::string goal(goalText);
  trevix_log::Trace("goal value is %s ", goal.c_str());

  // Tokens are separated by ";"; runs of ";" make no empty token.
  std::string* lastList = nullptr;  // the value of the list the last token set
  size_t start = goal.find_first_not_of(';');
  while (start != std::string::npos) {
    size_t end = goal.find(';', start);
    std::string token = goal.substr(start, end - start);
    start = goal.find_first_not_of(';', end);

    const TokenSetting setting = FirstKeyOf(token);
    if (setting.key == nullptr) {
      // Samba separates list elements by ";" too: a token without a key goes
      // on with the list before it. Any other is passed over.
      if (lastList != nullptr) *lastList += ";" + token;
      continue;
    }
    lastList = nullptr;
    std::string value = token.substr(setting.valueStart);
    if (setting.key->text == kShareKey) {
      // Clients write Samba:name followed by a closing quote, which is dropped.
      if (!value.empty()) value.pop_back();
      parsed.shareName = value;
      trevix_log::Trace("share name value is %s ", parsed.shareName.c_str());
      continue;
    }
    const SambaParameter parameter = setting.key->parameter;
    trevix_log::Trace("%s value is %s ", InfoOf(parameter).name, value.c_str());
    // A setting given again replaces the earlier one.
    auto given = parsed.settings.begin();
    while (given != parsed.settings.end() && given->first != parameter) ++given;
    if (given == parsed.settings.end()) given = parsed.settings.insert(given, {parameter, std::string()});
    given->second = std::move(value);
    if (InfoOf(parameter).type == ParameterType::List) lastList = &given->second;
  }
  return parsed;
}

const std::string* ShareGoal::Value(SambaParameter parameter) const {
  for (const auto& [given, value] : settings) {
    if (given == parameter) return &value;
  }
  return nullptr;
}

}  // namespace quendor

int CreateExportedShare(const CmpiArgs& in) {
  const quendor::ShareGoal goal = quendor::ParseGoal(in);
  const std::string* comment = goal.Value(SambaParameter::Comment);
  std::vector<std::pair<std::string, std::string>> settings;
  for (auto& setting : KeysAndValues(goal)) {
    if (setting.first != InfoOf(SambaParameter::Comment).name) settings.push_back(std::move(setting));
  }

  std::string problem;
  ServerStep server = ServerStep::kApplied;
  const int result = CLICreateSambaShare(goal.shareName.c_str(), goal.path.c_str(),
                                         comment != nullptr ? comment->c_str() : "", settings, &problem, &server);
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
      const char* reason = RefusedTextReason(goal);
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
  const quendor::ShareGoal goal = quendor::ParseGoal(in);

  // Everything is checked before the change, so a refusal changes nothing.
  if (const char* reason = RefusedTextReason(goal)) Fail(CMPI_RC_ERR_INVALID_PARAMETER, reason);
  if (IsGlobalSectionName(goal.shareName)) RefuseGlobalSection("modify");

  // One change sets every value given, so that they are made together or
  // not at all.
  std::vector<std::pair<std::string, std::string>> settings;
  if (!goal.path.empty()) settings.emplace_back("path", goal.path);
  for (auto& setting : KeysAndValues(goal)) settings.push_back(std::move(setting));
  if (settings.empty()) return 0;

  std::string problem;
  ServerStep server = ServerStep::kApplied;
  const int result = CLIModifySambaShare(goal.shareName.c_str(), settings, &problem, &server);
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
