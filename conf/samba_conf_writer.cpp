// Writing rules of smb.conf: the backup copy, the new section, the removal of
// a section and the layout of a property line. Every change, and the backup,
// replaces a whole file atomically (atomic_replace.h).
#include <algorithm>
#include <cstring>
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

void SambaConfFile::AppendFileLines(std::string& text, size_t begin, size_t end) const {
  if (begin >= end) return;
  const std::string_view file = content_.view();
  text.append(file.substr(begin, end - begin));
  if (end == file.size() && file.back() != '\n') text.push_back('\n');
}

void SambaConfFile::RewriteSectionLines(
    const std::vector<size_t>& indexes, std::string& text,
    const std::function<void(std::string&, std::string_view)>& rewriteLine) const {
  // Sections never overlap; in file order, each once, the bytes between them
  // are copied in one piece.
  std::vector<size_t> inFileOrder(indexes);
  std::sort(inFileOrder.begin(), inFileOrder.end());
  inFileOrder.erase(std::unique(inFileOrder.begin(), inFileOrder.end()), inFileOrder.end());

  const std::string_view file = content_.view();
  size_t copied = 0;
  for (size_t index : inFileOrder) {
    const Section& section = sections_[index];
    AppendFileLines(text, copied, section.begin);
    for (size_t start = section.begin; start < section.end;) {
      const size_t feed = file.find('\n', start);
      const size_t lineEnd = feed == std::string_view::npos ? file.size() : feed;
      rewriteLine(text, file.substr(start, lineEnd - start));
      start = lineEnd + 1;
    }
    copied = section.end;
  }
  AppendFileLines(text, copied, file.size());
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
  // The file as it is now, byte for byte: the bytes that Init read under the
  // caller's change lock, or else read here; a missing file is not created.
  std::string_view now = content_.view();
  FileBytes current;
  if (now.data() == nullptr) {
    if (!ReadWholeFile(host_paths::kSmbConf, current)) return -1;
    now = current.view();
  }
  const std::string pathLine = std::string("\tpath = ") + path;
  const std::string commentLine = std::string("\tcomment = ") + comment;
  std::string text;
  text.reserve(now.size() + std::strlen(name) + pathLine.size() + commentLine.size() + 6);
  text.append(now);
  // The leading line feed ends a last line that had none, or else leaves an
  // empty line between the old end and the new header.
  text += "\n[";
  text += name;
  text += "]\n";
  AppendFileLine(text, pathLine);
  AppendFileLine(text, commentLine);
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
  // The header, property lines and blank lines of the sections go; their
  // comment lines stay where they are.
  std::string text;
  text.reserve(content_.size() + 1);
  RewriteSectionLines(indexes, text, [](std::string& out, std::string_view line) {
    if (ClassifyLine(line, nullptr) == LineKind::Comment) AppendFileLine(out, line);
  });
  return ReplaceSmbConfAtomically(text);
}

std::string SambaConfFile::PasteTogetherNewValue(std::string& key, std::string& value) {
  trevix_log::Trace("Comimg to PasteTogetherNewValue .............");
  return "\t" + key + " = " + value;
}
