// The lines the share layer hands for a share's access parameters when
// neither the share nor the global section sets them: Samba's defaults.
#pragma once

#include <string>
#include <vector>

inline std::vector<std::string> WithAccessDefaults(std::vector<std::string> lines) {
  for (const char* line : {"valid users = ", "invalid users = ", "read list = ", "write list = ", "admin users = ",
                           "guest ok = No", "guest only = No", "browseable = Yes", "hosts allow = ",
                           "hosts deny = ", "max connections = 0"}) {
    lines.emplace_back(line);
  }
  return lines;
}
