/*
 * Maps written smb.conf parameter names to the parameters the classes expose, and turns values
 * into the one text form the reader keeps. A table of rows with synonyms is folded once into
 * lower-case, blank-free names; LookUpParameter folds its input the same way and searches those
 * rows. A second table, indexed by SambaParameter, gives each parameter's type and built-in
 * default. SambaTakes dispatches on that type to the boolean, list and integer readers below, so
 * that equal texts mean equal values.
 */
#include "conf/samba_parameters.h"

#include <climits>
#include <cstdint>
#include <cstdlib>
#include <iterator>
#include <string>
#include <vector>

#include "conf/conf_text.h"
#include "conf/samba_lists.h"

namespace {

// Several rows can point at one parameter; only the three write synonyms of read only are marked
// inverted, so a reader must flip their boolean.
const ParameterRow kRows[] = {
    {"path", SambaParameter::Path, false},
    {"directory", SambaParameter::Path, false},
    {"comment", SambaParameter::Comment, false},
    {"read only", SambaParameter::ReadOnly, false},
    {"writeable", SambaParameter::ReadOnly, true},
    {"writable", SambaParameter::ReadOnly, true},
    {"write ok", SambaParameter::ReadOnly, true},
    {"inherit acls", SambaParameter::InheritAcls, false},
    {"valid users", SambaParameter::ValidUsers, false},
    {"invalid users", SambaParameter::InvalidUsers, false},
    {"read list", SambaParameter::ReadList, false},
    {"write list", SambaParameter::WriteList, false},
    {"admin users", SambaParameter::AdminUsers, false},
    {"guest ok", SambaParameter::GuestOk, false},
    {"public", SambaParameter::GuestOk, false},
    {"guest only", SambaParameter::GuestOnly, false},
    {"only guest", SambaParameter::GuestOnly, false},
    {"browseable", SambaParameter::Browseable, false},
    {"browsable", SambaParameter::Browseable, false},
    {"hosts allow", SambaParameter::HostsAllow, false},
    {"allow hosts", SambaParameter::HostsAllow, false},
    {"hosts deny", SambaParameter::HostsDeny, false},
    {"deny hosts", SambaParameter::HostsDeny, false},
    {"max connections", SambaParameter::MaxConnections, false},
    {"workgroup", SambaParameter::Workgroup, false},
    {"netbios name", SambaParameter::NetbiosName, false},
    {"ldap suffix", SambaParameter::LdapSuffix, false},
    {"dce funnel directory", SambaParameter::DceFunnelDirectory, false},
    {"copy", SambaParameter::Copy, false},
    {"include", SambaParameter::Include, false},
    {"registry shares", SambaParameter::RegistryShares, false},
    {"config backend", SambaParameter::ConfigBackend, false},
};

// In the order of SambaParameter.
const ParameterInfo kInfo[] = {
    {"path", ParameterType::String, ""},
    {"comment", ParameterType::String, ""},
    {"read only", ParameterType::Boolean, "Yes"},
    {"inherit acls", ParameterType::Boolean, "No"},
    {"valid users", ParameterType::List, ""},
    {"invalid users", ParameterType::List, ""},
    {"read list", ParameterType::List, ""},
    {"write list", ParameterType::List, ""},
    {"admin users", ParameterType::List, ""},
    {"guest ok", ParameterType::Boolean, "No"},
    {"guest only", ParameterType::Boolean, "No"},
    {"browseable", ParameterType::Boolean, "Yes"},
    {"hosts allow", ParameterType::List, ""},
    {"hosts deny", ParameterType::List, ""},
    {"max connections", ParameterType::Integer, "0"},
    {"workgroup", ParameterType::String, "WORKGROUP"},
    {"netbios name", ParameterType::String, nullptr},
    {"ldap suffix", ParameterType::String, nullptr},
    {"dce funnel directory", ParameterType::String, nullptr},
    {"copy", ParameterType::String, nullptr},
    {"include", ParameterType::String, nullptr},
    {"registry shares", ParameterType::Boolean, "No"},
    {"config backend", ParameterType::String, "file"},
};
// Guarantees that InfoOf, which indexes kInfo by the enumerator, stays in range for every
// parameter through ConfigBackend.
static_assert(std::size(kInfo) == static_cast<size_t>(SambaParameter::ConfigBackend) + 1, "one row per parameter");

// Folds ASCII letters only; every other byte, including non-ASCII ones, is kept as it is.
char FoldLetter(char c) { return (c >= 'A' && c <= 'Z') ? static_cast<char>(c - 'A' + 'a') : c; }

// The longest name of kRows without its blanks.
constexpr size_t kLongestFoldedName = 18;

// A name in lower case without blanks, as the table is searched.
struct FoldedName {
  // Not NUL-terminated: only the first `size` bytes count, read through view().
  char text[kLongestFoldedName];
  size_t size = 0;
  std::string_view view() const { return std::string_view(text, size); }
};

// `name` folded into `folded`; false when it is longer than any name of the
// table.
bool FoldName(std::string_view name, FoldedName& folded) {
  // Blanks are skipped anywhere, so "Read Only" and "readonly" both fold to "readonly". A name
  // longer than 18 kept bytes fails at once; it could match no row, since "dcefunneldirectory",
  // the longest, is exactly 18.
  folded.size = 0;
  for (char c : name) {
    if (IsBlankByte(c)) continue;
    if (folded.size == kLongestFoldedName) return false;
    folded.text[folded.size++] = FoldLetter(c);
  }
  return true;
}

struct FoldedRow {
  std::string folded;
  ParameterRow row;
};

const std::vector<FoldedRow>& FoldedRows() {
  // Built on first use and kept for the process. FoldName's result is ignored here because every
  // row fits the buffer.
  static const std::vector<FoldedRow> rows = [] {
    std::vector<FoldedRow> folded;
    for (const ParameterRow& row : kRows) {
      FoldedName name;
      FoldName(row.name, name);
      folded.push_back({std::string(name.view()), row});
    }
    return folded;
  }();
  return rows;
}

}  // namespace

// Linear search; the first row whose folded name matches is returned, along with its inverted
// flag.
std::optional<ParameterRow> LookUpParameter(std::string_view written) {
  FoldedName folded;
  if (!FoldName(written, folded)) return std::nullopt;
  for (const FoldedRow& row : FoldedRows()) {
    if (row.folded == folded.view()) return row.row;
  }
  return std::nullopt;
}

const ParameterInfo& InfoOf(SambaParameter parameter) { return kInfo[static_cast<size_t>(parameter)]; }

// Case is ignored, so "ON" and "True" are true; any other word, such as "2" or "y", gives nothing.
std::optional<bool> ParseSambaBoolean(std::string_view word) {
  for (const char* yes : {"yes", "true", "1", "on"}) {
    if (EqualsIgnoringAsciiCase(word, yes)) return true;
  }
  for (const char* no : {"no", "false", "0", "off"}) {
    if (EqualsIgnoringAsciiCase(word, no)) return false;
  }
  return std::nullopt;
}

int SambaInteger(std::string_view value) {
  // An empty value gives -1 rather than strtol's 0.
  if (value.empty()) return -1;
  const std::string text(value);
  const long number = std::strtol(text.c_str(), nullptr, 0);
  // Only the low 32 bits are kept: where long is 64 bits, "4294967296" reads as 4294967296 and
  // becomes 0.
  return static_cast<int>(static_cast<uint32_t>(static_cast<unsigned long>(number)));
}

std::optional<int> ParseDecimalForWriting(std::string_view text) {
  // At most ten digits keeps the running number well within long long, so the INT_MAX check below
  // cannot be defeated by overflow.
  if (text.empty() || text.size() > 10) return std::nullopt;
  long long number = 0;
  for (char c : text) {
    if (c < '0' || c > '9') return std::nullopt;
    number = number * 10 + (c - '0');
  }
  // "2147483648" is refused; leading zeros pass, so "0007" gives 7.
  if (number > INT_MAX) return std::nullopt;
  return static_cast<int>(number);
}

// Normalizes a value so that texts compare as values. "on" and "TRUE" both become "Yes". The list
// "a,b" becomes "a b". The integer "0x10" becomes "16", and an empty integer becomes "-1". Strings
// are returned unchanged.
std::optional<std::string> SambaTakes(ParameterType type, std::string_view value) {
  switch (type) {
    case ParameterType::Boolean: {
      const std::optional<bool> truth = ParseSambaBoolean(value);
      if (!truth) return std::nullopt;
      return std::string(SambaBooleanWord(*truth));
    }
    case ParameterType::List:
      return SambaListText(SambaListElements(value));
    case ParameterType::Integer:
      return std::to_string(SambaInteger(value));
    default:
      return std::string(value);
  }
}
