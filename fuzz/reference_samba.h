// A second reading of smb.conf as Samba reads it, for the fuzz targets:
// the rules written out the plain way (the whole file joined into logical
// lines first, every value copied), so that the share layer can be compared
// with it.
#pragma once

#include <map>
#include <string>
#include <string_view>
#include <vector>

namespace reference_samba {

// The access parameters by their own names, in the order the share layer
// hands them after path, comment, read only and inherit acls.
inline constexpr const char* kAccessNames[] = {"valid users", "invalid users", "read list",  "write list",
                                               "admin users", "guest ok",      "guest only", "browseable",
                                               "hosts allow", "hosts deny",    "max connections"};
inline constexpr size_t kAccessCount = sizeof kAccessNames / sizeof kAccessNames[0];

// path, comment, read only ("Yes"/"No"), inherit acls ("Yes"/"No"), and the
// access parameters as the share layer writes them: a list's elements joined
// by one blank, each that is empty, holds a byte 1..32, a comma or a
// semicolon, or ends in a backslash in double quotes; a boolean "Yes" or
// "No"; a number in decimal.
struct Values {
  std::string path;
  std::string comment;
  std::string readOnly = "Yes";
  std::string inheritAcls = "No";
  std::vector<std::string> access = {"", "", "", "", "", "No", "No", "Yes", "", "", "0"};
  bool operator==(const Values& other) const {
    return path == other.path && comment == other.comment && readOnly == other.readOnly &&
           inheritAcls == other.inheritAcls && access == other.access;
  }
  bool operator!=(const Values& other) const { return !(*this == other); }
};

struct Share {
  std::string name;
  Values values;
  bool inIncludedFile = false;
  // path, comment, read only, inherit acls, then the access parameters: set
  // by a line of the share itself, which "copy" leaves alone.
  bool setHere[4 + kAccessCount] = {};
};

// A list value as Samba splits it, written as Values says.
std::string ListText(const std::string& value);

struct Reading {
  std::vector<Share> shares;  // in the order Samba makes them
  std::string workgroup = "WORKGROUP";
  std::string netbiosName;  // empty: the host name's default
  bool refused = false;     // Samba would refuse the file
  // The file turns Samba's registry on, which the fuzz host keeps
  // unreadable: changes are refused (-11).
  bool registry = false;
};

// Reads `smbConf`; included files come from disk.
Reading Read(std::string_view smbConf);

// Index of the share named `name`, letter case ignored; -1 when none.
int Find(const Reading& reading, std::string_view name);

}  // namespace reference_samba
