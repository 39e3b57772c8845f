// Samba's registry configuration (conf/registry_listing.h), through `net
// conf` of samba-common-bin, the public interface to it: no smbd is needed.
// Every door runs /usr/bin/net with a fixed subcommand, "--" (so that no
// name or value is ever read as an option of net) and the names and values
// as arguments of their own: no shell, standard input closed, a time limit.
#pragma once

#include <optional>
#include <string>
#include <vector>

#include "conf/registry_listing.h"

namespace samba_registry {

// `net conf list`: the registry as smb.conf text; nothing, with `problem`
// saying why, when net fails.
std::optional<std::string> List(std::string& problem);

// One change of the registry: the arguments that follow "net conf".
struct Command {
  std::vector<std::string> args;
};

// A new share with its path; net writes "guest ok = no" and "read only =
// yes" with it, and refuses a name the registry holds in any letter case.
Command AddShare(const std::string& share, const std::string& path);
// Sets a parameter of a share (or of "global"); net makes the share when it
// is missing and stores the name as Samba spells it ("read only" for
// "writable" too, with the value turned round).
Command SetParameter(const std::string& share, const std::string& parameter, const std::string& value);
Command DeleteParameter(const std::string& share, const std::string& parameter);
Command DeleteShare(const std::string& share);

// Runs `command`; false, with `problem` saying which command failed and how,
// when net does not succeed (its own message goes to the standard error of
// the process, the object manager's log).
bool Run(const Command& command, std::string& problem);

// The registry as a reading's source: `net conf list` runs at the first
// question only, and later questions get the same listing (a partial reading
// made whole, the read-back of a change of smb.conf alone).
class NetConfRegistry : public RegistrySource {
 public:
  std::optional<std::string> List(std::string& problem) override;

 private:
  bool asked_ = false;
  std::optional<std::string> listing_;
  std::string problem_;
};

}  // namespace samba_registry
