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

int SambaConfFile::ModifySections(const std::vector<size_t>& indexes, const std::string& key,
                                  const std::string& value, PropertyExistence existence) {
  if (indexes.empty()) return -1;
  std::string keyText = key;
  std::string valueText = value;
  const std::string newLine = PasteTogetherNewValue(keyText, valueText);
  const std::vector<LineSpan> ranges = SectionRanges(indexes);

  // An added line goes before the last line of the first section's range,
  // which is usually the empty line before the next header. A range that is
  // the header alone gets it right after the header, and an empty range at
  // the end.
  int32_t addBefore = -1;
  if (existence == PropertyAbsent) {
    const LineSpan first = ranges.front();
    if (sections_[indexes.front()].hasHeader && first.first == first.last) {
      addBefore = first.first + 1;
    } else {
      addBefore = first.last < first.first ? first.first : first.last;
    }
  }

  std::string text;
  text.reserve(content_.size() + newLine.size() + 1);
  for (int32_t i = 0; i < LineCount(); ++i) {
    if (i == addBefore) AppendFileLine(text, newLine);
    const bool replaced = existence == PropertyKeyMatched && InRanges(ranges, i) &&
                          CarriesKey(SplitProperty(std::string(Line(i))), key);
    if (replaced) {
      AppendFileLine(text, newLine);
    } else {
      AppendFileLine(text, Line(i));
    }
  }
  if (addBefore == LineCount()) AppendFileLine(text, newLine);
  return ReplaceSmbConfAtomically(text);
}
