// The in-memory model of /etc/samba/smb.conf and the operations that read and
// change the file.
//
// One object serves one request: construct, Init, queries, at most one change,
// destroy. Init reads the whole file into one buffer; lines and section names
// are views into it, so the object cannot be copied or moved. A change writes
// the file on disk only (a new file replaces the old one atomically); the
// object then no longer matches the file.
//
// Section lookups by name ignore ASCII letter case (GetSectionByName);
// SectionExists and all key and value comparisons count it.
#pragma once

#include <cstddef>
#include <cstdint>
#include <string>
#include <string_view>
#include <vector>

// One section as handed out to callers: a plain value that owns its text.
struct SambaSection {
  int32_t startLine = 0;  // index of the header line
  int32_t endLine = 0;    // last line before the next header, or the last line of the file
  std::string sectionName;
  std::vector<std::string> properties;  // property lines exactly as read, in file order

  void AddProperty(std::string line);
};

// How a key and value stand against a section (held in an int; ModifySection
// treats any value other than the first two as "change nothing").
enum PropertyExistence {
  PropertyAbsent = 1,           // no property line of the section carries the key
  PropertyKeyMatched = 2,       // the first line that carries the key has another value
  PropertyKeyValueMatched = 3,  // the first line that carries the key has exactly this value
};

class SambaConfFile {
 public:
  SambaConfFile() = default;
  SambaConfFile(const SambaConfFile&) = delete;
  SambaConfFile& operator=(const SambaConfFile&) = delete;

  // Reading (samba_conf_reader.cpp).

  // Reads and parses the file: 0, or -1 when it could not be read (the model
  // then stays empty).
  int Init();
  std::vector<SambaSection> GetAllSectionInfo() const;
  // First section whose name equals `name` ignoring case; when none does, an
  // empty section (no name, no properties, lines 0..0).
  SambaSection GetSectionByName(const char* name) const;
  // 1 when a section is named exactly `name` (case counts), else 0.
  int SectionExists(const char* name) const;

  // Writing (samba_conf_writer.cpp). Each returns 0 when the new file is in
  // place and -1 when it could not be written; smb.conf is then unchanged.

  // Copies smb.conf to the backup file with /bin/cp; the copy's status as
  // pclose reports it, or -1 when it could not be started.
  int MakeBackupCopy();
  // Appends an empty line, the header of `name`, its path and comment lines
  // to the file as it is on disk. Fails when the file is missing.
  int WriteNewSection(const char* name, const char* path, const char* comment);
  // Rewrites the file from the model without the first section that
  // GetSectionByName finds, keeping the comment lines of its range.
  // -1 and no rewrite when no section matches.
  int RemoveSection(const char* name);
  // The property line "\t" + key + " = " + value, without a line feed.
  std::string PasteTogetherNewValue(std::string& key, std::string& value);

  // Property editing (property_editing.cpp).

  // Classifies key and value against the first lines of the section (found
  // ignoring case) that carry the key (case counts).
  PropertyExistence SamePropertyExists(const char* sectionName, std::string& key,
                                       std::string& value) const;
  // Rewrites the file from the model with the one change that `existence`
  // asks for: PropertyAbsent adds a line to the section, PropertyKeyMatched
  // replaces every line of its range that carries the key, anything else
  // writes the lines back unchanged. -1 and no rewrite when no section matches.
  int ModifySection(const char* sectionName, std::string& key, std::string& value,
                    PropertyExistence existence);

  // Copy-free access for the share access layer; views stay valid while this
  // object lives.

  int32_t LineCount() const { return static_cast<int32_t>(lineStarts_.size()) - 1; }
  // Line `index` as read, without its line feed.
  std::string_view Line(int32_t index) const {
    return std::string_view(content_).substr(lineStarts_[index], lineStarts_[index + 1] - 1 - lineStarts_[index]);
  }
  size_t SectionCount() const { return sections_.size(); }
  std::string_view SectionName(size_t index) const { return sections_[index].name; }
  // The property lines of section `index`, as GetSectionByName hands them out.
  std::vector<std::string> SectionProperties(size_t index) const;
  // Index of the first section whose name equals `name` ignoring case, or
  // SectionCount() when there is none.
  size_t FindSection(std::string_view name) const;
  // For every section, in order, the index of the first section whose name
  // equals its name ignoring case: FindSection for all sections in one pass.
  std::vector<size_t> FirstSectionsWithSameName() const;

 private:
  // A section is its range of lines; its property lines are found again by
  // classifying the lines of the range, so Init stores nothing per line but
  // where the line starts.
  struct Section {
    int32_t startLine = 0;
    int32_t endLine = 0;
    std::string_view name;
    bool hasHeader = false;  // false only for a file without any header
  };

  enum class LineKind { Blank, Comment, Header, Property };

  // Reading rule: what a line is, judged by its trimmed form; for a header,
  // that trimmed form is handed back through `trimmed`.
  static LineKind ClassifyLine(std::string_view line, std::string_view* trimmed);
  // Writing rule: every line that a rewrite writes ends with one line feed.
  static void AppendFileLine(std::string& text, std::string_view line);

  SambaSection MakeSection(size_t index) const;

  std::string content_;  // the file as read
  // Offset in content_ of every line, and one more entry where a line after
  // the last one would start; a line ends one byte (its line feed) before the
  // next one starts. Always holds that last entry, so LineCount() is 0 at first.
  std::vector<size_t> lineStarts_ = {0};
  std::vector<Section> sections_;
};
