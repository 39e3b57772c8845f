// Writing rules of smb.conf: the backup copy, the new section, the removal of
// a section and the layout of a property line. Every change, and the backup,
// replaces a whole file atomically (atomic_replace.h).
#include <string>

#include "conf/atomic_replace.h"
#include "conf/host_paths.h"
#include "conf/read_whole_file.h"
#include "conf/samba_conf_file.h"
#include "conf/smb_conf_line.h"
#include "conf/trevix_log.h"

void SambaConfFile::AppendFileLine(std::string& text, std::string_view line) {
  text.append(line);
  text.push_back('\n');
}

int SambaConfFile::MakeBackupCopy() {
  trevix_log::Trace("Comimg to SambaConfFile::MakeBackupCopy.......... ");
  // The bytes that Init read, under the caller's change lock; a view of a file
  // that could not be read has no data at all, and there is nothing to copy.
  if (content_.view().data() == nullptr) return -1;
  return ReplaceBackupCopy(content_.view());
}

int SambaConfFile::WriteNewSection(const char* name, const char* path, const char* comment) {
  trevix_log::Trace("Comimg to SambaConfFile::WriteNewSection.......... ");
  // The file as it is now, byte for byte; a missing file is not created.
  FileBytes current;
  if (!ReadWholeFile(host_paths::kSmbConf, current)) return -1;
  std::string text(current.view());
  // The leading line feed ends a last line that had none, or else leaves an
  // empty line between the old end and the new header.
  text += "\n[";
  text += name;
  text += "]\n";
  AppendFileLine(text, std::string("\tpath = ") + path);
  AppendFileLine(text, std::string("\tcomment = ") + comment);
  return ReplaceSmbConfAtomically(text);
}

int SambaConfFile::RemoveSection(const char* name) {
  trevix_log::Trace("Comimg to SambaConfFile::RemoveSection.......... ");
  const size_t index = FindSection(name);
  if (index == sections_.size()) return -1;
  return RemoveSections({index});
}

int SambaConfFile::RemoveSections(const std::vector<size_t>& indexes) {
  if (indexes.empty()) return -1;
  const std::vector<LineSpan> ranges = SectionRanges(indexes);

  // The header, property lines and blank lines of the ranges go; their
  // comment lines stay where they are.
  std::string text;
  text.reserve(content_.size() + 1);
  for (int32_t i = 0; i < LineCount(); ++i) {
    if (InRanges(ranges, i) && ClassifyLine(Line(i), nullptr) != LineKind::Comment) continue;
    AppendFileLine(text, Line(i));
  }
  return ReplaceSmbConfAtomically(text);
}

std::string SambaConfFile::PasteTogetherNewValue(std::string& key, std::string& value) {
  trevix_log::Trace("Comimg to PasteTogetherNewValue .............");
  return "\t" + key + " = " + value;
}
