// A table of small smb.conf files, one per reading rule of Samba, with what
// Samba serves from each; generated files that mix the rules; and the
// providers of libvantrel on the simulated host, to read and change them.
#pragma once

#include <map>
#include <optional>
#include <string>
#include <vector>

#include <gtest/gtest.h>

#include "cmpihost/host.h"
#include "cmpihost/provider.h"
#include "simulated_host.h"
#include "testparm_reading.h"

namespace samba_reading {

inline constexpr const char* kSmbConf = "/etc/samba/smb.conf";

// The access parameters by their Samba names, each with its elements: a
// list's, or the one word of a boolean ("Yes", "No") or of the connection
// limit ("7"; Samba takes any value below 1 for no limit, shown as "0").
using AccessValues = std::map<std::string, std::vector<std::string>>;
// Samba's defaults.
AccessValues DefaultAccess();

struct ShareValues {
  std::string name;
  std::string path;
  std::string comment;
  bool readOnly = true;
  bool inheritAcls = false;
  AccessValues access = DefaultAccess();
  bool operator==(const ShareValues& o) const {
    return name == o.name && path == o.path && comment == o.comment && readOnly == o.readOnly &&
           inheritAcls == o.inheritAcls && access == o.access;
  }
};
void PrintTo(const ShareValues& share, std::ostream* out);

struct Served {
  std::vector<ShareValues> shares;
  std::string workgroup;
  std::string netbiosName;
  bool operator==(const Served& o) const {
    return shares == o.shares && workgroup == o.workgroup && netbiosName == o.netbiosName;
  }
};
void PrintTo(const Served& served, std::ostream* out);

struct Fixture {
  std::string rule;
  std::string smbConf;
  std::map<std::string, std::string> included;  // path: content
  Served served;
  // A line that makes Samba refuse the whole file, which the providers read
  // as absent; empty when Samba loads the file.
  std::string refusedLine;
};

const std::vector<Fixture>& Fixtures();

// A file that mixes the rules (no line that Samba refuses), from `seed`.
std::string GeneratedMix(unsigned seed);

// What testparm says Samba serves.
Served FromTestparm(const TestparmResult& result);
// The elements of a list as testparm prints it: separated by one blank, an
// element holding a blank in double quotes (so that an empty element shows
// as nothing between two blanks; a list of one empty element prints as an
// empty list does).
std::vector<std::string> TestparmListElements(const std::string& printed);

// `text` without its lines that contain `line`.
std::string WithoutLine(const std::string& text, const std::string& line);

// The simulated host with Samba, a privileged principal and libvantrel's
// providers.
class SambaReadingTest : public ::testing::Test {
 protected:
  SambaReadingTest();

  void Lay(const Fixture& fixture);
  void Lay(const std::string& smbConf) { sim_.WriteFile(kSmbConf, smbConf); }
  std::string SmbConf() const { return sim_.ReadFile(kSmbConf); }

  // What the providers serve: the shares of VLX_SambaFileShare and the
  // service's WorkgroupName and NetBiosName.
  Served FromProviders();
 public:
  cmpihost::Outcome CallMethod(const std::string& method, const cmpihost::ValueList& in);

 protected:

  simhost::SimulatedHost sim_;
  cmpihost::Host host_;
  cmpihost::Library library_;
  cmpihost::InstanceMI shares_;
  cmpihost::InstanceMI service_;
  cmpihost::MethodMI methods_;
};

// The arguments of the service's share methods: CreateExportedShare and
// ModifyExportedShare take a goal (and a path); ReleaseExportedShare the share.
cmpihost::ValueList Goal(const std::string& goal, const std::optional<std::string>& path = std::nullopt);
cmpihost::ValueList TheShare(const std::string& name);

}  // namespace samba_reading
