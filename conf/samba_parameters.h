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
  // Who may use the share.
  ValidUsers,
  InvalidUsers,
  ReadList,
  WriteList,
  AdminUsers,
  GuestOk,
  GuestOnly,
  Browseable,
  HostsAllow,
  HostsDeny,
  MaxConnections,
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

inline constexpr size_t kShareParameterCount = 15;  // Path .. MaxConnections
inline constexpr size_t kGlobalParameterCount = 4;  // Workgroup .. DceFunnelDirectory

// List: Samba's list syntax (samba_lists.h). Integer: a C int, read as
// Samba reads it (SambaInteger).
enum class ParameterType { String, Boolean, List, Integer };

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

// The C int Samba takes from an integer value: the number strtol reads at
// its start in base 0 ("0x10" is 16, "010" is 8, "12abc" is 12, "abc" is 0),
// cut to the int's 32 bits; -1 for an empty value.
int SambaInteger(std::string_view value);

// A number given for writing: decimal digits alone, 0 to the largest int
// (Samba's integers are C ints). Nothing for any other text.
std::optional<int> ParseDecimalForWriting(std::string_view text);

// The value as Samba takes it, written the one way the reader keeps it: the
// list's elements as SambaListText writes them, the integer in decimal, a
// boolean as "Yes" or "No", any other text as it is. Nothing for a boolean
// that is no boolean word. `value` is trimmed, its blank runs cut.
std::optional<std::string> SambaTakes(ParameterType type, std::string_view value);
