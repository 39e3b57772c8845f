#include "conf/samba_lists.h"

#include "conf/conf_text.h"

namespace {

bool IsSeparator(char c) { return c == ' ' || c == '\t' || c == ',' || c == ';' || c == '\r' || c == '\n'; }

// The blanks whose runs Samba's reader cuts to one, in a value as anywhere.
bool IsReaderBlank(char c) { return c == ' ' || c == '\t' || c == '\r' || c == '\v' || c == '\f'; }

// An element that must stand in quotes to be read back as it is: empty,
// holding a separator or a byte that a trim would take off, or ending in a
// backslash, which would join the next line to the last element's.
bool NeedsQuotes(std::string_view element) {
  if (element.empty() || element.back() == '\\') return true;
  for (char c : element) {
    if (IsSeparator(c) || IsBlankByte(c)) return true;
  }
  return false;
}

}  // namespace

std::vector<std::string> SambaListElements(std::string_view value) {
  std::vector<std::string> elements;
  size_t i = 0;
  while (true) {
    while (i < value.size() && IsSeparator(value[i])) ++i;
    if (i == value.size()) return elements;
    std::string element;
    bool quoted = false;
    for (; i < value.size() && (quoted || !IsSeparator(value[i])); ++i) {
      if (value[i] == '"') {
        quoted = !quoted;
      } else {
        element += value[i];
      }
    }
    elements.push_back(std::move(element));
  }
}

std::string SambaListText(const std::vector<std::string>& elements) {
  std::string text;
  for (const std::string& element : elements) {
    if (!text.empty()) text += ' ';
    if (NeedsQuotes(element)) {
      text += '"';
      text += element;
      text += '"';
    } else {
      text += element;
    }
  }
  return text;
}

bool IsPlainSambaList(std::string_view value) {
  if (!value.empty() && (value.front() == ' ' || value.back() == ' ')) return false;
  for (size_t i = 0; i < value.size(); ++i) {
    const char c = value[i];
    if (c == '"' || c == ',' || c == ';' || (c != ' ' && IsBlankByte(c))) return false;
    if (c == ' ' && value[i - 1] == ' ') return false;
    if (c == '\\' && (i + 1 == value.size() || value[i + 1] == ' ')) return false;
  }
  return true;
}

std::string ListValueProblem(std::string_view value) {
  bool quoted = false;
  for (size_t i = 0; i < value.size(); ++i) {
    const char c = value[i];
    if (c == '"') quoted = !quoted;
    if (c == '\n' || c == '\r') return "a list element must not hold a line break";
    if (quoted && i > 0 && IsReaderBlank(c) && IsReaderBlank(value[i - 1])) {
      return "Samba would read a run of blanks inside a list element as one blank";
    }
  }
  if (quoted) return "a double quote is not closed";
  return "";
}
