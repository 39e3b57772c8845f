// The reader of smb.conf as Samba reads it (samba_configuration.h): one loop
// over the logical lines of a file, each rule one branch.
#include "conf/samba_configuration.h"

#include <sys/stat.h>
#include <unistd.h>

#include <algorithm>
#include <cstddef>
#include <cstring>
#include <functional>

#include "conf/conf_text.h"
#include "conf/host_paths.h"
#include "conf/samba_conf_file.h"
#include "conf/samba_lists.h"
#include "conf/share_edits.h"
#include "conf/trevix_log.h"

namespace {

// Samba stops following includes this deep.
constexpr int kMaxIncludeDepth = 16;

// How the registry's listing is named among the files read.
constexpr const char* kRegistryName = "Samba's registry";

constexpr size_t kNone = static_cast<size_t>(-1);

// The blanks of Samba's reader (isspace without the line feed).
bool IsSpace(char c) {
  const auto byte = static_cast<unsigned char>(c);
  return byte <= ' ' && (byte == ' ' || byte == '\t' || byte == '\r' || byte == '\v' || byte == '\f');
}

char FoldLetter(char c) { return (c >= 'A' && c <= 'Z') ? static_cast<char>(c - 'A' + 'a') : c; }
char RaiseLetter(char c) { return (c >= 'a' && c <= 'z') ? static_cast<char>(c - 'a' + 'A') : c; }

std::string_view TrimSpaces(std::string_view text) {
  size_t begin = 0;
  while (begin < text.size() && IsSpace(text[begin])) ++begin;
  size_t end = text.size();
  while (end > begin && IsSpace(text[end - 1])) --end;
  return text.substr(begin, end - begin);
}

// Whether a run of blanks in `text` would be cut to its first blank.
bool HasBlankRun(std::string_view text) {
  for (size_t i = 1; i < text.size(); ++i) {
    if (IsSpace(text[i]) && IsSpace(text[i - 1])) return true;
  }
  return false;
}

// Samba keeps the first blank of every run of blanks and drops the others.
std::string WithoutBlankRuns(std::string_view text) {
  std::string out;
  out.reserve(text.size());
  for (size_t i = 0; i < text.size(); ++i) {
    if (i > 0 && IsSpace(text[i]) && IsSpace(text[i - 1])) continue;
    out += text[i];
  }
  return out;
}

// Whether the line [begin, end) goes on on the next line: its last character
// other than a blank is a backslash.
bool Continues(std::string_view text, size_t begin, size_t end) {
  while (end > begin && IsSpace(text[end - 1])) --end;
  return end > begin && text[end - 1] == '\\';
}

// A line that goes on, without the blanks after its backslash and the
// backslash itself.
void DropContinuation(std::string& line) {
  while (IsSpace(line.back())) line.pop_back();
  line.pop_back();
}

// Whether a line written after `text`, which ends in a line feed, might be
// joined to its last line. Samba looks again at what it has joined so far, so
// after a line ending in two backslashes a blank line goes on too. Any text
// whose last character other than a blank or a line feed is a backslash
// counts: that holds every such case, and a few that do not go on.
bool MayGoOn(std::string_view text) {
  size_t end = text.size();
  while (end > 0 && (IsSpace(text[end - 1]) || text[end - 1] == '\n')) --end;
  return end > 0 && text[end - 1] == '\\';
}

// Whether `line` starts with the letters of `name` (lower case, no blanks),
// letter case and the bytes that the parameter lookup passes over (control
// characters too) ignored: a cheap test before that lookup.
bool StartsLike(std::string_view line, std::string_view name) {
  size_t i = 0;
  for (char letter : name) {
    while (i < line.size() && IsBlankByte(line[i])) ++i;
    if (i == line.size() || FoldLetter(line[i]) != letter) return false;
    ++i;
  }
  return true;
}

// Whether a line that starts with `line` (a character other than a blank)
// can be a copy or an include line: the letters of one of those names start
// it, after any control characters.
bool MayCopyOrInclude(std::string_view line) {
  size_t start = 0;
  while (start < line.size() && IsBlankByte(line[start])) ++start;
  line.remove_prefix(start);
  if (line.empty()) return false;
  const char letter = FoldLetter(line[0]);
  if (letter != 'c' && letter != 'i') return false;
  const std::string_view name = letter == 'c' ? "copy" : "include";
  // Most lines spell another name without blanks in its first letters.
  if (line.size() >= 3 && !IsBlankByte(line[1]) && !IsBlankByte(line[2]) &&
      (FoldLetter(line[1]) != name[1] || FoldLetter(line[2]) != name[2])) {
    return false;
  }
  return StartsLike(line, name);
}

// The start of the first line from `pos` (a line start) on that a share
// passed over must read with care: a header, a line that may copy or
// include, a line that goes on on the next one, or a last line that no line
// feed ends. Every line before it is blank, a comment, or a parameter line
// that cannot matter.
size_t PassOver(std::string_view text, size_t pos) {
  const char* const end = text.data() + text.size();
  const char* line = text.data() + pos;
  while (line < end) {
    const char* first = line;
    while (first < end && IsSpace(*first)) ++first;
    const char* feed =
        first == end ? nullptr : static_cast<const char*>(std::memchr(first, '\n', static_cast<size_t>(end - first)));
    if (feed == nullptr) break;
    if (first != feed && *first != '#' && *first != ';') {
      if (*first == '[' || MayCopyOrInclude(std::string_view(first, static_cast<size_t>(feed - first)))) break;
      const char* last = feed;
      while (IsSpace(last[-1])) --last;  // stops at *first, no blank
      if (last[-1] == '\\') break;
    }
    line = feed + 1;
  }
  return static_cast<size_t>(line - text.data());
}

// Whether `name` with every run of blanks cut to its first blank is `wanted`,
// letter case ignored.
bool NamesShare(std::string_view name, std::string_view wanted) {
  // Cutting blanks only shortens a name and keeps its last character when
  // that is no blank: most other names differ there.
  if (wanted.size() > name.size()) return false;
  if (!name.empty() && !wanted.empty() && !IsSpace(name.back()) && FoldLetter(name.back()) != FoldLetter(wanted.back())) {
    return false;
  }
  size_t matched = 0;
  for (size_t i = 0; i < name.size(); ++i) {
    if (i > 0 && IsSpace(name[i]) && IsSpace(name[i - 1])) continue;
    if (matched == wanted.size() || FoldLetter(name[i]) != FoldLetter(wanted[matched])) return false;
    ++matched;
  }
  return matched == wanted.size();
}

// The host name's first label in capitals: Samba's default NetBIOS name.
std::string DefaultNetbiosName() {
  char host[256] = {};
  if (gethostname(host, sizeof host - 1) != 0) return "";
  std::string name(host);
  name = name.substr(0, name.find('.'));
  for (char& c : name) c = RaiseLetter(c);
  return name;
}

}  // namespace

namespace {

size_t CaseBlindHash(std::string_view name) {
  size_t hash = 14695981039346656037ull;  // FNV-1a over the folded bytes
  for (char c : name) hash = (hash ^ static_cast<unsigned char>(FoldLetter(c))) * 1099511628211ull;
  return hash;
}

}  // namespace

size_t SambaConfiguration::FindShare(std::string_view name) const {
  if (shareIndex_.empty()) return shares.size();
  const size_t mask = shareIndex_.size() - 1;
  for (size_t slot = CaseBlindHash(name) & mask; shareIndex_[slot] != 0; slot = (slot + 1) & mask) {
    if (EqualsIgnoringAsciiCase(shares[shareIndex_[slot] - 1].name, name)) return shareIndex_[slot] - 1;
  }
  return shares.size();
}

void SambaConfiguration::ReserveIndex(size_t count) {
  size_t size = 64;
  while (size < 2 * count) size *= 2;
  if (size <= shareIndex_.size()) return;
  shareIndex_.assign(size, 0);
  for (size_t placed = 0; placed < shares.size(); ++placed) IndexShare(placed);
}

void SambaConfiguration::IndexShare(size_t share) {
  if (2 * (share + 1) > shareIndex_.size()) {
    ReserveIndex(2 * (share + 1));  // every share placed again, this one too
    return;
  }
  const size_t mask = shareIndex_.size() - 1;
  size_t slot = CaseBlindHash(shares[share].name) & mask;
  while (shareIndex_[slot] != 0) slot = (slot + 1) & mask;
  shareIndex_[slot] = share + 1;
}

class ConfigurationReader {
 public:
  // `onlyShare`: the share of a partial reading (SambaConfiguration::partial);
  // `registry`: where the registry's listing comes from, when it is asked for.
  ConfigurationReader(SambaConfiguration& conf, std::string_view onlyShare, RegistrySource* registry = nullptr)
      : conf_(conf), onlyShare_(onlyShare), registry_(registry) {
    for (size_t i = 0; i < kShareParameterCount; ++i) {
      defaults_[i] = EffectiveValue{InfoOf(static_cast<SambaParameter>(i)).defaultValue, {}, true};
    }
  }

  // Reads `text`, which stands at byte `base` of file `file`.
  void ReadFile(int file, std::string_view text, int depth, size_t base = 0);
  void Finish();
  // Takes up a partial reading at `point`, a resume point kept in reading
  // `old`, on a changed content that holds the same bytes up to it.
  void Resume(const ResumePoint& point, std::string_view old);
  // After a reading of a changed content up to its byte `to`, where the
  // bytes of `old` from `from` on follow unchanged: the global parameters
  // that those bytes set in `before`, the reading of `old`.
  void TakeRest(const SambaConfiguration& before, std::string_view old, size_t from, size_t to);

 private:
  void Header(int file, std::string_view line, const LineOrigin& origin);
  void Parameter(int file, std::string_view line, const LineOrigin& origin, size_t equals);
  // What a line that sets `row` to `value` does, in `share` (null: the
  // global section).
  void Set(const ParameterRow& row, std::string_view value, const LineOrigin& origin, ConfShare* share);
  void Include(std::string_view name, const LineOrigin& origin);
  // The registry (registry_listing.h). LoadRegistry asks the source once and
  // tells whether the listing is at hand.
  bool LoadRegistry();
  void IncludeRegistry(const LineOrigin& origin, const ConfShare* share);
  void SwitchToRegistry();
  // The parameter lines of the listing's global sections, at this point.
  void RegistryGlobals();
  // The listing's shares, after the files (of a partial reading: its share).
  void RegistryShares();
  void RegistryLine(const RegistryParameterLine& line, ConfShare* share);
  void Copy(std::string_view source, const LineOrigin& origin);
  std::string_view Keep(std::string text) { return conf_.texts_.emplace_back(std::move(text)); }
  void Problem(bool fatal, const LineOrigin& origin, const std::string& what);
  void CloseRange(int file, size_t end);
  // A line of a share that a partial reading passes over: only a copy of
  // the share read, or an include, matters.
  void SkippedLine(std::string_view line);
  // Keeps what the reader knows at the start of the line at `at` of
  // smb.conf, when a change may take the reading up again there.
  void MarkResumePoint(int file, size_t at);
  // `value` of the reading of `old`, set in bytes of `old` that stand `shift`
  // bytes further on in the changed content: its text stays a view into
  // `old` (the same bytes), or becomes a text of this configuration's own.
  EffectiveValue Rebased(const EffectiveValue& value, std::string_view old, ptrdiff_t shift);
  // Room for the shares of a text of this size, guessed; a partial reading
  // keeps one share at most.
  void Reserve(std::string_view text) {
    if (conf_.partial) return;
    const size_t guess = text.size() / 128 + 8;
    conf_.shares.reserve(conf_.shares.size() + guess);
    conf_.ReserveIndex(conf_.shares.size() + guess);
    if (conf_.forEditing) {
      conf_.sections.reserve(conf_.sections.size() + guess);
      conf_.lines.reserve(conf_.lines.size() + 4 * guess);
    }
  }

  SambaConfiguration& conf_;
  const std::string_view onlyShare_;
  RegistrySource* const registry_;
  bool registryShares_ = false;  // registry shares, as read so far
  bool stopped_ = false;         // config backend = registry: no more lines
  bool inRegistry_ = false;      // applying the registry's lines
  // What a new share starts with: Samba's defaults as the global section has
  // changed them so far.
  std::array<EffectiveValue, kShareParameterCount> defaults_;
  size_t current_ = kNone;  // the share whose lines these are; kNone: global
  bool skipping_ = false;   // in a share that a partial reading passes over
  std::vector<std::pair<size_t, size_t>> openRanges_;  // per file: share, range
  std::vector<int> includeStack_;
  std::string joined_;  // scratch for a line that goes on on the next ones
  int depth_ = 0;
};

void ConfigurationReader::Problem(bool fatal, const LineOrigin& origin, const std::string& what) {
  std::string text = what;
  if (origin.file >= 0) text += " (" + conf_.files[origin.file] + ", byte " + std::to_string(origin.begin) + ")";
  if (conf_.logProblems) trevix_log::Error("%s", text.c_str());
  conf_.problems.push_back(std::move(text));
  if (fatal) ++conf_.fatalProblems;
}

void ConfigurationReader::CloseRange(int file, size_t end) {
  if (static_cast<size_t>(file) >= openRanges_.size()) return;
  const auto [share, range] = openRanges_[file];
  if (share != kNone) conf_.sections[range].end = end;
  openRanges_[file] = {kNone, kNone};
}

void ConfigurationReader::ReadFile(int file, std::string_view text, int depth, size_t base) {
  if (openRanges_.size() <= static_cast<size_t>(file)) openRanges_.resize(file + 1, {kNone, kNone});
  includeStack_.push_back(file);
  depth_ = depth;
  Reserve(text);
  for (size_t pos = 0; pos < text.size() && !stopped_;) {
    if (skipping_) {
      pos = PassOver(text, pos);
      if (pos == text.size()) break;
    }
    const size_t feed = text.find('\n', pos);
    const size_t lineEnd = feed == std::string_view::npos ? text.size() : feed;
    size_t next = feed == std::string_view::npos ? text.size() : feed + 1;
    size_t first = pos;
    while (first < lineEnd && IsSpace(text[first])) ++first;

    // Blank lines and comment lines; a comment does not go on on the next line.
    if (first == lineEnd || text[first] == '#' || text[first] == ';') {
      pos = next;
      continue;
    }
    const bool continues = Continues(text, first, lineEnd);
    // In a share passed over, a line that is no header matters only as a
    // copy or an include line (SkippedLine), whose first letters tell, or
    // when it goes on on the next line.
    if (skipping_ && !continues && text[first] != '[' && !MayCopyOrInclude(text.substr(first, lineEnd - first))) {
      pos = next;
      continue;
    }
    // A line ending in a backslash goes on on the next line, without the
    // backslash and the line feed. Samba then looks at the joined line again:
    // when it still ends in a backslash (a line ending in two backslashes, then
    // an empty line), it goes on as well.
    std::string_view line = text.substr(first, lineEnd - first);
    if (continues) {
      joined_.assign(line);
      while (Continues(joined_, 0, joined_.size()) && next < text.size()) {
        DropContinuation(joined_);
        const size_t begin = next;
        const size_t nextFeed = text.find('\n', begin);
        const size_t end = nextFeed == std::string_view::npos ? text.size() : nextFeed;
        next = nextFeed == std::string_view::npos ? text.size() : nextFeed + 1;
        joined_.append(text.substr(begin, end - begin));
      }
      if (Continues(joined_, 0, joined_.size())) DropContinuation(joined_);  // the file ends in a backslash
      line = joined_;
    }
    const LineOrigin origin{file, base + pos, base + next};
    pos = next;

    if (skipping_ && line[0] != '[') {
      SkippedLine(line);
      continue;
    }
    if (line[0] == '[') {
      Header(file, line, origin);
      continue;
    }
    if (line.find('=') == std::string_view::npos) {
      Problem(false, origin, "Samba ignores a line without \"=\"");
      continue;
    }
    // The first "=" of the line as written: joining lines drops no "=".
    Parameter(file, line, origin, base + text.find('=', origin.begin - base));
  }
  // A share that is not there yet is added at the end of the file. The end
  // starts a line of the longer file only when the last line is complete and
  // does not go on.
  if (conf_.partial && conf_.shares.empty()) {
    if (text.empty() || (text.back() == '\n' && !MayGoOn(text))) {
      MarkResumePoint(file, base + text.size());
    }
  }
  // The share's last section runs to the end: nothing follows it.
  if (file == 0 && current_ != kNone) conf_.resumePoint.hasTail = false;
  // The rest must hold no problem: its text would name other bytes.
  if (conf_.problems.size() > conf_.resumePoint.tailProblems) conf_.resumePoint.hasTail = false;
  CloseRange(file, base + text.size());
  includeStack_.pop_back();
}

void ConfigurationReader::MarkResumePoint(int file, size_t at) {
  if (file != 0 || depth_ != 0 || !conf_.forEditing || conf_.needsWholeReading) return;
  ResumePoint& point = conf_.resumePoint;
  point.valid = true;
  point.at = at;
  point.global = conf_.global;
  point.defaults = defaults_;
  point.problems = conf_.problems.size();
  point.fatalProblems = conf_.fatalProblems;
  point.skipping = skipping_;
  point.hasTail = false;
}

EffectiveValue ConfigurationReader::Rebased(const EffectiveValue& value, std::string_view old, ptrdiff_t shift) {
  EffectiveValue rebased = value;
  if (value.origin.file == 0) {
    rebased.origin.begin = static_cast<size_t>(static_cast<ptrdiff_t>(value.origin.begin) + shift);
    rebased.origin.end = static_cast<size_t>(static_cast<ptrdiff_t>(value.origin.end) + shift);
  }
  const std::less_equal<const char*> notAfter;
  const bool inOld = notAfter(old.data(), value.text.data()) &&
                     notAfter(value.text.data() + value.text.size(), old.data() + old.size());
  if (!value.text.empty() && !inOld) rebased.text = Keep(std::string(value.text));
  return rebased;
}

void ConfigurationReader::Resume(const ResumePoint& point, std::string_view old) {
  for (size_t i = 0; i < kGlobalParameterCount; ++i) conf_.global[i] = Rebased(point.global[i], old, 0);
  for (size_t i = 0; i < kShareParameterCount; ++i) defaults_[i] = Rebased(point.defaults[i], old, 0);
  skipping_ = point.skipping;
}

void ConfigurationReader::TakeRest(const SambaConfiguration& before, std::string_view old, size_t from, size_t to) {
  for (size_t i = 0; i < kGlobalParameterCount; ++i) {
    const EffectiveValue& value = before.global[i];
    if (value.set && value.origin.file == 0 && value.origin.begin >= from) {
      conf_.global[i] = Rebased(value, old, static_cast<ptrdiff_t>(to) - static_cast<ptrdiff_t>(from));
    }
  }
}

void ConfigurationReader::Header(int file, std::string_view line, const LineOrigin& origin) {
  const size_t close = line.find(']');
  if (close == std::string_view::npos) {
    Problem(true, origin, "A section header without \"]\" makes Samba refuse smb.conf");
    return;
  }
  std::string_view name = line.substr(1, close - 1);
  // Most names are no global name: their first letter tells.
  const bool global = (name.empty() || IsSpace(name[0]) || FoldLetter(name[0]) == 'g') && IsGlobalSectionName(name);
  // A header after a section of the share of a partial reading: the rest of
  // the file may start here.
  if (conf_.partial && current_ != kNone && file == 0) {
    conf_.resumePoint.hasTail = true;
    conf_.resumePoint.tail = origin.begin;
    conf_.resumePoint.tailProblems = conf_.problems.size();
  }
  if (conf_.partial && !global) {
    if (!NamesShare(name, onlyShare_)) {
      CloseRange(file, origin.begin);
      current_ = kNone;
      skipping_ = true;
      return;
    }
    // The share's first header: a change alters nothing before it.
    if (conf_.shares.empty()) MarkResumePoint(file, origin.begin);
    conf_.resumePoint.hasTail = false;  // another section of the share
  }
  CloseRange(file, origin.begin);
  skipping_ = false;
  if (global) {
    current_ = kNone;
    return;
  }
  // Samba cuts the blank runs of a name before it looks the name up: "[a  b]"
  // goes on with the share of "[a b]".
  const bool blankRuns = HasBlankRun(name);
  if (blankRuns) name = Keep(WithoutBlankRuns(name));
  const size_t found = conf_.FindShare(name);
  if (found < conf_.shares.size()) {
    current_ = found;
  } else {
    // The name lives as long as the configuration: a stretch of the file,
    // or a text of its own.
    if (!blankRuns && line.data() == joined_.data()) name = Keep(std::string(name));
    current_ = conf_.shares.size();
    ConfShare share;
    share.name = name;
    share.values = defaults_;
    conf_.shares.push_back(share);
    conf_.IndexShare(current_);
  }
  ConfShare& share = conf_.shares[current_];
  if (conf_.forEditing) {
    conf_.sections.push_back(SectionRange{current_, file, origin.begin, origin.end});
    openRanges_[file] = {current_, conf_.sections.size() - 1};
  }
  share.inFile = true;
  if (file == 0) {
    share.lastLine = origin;
  } else {
    share.inIncludedFile = true;
  }
}

void ConfigurationReader::Parameter(int file, std::string_view line, const LineOrigin& origin,
                                    size_t equals) {
  const size_t lineEquals = line.find('=');
  const std::string_view key = line.substr(0, lineEquals);
  if (TrimSpaces(key).empty()) {
    Problem(true, origin, "A line without a parameter name makes Samba refuse smb.conf");
    return;
  }
  ConfShare* share = current_ == kNone ? nullptr : &conf_.shares[current_];
  if (share != nullptr) {
    if (file == 0) {
      share->lastLine = origin;
    } else {
      share->inIncludedFile = true;
    }
  }
  const std::optional<ParameterRow> row = LookUpParameter(key);
  if (!row) return;  // a parameter the classes do not expose
  if (share != nullptr && file == 0 && conf_.forEditing) {
    conf_.lines.push_back(ParameterLine{current_, *row, origin, equals});
  }

  std::string_view value = TrimSpaces(line.substr(lineEquals + 1));
  // A joined line lives in scratch space, and a value whose blanks Samba
  // drops is no stretch of the file: both are kept apart.
  if (HasBlankRun(value) || line.data() == joined_.data()) value = Keep(WithoutBlankRuns(value));
  Set(*row, value, origin, share);
}

void ConfigurationReader::Set(const ParameterRow& row, std::string_view value, const LineOrigin& origin,
                              ConfShare* share) {
  const SambaParameter parameter = row.parameter;
  if (parameter == SambaParameter::Include && EqualsIgnoringAsciiCase(value, "registry")) {
    IncludeRegistry(origin, share);
    return;
  }
  if (parameter == SambaParameter::Include) {
    if (conf_.partial) conf_.needsWholeReading = true;
    Include(value, origin);
    return;
  }
  if (parameter == SambaParameter::RegistryShares || parameter == SambaParameter::ConfigBackend) {
    if (share != nullptr) return;  // Samba ignores a global parameter in a share
    if (parameter == SambaParameter::ConfigBackend) {
      if (EqualsIgnoringAsciiCase(value, "registry")) {
        SwitchToRegistry();
      } else if (!EqualsIgnoringAsciiCase(value, "file")) {
        Problem(true, origin,
                "\"config backend = " + std::string(value) + "\" is neither file nor registry: Samba refuses smb.conf");
      }
      return;
    }
    const std::optional<bool> truth = ParseSambaBoolean(value);
    if (!truth) {
      Problem(true, origin,
              "\"" + std::string(value) + "\" is no boolean for \"registry shares\": Samba refuses smb.conf");
      return;
    }
    registryShares_ = *truth;
    return;
  }
  if (parameter == SambaParameter::Copy) {
    if (share == nullptr) {
      Problem(false, origin, "Samba ignores \"copy\" in the global section");
    } else {
      Copy(value, origin);
    }
    return;
  }
  if (IsGlobalParameter(parameter)) {
    if (share != nullptr) return;  // Samba ignores a global parameter in a share
    if (parameter == SambaParameter::Workgroup || parameter == SambaParameter::NetbiosName) {
      std::string upper(value);
      for (char& c : upper) c = RaiseLetter(c);
      value = Keep(std::move(upper));
    }
    conf_.global[static_cast<size_t>(parameter) - kShareParameterCount] = EffectiveValue{value, origin, true};
    return;
  }

  EffectiveValue effective{value, origin, true};
  if (InfoOf(parameter).type == ParameterType::Boolean) {
    const std::optional<bool> truth = ParseSambaBoolean(value);
    if (!truth) {
      Problem(true, origin,
              "\"" + std::string(value) + "\" is no boolean for \"" + row.name +
                  "\": Samba refuses smb.conf; the line is read as absent");
      return;
    }
    effective.text = SambaBooleanWord(*truth != row.inverted);
  } else if (InfoOf(parameter).type == ParameterType::List) {
    // A list is kept as its elements written the one plain way.
    if (!IsPlainSambaList(value)) effective.text = Keep(SambaListText(SambaListElements(value)));
  } else if (InfoOf(parameter).type == ParameterType::Integer) {
    std::string number = std::to_string(SambaInteger(value));
    if (number != value) effective.text = Keep(std::move(number));
  }
  if (share != nullptr) {
    share->values[static_cast<size_t>(parameter)] = effective;
    share->setHere[static_cast<size_t>(parameter)] = true;
  } else {
    defaults_[static_cast<size_t>(parameter)] = effective;
  }
}

void ConfigurationReader::SkippedLine(std::string_view line) {
  if (!StartsLike(line, "copy") && !StartsLike(line, "include")) return;
  const size_t equals = line.find('=');
  if (equals == std::string_view::npos) return;
  const std::optional<ParameterRow> row = LookUpParameter(line.substr(0, equals));
  if (!row) return;
  const std::string_view value = TrimSpaces(line.substr(equals + 1));
  if (row->parameter == SambaParameter::Include ||
      (row->parameter == SambaParameter::Copy && EqualsIgnoringAsciiCase(WithoutBlankRuns(value), onlyShare_))) {
    conf_.needsWholeReading = true;
  }
}

void ConfigurationReader::Copy(std::string_view source, const LineOrigin& origin) {
  if (conf_.partial) {  // the source may be a share passed over
    conf_.needsWholeReading = true;
    return;
  }
  const size_t from = conf_.FindShare(source);
  if (from == conf_.shares.size() || from == current_) {
    Problem(true, origin,
            "\"copy = " + std::string(source) + "\" names no earlier share: Samba refuses smb.conf");
    return;
  }
  ConfShare& share = conf_.shares[current_];
  for (size_t i = 0; i < kShareParameterCount; ++i) {
    if (!share.setHere[i]) share.values[i] = conf_.shares[from].values[i];
  }
}

void ConfigurationReader::Include(std::string_view name, const LineOrigin& here) {
  const int depth = depth_;
  const std::string path(name);
  if (path.find('%') != std::string::npos) {
    Problem(false, here, "\"include = " + path + "\" depends on the client (\"%\"); it is not read");
    return;
  }
  if (path.empty() || path[0] != '/') {
    Problem(false, here, "\"include = " + path + "\" is no absolute path; it is not read");
    return;
  }
  if (depth >= kMaxIncludeDepth) {
    Problem(false, here, "\"include = " + path + "\" is nested too deep; it is not read");
    return;
  }
  for (int open : includeStack_) {
    if (conf_.files[open] == path) {
      Problem(false, here, "\"include = " + path + "\" includes itself; it is not read again");
      return;
    }
  }
  // Only a regular file: a device or a pipe could be read for ever.
  struct stat status {};
  auto bytes = std::make_unique<FileBytes>();
  if (::stat(path.c_str(), &status) != 0 || !S_ISREG(status.st_mode) ||
      static_cast<size_t>(status.st_size) >= SambaConfFile::kMaxFileSize || !ReadWholeFile(path.c_str(), *bytes)) {
    Problem(false, here, "\"include = " + path + "\" cannot be read; Samba skips it too");
    return;
  }
  const std::string_view text = bytes->view();
  conf_.includedBytes_.push_back(std::move(bytes));
  conf_.files.push_back(path);
  ReadFile(static_cast<int>(conf_.files.size()) - 1, text, depth + 1);
  depth_ = depth;
}

bool ConfigurationReader::LoadRegistry() {
  if (!conf_.registryAsked) {
    conf_.registryAsked = true;
    std::string problem = "no registry at hand";
    std::optional<std::string> listing = registry_ != nullptr ? registry_->List(problem) : std::nullopt;
    if (!listing) {
      conf_.registryProblem = "Samba's registry could not be read: " + problem;
      if (conf_.logProblems) trevix_log::Error("%s", conf_.registryProblem.c_str());
      return false;
    }
    conf_.registrySections = ParseRegistryListing(Keep(std::move(*listing)));
    conf_.files.push_back(kRegistryName);
    conf_.registryFile = static_cast<int>(conf_.files.size()) - 1;
  }
  return conf_.registryFile >= 0;
}

void ConfigurationReader::IncludeRegistry(const LineOrigin& origin, const ConfShare* share) {
  if (share != nullptr) {
    Problem(true, origin, "\"include = registry\" in a share makes Samba refuse smb.conf");
    return;
  }
  if (inRegistry_) {
    Problem(false, origin, "The registry includes itself; it is not read again");
    return;
  }
  registryShares_ = true;
  RegistryGlobals();
}

void ConfigurationReader::SwitchToRegistry() {
  // Nothing read so far counts: Samba starts again from its own defaults.
  conf_.shares.clear();
  conf_.shareIndex_.assign(conf_.shareIndex_.size(), 0);
  conf_.sections.clear();
  conf_.lines.clear();
  conf_.global = {};
  for (size_t i = 0; i < kShareParameterCount; ++i) {
    defaults_[i] = EffectiveValue{InfoOf(static_cast<SambaParameter>(i)).defaultValue, {}, true};
  }
  for (auto& range : openRanges_) range = {kNone, kNone};
  current_ = kNone;
  skipping_ = false;
  stopped_ = true;
  conf_.registryOnly = true;
  registryShares_ = true;
  RegistryGlobals();
}

void ConfigurationReader::RegistryGlobals() {
  if (!LoadRegistry()) return;
  inRegistry_ = true;
  for (const RegistrySection& section : conf_.registrySections) {
    if (!IsGlobalSectionName(section.name)) continue;
    for (const RegistryParameterLine& line : section.lines) RegistryLine(line, nullptr);
  }
  inRegistry_ = false;
}

void ConfigurationReader::RegistryShares() {
  if (!LoadRegistry()) return;
  inRegistry_ = true;
  for (size_t i = 0; i < conf_.registrySections.size(); ++i) {
    const RegistrySection& section = conf_.registrySections[i];
    if (IsGlobalSectionName(section.name)) continue;
    if (conf_.partial && !EqualsIgnoringAsciiCase(section.name, onlyShare_)) continue;
    // A share of that name goes on, as at a later header of it.
    current_ = conf_.FindShare(section.name);
    if (current_ == conf_.shares.size()) {
      ConfShare share;
      share.name = section.name;
      share.values = defaults_;
      conf_.shares.push_back(share);
      conf_.IndexShare(current_);
    }
    conf_.shares[current_].registrySection = static_cast<int>(i);
    for (const RegistryParameterLine& line : section.lines) RegistryLine(line, &conf_.shares[current_]);
  }
  current_ = kNone;
  inRegistry_ = false;
}

void ConfigurationReader::RegistryLine(const RegistryParameterLine& line, ConfShare* share) {
  const std::optional<ParameterRow> row = LookUpParameter(line.name);
  if (!row) return;  // a parameter the classes do not expose
  Set(*row, line.value, LineOrigin{conf_.registryFile, line.begin, line.end}, share);
}

void ConfigurationReader::Finish() {
  // A reading of the global section alone needs no registry share.
  const bool globalAlone = conf_.partial && onlyShare_ == kNoShare;
  if (registryShares_ && !globalAlone) RegistryShares();
  conf_.registryShares = registryShares_;
  EffectiveValue& workgroup = conf_.global[static_cast<size_t>(SambaParameter::Workgroup) - kShareParameterCount];
  if (!workgroup.set) workgroup = EffectiveValue{InfoOf(SambaParameter::Workgroup).defaultValue, {}, true};
  EffectiveValue& netbios = conf_.global[static_cast<size_t>(SambaParameter::NetbiosName) - kShareParameterCount];
  if (!netbios.set) netbios = EffectiveValue{Keep(DefaultNetbiosName()), {}, true};
}

SambaConfiguration ReadSambaConfiguration(std::string_view smbConf, bool logProblems, const char* onlyShare,
                                          bool forEditing, RegistrySource* registry) {
  SambaConfiguration conf;
  conf.forEditing = forEditing;
  conf.logProblems = logProblems;
  conf.partial = onlyShare != nullptr;
  if (conf.partial) conf.onlyShare = onlyShare;
  conf.readable = smbConf.data() != nullptr;
  conf.files.push_back(host_paths::kSmbConf);
  ConfigurationReader reader(conf, conf.onlyShare, registry);
  reader.ReadFile(0, smbConf, 0);
  // Without smb.conf Samba has no configuration, and no defaults to show.
  if (conf.readable) reader.Finish();
  return conf;
}

SambaConfiguration ReadSambaConfiguration(RegistrySource* registry, const char* onlyShare) {
  auto bytes = std::make_unique<FileBytes>();
  // A file too large for the line model is not read either.
  struct stat status {};
  const bool tooLarge = ::stat(host_paths::kSmbConf, &status) == 0 &&
                        static_cast<size_t>(status.st_size) >= SambaConfFile::kMaxFileSize;
  if (tooLarge || !ReadWholeFile(host_paths::kSmbConf, *bytes)) bytes->clear();
  const std::string_view text = bytes->view();
  SambaConfiguration conf = ReadSambaConfiguration(text, onlyShare == nullptr, onlyShare, false, registry);
  if (conf.needsWholeReading) conf = ReadSambaConfiguration(text, true, nullptr, false, registry);
  if (conf.partial && conf.logProblems == false) {
    // A partial reading that sufficed: log what it found, once.
    for (const std::string& problem : conf.problems) trevix_log::Error("%s", problem.c_str());
    if (!conf.registryProblem.empty()) trevix_log::Error("%s", conf.registryProblem.c_str());
  }
  conf.includedBytes_.push_back(std::move(bytes));  // keeps smb.conf's bytes alive
  return conf;
}

std::optional<SambaConfiguration> ReadChangedSambaConfiguration(std::string_view old, const SmbConfEdits& edits,
                                                                const SambaConfiguration& before) {
  const ResumePoint& point = before.resumePoint;
  if (!before.partial || !point.valid || before.needsWholeReading || before.registryAsked) return std::nullopt;
  // The changed stretch: from the resume point to the unchanged rest, or to
  // the end.
  const size_t end = point.hasTail ? point.tail : old.size();
  if (!edits.Inside(point.at, end)) return std::nullopt;
  SambaConfiguration conf;
  conf.logProblems = false;
  conf.partial = true;
  conf.onlyShare = before.onlyShare;
  conf.readable = old.data() != nullptr;
  conf.files.push_back(host_paths::kSmbConf);
  conf.problems.assign(before.problems.begin(), before.problems.begin() + static_cast<ptrdiff_t>(point.problems));
  conf.fatalProblems = point.fatalProblems;
  const std::string_view changed = conf.texts_.emplace_back(edits.Applied(old, point.at, end));
  // The rest starts a line of the new content only when the changed stretch
  // ends in a whole line that does not go on.
  if (point.hasTail && !changed.empty()) {
    if (changed.back() != '\n' || MayGoOn(changed)) return std::nullopt;
  }
  ConfigurationReader reader(conf, conf.onlyShare);
  reader.Resume(point, old);
  reader.ReadFile(0, changed, 0, point.at);
  if (point.hasTail) reader.TakeRest(before, old, point.tail, point.at + changed.size());
  if (conf.readable) reader.Finish();
  return conf;
}
