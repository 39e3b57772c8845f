// Which change of a share takes something from the clients connected to it.
//
// Samba's connections keep the settings they were opened with until they
// end; only closing them brings a narrower setting to bear. The table in
// share_narrowing.cpp says, parameter by parameter, which changes of a
// share's effective values narrow what a connected client may do. A
// parameter without a row never narrows.
#pragma once

#include <array>
#include <optional>
#include <string>

#include "conf/samba_parameters.h"

struct ConfShare;

// A share's effective values, indexed by share parameter (SambaParameter),
// as Samba takes them (booleans "Yes" or "No"); nullopt where Samba has none.
using ShareValues = std::array<std::optional<std::string>, kShareParameterCount>;

// The effective values of a share of an smb.conf reading.
ShareValues ValuesOf(const ConfShare& share);

// True when going from `before` to `after` narrows what clients connected to
// the share may do, so that their connections must be closed. (Removing the
// share narrows by itself and needs no values.)
bool ChangeNarrows(const ShareValues& before, const ShareValues& after);
