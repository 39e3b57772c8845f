// Changing shares: create, set parameters, delete. Each change is one locked
// sequence on smb.conf: read it as Samba does, edit the lines that Samba
// reads for the share (conf/share_edits.h), read the new content the same
// way and go ahead only when Samba would serve exactly what was asked, then
// keep the old file as the backup and replace it.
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
#include "conf/share_edits.h"
#include "conf/trevix_log.h"
#include "shares/running_server.h"
#include "shares/share_access.h"
#include "shares/share_narrowing.h"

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

void Tell(std::string* problem, const std::string& text) {
  trevix_log::Error("%s", text.c_str());
  if (problem != nullptr) *problem = text;
}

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
  if (InfoOf(row->parameter).type == ParameterType::Boolean) {
    const std::optional<bool> truth = ParseSambaBoolean(trimmedValue);
    if (!truth) {
      Tell(problem, "\"" + trimmedValue + "\" is no boolean for " + InfoOf(row->parameter).name +
                        " (yes, no, true, false, 1, 0, on, off)");
      return -8;
    }
    setting.value = SambaBooleanWord(*truth != row->inverted);
  }
  return 0;
}

// Reads smb.conf under the caller's lock, as Samba reads it: only the global
// section and the share `shareName` when no other share can depend on it.
struct CurrentFile {
  FileBytes bytes;
  bool read = false;
  SambaConfiguration conf;

  explicit CurrentFile(const char* shareName) {
    read = ReadWholeFile(host_paths::kSmbConf, bytes);
    const std::string_view text = read ? bytes.view() : std::string_view();
    // The partial reading logs nothing: a whole reading may follow.
    conf = ReadSambaConfiguration(text, false, shareName, true);
    if (conf.needsWholeReading) conf = ReadSambaConfiguration(text, true, nullptr, true);
  }
};

enum class ChangeKind { kCreate, kModify, kRelease };

// Tells the running server about a change now in place, still under the
// change lock, so that reloads follow the file's versions in order: a new
// share narrows nothing, a removed one takes everything, a changed one as
// the narrowing table says.
void ApplyWrittenChange(ChangeKind kind, std::string_view shareName, const SambaConfiguration& before,
                        const SambaConfiguration& after, ServerStep* serverStep) {
  FinishedShareChange change{std::string(shareName), kind == ChangeKind::kRelease};
  if (kind == ChangeKind::kModify) {
    change.closeConnections = ChangeNarrows(ValuesOf(before.shares[before.FindShare(shareName)]),
                                            ValuesOf(after.shares[after.FindShare(shareName)]));
  }
  const ServerStep step = ApplyToRunningServer(change);
  if (serverStep != nullptr) *serverStep = step;
}

// The last steps of every change: the new content must be served as asked,
// then the backup and the new file, then the running server. `failed` is
// the caller's code for a file that could not be written.
int Finish(const CurrentFile& current, const SmbConfEdits& edits, ChangeKind kind, std::string_view shareName,
           const std::vector<ParameterSetting>* settings, int failed, std::string* problem,
           ServerStep* serverStep) {
  const std::string_view old = current.bytes.view();
  if (edits.ChangesNothing(old)) {
    // Lines that already say so stay; Samba must still serve what was asked.
    const std::string why = WhyNotServedAsAsked(current.conf, current.conf, shareName, settings);
    if (why.empty()) return 0;
    Tell(problem, "The change was not made: " + why);
    return -10;
  }
  // Read as the old content was read: partly, from the share's first line
  // on, unless the new content needs more.
  std::optional<SambaConfiguration> after = ReadChangedSambaConfiguration(old, edits, current.conf);
  std::string whole;  // the new content in one piece, once a reading needs it
  if (!after) {
    whole = edits.Applied(old);
    after = ReadSambaConfiguration(whole, false, current.conf.partial ? current.conf.onlyShare.c_str() : nullptr);
  }
  std::string why;
  if (after->needsWholeReading) {
    if (whole.empty()) whole = edits.Applied(old);
    after = ReadSambaConfiguration(whole, false);
    why = WhyNotServedAsAsked(ReadSambaConfiguration(old, false), *after, shareName, settings);
  } else {
    why = WhyNotServedAsAsked(current.conf, *after, shareName, settings);
  }
  if (!why.empty()) {
    Tell(problem, "The change was not made: " + why);
    return -10;
  }
  if (ReplaceSmbConfKeepingBackup(old, edits.Pieces(old)) != 0) return failed;
  ApplyWrittenChange(kind, shareName, current.conf, *after, serverStep);
  return 0;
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
  trevix_log::Trace("coming to CLICreateSambaShare ..............");
  if (!IsUsableShareName(shareName) || !IsSafeLineEnd(path) || !IsSafeLineEnd(comment) ||
      !IsSafeLineEnd(readOnly) || !IsSafeLineEnd(inheritACLs)) {
    return -5;
  }
  if (IsGlobalSectionName(shareName)) return -6;
  std::vector<ParameterSetting> settings = {{SambaParameter::Path, path},
                                            {SambaParameter::Comment, comment}};
  for (const auto& [key, value] : {std::pair{"read only", readOnly}, std::pair{"inherit acls", inheritACLs}}) {
    if (value[0] == '\0') continue;
    ParameterSetting setting{};
    if (const int refused = MakeSetting(key, value, setting, problem)) return refused;
    settings.push_back(setting);
  }

  SmbConfChangeLock lock;
  CurrentFile current(shareName);
  // [DATA] beside [data] would be read by Samba as more lines of data, also
  // when [data] lives in an included file.
  if (current.conf.FindShare(shareName) < current.conf.shares.size()) return -1;
  if (const int pathCheck = CLICheckSharePath(path)) return pathCheck;
  if (!lock.Held() || !current.read) return -4;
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
  CurrentFile current(shareName);
  const size_t index = current.conf.FindShare(shareName);
  if (index == current.conf.shares.size()) return -1;
  const ConfShare& share = current.conf.shares[index];
  if (share.inIncludedFile) return RefuseIncluded(share, problem);
  if (!lock.Held()) return -4;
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
  CurrentFile current(shareName);
  const size_t index = current.conf.FindShare(shareName);
  if (index == current.conf.shares.size()) {
    trevix_log::Error("Section %s does not exists", shareName);
    return -1;
  }
  const ConfShare& share = current.conf.shares[index];
  if (share.inIncludedFile) return RefuseIncluded(share, problem);
  if (!lock.Held()) return -2;
  return Finish(current, WithShareRemoved(current.bytes.view(), current.conf, index), ChangeKind::kRelease,
                share.name, nullptr, -2, problem, serverStep);
}
