// Who is connected, on a fresh simulated Samba host: Samba installed and
// running (the smbd pid file names this test process), "root" privileged,
// smb.conf with the two shares of the recorded smbstatus outputs, and
// libvantrel's providers sambasession and sambasessionassn (and quendor,
// for DisconnectShareClients) through the CMPI host.
//
// fixtures/ holds what `smbstatus --json` of Samba 4.17.12 printed for a real
// smbd in private namespaces, with smbclient and Samba's Python client
// holding sessions open: none.json (nobody connected), never_connected.json
// (no client ever was: smbstatus leaves out "open_files"), one_guest.json,
// names.json (users, a group and a share and file name with blanks and
// UTF-8, one session encrypted), several_clients.json (five sessions, one
// file with a batch oplock), session_without_tree_connect.json (the same
// after `smbcontrol smbd close-share` of jürgen's share: his session stays
// without tree connects). Made from them by hand: unknown_fields.json
// (names.json with members a later Samba might add, at every level) and
// truncated.json (names.json cut in the middle).
#pragma once

#include <gtest/gtest.h>
#include <sys/types.h>

#include <string>
#include <vector>

#include "cmpihost/host.h"
#include "cmpihost/provider.h"
#include "simulated_host.h"

namespace session_test {

using cmpihost::ObjectPath;

// Requests come from a namespace other than the usual one, so a path that
// took its namespace from anywhere but the request shows.
inline const std::string kNameSpace = "root/samba";

// The shares of the recordings, with the directories smbd served them from.
inline const char* const kRecordedShares =
    "[global]\n"
    "\tworkgroup = TESTGRP\n"
    "[pub]\n"
    "\tpath = /tmp/w29rec/run/share\n"
    "[Team Files ü]\n"
    "\tpath = /tmp/w29rec/run/other\n";

// The text of fixtures/<name>.
std::string Recorded(const std::string& name);

// `text` with every occurrence of `from` replaced by `to`.
std::string Replaced(std::string text, const std::string& from, const std::string& to);

// A child process that ends by itself after `lifetimeMs`, standing in for
// the smbd process of a client; the destructor ends and reaps it.
class ChildProcess {
 public:
  explicit ChildProcess(int lifetimeMs);
  ~ChildProcess();
  ChildProcess(const ChildProcess&) = delete;
  ChildProcess& operator=(const ChildProcess&) = delete;
  std::string pid() const { return std::to_string(pid_); }

 private:
  pid_t pid_;
};

ObjectPath ClassPath(const std::string& className);
ObjectPath SharePath(const std::string& share);
ObjectPath ObjectOf(const std::string& className, const std::string& instanceID);

class SessionTest : public ::testing::Test {
 public:
  SessionTest();

  // smbstatus --json answers `json` (with exit status `status`).
  static void ServerLists(const std::string& json, int status = 0);
  // LOG_ERR lines of the "TREVIX" log, oldest first.
  static std::vector<std::string> ErrorLog();
  // The arguments of every smbcontrol run, one string each.
  static std::vector<std::string> SmbcontrolRuns();

  simhost::SimulatedHost simulation;
  cmpihost::Host host;
  cmpihost::Library library{host, VANTREL_LIBRARY};
  cmpihost::InstanceMI objects = library.instanceMI("sambasession");
  cmpihost::MethodMI methods = library.methodMI("sambasession");
  cmpihost::InstanceMI links = library.instanceMI("sambasessionassn");
  cmpihost::AssociationMI walks = library.associationMI("sambasessionassn");
  cmpihost::MethodMI service = library.methodMI("quendor");
  cmpihost::Context root = cmpihost::Context::Principal("root");
  cmpihost::Context stranger = cmpihost::Context::Principal("stranger");
};

}  // namespace session_test
