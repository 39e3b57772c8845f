// DisconnectShareClients of VLX_SambaFileExportService: every client of one
// share disconnected through the running server.
#pragma once

#include "framework/cmpi_classes.h"

namespace quendor {

// Ends every connection (tree connect) to the share that the "TheShare"
// reference names ("InstanceID" "Samba:<name>", a share of smb.conf by that
// exact name), and the files opened through them; other shares' clients and
// the clients' sessions stay. Returns 0, also when smbd does not run or
// nobody is connected to the share. Throws CMPI_RC_ERR_NOT_FOUND when the
// share does not exist, CMPI_RC_ERR_FAILED for a missing or mistyped
// parameter, when smbstatus fails or its answer does not parse, and when the
// server could not disconnect the clients.
int DisconnectShareClients(const CmpiArgs& in);

}  // namespace quendor
