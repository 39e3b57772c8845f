// Provider registration files in the providerRegister format:
//
//   [VLX_SambaFileShare]
//      provider: tallowen
//      location: tallowen          (library libtallowen.so)
//      type: instance method
//      namespace: root/cimv2
//      group: samba
//
// A stanza opens with [ClassName]; "key: value" lines follow; blank lines and
// lines starting with '#' are skipped; keys this tool does not use are kept
// and ignored. type and namespace hold blank-separated lists.
#pragma once

#include <map>
#include <optional>
#include <stdexcept>
#include <string>
#include <vector>

namespace cmpicli {

struct Registration {
  std::string className;
  std::string provider;
  std::string location;
  std::vector<std::string> types;       // "instance", "method", "association", ...
  std::vector<std::string> namespaces;  // empty: any namespace

  bool hasType(const std::string& type) const;
  bool servesNameSpace(const std::string& nameSpace) const;
};

struct RegistrationError : std::runtime_error {
  using std::runtime_error::runtime_error;
};

// Reads a registration file; throws RegistrationError when it cannot be read
// or a line is malformed.
std::vector<Registration> ReadRegistrations(const std::string& file);

// The stanza of a class (class names match ignoring case); nullopt if none.
std::optional<Registration> FindRegistration(const std::vector<Registration>& all, const std::string& className);

}  // namespace cmpicli
