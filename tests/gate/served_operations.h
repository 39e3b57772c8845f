// Every CIM operation that a provider serves (and so opens with the access
// gate), in every library that carries the provider, as calls through the
// CMPI host.
#pragma once

#include <functional>
#include <map>
#include <memory>
#include <string>
#include <vector>

#include "cmpihost/host.h"
#include "cmpihost/provider.h"

namespace gate_test {

inline constexpr const char* kNameSpace = "root/cimv2";
// The share of the fixture's smb.conf, and a directory for a new share.
inline constexpr const char* kShare = "docs";
inline constexpr const char* kShareDir = "/run/gate/docs";
inline constexpr const char* kNewShareDir = "/run/gate/new";

struct CarriedLibrary {
  std::string name;                    // "libvantrel"
  std::string path;                    // the built library
  std::vector<std::string> providers;  // provider names it carries
};
// The four provider libraries with the providers each carries.
std::vector<CarriedLibrary> ProviderLibraries();

// One loaded library with the MI handles of its providers.
class LoadedLibrary {
 public:
  LoadedLibrary(cmpihost::Host& host, const CarriedLibrary& library);

  cmpihost::InstanceMI& instances(const std::string& provider) { return instances_.at(provider); }
  cmpihost::MethodMI& methods(const std::string& provider) { return methods_.at(provider); }
  cmpihost::AssociationMI& associations(const std::string& provider) { return associations_.at(provider); }

 private:
  cmpihost::Library library_;
  std::map<std::string, cmpihost::InstanceMI> instances_;
  std::map<std::string, cmpihost::MethodMI> methods_;
  std::map<std::string, cmpihost::AssociationMI> associations_;
};

struct ServedOperation {
  std::string provider;
  std::string name;  // "VLX_SambaFileShare getInstance", ...
  std::function<cmpihost::Outcome(LoadedLibrary&, const cmpihost::Context&)> call;
};
// The operations the providers of `library` serve.
std::vector<ServedOperation> ServedOperations(const CarriedLibrary& library);

}  // namespace gate_test
