// Writing rules of smb.conf: the backup copy, the new section, the removal of
// a section and the layout of a property line. Every change, and the backup,
// replaces a whole file atomically (atomic_replace.h).
#include <algorithm>
#include <string>

#include "conf/atomic_replace.h"
#include "conf/host_paths.h"
#include "conf/read_whole_file.h"
#include "conf/samba_conf_file.h"
#include "conf/smb_conf_line.h"
#include "conf/trevix_log.h"

namespace {

constexpr std::string_view kLineFeed = "\n";

}  // namespace

void SambaConfFile::AppendFileLine(ContentPieces& text, std::string_view line) {
  text.Add(line);
  text.Add(kLineFeed);
}

void SambaConfFile::AppendFileLines(ContentPieces& text, size_t begin, size_t end) const {
  if (begin >= end) return;
  const std::string_view file = content_.view();
  text.Add(file.substr(begin, end - begin));
  if (end == file.size() && file.back() != '\n') text.Add(kLineFeed);
}

void SambaConfFile::RewriteSectionLines(const std::vector<size_t>& indexes, ContentPieces& text,
                                        const LineRewrite& rewriteLine) const {
  // Sections never overlap; in file order, each once, the bytes between them
  // go in one piece.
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
      const std::string_view line = file.substr(start, lineEnd - start);
      const std::optional<std::string_view> written = rewriteLine(line);
      if (written && written->data() == line.data() && written->size() == line.size()) {
        AppendFileLines(text, start, std::min(lineEnd + 1, file.size()));  // kept as read
      } else if (written) {
        AppendFileLine(text, *written);
      }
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
  const std::string header = std::string("[") + name + "]";
  const std::string pathLine = std::string("\tpath = ") + path;
  const std::string commentLine = std::string("\tcomment = ") + comment;
  ContentPieces text(now);
  // The leading line feed ends a last line that had none, or else leaves an
  // empty line between the old end and the new header.
  text.Add(kLineFeed);
  AppendFileLine(text, header);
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
  ContentPieces text;
  RewriteSectionLines(indexes, text, [](std::string_view line) -> std::optional<std::string_view> {
    if (ClassifyLine(line, nullptr) == LineKind::Comment) return line;
    return std::nullopt;
  });
  return ReplaceSmbConfAtomically(text);
}

std::string SambaConfFile::PasteTogetherNewValue(std::string& key, std::string& value) {
  trevix_log::Trace("Comimg to PasteTogetherNewValue .............");
  return "\t" + key + " = " + value;
}
