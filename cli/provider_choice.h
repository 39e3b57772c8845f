// Which library and provider name serve a command: given with -l and -m, or
// looked up by class in a registration file (-r, -L).
#pragma once

#include <stdexcept>
#include <string>
#include <vector>

#include "options.h"

namespace cmpicli {

struct ProviderChoice {
  std::string library;   // path to the .so
  std::string provider;  // prefix of the entry points
};

struct ChoiceError : std::runtime_error {
  using std::runtime_error::runtime_error;
};

// The MI kind a verb needs: "instance", "method" or "association".
const char* MIKindOf(Verb verb);

// `className` is the class the verb addresses (empty for association verbs
// without a class filter), `nameSpace` the namespace of the request. One
// provider, or for an association verb without a class every association
// provider the registration file names, in its order. Throws ChoiceError.
std::vector<ProviderChoice> ChooseProviders(const Options& options, const std::string& className,
                                            const std::string& nameSpace);

}  // namespace cmpicli
