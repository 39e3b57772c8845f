// Changing shares: create, set one parameter, delete. Each change is one
// locked read-check-backup-replace sequence on smb.conf; a change whose
// backup copy could not be written does not go ahead.
#include <cstring>
#include <string>
#include <vector>

#include "conf/change_lock.h"
#include "conf/conf_text.h"
#include "conf/samba_conf_file.h"
#include "conf/trevix_log.h"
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

// A key must read back as the same key: not empty, no "=", and not starting
// like a header or a comment.
bool IsSafeKey(const char* key) {
  std::string trimmed = key;
  trim(trimmed);
  return !trimmed.empty() && !HoldsLineBreak(key) && trimmed.find('=') == std::string::npos &&
         trimmed[0] != '[' && trimmed[0] != '#';
}

bool IsUsableShareName(const char* name) { return name[0] != '\0' && !HoldsLineBreak(name); }

// "false" in any letter case becomes "No", exactly "true" becomes "Yes"; any
// other value ("TRUE", "True") is written as it is.
std::string MapBooleanWord(const std::string& value) {
  if (EqualsIgnoringAsciiCase(value, "false")) return "No";
  if (value == "true") return "Yes";
  return value;
}

}  // namespace

int CLICreateSambaShare(const char* shareName, const char* path, const char* comment) {
  trevix_log::Trace("coming to CLICreateSambaShare ..............");
  if (!IsUsableShareName(shareName) || !IsSafeLineEnd(path) || !IsSafeLineEnd(comment)) return -5;
  if (IsGlobalSectionName(shareName)) return -6;

  SmbConfChangeLock lock;
  SambaConfFile file;
  file.Init();
  // [DATA] beside [data] would be read by Samba as more lines of data.
  if (file.FindSection(shareName) < file.SectionCount()) return -1;
  if (const int pathCheck = CLICheckSharePath(path)) return pathCheck;
  if (!lock.Held()) return -4;

  if (file.MakeBackupCopy() != 0) return -4;
  return file.WriteNewSection(shareName, path, comment) == 0 ? 0 : -4;
}

int CLIModifyKeyValuePair(const char* shareName, const char* key, const char* value) {
  trevix_log::Trace("comimg to CLIModifyKeyValuePair ..............");
  if (!IsUsableShareName(shareName) || !IsSafeKey(key) || !IsSafeLineEnd(value)) return -5;
  if (IsGlobalSectionName(shareName)) return -6;

  SmbConfChangeLock lock;
  SambaConfFile file;
  file.Init();
  std::string trimmedKey = key;
  std::string trimmedValue = value;
  trim(trimmedKey);
  trim(trimmedValue);
  // Every section of the name: Samba reads them as one share, so a line left
  // unchanged in any of them could override the new value.
  const std::vector<size_t> sections = file.FindSections(shareName);
  if (sections.empty()) return -1;
  if (trimmedKey == "path") {
    if (const int pathCheck = CLICheckSharePath(trimmedValue.c_str())) return pathCheck;
  }

  // The pair is classified as given; the boolean words are mapped only for
  // writing, so "true" already in the file stays "true".
  const PropertyExistence existence = file.PropertyInSections(sections, trimmedKey, trimmedValue);
  const std::string newValue = MapBooleanWord(trimmedValue);
  if (existence == PropertyKeyValueMatched) return 0;
  if (!lock.Held()) return -1;

  trevix_log::Trace("%s property do not exists alredy thus adding", key);
  if (file.MakeBackupCopy() != 0) return -1;
  return file.ModifySections(sections, trimmedKey, newValue, existence) == 0 ? 0 : -1;
}

int CLIDeleteSambaShare(const char* shareName) {
  trevix_log::Trace("comimg to CLIDeleteSambaShare ..............");
  // An empty name or one with a line break names no share that may go.
  if (!IsUsableShareName(shareName)) {
    trevix_log::Error("Section %s does not exists", shareName);
    return -1;
  }
  if (IsGlobalSectionName(shareName)) return -6;

  SmbConfChangeLock lock;
  SambaConfFile file;
  file.Init();
  // Every spelling of the name goes: a section left behind would keep the
  // share alive for Samba.
  const std::vector<size_t> sections = file.FindSections(shareName);
  if (sections.empty()) {
    trevix_log::Error("Section %s does not exists", shareName);
    return -1;
  }
  if (!lock.Held()) return -2;

  if (file.MakeBackupCopy() != 0) return -2;
  return file.RemoveSections(sections) == 0 ? 0 : -2;
}
