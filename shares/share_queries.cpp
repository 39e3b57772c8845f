// Reading shares: enumeration, parameter lines, existence and path.
#include <stdlib.h>

#include <cstring>
#include <string>
#include <string_view>

#include "conf/conf_text.h"
#include "conf/samba_conf_file.h"
#include "conf/section_lookup.h"
#include "conf/trevix_log.h"
#include "shares/share_access.h"

namespace {

// Samba reads "[Global]" as its global section too. A section without a name
// is no share either: the lines of a file without headers, or a header that
// names nothing ("[]"), which Samba refuses.
bool IsShareSection(std::string_view sectionName) {
  return !sectionName.empty() && !IsGlobalSectionName(sectionName);
}

// The path line is the first property line containing "path" anywhere, key or
// value alike: "comment = old path" before the real path line wins.
const std::string* FirstLineMentioningPath(const std::vector<std::string>& properties) {
  for (const std::string& line : properties) {
    if (line.find("path") != std::string::npos) return &line;
  }
  return nullptr;
}

// The value of a line: the text after its first "=" (the whole line when it
// has none), trimmed.
std::string ValueAfterFirstEquals(const std::string& line) {
  const size_t equals = line.find('=');
  std::string value = equals == std::string::npos ? line : line.substr(equals + 1);
  return trim(value);
}

char* MallocCopy(const std::string& text) {
  char* copy = static_cast<char*>(::malloc(text.size() + 1));
  if (copy != nullptr) std::memcpy(copy, text.c_str(), text.size() + 1);
  return copy;
}

}  // namespace

int CLIGetSambaShares(ShareNameCallback callback, void* userData) {
  trevix_log::Trace("coming to CLIGetSambaShares ..............");
  SambaConfFile file;
  file.Init();
  for (size_t i = 0; i < file.SectionCount(); ++i) {
    if (!IsShareSection(file.SectionName(i))) continue;
    const std::string name(file.SectionName(i));
    callback(name.c_str(), userData);
  }
  return 0;
}

int CLIGetSambaShareInfo(ShareInfoCallback callback, const char* shareName, void* userData) {
  trevix_log::Trace("coming to CLIGetSambaShareInfo ..............");
  // Only as much of the file as the section needs: the service asks for the
  // global section, at the top of the file, on every request.
  std::vector<std::string> properties = ReadFirstSectionProperties(shareName);
  trevix_log::Trace("printing sectionInformation");
  for (const std::string& line : properties) trevix_log::Trace("%s", line.c_str());
  callback(shareName, std::move(properties), userData);
  return 0;
}

int CLIGetSambaSharesWithInfo(ShareInfoCallback callback, void* userData) {
  SambaConfFile file;
  file.Init();
  // A share's lines are those of the first section with its name in any
  // letter case, as CLIGetSambaShareInfo finds them.
  const std::vector<size_t> firstWithSameName = file.FirstSectionsWithSameName();
  for (size_t i = 0; i < file.SectionCount(); ++i) {
    if (!IsShareSection(file.SectionName(i))) continue;
    const std::string name(file.SectionName(i));
    callback(name.c_str(), file.SectionProperties(firstWithSameName[i]), userData);
  }
  return 0;
}

int CLIIsValidSambaShare(const char* shareName) {
  trevix_log::Trace("comimg to CLIIsValidSambaShare ..............");
  SambaConfFile file;
  file.Init();
  return IsShareSection(shareName) && file.SectionExists(shareName) ? 0 : 1;
}

int CLISambaSharePathName(const char* shareName, char** pathName) {
  trevix_log::Trace("comimg to CLISambaSharePathName ..............");
  const std::vector<std::string> properties = ReadFirstSectionProperties(shareName);
  const std::string* pathLine = FirstLineMentioningPath(properties);
  if (pathLine == nullptr || pathName == nullptr) return -1;
  char* copy = MallocCopy(ValueAfterFirstEquals(*pathLine));
  if (copy == nullptr) return -1;
  *pathName = copy;
  return 0;
}
