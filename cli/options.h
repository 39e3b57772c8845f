// The command line of cmpicli.
#pragma once

#include <stdexcept>
#include <string>
#include <vector>

#include "cmpihost/provider.h"

namespace cmpicli {

enum class Verb {
  EnumInstances,      // ei
  EnumInstanceNames,  // ein
  GetInstance,        // gi
  CallMethod,         // cm
  Associators,        // ai
  AssociatorNames,    // ain
  References,         // ri
  ReferenceNames,     // rin
};

struct Options {
  bool help = false;
  bool verbose = false;
  // Either a library and a provider name ...
  std::string library;
  std::string provider;
  // ... or a registration file and the directory of the libraries it names.
  std::string registrationFile;
  std::string libraryDir;
  // Libraries loaded with RTLD_GLOBAL before the provider library, as an
  // object manager's process may hold them already.
  std::vector<std::string> preload;
  std::string principal = "root";
  std::string nameSpace = "root/cimv2";

  Verb verb = Verb::EnumInstances;
  std::string target;               // class (ei, ein) or object path
  std::string method;               // cm
  std::vector<std::string> params;  // cm: name[:type][=value]
  cmpihost::AssocFilter filter;     // ai, ain; ri and rin use resultClass and role
};

struct UsageError : std::runtime_error {
  using std::runtime_error::runtime_error;
};

// Throws UsageError for a command line that does not fit.
Options ParseCommandLine(const std::vector<std::string>& args);

// The text of --help.
const char* UsageText();

}  // namespace cmpicli
