/*
 * Wraps the functions of real_smbd.sh: each call runs bash with the script, a function name and
 * its arguments through RunProgram. Call returns what the function printed, throws
 * std::runtime_error with that text when it fails, inherits standard error and stops the program
 * after 60 seconds; SkipReason and Denied run the script directly and never throw. Server starts
 * smbd in its constructor and stops it in its destructor, and a Session opens a named smbclient
 * session that its Run calls use until the destructor closes it. Both destructors swallow any
 * failure, so a test's teardown never throws.
 */
#include "real_smbd.h"

#include <stdexcept>
#include <utility>

#include "host_tools/run_program.h"

namespace real_smbd {
namespace {

constexpr const char* kBash = "/bin/bash";
constexpr int kTimeLimitMs = 60000;

}  // namespace

std::string SkipReason() {
  const host_tools::CommandOutcome outcome =
      host_tools::RunProgram({kBash, REAL_SMBD_SCRIPT, "real_smbd_missing"});
  // Trailing newlines are stripped, so a function that prints nothing but a newline still gives ""
  // and the test runs.
  std::string reason = outcome.output;
  while (!reason.empty() && reason.back() == '\n') reason.pop_back();
  return reason;
}

std::string Call(const std::vector<std::string>& functionAndArgs) {
  std::vector<std::string> argv = {kBash, REAL_SMBD_SCRIPT};
  argv.insert(argv.end(), functionAndArgs.begin(), functionAndArgs.end());
  const host_tools::CommandOutcome outcome =
      host_tools::RunProgram(argv, host_tools::StandardError::kInherit, kTimeLimitMs);
  if (!outcome.Succeeded()) {
    throw std::runtime_error("real_smbd.sh " + functionAndArgs.front() + " failed: " + outcome.output);
  }
  return outcome.output;
}

Server::Server() {
  try {
    // A start that fails partway is stopped before the exception goes on, so no half-started smbd
    // outlives the Server.
    Call({"real_smbd_start"});
  } catch (...) {
    Call({"real_smbd_stop"});
    throw;
  }
}

Server::~Server() {
  try {
    Call({"real_smbd_stop"});
  } catch (const std::exception&) {
    // The PID namespace ends every process of it with the test.
  }
}

void Server::AddUser(const std::string& name, const std::string& password) {
  Call({"real_smbd_add_user", name, password});
}

Session::Session(std::string name, const std::string& share, const std::string& user,
                 const std::string& password)
    : name_(std::move(name)) {
  std::vector<std::string> call = {"smb_session_open", name_, share};
  // Without a user no credentials are passed, and the password is ignored: the session connects as
  // a guest.
  if (!user.empty()) call.insert(call.end(), {user, password});
  Call(call);
}

Session::~Session() {
  try {
    Call({"smb_session_close", name_});
  } catch (const std::exception&) {
  }
}

std::string Session::Run(const std::string& command) { return Call({"smb_session_run", name_, command}); }

std::string RunOnce(const std::string& share, const std::string& command, const std::string& user,
                    const std::string& password) {
  // User and password are passed even when empty, so the script always finds the command in the
  // same place.
  return Call({"smb_run", share, user, password, command});
}

bool Denied(const std::string& output) {
  // The verdict is the script's exit status alone; its output is dropped.
  return host_tools::RunProgram({kBash, REAL_SMBD_SCRIPT, "smb_denied", output}).Succeeded();
}

}  // namespace real_smbd
