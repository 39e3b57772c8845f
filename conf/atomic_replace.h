// Replaces /etc/samba/smb.conf as a whole, so that no reader and no crash ever
// sees a partly written file.
#pragma once

#include <string_view>

// Writes `content` to a new temporary file in /etc/samba, flushes it to disk,
// gives it the owner and mode of the current smb.conf (root and 0644 when
// there is none), renames it over smb.conf and flushes the directory.
// Returns 0 when the new file is in place. Returns -1 when a step up to the
// rename failed: smb.conf is then untouched and the temporary file is gone.
int ReplaceSmbConfAtomically(std::string_view content);
