// Changes of shares that Samba reads from its registry, made with `net
// conf` (registry/net_conf.h) under the change lock that the caller holds.
//
// A change is a list of steps, each one run of net and the runs that undo
// it. When a step fails, the steps done are undone, the last first, and the
// call fails with -11. After the last step the configuration is read again,
// smb.conf from disk and the registry from net, and must be served exactly
// as asked, with everything else as it was (WhyNotServed); otherwise every
// step is undone and the call fails with -10. `problem` says why, and
// whether something could not be undone. A change kept is brought to the
// running server (ApplyWrittenChange), which `serverStep` reports.
#pragma once

#include <cstddef>
#include <string>
#include <vector>

#include "conf/share_edits.h"
#include "shares/change_reading.h"

// A new share in the registry (`net conf addshare`), holding the settings
// and nothing else: the first is its path.
int CreateRegistryShare(CurrentReading& current, const char* shareName, const std::vector<ParameterSetting>& settings,
                        std::string* problem, ServerStep* serverStep);
// `net conf setparm` of every setting of the share `share` (an index into
// current.conf.shares), which has a section in the registry.
int ModifyRegistryShare(CurrentReading& current, size_t share, const std::vector<ParameterSetting>& settings,
                        std::string* problem, ServerStep* serverStep);
// `net conf delshare` of the share `share`; a share that smb.conf holds too
// goes from there first (-2 when smb.conf cannot be written; it is put back
// when the registry step fails).
int DeleteRegistryShare(CurrentReading& current, size_t share, std::string* problem, ServerStep* serverStep);
