// Fuzz target: share changes on fuzzed files with fuzzed arguments.
//
// An input is a starting smb.conf followed by a list of changes:
//
//   input  = smb.conf { "\0\0" change }
//   change = kind argument { "\0" argument }
//
//   kind "c": CLICreateSambaShare(name, path, comment)
//   kind "m": CLIModifyKeyValuePair(name, key, value)
//   kind "d": CLIDeleteSambaShare(name)
//   kind "x": smb.conf removed
//   kind "w": smb.conf replaced by the argument
//
// A name argument "\1" + byte names the section that byte picks in the file
// as it is at that moment, "\2" + byte the same name with its letter case
// turned around. A path argument (the path of a create, the value of a modify
// whose key trims to "path") "@d", "@f", "@l", "@x" or "@n" names an existing
// directory, a regular file, a symbolic link to the directory, a dangling
// symbolic link or a missing path; other text names an entry of their
// directory ("." and ".." exist).
//
// Each change must return the refusal its arguments and the file call for,
// or else succeed or find that Samba would not serve the result (-10); a
// refused change leaves the file byte for byte; a change that succeeds must
// be read by the plain reading of Samba's rules (reference_samba.h) as what
// was asked, with every other share and the global parameters as they were.
// It takes the backup first, leaves no temporary file and runs no shell
// command; after each change the engine must read the file as the reference
// readings do.
#include <sys/stat.h>

#include <cstddef>
#include <cstdint>
#include <optional>
#include <string>
#include <string_view>
#include <vector>

#include "fuzz_host.h"
#include "reference_conf.h"
#include "reference_samba.h"
#include "shares/share_access.h"
#include "simulated_host.h"

namespace {

using reference_conf::Conf;

constexpr size_t kMaxChanges = 16;

struct Change {
  char kind = 0;
  std::vector<std::string> arguments;

  // Argument `i`, cut at its first NUL as the C string the engine gets;
  // empty when the change has fewer arguments.
  std::string Argument(size_t i) const { return i < arguments.size() ? arguments[i] : std::string(); }
};

std::vector<std::string> SplitAt(std::string_view text, std::string_view separator) {
  std::vector<std::string> parts;
  size_t start = 0;
  for (;;) {
    const size_t at = text.find(separator, start);
    parts.emplace_back(
        text.substr(start, at == std::string_view::npos ? std::string_view::npos : at - start));
    if (at == std::string_view::npos) return parts;
    start = at + separator.size();
  }
}

// The starting file and the changes of an input.
std::pair<std::string, std::vector<Change>> ReadInput(std::string_view input) {
  std::vector<std::string> parts = SplitAt(input, std::string_view("\0\0", 2));
  std::vector<Change> changes;
  for (size_t i = 1; i < parts.size() && changes.size() < kMaxChanges; ++i) {
    if (parts[i].empty()) continue;
    Change change;
    change.kind = parts[i][0];
    change.arguments = SplitAt(std::string_view(parts[i]).substr(1), std::string_view("\0", 1));
    changes.push_back(change);
  }
  return {parts[0], changes};
}

std::string FlipCase(std::string name) {
  for (char& c : name) {
    if (c >= 'a' && c <= 'z') {
      c = static_cast<char>(c - 'a' + 'A');
    } else if (c >= 'A' && c <= 'Z') {
      c = static_cast<char>(c - 'A' + 'a');
    }
  }
  return name;
}

std::string ResolveName(const std::string& argument, const std::optional<Conf>& conf) {
  if (argument.size() < 2 || (argument[0] != '\1' && argument[0] != '\2') || !conf) return argument;
  const std::string& name =
      conf->sections[static_cast<unsigned char>(argument[1]) % conf->sections.size()].name;
  return argument[0] == '\1' ? name : FlipCase(name);
}

// Any other text names an entry of the share paths' directory, so that what
// the path is cannot change while the change runs (as /proc/self/fd/3 would).
std::string ResolvePath(const std::string& argument) {
  if (argument == "@d") return fuzz_host::kDirectory;
  if (argument == "@f") return fuzz_host::kRegularFile;
  if (argument == "@l") return fuzz_host::kSymlink;
  if (argument == "@x") return fuzz_host::kDanglingSymlink;
  if (argument == "@n") return fuzz_host::kMissing;
  std::string entry = argument;
  for (char& c : entry) {
    if (c == '/') c = '_';
  }
  return std::string(fuzz_host::kPathDirectory) + "/" + entry;
}

bool HoldsLineBreak(const std::string& text) { return text.find_first_of("\r\n") != std::string::npos; }

// Text at the end of a written line: no line break, and no backslash as its
// last non-blank byte (Samba would join the next line to it).
bool IsSafeLineEnd(const std::string& text) {
  if (HoldsLineBreak(text)) return false;
  size_t end = text.size();
  while (end > 0 && static_cast<unsigned char>(text[end - 1]) >= 1 && static_cast<unsigned char>(text[end - 1]) <= 32) --end;
  return end == 0 || text[end - 1] != '\\';
}

// lstat of "dir/link/" follows the link; the engine looks at the link itself.
std::string WithoutTrailingSlashes(std::string path) {
  while (path.size() > 1 && path.back() == '/') path.pop_back();
  return path;
}

// The share layer's path check for the paths ResolvePath makes: an entry name
// (no "/") in an existing directory, so no "." or ".." ever stands before a
// link, and the link test is lstat of the path itself. Any other spelling is
// left to the unit tests.
int ExpectedPathCheck(const std::string& path) {
  if (path.empty()) return -2;
  if (path[0] != '/') return -7;
  struct stat status {};
  if (::lstat(WithoutTrailingSlashes(path).c_str(), &status) != 0) return -2;
  if (S_ISLNK(status.st_mode)) return -3;
  return ::stat(path.c_str(), &status) == 0 ? 0 : -2;
}

std::string Lower(const std::string& text) {
  std::string out = text;
  for (char& c : out) c = c >= 'A' && c <= 'Z' ? static_cast<char>(c - 'A' + 'a') : c;
  return out;
}

// Without bytes 1..32, in lower case: how Samba compares names.
std::string Squeezed(const std::string& text) {
  std::string out;
  for (char c : Lower(text)) {
    if (static_cast<unsigned char>(c) < 1 || static_cast<unsigned char>(c) > 32) out += c;
  }
  return out;
}

// Samba's global section: "global" or "globals", blanks and case ignored.
bool IsGlobalName(const std::string& name) {
  std::string key;
  for (char c : Lower(name)) {
    if (c != ' ' && c != '\t' && c != '\r' && c != '\v' && c != '\f' && c != '\n') key += c;
  }
  return key == "global" || key == "globals";
}

// What a modify asks Samba to take: the parameter (0 path, 1 comment, 2
// read only, 3 inherit acls, 4 + i the access parameter
// reference_samba::kAccessNames[i]) and its value; the code of a refusal
// otherwise.
struct Asked {
  int refusal = 0;
  int parameter = -1;
  std::string value;
};

std::optional<std::string> BooleanWord(const std::string& value) {
  const std::string word = Lower(value);
  if (word == "yes" || word == "true" || word == "1" || word == "on") return "Yes";
  if (word == "no" || word == "false" || word == "0" || word == "off") return "No";
  return std::nullopt;
}

bool IsReaderBlank(char c) { return c == ' ' || c == '\t' || c == '\r' || c == '\v' || c == '\f'; }

// A list value the share layer writes: quotes closed, no run of blanks
// inside quotes.
bool IsWritableList(const std::string& value) {
  bool quoted = false;
  for (size_t i = 0; i < value.size(); ++i) {
    if (value[i] == '"') quoted = !quoted;
    if (quoted && i > 0 && IsReaderBlank(value[i]) && IsReaderBlank(value[i - 1])) return false;
  }
  return !quoted;
}

// The access parameter a squeezed name names, with its synonyms; -1 for none.
int AccessParameter(const std::string& name) {
  const std::pair<const char*, int> names[] = {
      {"validusers", 0}, {"invalidusers", 1}, {"readlist", 2},  {"writelist", 3},  {"adminusers", 4},
      {"guestok", 5},    {"public", 5},       {"guestonly", 6}, {"onlyguest", 6},  {"browseable", 7},
      {"browsable", 7},  {"hostsallow", 8},   {"allowhosts", 8}, {"hostsdeny", 9}, {"denyhosts", 9},
      {"maxconnections", 10}};
  for (const auto& [text, index] : names) {
    if (name == text) return index;
  }
  return -1;
}

Asked AskedBy(const std::string& key, const std::string& rawValue) {
  const std::string name = Squeezed(reference_conf::Trim(key));
  const std::string value = reference_conf::Trim(rawValue);
  if (name == "path" || name == "directory") return {0, 0, value};
  if (name == "comment") return {0, 1, value};
  if (const int access = AccessParameter(name); access >= 0) {
    if (access >= 5 && access <= 7) {
      const std::optional<std::string> word = BooleanWord(value);
      return word ? Asked{0, 4 + access, *word} : Asked{-8, -1, ""};
    }
    if (access == 10) {
      const bool digits = !value.empty() && value.size() <= 10 &&
                          value.find_first_not_of("0123456789") == std::string::npos;
      if (!digits || std::stoll(value) > 2147483647) return {-8, -1, ""};
      return {0, 4 + access, std::to_string(std::stoll(value))};
    }
    if (!IsWritableList(value)) return {-8, -1, ""};
    return {0, 4 + access, reference_samba::ListText(value)};
  }
  const bool inverted = name == "writeable" || name == "writable" || name == "writeok";
  if (name != "readonly" && name != "inheritacls" && !inverted) return {-5, -1, ""};
  const std::string word = Lower(value);
  bool truth;
  if (word == "yes" || word == "true" || word == "1" || word == "on") {
    truth = true;
  } else if (word == "no" || word == "false" || word == "0" || word == "off") {
    truth = false;
  } else {
    return {-8, -1, ""};
  }
  return {0, name == "inheritacls" ? 3 : 2, truth != inverted ? "Yes" : "No"};
}

std::string ValueOf(const reference_samba::Values& values, int parameter) {
  switch (parameter) {
    case 0: return values.path;
    case 1: return values.comment;
    case 2: return values.readOnly;
    case 3: return values.inheritAcls;
    default: return values.access.at(parameter - 4);
  }
}

// Every share but `name`, and the global parameters, read the same, and the
// file is not refused where it was loaded before.
void CheckNothingElseChanged(const reference_samba::Reading& before, const reference_samba::Reading& after,
                             const std::string& name, const char* what) {
  if (after.refused && !before.refused) fuzz_host::Fail("%s made Samba refuse the file", what);
  if (after.workgroup != before.workgroup || after.netbiosName != before.netbiosName) {
    fuzz_host::Fail("%s changed the global parameters", what);
  }
  size_t others = 0;
  for (const reference_samba::Share& share : before.shares) {
    if (Lower(share.name) == Lower(name)) continue;
    ++others;
    const int now = reference_samba::Find(after, share.name);
    if (now < 0 || after.shares[now].values != share.values) fuzz_host::Fail("%s changed another share", what);
  }
  const bool kept = reference_samba::Find(after, name) >= 0;
  if (after.shares.size() != others + (kept ? 1 : 0)) fuzz_host::Fail("%s added another share", what);
}

// The code a change must return when its arguments or the file call for a
// refusal; nullopt when it may go ahead (0) or find that Samba would not
// serve the result (-10).
struct Expected {
  std::optional<int> refusal;
  std::vector<std::pair<int, std::string>> asked;  // for create and modify
};

bool Unusable(const std::string& name) { return name.empty() || HoldsLineBreak(name); }

Expected ExpectCreate(const std::optional<std::string>& before, const std::optional<reference_samba::Reading>& now,
                      const std::string& name, const std::string& path, const std::string& comment) {
  if (Unusable(name) || !IsSafeLineEnd(path) || !IsSafeLineEnd(comment)) return {-5, {}};
  if (IsGlobalName(name)) return {-6, {}};
  if (now && now->registry) return {-11, {}};
  if (now && reference_samba::Find(*now, name) >= 0) return {-1, {}};
  if (const int pathCheck = ExpectedPathCheck(path)) return {pathCheck, {}};
  if (!before) return {-4, {}};
  return {std::nullopt, {{0, path}, {1, comment}}};
}

Expected ExpectModify(const std::optional<reference_samba::Reading>& now, const std::string& name,
                      const std::string& key, const std::string& value) {
  if (Unusable(name) || HoldsLineBreak(key) || !IsSafeLineEnd(value)) return {-5, {}};
  if (IsGlobalName(name)) return {-6, {}};
  const Asked asked = AskedBy(key, value);
  if (asked.refusal != 0) return {asked.refusal, {}};
  if (asked.parameter == 0) {
    if (const int pathCheck = ExpectedPathCheck(asked.value)) return {pathCheck, {}};
  }
  if (now && now->registry) return {-11, {}};
  const int share = now ? reference_samba::Find(*now, name) : -1;
  if (share < 0) return {-1, {}};
  if (now->shares[share].inIncludedFile) return {-9, {}};
  return {std::nullopt, {{asked.parameter, asked.value}}};
}

Expected ExpectDelete(const std::optional<reference_samba::Reading>& now, const std::string& name) {
  if (Unusable(name)) return {-1, {}};
  if (IsGlobalName(name)) return {-6, {}};
  if (now && now->registry) return {-11, {}};
  const int share = now ? reference_samba::Find(*now, name) : -1;
  if (share < 0) return {-1, {}};
  if (now->shares[share].inIncludedFile) return {-9, {}};
  return {std::nullopt, {}};
}

void CheckShellLines() {
  // The backup copy is written in process: a change starts no shell at all.
  if (!simhost::SimulatedHost::ShellLines().empty()) fuzz_host::Fail("a change started a shell");
  simhost::SimulatedHost::ClearCommands();
}

void RunChange(const Change& change) {
  const std::optional<std::string> before = fuzz_host::SmbConf();
  const std::optional<Conf> conf =
      before ? std::optional<Conf>(reference_conf::Parse(*before)) : std::nullopt;
  const std::optional<reference_samba::Reading> now =
      before ? std::optional<reference_samba::Reading>(reference_samba::Read(*before)) : std::nullopt;

  Expected expected;
  std::string name;
  int result = 0;
  const char* what = "";
  switch (change.kind) {
    case 'c': {
      what = "create";
      name = ResolveName(change.Argument(0), conf);
      const std::string path = ResolvePath(change.Argument(1));
      const std::string comment = change.Argument(2);
      expected = ExpectCreate(before, now, name, path, comment);
      result = CLICreateSambaShare(name.c_str(), path.c_str(), comment.c_str());
      break;
    }
    case 'm': {
      what = "modify";
      name = ResolveName(change.Argument(0), conf);
      const std::string key = change.Argument(1);
      const std::string value =
          Squeezed(reference_conf::Trim(key)) == "path" ? ResolvePath(change.Argument(2)) : change.Argument(2);
      expected = ExpectModify(now, name, key, value);
      result = CLIModifyKeyValuePair(name.c_str(), key.c_str(), value.c_str());
      break;
    }
    case 'd': {
      what = "delete";
      name = ResolveName(change.Argument(0), conf);
      expected = ExpectDelete(now, name);
      result = CLIDeleteSambaShare(name.c_str());
      break;
    }
    case 'x':
      fuzz_host::SetSmbConf(std::nullopt);
      return;
    case 'w':
      fuzz_host::SetSmbConf(change.Argument(0));
      return;
    default:
      return;
  }

  const std::optional<std::string> after = fuzz_host::SmbConf();
  if (expected.refusal && result != *expected.refusal) {
    fuzz_host::Fail("%s returned %d instead of %d", what, result, *expected.refusal);
  }
  if (!expected.refusal && result != 0 && result != -10) {
    fuzz_host::Fail("%s returned %d instead of 0 or -10", what, result);
  }
  if (result != 0 && after != before) fuzz_host::Fail("%s (result %d) changed smb.conf", what, result);
  if (result == 0) {
    const reference_samba::Reading read = reference_samba::Read(after.value_or(""));
    const int share = reference_samba::Find(read, name);
    if (change.kind == 'd' && share >= 0) fuzz_host::Fail("delete left the share");
    if (change.kind != 'd') {
      if (share < 0) fuzz_host::Fail("%s left no share %s", what, name.c_str());
      for (const auto& [parameter, value] : expected.asked) {
        if (ValueOf(read.shares[share].values, parameter) != value) {
          fuzz_host::Fail("%s: Samba would not take what was asked", what);
        }
      }
    }
    if (now) CheckNothingElseChanged(*now, read, name, what);
  }
  if (result == 0 && after != before &&
      simhost::SimulatedHost::ReadFile("/etc/samba/smb.conf.temp") != *before) {
    fuzz_host::Fail("%s changed smb.conf without a backup of the previous content", what);
  }
  fuzz_host::CheckNoTemporaryFiles();
  if (after && after != before) fuzz_host::CheckEngineReads(reference_conf::Parse(*after));
}

}  // namespace

extern "C" int LLVMFuzzerInitialize(int*, char***) {
  fuzz_host::Enter();
  return 0;
}

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
  const auto [file, changes] = ReadInput(std::string_view(reinterpret_cast<const char*>(data), size));
  // Every input runs on one of the ways of keeping smb.conf, chosen by its size.
  fuzz_host::LaySmbConf(file, simhost::AllSmbConfLayouts()[size % simhost::AllSmbConfLayouts().size()]);
  for (const Change& change : changes) RunChange(change);
  CheckShellLines();
  fuzz_host::DropRecordsNowAndThen();
  return 0;
}
