// The smb.conf parameters that the CIM classes expose, as Samba's own
// parameter table describes them: one row per name, synonyms as rows of their
// own that point at the same parameter, an inverted synonym (writable for
// read only) marked as such. Names are looked up ignoring letter case and
// blanks, as Samba looks them up: "Read Only", "readonly" and "READ ONLY" are
// all read only.
#pragma once

#include <cstddef>
#include <optional>
#include <string_view>

enum class SambaParameter {
  // Share parameters; set in the global section they are the defaults of
  // the shares that follow.
  Path,
  Comment,
  ReadOnly,
  InheritAcls,
  // Global parameters; Samba ignores them in a share's section.
  Workgroup,
  NetbiosName,
  LdapSuffix,
  DceFunnelDirectory,  // no Samba parameter; the service reports whether it is set
  // Parameters that change how the file is read.
  Copy,
  Include,
  // Global parameters that make Samba read its registry as well
  // (registry_listing.h).
  RegistryShares,
  ConfigBackend,
};

inline constexpr size_t kShareParameterCount = 4;   // Path .. InheritAcls
inline constexpr size_t kGlobalParameterCount = 4;  // Workgroup .. DceFunnelDirectory

enum class ParameterType { String, Boolean };

struct ParameterRow {
  const char* name;  // as Samba's table spells it
  SambaParameter parameter;
  bool inverted;  // a boolean synonym that means the opposite
};

struct ParameterInfo {
  const char* name;  // the parameter's own name
  ParameterType type;
  // Samba's built-in default; nullptr when it has none that does not depend
  // on the host (netbios name: the host name) or no value at all.
  const char* defaultValue;
};

// The row whose name equals `written` when letter case and blanks are
// ignored; nothing for a parameter the classes do not expose.
std::optional<ParameterRow> LookUpParameter(std::string_view written);

const ParameterInfo& InfoOf(SambaParameter parameter);

inline bool IsShareParameter(SambaParameter parameter) {
  return static_cast<size_t>(parameter) < kShareParameterCount;
}
inline bool IsGlobalParameter(SambaParameter parameter) {
  const size_t index = static_cast<size_t>(parameter);
  return index >= kShareParameterCount && index < kShareParameterCount + kGlobalParameterCount;
}

// Samba's boolean words, in any letter case: yes, true, 1, on and no, false,
// 0, off. Nothing for any other word.
std::optional<bool> ParseSambaBoolean(std::string_view word);

// How a boolean is written: "Yes" or "No".
inline const char* SambaBooleanWord(bool value) { return value ? "Yes" : "No"; }
