// Which library and provider name serve a command: given with -l and -m, or
// looked up by class in a registration file (-r, -L).
#pragma once

#include <stdexcept>
#include <string>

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
// without a class filter), `nameSpace` the namespace of the request.
// Throws ChoiceError.
ProviderChoice ChooseProvider(const Options& options, const std::string& className,
                              const std::string& nameSpace);

}  // namespace cmpicli
