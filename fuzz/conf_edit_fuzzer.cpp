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
// Each change must return the code its arguments and the file call for, leave
// the file byte for byte as the change calls for (untouched when refused),
// take the backup first, leave no temporary file, and run no shell command
// but the backup copy; after each change the engine must read the file as
// the reference reading does.
#include <sys/stat.h>

#include <cstddef>
#include <cstdint>
#include <optional>
#include <string>
#include <string_view>
#include <vector>

#include "fuzz_host.h"
#include "reference_conf.h"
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

// A key that reads back as itself: not empty, no "=", not like a header or comment.
bool IsSafeKey(const std::string& key) {
  const std::string trimmed = reference_conf::Trim(key);
  return !HoldsLineBreak(key) && !trimmed.empty() && trimmed.find('=') == std::string::npos &&
         trimmed[0] != '[' && trimmed[0] != '#';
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

char Fold(char c) { return c >= 'A' && c <= 'Z' ? static_cast<char>(c - 'A' + 'a') : c; }

// `text` equals the lower-case word `word` in any ASCII letter case.
bool IsWordInAnyCase(const std::string& text, const std::string& word) {
  if (text.size() != word.size()) return false;
  for (size_t i = 0; i < text.size(); ++i) {
    if (Fold(text[i]) != word[i]) return false;
  }
  return true;
}

bool IsFalseInAnyCase(const std::string& value) { return IsWordInAnyCase(value, "false"); }

// Samba's global section is headed "global" in any letter case.
bool IsGlobalName(const std::string& name) { return IsWordInAnyCase(name, "global"); }

// Two section names Samba reads as one share: their first case-blind match
// in the file is the same section.
bool SameNameToSamba(const Conf& conf, const std::string& a, const std::string& b) {
  const int first = reference_conf::FindIgnoringCase(conf, a);
  return first >= 0 && first == reference_conf::FindIgnoringCase(conf, b);
}

std::string BooleanWordMapped(const std::string& value) {
  if (IsFalseInAnyCase(value)) return "No";
  return value == "true" ? "Yes" : value;
}

// What a change should do: its result, and the file afterwards.
struct Expectation {
  int result = 0;
  std::optional<std::string> file;  // nullopt: no smb.conf
  // For a property added to a section, the place of the new line is the
  // engine's choice within the section; the check then takes this instead.
  struct AddedLine {
    std::string line;
    int firstPlace = 0;  // the new line's index may be firstPlace..lastPlace
    int lastPlace = 0;
  };
  std::optional<AddedLine> added;
};

Expectation ExpectCreate(const std::optional<std::string>& before, const std::optional<Conf>& conf,
                         const std::string& name, const std::string& path, const std::string& comment) {
  if (name.empty() || HoldsLineBreak(name) || !IsSafeLineEnd(path) || !IsSafeLineEnd(comment)) {
    return {-5, before, {}};
  }
  if (IsGlobalName(name)) return {-6, before, {}};
  if (conf && reference_conf::FindIgnoringCase(*conf, name) >= 0) return {-1, before, {}};
  if (const int pathCheck = ExpectedPathCheck(path)) return {pathCheck, before, {}};
  if (!before) return {-4, before, {}};
  return {0, *before + "\n[" + name + "]\n\tpath = " + path + "\n\tcomment = " + comment + "\n", {}};
}

Expectation ExpectModify(const std::optional<std::string>& before, const std::optional<Conf>& conf,
                         const std::string& name, const std::string& key, const std::string& value) {
  if (name.empty() || HoldsLineBreak(name) || !IsSafeKey(key) || !IsSafeLineEnd(value)) {
    return {-5, before, {}};
  }
  if (IsGlobalName(name)) return {-6, before, {}};
  // Every section of the name in any letter case is the share.
  std::vector<const reference_conf::Section*> sections;
  if (conf) {
    for (const reference_conf::Section& section : conf->sections) {
      if (SameNameToSamba(*conf, section.name, name)) sections.push_back(&section);
    }
  }
  if (sections.empty()) return {-1, before, {}};
  const std::string trimmedKey = reference_conf::Trim(key);
  const std::string trimmedValue = reference_conf::Trim(value);
  if (trimmedKey == "path") {
    if (const int pathCheck = ExpectedPathCheck(trimmedValue)) return {pathCheck, before, {}};
  }
  const std::string newLine = "\t" + trimmedKey + " = " + BooleanWordMapped(trimmedValue);

  // Nothing to write when every line that carries the key, in every section,
  // has the value; else every such line is replaced.
  bool carried = false;
  bool allMatch = true;
  for (const reference_conf::Section* section : sections) {
    for (const std::string& line : section->properties) {
      const auto parts = reference_conf::Split(line);
      if (!parts || parts->first != trimmedKey) continue;
      carried = true;
      allMatch = allMatch && parts->second == trimmedValue;
    }
  }
  if (carried && allMatch) return {0, before, {}};
  if (carried) {
    std::vector<std::string> lines = conf->lines;
    for (const reference_conf::Section* section : sections) {
      for (int i = section->startLine; i <= section->endLine; ++i) {
        const auto line = reference_conf::Split(lines[i]);
        if (line && line->first == trimmedKey) lines[i] = newLine;
      }
    }
    return {0, reference_conf::Join(lines), {}};
  }
  // Added to the first section of the name.
  const reference_conf::Section& section = *sections.front();
  const int first = section.hasHeader ? section.startLine + 1 : 0;
  return {0, std::nullopt, Expectation::AddedLine{newLine, first, section.endLine + 1}};
}

Expectation ExpectDelete(const std::optional<std::string>& before, const std::optional<Conf>& conf,
                         const std::string& name) {
  if (name.empty() || HoldsLineBreak(name)) return {-1, before, {}};
  if (IsGlobalName(name)) return {-6, before, {}};
  if (!conf || reference_conf::FindIgnoringCase(*conf, name) < 0) return {-1, before, {}};
  // Every section of that name in any letter case goes; the comment lines of
  // their ranges stay.
  std::vector<bool> removed(conf->lines.size(), false);
  for (const reference_conf::Section& section : conf->sections) {
    if (!SameNameToSamba(*conf, section.name, name)) continue;
    for (int i = section.startLine; i <= section.endLine; ++i) removed[i] = true;
  }
  std::vector<std::string> kept;
  for (size_t i = 0; i < conf->lines.size(); ++i) {
    if (!removed[i] || reference_conf::Classify(conf->lines[i]) == reference_conf::LineKind::Comment) {
      kept.push_back(conf->lines[i]);
    }
  }
  return {0, reference_conf::Join(kept), {}};
}

void CheckAddedLine(const Conf& before, const std::optional<std::string>& after,
                    const Expectation::AddedLine& added) {
  if (!after) fuzz_host::Fail("smb.conf is gone after a property was added");
  if (*after != reference_conf::Join(reference_conf::Parse(*after).lines)) {
    fuzz_host::Fail("a rewrite left a last line without a line feed");
  }
  const std::vector<std::string> lines = reference_conf::Parse(*after).lines;
  if (lines.size() != before.lines.size() + 1) fuzz_host::Fail("adding a property did not add one line");
  // The new line may equal the lines beside it, so every place in the
  // section where it could stand is tried.
  for (int place = added.firstPlace; place <= added.lastPlace; ++place) {
    std::vector<std::string> expected = before.lines;
    expected.insert(expected.begin() + place, added.line);
    if (lines == expected) return;
  }
  fuzz_host::Fail("adding a property changed other lines or put the new one outside its section");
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

  Expectation expected;
  int result = 0;
  const char* what = "";
  switch (change.kind) {
    case 'c': {
      what = "create";
      const std::string name = ResolveName(change.Argument(0), conf);
      const std::string path = ResolvePath(change.Argument(1));
      const std::string comment = change.Argument(2);
      expected = ExpectCreate(before, conf, name, path, comment);
      result = CLICreateSambaShare(name.c_str(), path.c_str(), comment.c_str());
      break;
    }
    case 'm': {
      what = "modify";
      const std::string name = ResolveName(change.Argument(0), conf);
      const std::string key = change.Argument(1);
      const std::string value =
          reference_conf::Trim(key) == "path" ? ResolvePath(change.Argument(2)) : change.Argument(2);
      expected = ExpectModify(before, conf, name, key, value);
      result = CLIModifyKeyValuePair(name.c_str(), key.c_str(), value.c_str());
      break;
    }
    case 'd': {
      what = "delete";
      const std::string name = ResolveName(change.Argument(0), conf);
      expected = ExpectDelete(before, conf, name);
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
  if (result != expected.result)
    fuzz_host::Fail("%s returned %d instead of %d", what, result, expected.result);
  if (expected.added) {
    CheckAddedLine(*conf, after, *expected.added);
  } else if (after != expected.file) {
    fuzz_host::Fail("%s (result %d) left smb.conf other than expected", what, result);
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
