#include "reference_conf.h"

namespace reference_conf {
namespace {

bool IsBlank(char c) {
  const unsigned char byte = static_cast<unsigned char>(c);
  return byte >= 1 && byte <= 32;
}

char Fold(char c) { return c >= 'A' && c <= 'Z' ? static_cast<char>(c - 'A' + 'a') : c; }

bool EqualIgnoringCase(std::string_view a, std::string_view b) {
  if (a.size() != b.size()) return false;
  for (size_t i = 0; i < a.size(); ++i) {
    if (Fold(a[i]) != Fold(b[i])) return false;
  }
  return true;
}

std::vector<std::string> SplitLines(std::string_view text) {
  std::vector<std::string> lines;
  std::string current;
  for (char c : text) {
    if (c == '\n') {
      lines.push_back(current);
      current.clear();
    } else {
      current.push_back(c);
    }
  }
  if (!current.empty()) lines.push_back(current);
  return lines;
}

// The name between the brackets: the trimmed header less its first and its
// last character, whatever the last one is.
std::string HeaderName(std::string_view line) {
  const std::string trimmed = Trim(line);
  return trimmed.size() < 2 ? std::string() : trimmed.substr(1, trimmed.size() - 2);
}

}  // namespace

std::string Trim(std::string_view text) {
  std::string copy(text.substr(0, text.find('\0')));
  while (!copy.empty() && IsBlank(copy.back())) copy.pop_back();
  size_t first = 0;
  while (first < copy.size() && IsBlank(copy[first])) ++first;
  return copy.substr(first);
}

LineKind Classify(std::string_view line) {
  for (char c : line) {
    if (IsBlank(c)) continue;
    if (c == '\0') return LineKind::Blank;
    if (c == '#') return LineKind::Comment;
    if (c == '[') return LineKind::Header;
    return LineKind::Property;
  }
  return LineKind::Blank;
}

std::optional<std::pair<std::string, std::string>> Split(std::string_view line) {
  const size_t equals = line.find('=');
  if (equals == std::string_view::npos) return std::nullopt;
  return std::make_pair(Trim(line.substr(0, equals)), Trim(line.substr(equals + 1)));
}

Conf Parse(std::string_view text) {
  Conf conf;
  conf.lines = SplitLines(text);
  const int count = static_cast<int>(conf.lines.size());

  // Where the headers stand decides every range.
  std::vector<int> headers;
  for (int i = 0; i < count; ++i) {
    if (Classify(conf.lines[i]) == LineKind::Header) headers.push_back(i);
  }
  if (headers.empty()) {
    Section whole;
    whole.endLine = count - 1;
    for (const std::string& line : conf.lines) {
      if (Classify(line) == LineKind::Property) whole.properties.push_back(line);
    }
    conf.sections.push_back(whole);
    return conf;
  }
  for (size_t h = 0; h < headers.size(); ++h) {
    Section section;
    section.hasHeader = true;
    section.startLine = headers[h];
    section.endLine = h + 1 < headers.size() ? headers[h + 1] - 1 : count - 1;
    section.name = HeaderName(conf.lines[section.startLine]);
    for (int i = section.startLine + 1; i <= section.endLine; ++i) {
      if (Classify(conf.lines[i]) == LineKind::Property) section.properties.push_back(conf.lines[i]);
    }
    conf.sections.push_back(section);
  }
  return conf;
}

int FindIgnoringCase(const Conf& conf, std::string_view name) {
  for (size_t i = 0; i < conf.sections.size(); ++i) {
    if (EqualIgnoringCase(conf.sections[i].name, name)) return static_cast<int>(i);
  }
  return -1;
}

bool ExistsExactly(const Conf& conf, std::string_view name) {
  for (const Section& section : conf.sections) {
    if (section.name == name) return true;
  }
  return false;
}

std::string Join(const std::vector<std::string>& lines) {
  std::string text;
  for (const std::string& line : lines) {
    text += line;
    text += '\n';
  }
  return text;
}

}  // namespace reference_conf
