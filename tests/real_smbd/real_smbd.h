// The real smbd of real_smbd.sh, for GoogleTest tests: started on the
// simulated host, driven by smbclient. A suite that uses it links
// real_smbd_gtest_main, which runs the tests in private PID and network
// namespaces (loopback alone), so every process started here ends with the
// test process and the server is reachable from inside only.
#pragma once

#include <string>
#include <vector>

namespace real_smbd {

// Why a real smbd cannot run here ("smbclient is missing ..."), "" when it
// can. A test skips itself with it (GTEST_SKIP).
std::string SkipReason();

// Runs one function of real_smbd.sh with arguments and returns what it
// printed; throws std::runtime_error with that text when it fails.
std::string Call(const std::vector<std::string>& functionAndArgs);

// smbd runs from the constructor until the destructor.
class Server {
 public:
  Server();
  ~Server();
  Server(const Server&) = delete;
  Server& operator=(const Server&) = delete;

  // A local user that Samba knows, with this password.
  void AddUser(const std::string& name, const std::string& password);
};

// A connection to //127.0.0.1/share that stays open, as a guest when user is
// empty.
class Session {
 public:
  Session(std::string name, const std::string& share, const std::string& user = "",
          const std::string& password = "");
  ~Session();
  Session(const Session&) = delete;
  Session& operator=(const Session&) = delete;

  // One smbclient command line; what smbclient printed for it.
  std::string Run(const std::string& command);

 private:
  std::string name_;
};

// One command in a new connection (a guest when user is empty).
std::string RunOnce(const std::string& share, const std::string& command,
                    const std::string& user = "", const std::string& password = "");

// True when smbclient's output holds a refusal (access denied, write
// protected, the share gone or deleted).
bool Denied(const std::string& output);

}  // namespace real_smbd
