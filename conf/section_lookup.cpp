#include "conf/section_lookup.h"

#include <string_view>

#include "conf/block_line_reader.h"
#include "conf/conf_text.h"
#include "conf/host_paths.h"
#include "conf/samba_conf_file.h"
#include "conf/smb_conf_line.h"
#include "conf/trevix_log.h"

std::vector<std::string> ReadFirstSectionProperties(const char* name) {
  trevix_log::Open();
  trevix_log::Trace("comimg to SambaConfFile::Init ..............");
  const std::string_view wanted(name);
  const bool wantsNameless = wanted.empty();

  // The same section rules as Init: property lines before the first header
  // belong to no section, unless no header follows at all, when they form one
  // nameless section.
  BlockLineReader reader(host_paths::kSmbConf, SambaConfFile::kMaxFileSize);
  std::vector<std::string> properties;  // of the matching section
  bool headerSeen = false;
  bool inMatch = false;
  std::string_view line;
  while (reader.Next(line)) {
    std::string_view trimmedHeader;
    const LineKind kind = ClassifyLine(line, &trimmedHeader);
    if (kind == LineKind::Header) {
      if (inMatch) break;  // the first matching section has ended
      if (!headerSeen) properties.clear();  // the lines before it belong to no section
      headerSeen = true;
      inMatch = EqualsIgnoringAsciiCase(HeaderNameCutAtLastChar(trimmedHeader), wanted);
    } else if (kind == LineKind::Property && (inMatch || (wantsNameless && !headerSeen))) {
      properties.emplace_back(line);
    }
  }
  // A file without headers (an empty one too) is the nameless section.
  const bool found = !reader.failed() && (inMatch || (wantsNameless && !headerSeen));

  // The log lines of Init and GetSectionByName, in their order.
  if (reader.failed()) {
    trevix_log::Trace("conffile is null so returning null");
  } else {
    trevix_log::OpenWithDefaultMask();
  }
  trevix_log::OpenWithDefaultMask();
  trevix_log::Trace("comimg to SambaConfFile::GetSectionByName ..............");
  if (!found) {
    trevix_log::Trace("returning tempSection");
    return {};
  }
  trevix_log::Trace("returning sectionName");
  return properties;
}
