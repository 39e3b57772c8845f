// Changing shares: create, set parameters, delete. Each change is one locked
// sequence on smb.conf: read it as Samba does, edit the lines that Samba
// reads for the share (conf/share_edits.h), read the new content the same
// way and go ahead only when Samba would serve exactly what was asked, then
// keep the old file as the backup and replace it; then tell the running
// server. A share that Samba reads from its registry is changed there
// (registry_changes.h).
#include <cstring>
#include <optional>
#include <string>
#include <utility>
#include <vector>

#include "conf/atomic_replace.h"
#include "conf/change_lock.h"
#include "conf/conf_text.h"
#include "conf/host_paths.h"
#include "conf/read_whole_file.h"
#include "conf/samba_configuration.h"
#include "conf/samba_lists.h"
#include "conf/share_edits.h"
#include "conf/trevix_log.h"
#include "shares/change_reading.h"
#include "shares/registry_changes.h"
#include "shares/share_access.h"

namespace {

// A line feed or carriage return in a name, path, comment, key or value would
// split a line of the file in two.
bool HoldsLineBreak(const char* text) { return std::strpbrk(text, "\r\n") != nullptr; }

// Samba joins a line whose last non-blank character is a backslash with the
// next one, so a value written at the end of a line must not end that way.
bool EndsWithContinuation(const char* text) {
  size_t end = std::strlen(text);
  while (end > 0 && IsBlankByte(text[end - 1])) --end;
  return end > 0 && text[end - 1] == '\\';
}

// Text that ends a written line (path, comment, value).
bool IsSafeLineEnd(const char* text) { return !HoldsLineBreak(text) && !EndsWithContinuation(text); }

bool IsUsableShareName(const char* name) { return name[0] != '\0' && !HoldsLineBreak(name); }

// The setting of a share parameter named `key` (any of its names) to
// `value`, both trimmed: booleans become "Yes" or "No". 0, or -5 for a key
// that names no share parameter the classes expose, -8 for a boolean
// parameter given a word that is no boolean.
int MakeSetting(const char* key, const char* value, ParameterSetting& setting, std::string* problem) {
  std::string trimmedKey = key;
  std::string trimmedValue = value;
  trim(trimmedKey);
  trim(trimmedValue);
  const std::optional<ParameterRow> row = LookUpParameter(trimmedKey);
  if (!row || !IsShareParameter(row->parameter)) {
    Tell(problem, "\"" + trimmedKey + "\" is no share parameter that can be set");
    return -5;
  }
  setting.parameter = row->parameter;
  setting.value = trimmedValue;
  const char* name = InfoOf(row->parameter).name;
  switch (InfoOf(row->parameter).type) {
    case ParameterType::String:
      break;
    case ParameterType::Boolean: {
      const std::optional<bool> truth = ParseSambaBoolean(trimmedValue);
      if (!truth) {
        Tell(problem, "\"" + trimmedValue + "\" is no boolean for " + name + " (yes, no, true, false, 1, 0, on, off)");
        return -8;
      }
      setting.value = SambaBooleanWord(*truth != row->inverted);
      break;
    }
    case ParameterType::List: {
      const std::string why = ListValueProblem(trimmedValue);
      if (!why.empty()) {
        Tell(problem, "\"" + trimmedValue + "\" is no list for " + name + ": " + why);
        return -8;
      }
      setting.value = SambaListText(SambaListElements(trimmedValue));
      break;
    }
    case ParameterType::Integer: {
      const std::optional<int> number = ParseDecimalForWriting(trimmedValue);
      if (!number) {
        Tell(problem, "\"" + trimmedValue + "\" is no number from 0 to 2147483647 for " + name);
        return -8;
      }
      setting.value = std::to_string(*number);
      break;
    }
  }
  return 0;
}

// The last steps of every change of smb.conf: the new content must be
// served as asked, then the backup and the new file, then the running
// server. `failed` is the caller's code for a file that could not be
// written.
int Finish(CurrentReading& current, const SmbConfEdits& edits, ChangeKind kind, std::string_view shareName,
           const std::vector<ParameterSetting>* settings, int failed, std::string* problem,
           ServerStep* serverStep) {
  const std::string_view old = current.bytes.view();
  if (edits.ChangesNothing(old)) return 0;
  // Read as the old content was read: partly, from the share's first line
  // on, unless the new content needs more.
  std::optional<SambaConfiguration> after = ReadChangedSambaConfiguration(old, edits, current.conf);
  std::string whole;  // the new content in one piece, once a reading needs it
  if (!after || after->needsWholeReading) whole = edits.Applied(old);
  const std::string why = WhyNotServed(current, whole, current.registry, shareName, settings, after);
  if (!why.empty()) {
    Tell(problem, "The change was not made: " + why);
    return -10;
  }
  if (ReplaceSmbConfKeepingBackup(old, edits.Pieces(old)) != 0) return failed;
  ApplyWrittenChange(kind, shareName, current.conf, *after, serverStep);
  return 0;
}

// A change that needs the registry, which could not be read: -11.
int RefuseUnreadRegistry(const CurrentReading& current, std::string* problem) {
  Tell(problem, "The change was not made: " + current.conf.registryProblem);
  return -11;
}

int RefuseIncluded(const ConfShare& share, std::string* problem) {
  Tell(problem, "The share " + std::string(share.name) +
                    " is defined in a file that smb.conf includes; change it there");
  return -9;
}

}  // namespace

int CLICreateSambaShare(const char* shareName, const char* path, const char* comment) {
  return CLICreateSambaShare(shareName, path, comment, "", "", nullptr);
}

int CLICreateSambaShare(const char* shareName, const char* path, const char* comment,
                        const char* readOnly, const char* inheritACLs, std::string* problem,
                        ServerStep* serverStep) {
  std::vector<std::pair<std::string, std::string>> keysAndValues;
  for (const auto& [key, value] : {std::pair{"read only", readOnly}, std::pair{"inherit acls", inheritACLs}}) {
    if (value[0] != '\0') keysAndValues.emplace_back(key, value);
  }
  return CLICreateSambaShare(shareName, path, comment, keysAndValues, problem, serverStep);
}

int CLICreateSambaShare(const char* shareName, const char* path, const char* comment,
                        const std::vector<std::pair<std::string, std::string>>& keysAndValues,
                        std::string* problem, ServerStep* serverStep) {
  trevix_log::Trace("coming to CLICreateSambaShare ..............");
  if (!IsUsableShareName(shareName) || !IsSafeLineEnd(path) || !IsSafeLineEnd(comment)) return -5;
  for (const auto& [key, value] : keysAndValues) {
    if (HoldsLineBreak(key.c_str()) || !IsSafeLineEnd(value.c_str())) return -5;
  }
  if (IsGlobalSectionName(shareName)) return -6;
  std::vector<ParameterSetting> settings = {{SambaParameter::Path, path},
                                            {SambaParameter::Comment, comment}};
  for (const auto& [key, value] : keysAndValues) {
    ParameterSetting setting{};
    if (const int refused = MakeSetting(key.c_str(), value.c_str(), setting, problem)) return refused;
    if (setting.parameter == SambaParameter::Path || setting.parameter == SambaParameter::Comment) {
      Tell(problem, "The path and the comment of a new share are given once");
      return -5;
    }
    settings.push_back(std::move(setting));
  }

  SmbConfChangeLock lock;
  CurrentReading current(shareName);
  if (!current.conf.registryProblem.empty()) return RefuseUnreadRegistry(current, problem);
  // [DATA] beside [data] would be read by Samba as more lines of data, also
  // when [data] lives in an included file or in the registry.
  if (current.conf.FindShare(shareName) < current.conf.shares.size()) return -1;
  if (const int pathCheck = CLICheckSharePath(path)) return pathCheck;
  if (!lock.Held()) return -4;
  // Samba reads only the registry: a share in smb.conf would not be served.
  if (current.conf.registryOnly) return CreateRegistryShare(current, shareName, settings, problem, serverStep);
  if (!current.read) return -4;
  return Finish(current, WithShareAdded(current.bytes.view(), shareName, settings), ChangeKind::kCreate,
                shareName, &settings, -4, problem, serverStep);
}

int CLIModifyKeyValuePair(const char* shareName, const char* key, const char* value) {
  trevix_log::Trace("comimg to CLIModifyKeyValuePair ..............");
  const int result = CLIModifySambaShare(shareName, {{key, value}}, nullptr);
  return result == -4 ? -1 : result;
}

int CLIModifySambaShare(const char* shareName, const std::vector<std::pair<std::string, std::string>>& keysAndValues,
                        std::string* problem, ServerStep* serverStep) {
  if (!IsUsableShareName(shareName)) return -5;
  for (const auto& [key, value] : keysAndValues) {
    if (HoldsLineBreak(key.c_str()) || !IsSafeLineEnd(value.c_str())) return -5;
  }
  if (IsGlobalSectionName(shareName)) return -6;
  std::vector<ParameterSetting> settings;
  for (const auto& [key, value] : keysAndValues) {
    ParameterSetting setting{};
    if (const int refused = MakeSetting(key.c_str(), value.c_str(), setting, problem)) return refused;
    if (setting.parameter == SambaParameter::Path) {
      if (const int pathCheck = CLICheckSharePath(setting.value.c_str())) return pathCheck;
    }
    settings.push_back(std::move(setting));
  }

  SmbConfChangeLock lock;
  CurrentReading current(shareName);
  if (!current.conf.registryProblem.empty()) return RefuseUnreadRegistry(current, problem);
  const size_t index = current.conf.FindShare(shareName);
  if (index == current.conf.shares.size()) return -1;
  const ConfShare& share = current.conf.shares[index];
  // The registry's values win over the file's: a share there changes there.
  const bool inRegistry = share.registrySection >= 0;
  if (share.inIncludedFile && !inRegistry) return RefuseIncluded(share, problem);
  if (!lock.Held()) return -4;
  if (inRegistry) return ModifyRegistryShare(current, index, settings, problem, serverStep);
  for (const auto& [key, value] : keysAndValues) {
    trevix_log::Trace("%s property do not exists alredy thus adding", key.c_str());
  }
  return Finish(current, WithParametersSet(current.bytes.view(), current.conf, index, settings),
                ChangeKind::kModify, share.name, &settings, -4, problem, serverStep);
}

int CLIDeleteSambaShare(const char* shareName) { return CLIDeleteSambaShare(shareName, nullptr); }

int CLIDeleteSambaShare(const char* shareName, std::string* problem, ServerStep* serverStep) {
  trevix_log::Trace("comimg to CLIDeleteSambaShare ..............");
  // An empty name or one with a line break names no share that may go.
  if (!IsUsableShareName(shareName)) {
    trevix_log::Error("Section %s does not exists", shareName);
    return -1;
  }
  if (IsGlobalSectionName(shareName)) return -6;

  SmbConfChangeLock lock;
  CurrentReading current(shareName);
  if (!current.conf.registryProblem.empty()) return RefuseUnreadRegistry(current, problem);
  const size_t index = current.conf.FindShare(shareName);
  if (index == current.conf.shares.size()) {
    trevix_log::Error("Section %s does not exists", shareName);
    return -1;
  }
  const ConfShare& share = current.conf.shares[index];
  if (share.inIncludedFile) return RefuseIncluded(share, problem);
  if (!lock.Held()) return -2;
  if (share.registrySection >= 0) return DeleteRegistryShare(current, index, problem, serverStep);
  return Finish(current, WithShareRemoved(current.bytes.view(), current.conf, index), ChangeKind::kRelease,
                share.name, nullptr, -2, problem, serverStep);
}
