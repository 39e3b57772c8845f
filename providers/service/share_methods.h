// The share management methods of VLX_SambaFileExportService:
// CreateExportedShare, ModifyExportedShare and ReleaseExportedShare, and the
// parser of their in-parameters. Failures reach the client as a thrown
// CmpiStatus; the int results are the methods' return values.
#pragma once

#include <string>

#include "framework/cmpi_classes.h"

// The return value of a change made in smb.conf that the running Samba
// server failed to apply (a reload, or closing the connections of a share
// whose change narrows what they may do): the file keeps the change, but
// connected clients may keep what it took away. 0x8000, the first of the
// values that CIM leaves to vendors.
inline constexpr int kNotAppliedByServer = 32768;

// Creates the share named in "goal" with "SharedElementPath" and its comment.
// Returns 0 or kNotAppliedByServer, or throws.
int CreateExportedShare(const CmpiArgs& in);

// Sets path, comment, read only and inherit acls of an existing share, in
// one change, for every value the parameters supply, in every section of the
// share's name. The name, the values and the path are checked before the
// change. Returns 0 or kNotAppliedByServer, or throws.
int ModifyExportedShare(const CmpiArgs& in);

// Removes the share that the "InstanceID" key of "TheShare" names, every
// section of that name. Returns 0 or kNotAppliedByServer, or -1 when that key
// holds no "Samba:"; throws for the global section and when the rewrite fails.
int ReleaseExportedShare(const CmpiArgs& in);

namespace quendor {

// Reads "SharedElementPath" (may be absent or null) into path and splits
// "goal" into the share name, comment, read-only and inherit-ACLs values:
// each ";"-separated token sets the one value whose key occurs first in it.
// Values the parameters do not supply keep what the caller put in. Throws
// CMPI_RC_ERR_FAILED when "goal" is missing or a parameter has the wrong type.
void ParseInParams(const CmpiArgs& in, std::string& shareName, std::string& path,
                   std::string& comment, std::string& readOnly, std::string& inheritACLs);

}  // namespace quendor
