// What every change of a share starts and ends with (share_changes.cpp,
// registry_changes.cpp): the configuration read under the change lock, the
// check that a new configuration is served as asked, and the running server
// told about the change.
#pragma once

#include <optional>
#include <string>
#include <string_view>
#include <vector>

#include "conf/read_whole_file.h"
#include "conf/samba_configuration.h"
#include "conf/share_edits.h"
#include "registry/net_conf.h"
#include "shares/running_server.h"

// smb.conf, and the registry when smb.conf turns it on, read under the
// caller's lock as Samba reads them: only the global section and the share
// `shareName` when no other share can depend on it.
struct CurrentReading {
  FileBytes bytes;
  bool read = false;  // smb.conf could be read
  // The registry's listing as the reading found it: read again, it is the
  // same (net runs once).
  samba_registry::NetConfRegistry registry;
  SambaConfiguration conf;

  explicit CurrentReading(const char* shareName);
  CurrentReading(const CurrentReading&) = delete;
  CurrentReading& operator=(const CurrentReading&) = delete;
};

// Why Samba would not serve `smbConf` with the registry of `registry` as
// asked, compared with what `current` read (WhyNotServedAsAsked), or "". The
// new configuration is read the way `current` was read, partly or whole;
// `after`, when it holds a reading, is that reading already made, and it
// holds the reading compared on return.
std::string WhyNotServed(CurrentReading& current, std::string_view smbConf, RegistrySource& registry,
                         std::string_view shareName, const std::vector<ParameterSetting>* settings,
                         std::optional<SambaConfiguration>& after);

enum class ChangeKind { kCreate, kModify, kRelease };

// Tells the running server about a change now in place, still under the
// change lock, so that reloads follow the configuration's versions in order:
// a new share narrows nothing, a removed one takes everything, a changed one
// as the narrowing table says (`before` and `after`: the readings around it).
void ApplyWrittenChange(ChangeKind kind, std::string_view shareName, const SambaConfiguration& before,
                        const SambaConfiguration& after, ServerStep* serverStep);

// Logs `text` at LOG_ERR and hands it to the caller's `problem`.
void Tell(std::string* problem, const std::string& text);
