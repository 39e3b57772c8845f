// The share management methods of VLX_SambaFileExportService:
// CreateExportedShare, ModifyExportedShare and ReleaseExportedShare, and the
// parser of their in-parameters. Failures reach the client as a thrown
// CmpiStatus; the int results are the methods' return values.
#pragma once

#include <string>
#include <utility>
#include <vector>

#include "conf/samba_parameters.h"

#include "framework/cmpi_classes.h"

// The return value of a change made in smb.conf that the running Samba
// server failed to apply (a reload, or closing the connections of a share
// whose change narrows what they may do): the file keeps the change, but
// connected clients may keep what it took away. 0x8000, the first of the
// values that CIM leaves to vendors.
inline constexpr int kNotAppliedByServer = 32768;

// Creates the share named in "goal" with "SharedElementPath", its comment
// and the other settings the goal gives. Returns 0 or kNotAppliedByServer,
// or throws.
int CreateExportedShare(const CmpiArgs& in);

// Sets the path and every parameter the goal gives of an existing share, in
// one change, in every section of the share's name. The name, the values and
// the path are checked before anything is written. Returns 0 or
// kNotAppliedByServer, or throws.
int ModifyExportedShare(const CmpiArgs& in);

// Removes the share that the "InstanceID" key of "TheShare" names, every
// section of that name. Returns 0 or kNotAppliedByServer, or -1 when that key
// holds no "Samba:"; throws for the global section and when the rewrite fails.
int ReleaseExportedShare(const CmpiArgs& in);

namespace quendor {

// What "goal" and "SharedElementPath" ask for.
struct ShareGoal {
  std::string shareName;
  std::string path;  // "" when SharedElementPath is absent or null
  // The share parameters the goal sets, each once, in the order they first
  // appear, with their values as written. Comment, ReadOnly and InheritACLs
  // given empty change nothing; any other parameter given empty is set so.
  std::vector<std::pair<SambaParameter, std::string>> settings;

  // The value the goal gives `parameter`; nullptr when it gives none.
  const std::string* Value(SambaParameter parameter) const;
};

// Reads "SharedElementPath" (may be absent or null) and splits "goal" into
// ";"-separated tokens: "Samba:<name>" followed by one character, which is
// dropped, and "<property>=<value>" for the properties of share_properties.h
// other than PathName. Each token sets the one value whose key occurs first
// in it; a later token for the same value replaces it; a token without a key
// after a list's token goes on with that list (";" separates list elements
// in Samba), any other such token is passed over. Throws CMPI_RC_ERR_FAILED
// when "goal" is missing or a parameter has the wrong type.
ShareGoal ParseGoal(const CmpiArgs& in);

}  // namespace quendor
