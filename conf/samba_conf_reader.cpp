// Reading rules of smb.conf and the lookups on the model.
#include <algorithm>
#include <unordered_map>

#include "conf/conf_text.h"
#include "conf/host_paths.h"
#include "conf/read_whole_file.h"
#include "conf/samba_conf_file.h"
#include "conf/smb_conf_line.h"
#include "conf/trevix_log.h"

namespace {

// Where the line holding `offset` starts and ends (at its line feed, or at
// the end of the text for a last line without one).
size_t StartOfLine(std::string_view text, size_t offset) {
  const size_t feed = text.rfind('\n', offset);
  return feed == std::string_view::npos ? 0 : feed + 1;
}

size_t EndOfLine(std::string_view text, size_t offset) {
  const size_t feed = text.find('\n', offset);
  return feed == std::string_view::npos ? text.size() : feed;
}

// Calls visit(start, line) for every line that starts in [begin, end), where
// begin is the start of a line and end the start of a line or the end of the
// text. A last line without a line feed is a line too.
template <typename Visit>
void ForEachLine(std::string_view text, size_t begin, size_t end, Visit visit) {
  for (size_t start = begin; start < end;) {
    const size_t lineEnd = EndOfLine(text, start);
    visit(start, text.substr(start, lineEnd - start));
    start = lineEnd + 1;
  }
}

struct CaseBlindHash {
  size_t operator()(std::string_view text) const {
    size_t hash = 14695981039346656037ull;  // FNV-1a over the folded bytes
    for (char c : text) {
      const char folded = (c >= 'A' && c <= 'Z') ? static_cast<char>(c - 'A' + 'a') : c;
      hash = (hash ^ static_cast<unsigned char>(folded)) * 1099511628211ull;
    }
    return hash;
  }
};

struct CaseBlindEqual {
  bool operator()(std::string_view a, std::string_view b) const { return EqualsIgnoringAsciiCase(a, b); }
};

}  // namespace

void SambaSection::AddProperty(std::string line) { properties.push_back(std::move(line)); }

int SambaConfFile::Init() {
  trevix_log::Open();
  trevix_log::Trace("comimg to SambaConfFile::Init ..............");
  sections_.clear();
  lineStarts_.clear();
  // A file that cannot be read whole leaves the model empty: a rewrite from a
  // part of the file would lose the rest.
  if (!ReadWholeFile(host_paths::kSmbConf, content_) || content_.size() >= kMaxFileSize) {
    content_.clear();
    trevix_log::Trace("conffile is null so returning null");
    return -1;
  }
  trevix_log::OpenWithDefaultMask();

  // Only the headers make sections, and a header line holds a "[": Init
  // jumps from one "[" to the next and judges the whole line around it by the
  // reading rules (smb_conf_line.h), then goes on at the next line. Other
  // lines are looked at only when a section's properties or lines are asked
  // for. Property lines before the first header belong to no section; a file
  // without any header is one section without a name.
  const std::string_view text = content_.view();
  sections_.reserve(text.size() / 128 + 1);  // a guess; too small costs a regrowth
  for (size_t bracket = text.find('['); bracket != std::string_view::npos;) {
    const size_t lineStart = StartOfLine(text, bracket);
    const size_t lineEnd = EndOfLine(text, bracket);
    std::string_view trimmedHeader;
    if (ClassifyLine(text.substr(lineStart, lineEnd - lineStart), &trimmedHeader) == LineKind::Header) {
      if (!sections_.empty()) sections_.back().end = lineStart;
      sections_.push_back(Section{lineStart, text.size(), HeaderNameCutAtLastChar(trimmedHeader), true});
    }
    bracket = text.find('[', lineEnd);
  }
  if (sections_.empty()) sections_.push_back(Section{0, text.size(), {}, false});
  return 0;
}

const std::vector<uint32_t>& SambaConfFile::LineStarts() const {
  if (lineStarts_.empty()) {
    const std::string_view text = content_.view();
    lineStarts_.reserve(text.size() / 16 + 2);  // a guess; too small costs a regrowth
    ForEachLine(text, 0, text.size(),
                [this](size_t start, std::string_view) { lineStarts_.push_back(static_cast<uint32_t>(start)); });
    // Where a line after the last one would start: past the last line feed,
    // or one past the end when the last line has none.
    const bool lastLineUnterminated = !text.empty() && text.back() != '\n';
    lineStarts_.push_back(static_cast<uint32_t>(text.size() + (lastLineUnterminated ? 1 : 0)));
  }
  return lineStarts_;
}

int32_t SambaConfFile::LineCount() const { return static_cast<int32_t>(LineStarts().size()) - 1; }

std::string_view SambaConfFile::Line(int32_t index) const {
  const std::vector<uint32_t>& starts = LineStarts();
  return content_.view().substr(starts[index], starts[index + 1] - 1 - starts[index]);
}

SambaConfFile::LineSpan SambaConfFile::SectionLines(size_t index) const {
  // The index of the line that starts at an offset, or of the entry after the
  // last line for the end of the file.
  const std::vector<uint32_t>& starts = LineStarts();
  const auto lineAt = [&starts](size_t offset) {
    return static_cast<int32_t>(std::lower_bound(starts.begin(), starts.end(), offset) - starts.begin());
  };
  return LineSpan{lineAt(sections_[index].begin), lineAt(sections_[index].end) - 1};
}

SambaSection SambaConfFile::MakeSection(size_t index) const {
  SambaSection copy;
  const LineSpan lines = SectionLines(index);
  copy.startLine = lines.first;
  copy.endLine = lines.last;
  copy.sectionName = std::string(sections_[index].name);
  copy.properties = SectionProperties(index);
  return copy;
}

std::vector<std::string> SambaConfFile::SectionProperties(size_t index) const {
  const Section& section = sections_[index];
  const std::string_view text = content_.view();
  const size_t afterHeader = section.hasHeader ? EndOfLine(text, section.begin) + 1 : section.begin;
  std::vector<std::string> properties;
  ForEachLine(text, afterHeader, section.end, [&properties](size_t, std::string_view line) {
    if (ClassifyLine(line, nullptr) == LineKind::Property) properties.emplace_back(line);
  });
  return properties;
}

std::vector<SambaSection> SambaConfFile::GetAllSectionInfo() const {
  trevix_log::Trace("comimg to SambaConfFile::GetAllSectionInfo ..............");
  std::vector<SambaSection> all;
  all.reserve(sections_.size());
  for (size_t i = 0; i < sections_.size(); ++i) all.push_back(MakeSection(i));
  return all;
}

size_t SambaConfFile::FindSection(std::string_view name) const {
  for (size_t i = 0; i < sections_.size(); ++i) {
    if (EqualsIgnoringAsciiCase(sections_[i].name, name)) return i;
  }
  return sections_.size();
}

std::vector<size_t> SambaConfFile::FirstSectionsWithSameName() const {
  std::unordered_map<std::string_view, size_t, CaseBlindHash, CaseBlindEqual> firstByName;
  firstByName.reserve(sections_.size());
  std::vector<size_t> first;
  first.reserve(sections_.size());
  for (size_t i = 0; i < sections_.size(); ++i) {
    first.push_back(firstByName.emplace(sections_[i].name, i).first->second);
  }
  return first;
}

std::vector<size_t> SambaConfFile::FindSections(std::string_view name) const {
  std::vector<size_t> found;
  for (size_t i = 0; i < sections_.size(); ++i) {
    if (EqualsIgnoringAsciiCase(sections_[i].name, name)) found.push_back(i);
  }
  return found;
}

SambaSection SambaConfFile::GetSectionByName(const char* name) const {
  trevix_log::OpenWithDefaultMask();
  trevix_log::Trace("comimg to SambaConfFile::GetSectionByName ..............");
  const size_t index = FindSection(name);
  if (index < sections_.size()) {
    trevix_log::Trace("returning sectionName");
    return MakeSection(index);
  }
  trevix_log::Trace("returning tempSection");
  return SambaSection{};
}

int SambaConfFile::SectionExists(const char* name) const {
  trevix_log::Trace("Comimg to SambaConfFile::SectionExists.......... ");
  const std::string_view wanted(name);
  for (const Section& section : sections_) {
    if (section.name == wanted) return 1;
  }
  trevix_log::Trace("section %s does not exists ", name);
  return 0;
}
