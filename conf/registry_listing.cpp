#include "conf/registry_listing.h"

std::vector<RegistrySection> ParseRegistryListing(std::string_view listing) {
  std::vector<RegistrySection> sections;
  for (size_t pos = 0; pos < listing.size();) {
    const size_t feed = listing.find('\n', pos);
    const size_t end = feed == std::string_view::npos ? listing.size() : feed + 1;
    const std::string_view line = listing.substr(pos, (feed == std::string_view::npos ? listing.size() : feed) - pos);
    if (line.size() >= 2 && line.front() == '[' && line.back() == ']') {
      sections.push_back(RegistrySection{line.substr(1, line.size() - 2), pos, {}});
    } else if (!sections.empty() && !line.empty() && line.front() == '\t') {
      // "<TAB>name = value": a name holds no " = ", a value may.
      const size_t equals = line.find(" = ");
      if (equals != std::string_view::npos) {
        sections.back().lines.push_back(
            RegistryParameterLine{line.substr(1, equals - 1), line.substr(equals + 3), pos, end});
      }
    }
    pos = end;
  }
  return sections;
}
