// The reading rules of one smb.conf line: what kind of line it is and which
// section name a header gives, as the line model (SambaConfFile::Init) reads
// them. How Samba itself reads the file is in samba_configuration.h.
#pragma once

#include <string_view>

#include "conf/conf_text.h"

enum class LineKind { Blank, Comment, Header, Property };

// A line is judged by the first byte of its trimmed form (which stops at a
// NUL), so a property line is classified without looking at its end:
//   nothing left   a blank line
//   "#"            a comment; only "#" marks one
//   "["            a section header
//   anything else  a property line
// For a header, its trimmed form is handed back through `trimmedHeader`
// when that is not null.
inline LineKind ClassifyLine(std::string_view line, std::string_view* trimmedHeader) {
  size_t first = 0;
  while (first < line.size() && IsBlankByte(line[first])) ++first;
  if (first == line.size() || line[first] == '\0') return LineKind::Blank;
  if (line[first] == '#') return LineKind::Comment;
  if (line[first] == '[') {
    if (trimmedHeader != nullptr) *trimmedHeader = TrimmedView(line.substr(first));
    return LineKind::Header;
  }
  return LineKind::Property;  // ";" lines, lines without "=" and lines ending in "\" too
}

// The section name is the trimmed header without its first and its last
// character, whatever that last character is: "[data] x" names "data] ".
inline std::string_view HeaderNameCutAtLastChar(std::string_view trimmedHeader) {
  if (trimmedHeader.size() < 2) return {};
  return trimmedHeader.substr(1, trimmedHeader.size() - 2);
}
