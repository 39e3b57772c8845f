// Reading rules of smb.conf and the lookups on the model.
#include <cstring>
#include <limits>
#include <unordered_map>

#include "conf/conf_text.h"
#include "conf/host_paths.h"
#include "conf/read_whole_file.h"
#include "conf/samba_conf_file.h"
#include "conf/trevix_log.h"

namespace {

// Line indexes are 32-bit signed; a file this large could hold more lines.
constexpr size_t kMaxFileSize = std::numeric_limits<int32_t>::max();

// The section name is the trimmed header without its first and its last
// character, whatever that last character is: "[data] x" names "data] ".
std::string_view HeaderNameCutAtLastChar(std::string_view trimmedHeader) {
  if (trimmedHeader.size() < 2) return {};
  return trimmedHeader.substr(1, trimmedHeader.size() - 2);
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

// A line is judged by the first byte of its trimmed form (which stops at a
// NUL), so a property line is classified without looking at its end:
//   nothing left   a blank line
//   "#"            a comment; only "#" marks one
//   "["            a section header
//   anything else  a property line
SambaConfFile::LineKind SambaConfFile::ClassifyLine(std::string_view line, std::string_view* trimmed) {
  size_t first = 0;
  while (first < line.size() && IsBlankByte(line[first])) ++first;
  if (first == line.size() || line[first] == '\0') return LineKind::Blank;
  if (line[first] == '#') return LineKind::Comment;
  if (line[first] == '[') {
    if (trimmed != nullptr) *trimmed = TrimmedView(line.substr(first));
    return LineKind::Header;
  }
  return LineKind::Property;  // ";" lines, lines without "=" and lines ending in "\" too
}

int SambaConfFile::Init() {
  trevix_log::Open();
  trevix_log::Trace("comimg to SambaConfFile::Init ..............");
  lineStarts_.assign(1, 0);
  sections_.clear();
  // A file that cannot be read whole leaves the model empty: a rewrite from a
  // part of the file would lose the rest.
  if (!ReadWholeFile(host_paths::kSmbConf, content_) || content_.size() >= kMaxFileSize) {
    content_.clear();
    trevix_log::Trace("conffile is null so returning null");
    return -1;
  }
  trevix_log::OpenWithDefaultMask();

  // One pass over the lines. A line ends at a line feed, which is not part
  // of it; a last line without one is a line too. Property lines before the
  // first header belong to no section; a file without any header is one
  // section without a name.
  lineStarts_.clear();
  lineStarts_.reserve(content_.size() / 16 + 2);
  Section current;
  int32_t headersSeen = 0;
  size_t start = 0;
  while (start < content_.size()) {
    const void* feed = std::memchr(content_.data() + start, '\n', content_.size() - start);
    const size_t end = feed != nullptr ? static_cast<size_t>(static_cast<const char*>(feed) - content_.data())
                                       : content_.size();
    const int32_t i = static_cast<int32_t>(lineStarts_.size());
    lineStarts_.push_back(start);

    std::string_view trimmed;
    if (ClassifyLine(std::string_view(content_).substr(start, end - start), &trimmed) == LineKind::Header) {
      if (headersSeen > 0) {
        current.endLine = i - 1;
        sections_.push_back(current);
      }
      current = Section{i, 0, HeaderNameCutAtLastChar(trimmed), true};
      ++headersSeen;
    }
    start = end + 1;
  }
  lineStarts_.push_back(start);  // where a further line would start
  current.endLine = LineCount() - 1;
  sections_.push_back(current);
  return 0;
}

SambaSection SambaConfFile::MakeSection(size_t index) const {
  SambaSection copy;
  copy.startLine = sections_[index].startLine;
  copy.endLine = sections_[index].endLine;
  copy.sectionName = std::string(sections_[index].name);
  copy.properties = SectionProperties(index);
  return copy;
}

std::vector<std::string> SambaConfFile::SectionProperties(size_t index) const {
  const Section& section = sections_[index];
  std::vector<std::string> properties;
  for (int32_t i = section.hasHeader ? section.startLine + 1 : section.startLine; i <= section.endLine; ++i) {
    const std::string_view line = Line(i);
    if (ClassifyLine(line, nullptr) == LineKind::Property) properties.emplace_back(line);
  }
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
