// How shares appear as CIM objects: their identity and their instance.
//
// A share is identified by the key InstanceID, "Samba:" followed by the share
// name exactly as its section header writes it. VLX_SambaFileShare and
// VLX_SambaExportedFileShareSetting instances of a share carry the same
// identity and the same properties; they differ only in their class name.
#pragma once

#include <string>
#include <vector>

#include "framework/cmpi_classes.h"

// "Samba:" followed by the share name, unchanged.
std::string MakeSambaInstanceID(std::string shareName);

// The share name inside an InstanceID: everything after the first six
// characters, whatever they are (they are not compared with "Samba:"). An
// identity of six characters or fewer yields the empty string.
std::string RemoveSambaInstanceIDPrefix(const std::string& instanceID);

// The instance of the share named exactly `shareName` (case counts), built on
// `path` (its class name and namespace). Throws CmpiStatus(CMPI_RC_ERR_NOT_FOUND,
// "Samba share does not exist ") after logging "Samba share %s does not exist"
// at LOG_ERR when no section has that name: clients test existence by that status.
CmpiInstance MakeSambaFileShareInstance(const char* shareName, const CmpiObjectPath& path);

// Sets InstanceID, FileSharingProtocol (sint32 3) and ElementName of a share's
// instance, then its parameters from `lines` (ShareParameterDisplayHandler).
// Checks nothing: for callers that have the share's lines at hand.
void FillSambaFileShareInstance(CmpiInstance& instance, const char* shareName,
                                std::vector<std::string> lines);

// A ShareInfoCallback whose user data is the CmpiInstance being filled: sets
// the property of each share parameter line (share_properties.h), names
// looked up as Samba looks them up (later lines win; PathName is "" when no
// line names a path); a list's elements as Samba reads them, a connection
// limit below 1 as 0, which Samba takes for no limit. Returns 0.
int ShareParameterDisplayHandler(const char* shareName, std::vector<std::string> lines,
                                 void* instance);
