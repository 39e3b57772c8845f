// The one place that turns "set this parameter of this share", "add this
// share" and "remove this share" into the lines of smb.conf to edit, and
// that tells whether the edited file is served as asked. Every byte outside
// the edited lines stays as it was.
#pragma once

#include <string>
#include <string_view>
#include <vector>

#include "conf/samba_configuration.h"
#include "conf/samba_parameters.h"

// A share parameter and the value Samba is to take for it: the text itself,
// or "Yes" or "No" for a boolean.
struct ParameterSetting {
  SambaParameter parameter;
  std::string value;
};

// smb.conf with every line of `share` that sets one of the parameters, under
// any of its names, given the new value: each line keeps its own name and
// layout up to its value, and an inverted synonym gets the inverted value. A
// parameter that no line of the share sets gets a new line after the share's
// last header or parameter line. `share` indexes conf.shares, read from
// `smbConf`; the share must have no line in an included file.
std::string WithParametersSet(std::string_view smbConf, const SambaConfiguration& conf, size_t share,
                              const std::vector<ParameterSetting>& settings);

// smb.conf with a new section at its end: an empty line, the header of
// `name`, and one line per setting in the given order.
std::string WithShareAdded(std::string_view smbConf, std::string_view name,
                           const std::vector<ParameterSetting>& settings);

// smb.conf without the sections of `share`: their headers, parameter lines
// and blank lines go, their "#" comment lines stay.
std::string WithShareRemoved(std::string_view smbConf, const SambaConfiguration& conf, size_t share);

// Why Samba would not serve `after` as asked, compared with `before`, or ""
// when it would: the share named `shareName` holds exactly `settings` (or,
// when `settings` is null, is gone), every other share and the global
// parameters are as they were, and the file is not refused where it was
// loaded before.
std::string WhyNotServedAsAsked(const SambaConfiguration& before, const SambaConfiguration& after,
                                std::string_view shareName, const std::vector<ParameterSetting>* settings);
