// The ways a host keeps /etc/samba/smb.conf, as fixtures: a plain file, a
// chain of symbolic links to a file kept elsewhere (configuration
// management), and a file bind-mounted into place (a Samba container).
#pragma once

#include <sys/types.h>

#include <string>
#include <vector>

namespace simhost {

enum class SmbConfLayout { PlainFile, SymlinkChain, BindMount };

const std::vector<SmbConfLayout>& AllSmbConfLayouts();
const char* LayoutName(SmbConfLayout layout);

// Lays smb.conf with `content` and `mode` in `layout`, in place of whatever
// stood there, and returns the path of the file that really holds the content:
//  - PlainFile: /etc/samba/smb.conf;
//  - SymlinkChain: /etc/samba/smb.conf -> ../samba-managed/current.conf
//    (relative) -> /etc/samba-managed/real/smb.conf (absolute);
//  - BindMount: /etc/samba-volume/smb.conf, bind-mounted onto
//    /etc/samba/smb.conf (the mount goes with the simulated host).
std::string LaySmbConf(SmbConfLayout layout, const std::string& content, mode_t mode = 0644);

// True when /etc/samba/smb.conf still stands as `layout` laid it: the links
// unchanged, or the mount still in place over it.
bool LayoutIntact(SmbConfLayout layout);

// Paths of the files named ".smb.conf." + anything but "lock" in /etc/samba
// and in the directories the layouts keep smb.conf in: what a finished or
// cleared-up change must not leave behind.
std::vector<std::string> TemporaryFilesOfLayouts();

}  // namespace simhost
