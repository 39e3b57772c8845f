#include "conf/conf_text.h"

#include <cstring>

#include "conf/trevix_log.h"

namespace {

char FoldAsciiLetter(char c) { return (c >= 'A' && c <= 'Z') ? static_cast<char>(c - 'A' + 'a') : c; }

}  // namespace

std::string_view TrimmedView(std::string_view text) {
  const void* nul = std::memchr(text.data(), '\0', text.size());
  if (nul != nullptr) text = text.substr(0, static_cast<const char*>(nul) - text.data());
  size_t begin = 0;
  while (begin < text.size() && IsBlankByte(text[begin])) ++begin;
  size_t end = text.size();
  while (end > begin && IsBlankByte(text[end - 1])) --end;
  return text.substr(begin, end - begin);
}

std::string trim(std::string& text) {
  trevix_log::Trace("Comimg to trim .............");
  text = std::string(TrimmedView(text));
  return text;
}

std::vector<std::string> SplitProperty(std::string line) {
  trevix_log::Trace("Comimg to SplitProperty .............");
  const size_t equals = line.find('=');
  if (equals == std::string::npos) return {};
  std::string key = line.substr(0, equals);
  std::string value = line.substr(equals + 1);
  trim(key);
  trim(value);
  std::vector<std::string> parts;
  parts.reserve(2);
  parts.push_back(std::move(key));
  parts.push_back(std::move(value));
  return parts;
}

bool EqualsIgnoringAsciiCase(std::string_view a, std::string_view b) {
  if (a.size() != b.size()) return false;
  for (size_t i = 0; i < a.size(); ++i) {
    if (FoldAsciiLetter(a[i]) != FoldAsciiLetter(b[i])) return false;
  }
  return true;
}

bool IsGlobalSectionName(std::string_view name) {
  // Most names are shares: the first letter tells.
  const size_t first = name.find_first_not_of(" \t\r\v\f\n");
  if (first == std::string_view::npos || FoldAsciiLetter(name[first]) != 'g') return false;
  std::string folded;
  for (char c : name) {
    if (c == ' ' || c == '\t' || c == '\r' || c == '\v' || c == '\f' || c == '\n') continue;
    folded += FoldAsciiLetter(c);
    if (folded.size() > 7) return false;
  }
  return folded == "global" || folded == "globals";
}
