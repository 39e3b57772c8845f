// Reading shares: enumeration, parameters, existence and path. Every answer
// comes from smb.conf as Samba reads it (conf/samba_configuration.h), with
// Samba's registry when smb.conf turns it on (registry/net_conf.h).
#include <stdlib.h>

#include <cstring>
#include <string>
#include <string_view>

#include "conf/conf_text.h"
#include "conf/samba_configuration.h"
#include "conf/trevix_log.h"
#include "registry/net_conf.h"
#include "shares/share_access.h"

namespace {

// smb.conf, and the registry when it turns it on (net runs only then).
SambaConfiguration ReadShares(const char* onlyShare = nullptr) {
  samba_registry::NetConfRegistry registry;
  return ReadSambaConfiguration(&registry, onlyShare);
}

// A section without a name is no share: Samba refuses "[]".
bool IsShare(const ConfShare& share) { return !share.name.empty(); }

void AddLine(std::vector<std::string>& lines, SambaParameter parameter, const EffectiveValue& value) {
  if (!value.set) return;
  std::string line = InfoOf(parameter).name;
  line += " = ";
  line += value.text;
  lines.push_back(std::move(line));
}

std::vector<std::string> ShareLines(const ConfShare& share) {
  std::vector<std::string> lines;
  lines.reserve(kShareParameterCount);
  for (size_t i = 0; i < kShareParameterCount; ++i) {
    AddLine(lines, static_cast<SambaParameter>(i), share.values[i]);
  }
  return lines;
}

std::vector<std::string> GlobalLines(const SambaConfiguration& conf) {
  std::vector<std::string> lines;
  for (size_t i = 0; i < kGlobalParameterCount; ++i) {
    const auto parameter = static_cast<SambaParameter>(kShareParameterCount + i);
    AddLine(lines, parameter, conf.Global(parameter));
  }
  return lines;
}

// The share named `shareName` as Samba finds it (letter case ignored).
const ConfShare* FindShare(const SambaConfiguration& conf, const char* shareName) {
  const size_t index = conf.FindShare(shareName);
  return index < conf.shares.size() && IsShare(conf.shares[index]) ? &conf.shares[index] : nullptr;
}

char* MallocCopy(std::string_view text) {
  char* copy = static_cast<char*>(::malloc(text.size() + 1));
  if (copy == nullptr) return nullptr;
  std::memcpy(copy, text.data(), text.size());
  copy[text.size()] = '\0';
  return copy;
}

}  // namespace

int CLIGetSambaShares(ShareNameCallback callback, void* userData) {
  trevix_log::Trace("coming to CLIGetSambaShares ..............");
  const SambaConfiguration conf = ReadShares();
  for (const ConfShare& share : conf.shares) {
    if (IsShare(share)) callback(std::string(share.name).c_str(), userData);
  }
  return 0;
}

int CLIGetSambaShareInfo(ShareInfoCallback callback, const char* shareName, void* userData) {
  trevix_log::Trace("coming to CLIGetSambaShareInfo ..............");
  const bool global = IsGlobalSectionName(shareName);
  // Only the global section, and the share asked for, are read.
  const SambaConfiguration conf = ReadShares(global ? kNoShare : shareName);
  std::vector<std::string> lines;
  if (global) {
    lines = GlobalLines(conf);
  } else if (const ConfShare* share = FindShare(conf, shareName)) {
    lines = ShareLines(*share);
  }
  trevix_log::Trace("printing sectionInformation");
  for (const std::string& line : lines) trevix_log::Trace("%s", line.c_str());
  callback(shareName, std::move(lines), userData);
  return 0;
}

int CLIGetSambaSharesWithInfo(ShareInfoCallback callback, void* userData) {
  const SambaConfiguration conf = ReadShares();
  for (const ConfShare& share : conf.shares) {
    if (IsShare(share)) callback(std::string(share.name).c_str(), ShareLines(share), userData);
  }
  return 0;
}

int CLIIsValidSambaShare(const char* shareName) {
  trevix_log::Trace("comimg to CLIIsValidSambaShare ..............");
  const SambaConfiguration conf = ReadShares(shareName);
  const ConfShare* share = FindShare(conf, shareName);
  return share != nullptr && share->name == shareName ? 0 : 1;
}

int CLISambaSharePathName(const char* shareName, char** pathName) {
  trevix_log::Trace("comimg to CLISambaSharePathName ..............");
  const SambaConfiguration conf = ReadShares(shareName);
  const ConfShare* share = FindShare(conf, shareName);
  if (share == nullptr || pathName == nullptr) return -1;
  // A C string ends at a NUL byte; Samba's default path is empty: no path.
  std::string_view path = share->Value(SambaParameter::Path).text;
  path = path.substr(0, path.find('\0'));
  if (path.empty()) return -1;
  char* copy = MallocCopy(path);
  if (copy == nullptr) return -1;
  *pathName = copy;
  return 0;
}
