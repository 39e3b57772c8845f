// Method parameters written on the command line: name=value,
// name:TYPE=value, name:TYPE (a NULL of TYPE). See cmpicli --help.
#pragma once

#include <stdexcept>
#include <string>
#include <vector>

#include "cmpihost/values.h"

namespace cmpicli {

struct ParamError : std::runtime_error {
  using std::runtime_error::runtime_error;
};

// Reads one parameter; paths without a namespace get defaultNameSpace.
// Throws ParamError.
cmpihost::NamedValue ParseParam(const std::string& text, const std::string& defaultNameSpace);

cmpihost::ValueList ParseParams(const std::vector<std::string>& texts, const std::string& defaultNameSpace);

}  // namespace cmpicli
