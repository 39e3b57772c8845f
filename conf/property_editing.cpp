// Setting one property of one section: classify the key and value against
// the section, then rewrite the file with the line added or replaced.
#include <string>

#include "conf/atomic_replace.h"
#include "conf/conf_text.h"
#include "conf/samba_conf_file.h"
#include "conf/trevix_log.h"

namespace {

// A line carries `key` when it splits into a key equal to it, byte for byte.
bool CarriesKey(const std::vector<std::string>& parts, const std::string& key) {
  return parts.size() == 2 && parts[0] == key;
}

}  // namespace

PropertyExistence SambaConfFile::SamePropertyExists(const char* sectionName, std::string& key,
                                                    std::string& value) const {
  trevix_log::Trace("Comimg to SambaConfFile::SamePropertyExists.......... ");
  const SambaSection section = GetSectionByName(sectionName);
  // The first line that carries the key decides; later ones are not looked at.
  for (const std::string& line : section.properties) {
    const std::vector<std::string> parts = SplitProperty(line);
    trevix_log::Trace("property after split is :");
    for (const std::string& part : parts) trevix_log::Trace("%s", part.c_str());
    if (!CarriesKey(parts, key)) continue;
    trevix_log::Trace("keyname matched");
    if (parts[1] != value) return PropertyKeyMatched;
    trevix_log::Trace("keyvalue matched");
    return PropertyKeyValueMatched;
  }
  return PropertyAbsent;
}

int SambaConfFile::ModifySection(const char* sectionName, std::string& key, std::string& value,
                                 PropertyExistence existence) {
  trevix_log::Trace("Comimg to SambaConfFile::ModifySection.......... ");
  const size_t index = FindSection(sectionName);
  if (index == sections_.size()) return -1;
  return ModifySections({index}, key, value, existence);
}

PropertyExistence SambaConfFile::PropertyInSections(const std::vector<size_t>& indexes,
                                                    const std::string& key,
                                                    const std::string& value) const {
  bool carried = false;
  for (size_t index : indexes) {
    for (const std::string& line : SectionProperties(index)) {
      const std::vector<std::string> parts = SplitProperty(line);
      if (!CarriesKey(parts, key)) continue;
      if (parts[1] != value) return PropertyKeyMatched;
      carried = true;
    }
  }
  return carried ? PropertyKeyValueMatched : PropertyAbsent;
}

size_t SambaConfFile::AddedLineOffset(size_t index) const {
  // Before the last line of the section's range, which is usually the empty
  // line before the next header; right after a header that is the whole
  // range; at the start of an empty file.
  const Section& section = sections_[index];
  const std::string_view file = content_.view();
  if (section.begin == section.end) return section.begin;
  const size_t headerFeed = file.find('\n', section.begin);
  const bool headerAlone = headerFeed == std::string_view::npos || headerFeed + 1 >= section.end;
  if (section.hasHeader && headerAlone) return section.end;
  // The last byte of the range is the line feed of its last line, or the
  // last byte of a last line without one.
  const size_t lastByte = section.end - 1;
  if (lastByte == section.begin) return section.begin;
  const size_t feedBefore = file.rfind('\n', lastByte - 1);
  return feedBefore == std::string_view::npos || feedBefore < section.begin ? section.begin : feedBefore + 1;
}

int SambaConfFile::ModifySections(const std::vector<size_t>& indexes, const std::string& key,
                                  const std::string& value, PropertyExistence existence) {
  if (indexes.empty()) return -1;
  std::string keyText = key;
  std::string valueText = value;
  const std::string newLine = PasteTogetherNewValue(keyText, valueText);

  // Only the lines of the sections are looked at; the rest of the file is
  // copied as it is.
  ContentPieces text;
  if (existence == PropertyAbsent) {
    const size_t at = AddedLineOffset(indexes.front());
    AppendFileLines(text, 0, at);
    AppendFileLine(text, newLine);
    AppendFileLines(text, at, content_.size());
  } else if (existence == PropertyKeyMatched) {
    RewriteSectionLines(indexes, text, [&key, &newLine](std::string_view line) -> std::optional<std::string_view> {
      if (CarriesKey(SplitProperty(std::string(line)), key)) return newLine;
      return line;
    });
  } else {
    AppendFileLines(text, 0, content_.size());
  }
  return ReplaceSmbConfAtomically(text);
}
