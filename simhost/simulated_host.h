// A simulated Samba host for tests and demos.
//
// The providers use fixed absolute paths (/etc/samba/smb.conf, /usr/sbin/smbd,
// /bin/rpm, ...). To run them without touching the machine, the process enters
// a private mount and host-name namespace and lays overlay file systems over
// /etc, /usr, /var, /run and /dev. Everything written there lands in a state
// directory of the simulation; the machine's own files never change.
//
// Inside the simulation:
//  - /usr/bin/rpm, /usr/bin/dpkg-query, /usr/bin/net, /usr/bin/smbstatus,
//    /usr/bin/smbcontrol, /etc/init.d/smb, /etc/init.d/nmb and
//    /usr/bin/systemctl are fake commands that record their arguments and
//    answer with scripted output and exit status;
//  - except `net conf`, which runs the machine's own net (UseRealCommand),
//    so that Samba's registry is read and changed as on a real host: the
//    simulation's own /var/lib/samba/registry.tdb, empty in a fresh host;
//  - Samba is not installed, and the machine's own daemons (smbd, nmbd) and
//    Debian init scripts (/etc/init.d/smbd, nmbd) are gone from their
//    places; copies wait in /usr/libexec/simhost/samba for the tests that
//    start a real smbd (tests/real_smbd/real_smbd.sh puts them back, and
//    lets smbstatus and smbcontrol reach the machine's own);
//  - dpkg's database (/var/lib/dpkg) is the machine's, seen through the
//    overlay, so a test may lay or remove a package's file list there;
//  - systemd does not run (/run/systemd/system is absent) until a test says
//    so, and the fake systemctl knows only the units a test gives it;
//  - /usr/bin/sh records every command line handed to it with -c (the exact
//    text given to popen or system) and then runs dash;
//  - /usr/lib64/libzeb_misc.so is the project's account-management stand-in,
//    whose privilege policy the test writes;
//  - /dev/log is a socket read by the simulation, so the system log lines that
//    pass libc's log mask can be inspected.
#pragma once

#include <sys/types.h>

#include <cstdint>
#include <string>
#include <vector>

namespace simhost {

// One line that reached the system log socket.
struct LogRecord {
  int facility = 0;      // LOG_DAEMON, ... (the value, not shifted down)
  int priority = 0;      // LOG_ERR, LOG_INFO, ...
  std::string identity;  // "TREVIX"
  bool hasPid = false;   // LOG_PID was given to openlog
  std::string message;
};

// One run of a fake command or of the recording shell.
struct CommandRecord {
  std::string program;             // "rpm", "net", "smb", "nmb", "systemctl", or "sh -c"
  std::vector<std::string> args;   // for "sh -c": the one command line
};

class SimulatedHost {
 public:
  // Enters private mount and UTS namespaces and starts the log reader. Call
  // once per process, before any other thread starts (a test main does it).
  // With logMirrorFile, every log line is also appended there as text.
  static void EnterPrivateNamespace(const std::string& logMirrorFile = "");

  // Lays a fresh simulation over the host paths: empty /etc/samba, no smbd,
  // no pid file, fake commands, recording shell, stand-in library, empty
  // privilege policy, host name "simhost". stateDir empty: a new temporary
  // directory, removed by the destructor.
  explicit SimulatedHost(const std::string& stateDir = "");
  ~SimulatedHost();  // Unmounts the overlays.
  SimulatedHost(const SimulatedHost&) = delete;
  SimulatedHost& operator=(const SimulatedHost&) = delete;

  const std::string& stateDir() const { return stateDir_; }

  // Files, by their path inside the simulation.
  static void WriteFile(const std::string& path, const std::string& content, mode_t mode = 0644);
  static std::string ReadFile(const std::string& path);  // throws when missing
  static bool Exists(const std::string& path);           // lstat succeeds
  // The names in a directory, sorted, without "." and ".."; none when it is missing.
  static std::vector<std::string> DirectoryNames(const std::string& directory);

  // Samba presence: creates or removes /usr/sbin/smbd (an executable file).
  static void InstallSamba(bool installed = true);
  // Writes /var/run/samba/smbd.pid naming pid; pid 0 removes the file.
  static void SetSmbdPid(pid_t pid);

  // systemd as the init system: creates or removes /run/systemd/system.
  static void RunSystemd(bool running);
  // The LoadState the fake systemctl reports for unit ("smbd.service"):
  // "loaded", "masked", ...; "" removes the unit ("not-found"). A loaded unit
  // starts and stops with status 0 unless a script says otherwise.
  static void SetUnit(const std::string& unit, const std::string& loadState);

  // Privilege policy of the account-management stand-in.
  static void SetPrivilege(const std::string& principal, std::uint32_t word);

  // Scripted answer of a fake command ("rpm", "dpkg-query", "net",
  // "smbstatus", "smbcontrol", "smb", "nmb", "systemctl") for exactly these
  // arguments. Without a script: rpm, dpkg-query, net, smbstatus and
  // smbcontrol exit 1 with no output, the init scripts exit 0, systemctl
  // answers from the units of SetUnit.
  static void ScriptCommand(const std::string& program, const std::vector<std::string>& args,
                            int exitStatus, const std::string& output);
  // Replaces the program at path ("/usr/bin/smbcontrol") by a fake command
  // named after its file: it records its runs (Commands) and answers as
  // ScriptCommand scripts it; without a script it fails with status 1.
  static void FakeProgram(const std::string& path);
  // With real true, a run of "rpm", "dpkg-query", "net", "smbstatus" or
  // "smbcontrol" that no script answers runs the machine's own program
  // instead (recorded all the same), as building and installing packages
  // inside the simulation, or asking a real smbd, needs.
  // `program` may name a program and its first argument: "net conf" (real
  // in a fresh host) leaves "net getlocalsid" to the fake.
  static void UseRealCommand(const std::string& program, bool real);
  // Every run of a fake command and every "sh -c" line, oldest first.
  static std::vector<CommandRecord> Commands();
  static std::vector<std::string> ShellLines();  // the "sh -c" lines only
  static void ClearCommands();

  static void SetHostName(const std::string& name);

  // Lines that reached /dev/log since the last ClearLog.
  static std::vector<LogRecord> Log();
  static void ClearLog();

 private:
  std::string stateDir_;
  bool ownsStateDir_ = false;
  std::vector<std::string> mounts_;
};

}  // namespace simhost
