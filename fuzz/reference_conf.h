// A second reading of smb.conf for the fuzz targets: the format's rules
// written out the plain way (copies everywhere, one rule per branch), so that
// the engine's faster model can be compared with it byte for byte.
#pragma once

#include <optional>
#include <string>
#include <string_view>
#include <utility>
#include <vector>

namespace reference_conf {

// The text up to its first NUL byte, without bytes 1..32 at either end.
std::string Trim(std::string_view text);

enum class LineKind { Blank, Comment, Header, Property };
// What a line is, judged by its first byte that is not 1..32 (a NUL there, or
// no such byte, makes a blank line).
LineKind Classify(std::string_view line);

// Key and value of a property line: the trimmed text before and after its
// first "="; nullopt when the line holds none.
std::optional<std::pair<std::string, std::string>> Split(std::string_view line);

struct Section {
  int startLine = 0;
  int endLine = 0;
  std::string name;
  bool hasHeader = false;               // false only for a file without any header
  std::vector<std::string> properties;  // property lines of the range, as read
};

struct Conf {
  std::vector<std::string> lines;  // without their line feeds
  std::vector<Section> sections;
};

Conf Parse(std::string_view text);

// Index of the first section whose name equals `name` ignoring ASCII case; -1
// when there is none.
int FindIgnoringCase(const Conf& conf, std::string_view name);
bool ExistsExactly(const Conf& conf, std::string_view name);

// The lines written back, each followed by one line feed.
std::string Join(const std::vector<std::string>& lines);

}  // namespace reference_conf
