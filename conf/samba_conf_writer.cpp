// Writing rules of smb.conf: the backup copy, the new section, the removal of
// a section and the layout of a property line. Every change replaces the
// whole file atomically (atomic_replace.h).
#include <stdio.h>

#include <string>

#include "conf/atomic_replace.h"
#include "conf/host_paths.h"
#include "conf/read_whole_file.h"
#include "conf/samba_conf_file.h"
#include "conf/smb_conf_line.h"
#include "conf/trevix_log.h"

namespace {

// A pipe from popen that is closed however the function is left.
class CommandPipe {
 public:
  explicit CommandPipe(const std::string& command) : pipe_(::popen(command.c_str(), "r")) {}
  ~CommandPipe() {
    if (pipe_ != nullptr) ::pclose(pipe_);
  }
  CommandPipe(const CommandPipe&) = delete;
  CommandPipe& operator=(const CommandPipe&) = delete;

  bool started() const { return pipe_ != nullptr; }
  void DiscardOutput() {
    char buffer[4096];
    while (::fread(buffer, 1, sizeof buffer, pipe_) > 0) {
    }
  }
  // The command's termination status as pclose reports it.
  int Close() {
    const int status = ::pclose(pipe_);
    pipe_ = nullptr;
    return status;
  }

 private:
  FILE* pipe_;
};

}  // namespace

void SambaConfFile::AppendFileLine(std::string& text, std::string_view line) {
  text.append(line);
  text.push_back('\n');
}

int SambaConfFile::MakeBackupCopy() {
  trevix_log::Trace("Comimg to SambaConfFile::MakeBackupCopy.......... ");
  // A fixed command line: no text from a client ever reaches the shell here.
  CommandPipe copy(std::string(host_paths::kCopy) + " " + host_paths::kSmbConf + " " +
                   host_paths::kSmbConfBackup);
  if (!copy.started()) return -1;
  copy.DiscardOutput();
  return copy.Close();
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
