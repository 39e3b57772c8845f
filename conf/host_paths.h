// The fixed places on the host that the providers read, write and run.
// They are compiled in on purpose: nothing here comes from the environment,
// so a caller cannot redirect the providers to another file or program.
#pragma once

namespace host_paths {

// Samba configuration.
inline constexpr const char* kSambaConfDir = "/etc/samba";
inline constexpr const char* kSmbConf = "/etc/samba/smb.conf";
inline constexpr const char* kSmbConfBackup = "/etc/samba/smb.conf.temp";
// Serialises changes of smb.conf across threads and processes (flock).
inline constexpr const char* kSmbConfLock = "/etc/samba/.smb.conf.lock";
// A new file is made beside the file it replaces (smb.conf, the target of
// its links, or the backup). If it ever carries a name, that name is this
// prefix and 16 random hex digits, and the change lock notes it first, so a
// killed writer's file is found by that note and never by its name alone.
inline constexpr const char* kOwnTemporaryPrefix = ".smb.conf.trevix-new-";

// Samba's registry database, in Samba's default state directory: net conf
// reads and changes it; the lifecycle watch notices when it changes.
inline constexpr const char* kSambaRegistry = "/var/lib/samba/registry.tdb";

// Samba installation and daemons.
inline constexpr const char* kSmbd = "/usr/sbin/smbd";
// Debian's init script writes /run/samba/smbd.pid: the same file, since
// /var/run is a link to /run there.
inline constexpr const char* kSmbdPidFile = "/var/run/samba/smbd.pid";
// Init scripts: RPM-based hosts name them smb and nmb, Debian-family hosts
// (without systemd running: containers, sysvinit) smbd and nmbd.
inline constexpr const char* kSmbInitScript = "/etc/init.d/smb";
inline constexpr const char* kNmbInitScript = "/etc/init.d/nmb";
inline constexpr const char* kSmbdInitScript = "/etc/init.d/smbd";
inline constexpr const char* kNmbdInitScript = "/etc/init.d/nmbd";

// Samba's tools for the running server (server/): messages to its
// processes, and its status.
inline constexpr const char* kSmbcontrol = "/usr/bin/smbcontrol";
inline constexpr const char* kSmbstatus = "/usr/bin/smbstatus";

// systemd. The directory exists only while systemd runs as the init system.
// systemctl sits in /usr/bin where systemd installs it and every RPM-based
// distribution ships it; on merged-/usr hosts (Debian 12 and later, current
// Ubuntu), /bin is a link to /usr/bin, so this is the same file as
// /bin/systemctl there.
inline constexpr const char* kSystemdRunDir = "/run/systemd/system";
inline constexpr const char* kSystemctl = "/usr/bin/systemctl";

// Host tools.
inline constexpr const char* kRpm = "/bin/rpm";
// Debian-family hosts: dpkg's query tool, and the directory in which dpkg
// keeps each package's file list (<package>.list, or <package>:<arch>.list).
inline constexpr const char* kDpkgQuery = "/usr/bin/dpkg-query";
inline constexpr const char* kDpkgInfoDir = "/var/lib/dpkg/info";
inline constexpr const char* kNet = "/usr/bin/net";

// The host's account-management library and the function the gate calls.
inline constexpr const char* kAccountLibrary = "/usr/lib64/libzeb_misc.so";
inline constexpr const char* kPrivilegeFunction = "zebGetEffectivePrivForWS";

}  // namespace host_paths
