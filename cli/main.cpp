// cmpicli: runs one CIM operation on a CMPI provider library (see --help).
#include <iostream>
#include <string>
#include <vector>

#include "command.h"
#include "options.h"

int main(int argc, char** argv) {
  const std::vector<std::string> args(argv + 1, argv + argc);
  cmpicli::Options options;
  try {
    options = cmpicli::ParseCommandLine(args);
  } catch (const cmpicli::UsageError& e) {
    std::cerr << "cmpicli: " << e.what() << "\n(cmpicli --help describes the command line)\n";
    return cmpicli::kUsageOrLoadError;
  }
  if (options.help) {
    std::cout << cmpicli::UsageText();
    return cmpicli::kSuccess;
  }
  return cmpicli::RunCommand(options, std::cout, std::cerr);
}
