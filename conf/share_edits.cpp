#include "conf/share_edits.h"

#include <algorithm>
#include <utility>

#include "conf/conf_text.h"
#include "conf/smb_conf_line.h"

namespace {

// Where the text of a line ends: before its line feed, and before a carriage
// return in front of that.
size_t TextEnd(std::string_view content, const LineOrigin& line) {
  size_t end = line.end;
  if (end > line.begin && content[end - 1] == '\n') --end;
  if (end > line.begin && content[end - 1] == '\r') --end;
  return end;
}

std::string ValueFor(const ParameterSetting& setting, bool inverted) {
  if (!inverted) return setting.value;
  return SambaBooleanWord(setting.value != SambaBooleanWord(true));
}

// Whether a value as written already means `value`: the same text, or the
// same value written another way ("true" for "Yes", "a, b" for "a b",
// "0x10" for "16").
bool AlreadyReads(std::string_view written, const std::string& value, SambaParameter parameter) {
  const std::string_view text = TrimmedView(written);
  if (text == value) return true;
  const ParameterType type = InfoOf(parameter).type;
  if (type == ParameterType::String) return false;
  return SambaTakes(type, text) == value;
}

std::string NewLine(const ParameterSetting& setting) {
  return std::string("\t") + InfoOf(setting.parameter).name + " = " + setting.value + "\n";
}

}  // namespace

void SmbConfEdits::Add(size_t begin, size_t end, std::string replacement) {
  // Kept in file order; an insertion goes after the edits that start where it does.
  auto at = std::upper_bound(edits_.begin(), edits_.end(), begin,
                             [](size_t position, const Edit& edit) { return position < edit.begin; });
  edits_.insert(at, Edit{begin, end, std::move(replacement)});
}

bool SmbConfEdits::ChangesNothing(std::string_view old) const {
  for (const Edit& edit : edits_) {
    if (old.substr(edit.begin, edit.end - edit.begin) != edit.replacement) return false;
  }
  return true;
}

ContentPieces SmbConfEdits::Pieces(std::string_view old) const {
  ContentPieces pieces;
  size_t copied = 0;
  for (const Edit& edit : edits_) {
    pieces.Add(old.substr(copied, edit.begin - copied));
    pieces.Add(edit.replacement);
    copied = edit.end;
  }
  pieces.Add(old.substr(copied));
  return pieces;
}

std::string SmbConfEdits::Applied(std::string_view old, size_t begin, size_t end) const {
  std::string out;
  out.reserve(end - begin + 256);
  size_t copied = begin;
  for (const Edit& edit : edits_) {
    out.append(old.substr(copied, edit.begin - copied));
    out += edit.replacement;
    copied = edit.end;
  }
  out.append(old.substr(copied, end - copied));
  return out;
}

bool SmbConfEdits::Inside(size_t begin, size_t end) const {
  for (const Edit& edit : edits_) {
    if (edit.begin < begin || edit.end > end) return false;
  }
  return true;
}

SmbConfEdits WithParametersSet(std::string_view smbConf, const SambaConfiguration& conf, size_t share,
                               const std::vector<ParameterSetting>& settings) {
  SmbConfEdits edits;
  std::string added;
  for (const ParameterSetting& setting : settings) {
    bool found = false;
    for (const ParameterLine& line : conf.lines) {
      if (line.share != share || line.row.parameter != setting.parameter || line.origin.file != 0) continue;
      found = true;
      // The value starts after the "=" and the blanks that follow it.
      size_t valueStart = line.equals + 1;
      const size_t end = TextEnd(smbConf, line.origin);
      while (valueStart < end && (smbConf[valueStart] == ' ' || smbConf[valueStart] == '\t')) ++valueStart;
      const std::string value = ValueFor(setting, line.row.inverted);
      if (!AlreadyReads(smbConf.substr(valueStart, end - valueStart), value, setting.parameter)) {
        edits.Add(valueStart, end, value);
      }
    }
    if (!found) added += NewLine(setting);
  }
  if (!added.empty()) {
    const size_t at = conf.shares[share].lastLine.end;
    if (at > 0 && smbConf[at - 1] != '\n') added.insert(0, "\n");
    edits.Add(at, at, added);
  }
  return edits;
}

SmbConfEdits WithShareAdded(std::string_view smbConf, std::string_view name,
                            const std::vector<ParameterSetting>& settings) {
  // The leading line feed ends a last line that had none, or else leaves an
  // empty line between the old end and the new header.
  std::string out = "\n[";
  out += name;
  out += "]\n";
  for (const ParameterSetting& setting : settings) out += NewLine(setting);
  SmbConfEdits edits;
  edits.Add(smbConf.size(), smbConf.size(), std::move(out));
  return edits;
}

SmbConfEdits WithShareRemoved(std::string_view smbConf, const SambaConfiguration& conf, size_t share) {
  SmbConfEdits edits;
  for (const SectionRange& range : conf.sections) {
    if (range.share != share || range.file != 0) continue;
    std::string kept;
    for (size_t start = range.begin; start < range.end;) {
      const size_t feed = smbConf.find('\n', start);
      const size_t next = feed == std::string_view::npos || feed >= range.end ? range.end : feed + 1;
      const std::string_view line = smbConf.substr(start, next - start);
      if (ClassifyLine(line, nullptr) == LineKind::Comment) {
        kept.append(line);
        if (line.back() != '\n') kept += '\n';
      }
      start = next;
    }
    edits.Add(range.begin, range.end, kept);
  }
  return edits;
}

std::string WhyNotServedAsAsked(const SambaConfiguration& before, const SambaConfiguration& after,
                                std::string_view shareName, const std::vector<ParameterSetting>* settings) {
  if (after.fatalProblems > before.fatalProblems) {
    return "Samba would refuse the new smb.conf: " + after.problems.back();
  }
  const size_t target = after.FindShare(shareName);
  if (settings == nullptr && target < after.shares.size()) {
    return "Samba would still serve the share " + std::string(after.shares[target].name);
  }
  if (settings != nullptr) {
    if (target == after.shares.size() || after.shares[target].name.empty()) {
      return "Samba would not find the share " + std::string(shareName) + " in the new smb.conf";
    }
    const ConfShare& share = after.shares[target];
    if (share.name != shareName) {
      return "Samba would read the share name as \"" + std::string(share.name) + "\"";
    }
    for (const ParameterSetting& setting : *settings) {
      const EffectiveValue& value = share.Value(setting.parameter);
      if (value.text != setting.value) {
        return "Samba would take \"" + std::string(InfoOf(setting.parameter).name) + " = " +
               std::string(value.text) + "\" for the share " + std::string(share.name) +
               (value.origin.file > 0 ? " from " + after.files[value.origin.file] : std::string());
      }
    }
  }
  for (size_t i = 0; i < kGlobalParameterCount; ++i) {
    if (before.global[i].text != after.global[i].text) return "The global parameters would change too";
  }
  // A partial reading holds no other share; it is partial only when no line
  // lets another share depend on this one.
  if (before.partial) return "";
  // A change keeps the order in which Samba makes the other shares: the two
  // lists are walked side by side, each without the changed share.
  const auto isTarget = [shareName](const ConfShare& share) { return EqualsIgnoringAsciiCase(share.name, shareName); };
  size_t j = 0;
  for (const ConfShare& old : before.shares) {
    if (isTarget(old)) continue;
    while (j < after.shares.size() && isTarget(after.shares[j])) ++j;
    if (j == after.shares.size() || after.shares[j].name != old.name) {
      return "Samba would no longer serve the share " + std::string(old.name) + " as it does";
    }
    for (size_t p = 0; p < kShareParameterCount; ++p) {
      if (old.values[p].text != after.shares[j].values[p].text) {
        return "The share " + std::string(old.name) + " would change too (" +
               InfoOf(static_cast<SambaParameter>(p)).name + ")";
      }
    }
    ++j;
  }
  while (j < after.shares.size() && isTarget(after.shares[j])) ++j;
  if (j != after.shares.size()) return "Samba would read other shares from the new smb.conf";
  return "";
}
