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
#include <functional>
#include <optional>
#include <string>
#include <string_view>
#include <vector>

#include "conf/content_pieces.h"
#include "conf/read_whole_file.h"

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
  // Line indexes and line offsets are 32-bit; a file this large or larger
  // could hold more lines or bytes than they count, and is not read.
  static constexpr size_t kMaxFileSize = INT32_MAX;

  SambaConfFile() = default;
  SambaConfFile(const SambaConfFile&) = delete;
  SambaConfFile& operator=(const SambaConfFile&) = delete;

  // Reading (samba_conf_reader.cpp).

  // Reads and parses the file: 0, or -1 when it could not be read or is
  // kMaxFileSize bytes or larger (the model then stays empty).
  int Init();
  std::vector<SambaSection> GetAllSectionInfo() const;
  // First section whose name equals `name` ignoring case; when none does, an
  // empty section (no name, no properties, lines 0..0).
  SambaSection GetSectionByName(const char* name) const;
  // 1 when a section is named exactly `name` (case counts), else 0.
  int SectionExists(const char* name) const;

  // Writing (samba_conf_writer.cpp). Each returns 0 when the new file is in
  // place and -1 when it could not be written; smb.conf is then unchanged.

  // Writes the bytes that Init read to the backup file /etc/samba/smb.conf.temp
  // in this process, replacing it atomically and never following a link
  // there (atomic_replace.h). 0 when the copy is on disk; -1 when Init read
  // no file or the copy could not be written.
  int MakeBackupCopy();
  // Appends an empty line, the header of `name`, its path and comment lines
  // to the file as Init read it, or as it is on disk when Init read no file.
  // Fails when Init read no file and the file is missing.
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

  // Changes to a share as Samba reads it: Samba takes all sections whose
  // names differ only in letter case as one share, later lines overriding
  // earlier ones. These work on a set of sections (FindSections).

  // Indexes of every section whose name equals `name` ignoring case, in
  // file order.
  std::vector<size_t> FindSections(std::string_view name) const;
  // Rewrites the file from the model without the given sections, keeping the
  // comment lines of their ranges. -1 and no rewrite when the set is empty.
  int RemoveSections(const std::vector<size_t>& indexes);
  // Classifies key and value against every property line of the given
  // sections that carries the key: PropertyAbsent when none does,
  // PropertyKeyValueMatched when each has exactly this value, else
  // PropertyKeyMatched.
  PropertyExistence PropertyInSections(const std::vector<size_t>& indexes, const std::string& key,
                                       const std::string& value) const;
  // Rewrites the file from the model with the one change that `existence`
  // asks for: PropertyAbsent adds a line to the first of the sections,
  // PropertyKeyMatched replaces every line of their ranges that carries the
  // key. -1 and no rewrite when the set is empty.
  int ModifySections(const std::vector<size_t>& indexes, const std::string& key,
                     const std::string& value, PropertyExistence existence);

  // Copy-free access for the share access layer; views stay valid while this
  // object lives. Init finds the sections only; the lines of the file are
  // indexed the first time a line, the line count or a section's line
  // numbers are needed, so one object must not be used from two threads at
  // once.

  int32_t LineCount() const;
  // Line `index` as read, without its line feed.
  std::string_view Line(int32_t index) const;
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
  // A section is its range of whole lines, held as byte offsets into
  // content_; its property lines are found again by classifying the lines of
  // the range, and its line numbers by indexing the lines (SectionLines).
  struct Section {
    size_t begin = 0;  // where its header line starts (0 for the nameless section)
    size_t end = 0;    // where the next header line starts, or the end of the file
    std::string_view name;
    bool hasHeader = false;  // false only for a file without any header
  };

  // The first and the last line of a section's range, as SambaSection counts
  // them; last is first - 1 for the range of an empty file.
  struct LineSpan {
    int32_t first = 0;
    int32_t last = 0;
  };

  // Writing rule: every line that a rewrite writes ends with one line feed.
  // `line` must stay valid until the content is written.
  static void AppendFileLine(ContentPieces& text, std::string_view line);
  // Appends the whole lines of content_ in [begin, end) as one piece; a last
  // line of the file without a line feed gets one, as AppendFileLine would.
  void AppendFileLines(ContentPieces& text, size_t begin, size_t end) const;
  // The new file: the bytes outside the ranges of the given sections as
  // they are, and in place of every line inside them what `rewriteLine`
  // gives for it: the line itself, another line, or nothing to drop it.
  using LineRewrite = std::function<std::optional<std::string_view>(std::string_view line)>;
  void RewriteSectionLines(const std::vector<size_t>& indexes, ContentPieces& text,
                           const LineRewrite& rewriteLine) const;
  // Where a line added to section `index` goes (ModifySections).
  size_t AddedLineOffset(size_t index) const;

  SambaSection MakeSection(size_t index) const;
  LineSpan SectionLines(size_t index) const;
  // Offset in content_ of every line, and one more entry where a line after
  // the last one would start; a line ends one byte (its line feed) before the
  // next one starts. Built on first use.
  const std::vector<uint32_t>& LineStarts() const;

  FileBytes content_;  // the file as read
  std::vector<Section> sections_;
  mutable std::vector<uint32_t> lineStarts_;  // empty until LineStarts() builds it
};
