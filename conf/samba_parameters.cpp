#include "conf/samba_parameters.h"

#include <string>
#include <vector>

#include "conf/conf_text.h"

namespace {

const ParameterRow kRows[] = {
    {"path", SambaParameter::Path, false},
    {"directory", SambaParameter::Path, false},
    {"comment", SambaParameter::Comment, false},
    {"read only", SambaParameter::ReadOnly, false},
    {"writeable", SambaParameter::ReadOnly, true},
    {"writable", SambaParameter::ReadOnly, true},
    {"write ok", SambaParameter::ReadOnly, true},
    {"inherit acls", SambaParameter::InheritAcls, false},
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
    {"workgroup", ParameterType::String, "WORKGROUP"},
    {"netbios name", ParameterType::String, nullptr},
    {"ldap suffix", ParameterType::String, nullptr},
    {"dce funnel directory", ParameterType::String, nullptr},
    {"copy", ParameterType::String, nullptr},
    {"include", ParameterType::String, nullptr},
    {"registry shares", ParameterType::Boolean, "No"},
    {"config backend", ParameterType::String, "file"},
};

char FoldLetter(char c) { return (c >= 'A' && c <= 'Z') ? static_cast<char>(c - 'A' + 'a') : c; }

// The longest name of kRows without its blanks.
constexpr size_t kLongestFoldedName = 18;

// A name in lower case without blanks, as the table is searched.
struct FoldedName {
  char text[kLongestFoldedName];
  size_t size = 0;
  std::string_view view() const { return std::string_view(text, size); }
};

// `name` folded into `folded`; false when it is longer than any name of the
// table.
bool FoldName(std::string_view name, FoldedName& folded) {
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

std::optional<ParameterRow> LookUpParameter(std::string_view written) {
  FoldedName folded;
  if (!FoldName(written, folded)) return std::nullopt;
  for (const FoldedRow& row : FoldedRows()) {
    if (row.folded == folded.view()) return row.row;
  }
  return std::nullopt;
}

const ParameterInfo& InfoOf(SambaParameter parameter) { return kInfo[static_cast<size_t>(parameter)]; }

std::optional<bool> ParseSambaBoolean(std::string_view word) {
  for (const char* yes : {"yes", "true", "1", "on"}) {
    if (EqualsIgnoringAsciiCase(word, yes)) return true;
  }
  for (const char* no : {"no", "false", "0", "off"}) {
    if (EqualsIgnoringAsciiCase(word, no)) return false;
  }
  return std::nullopt;
}
