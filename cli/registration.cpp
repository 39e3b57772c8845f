#include "registration.h"

#include <strings.h>

#include <algorithm>
#include <fstream>
#include <sstream>

namespace cmpicli {

namespace {

std::string Trim(const std::string& text) {
  const char* blanks = " \t\r\n";
  std::size_t first = text.find_first_not_of(blanks);
  if (first == std::string::npos) return "";
  return text.substr(first, text.find_last_not_of(blanks) - first + 1);
}

std::vector<std::string> Words(const std::string& text) {
  std::vector<std::string> words;
  std::istringstream in(text);
  for (std::string word; in >> word;) words.push_back(word);
  return words;
}

}  // namespace

bool Registration::hasType(const std::string& type) const {
  return std::find(types.begin(), types.end(), type) != types.end();
}

bool Registration::servesNameSpace(const std::string& nameSpace) const {
  return namespaces.empty() || std::find(namespaces.begin(), namespaces.end(), nameSpace) != namespaces.end();
}

std::vector<Registration> ReadRegistrations(const std::string& file) {
  std::ifstream in(file);
  if (!in) throw RegistrationError("cannot read registration file " + file);
  std::vector<Registration> all;
  std::string line;
  for (int number = 1; std::getline(in, line); ++number) {
    const std::string text = Trim(line);
    if (text.empty() || text[0] == '#') continue;
    if (text.front() == '[' && text.back() == ']') {
      all.emplace_back();
      all.back().className = Trim(text.substr(1, text.size() - 2));
      continue;
    }
    const std::size_t colon = text.find(':');
    if (colon == std::string::npos || all.empty())
      throw RegistrationError(file + ":" + std::to_string(number) + ": expected [Class] or key: value");
    const std::string key = Trim(text.substr(0, colon));
    const std::string value = Trim(text.substr(colon + 1));
    Registration& current = all.back();
    if (key == "provider") current.provider = value;
    else if (key == "location") current.location = value;
    else if (key == "type") for (const std::string& w : Words(value)) current.types.push_back(w);
    else if (key == "namespace") for (const std::string& w : Words(value)) current.namespaces.push_back(w);
  }
  return all;
}

std::optional<Registration> FindRegistration(const std::vector<Registration>& all, const std::string& className) {
  for (const Registration& r : all)
    if (strcasecmp(r.className.c_str(), className.c_str()) == 0) return r;
  return std::nullopt;
}

}  // namespace cmpicli
