// make_smb_conf SHARES: writes the generated smb.conf with that many shares
// to standard output.
#include <cstdio>
#include <cstdlib>
#include <iostream>
#include <string>

#include "smb_conf_generator.h"

int main(int argc, char** argv) {
  char* end = nullptr;
  const long shares = argc == 2 ? std::strtol(argv[1], &end, 10) : -1;
  if (argc != 2 || *end != '\0' || shares < 0 || shares > 10000000) {
    std::cerr << "usage: make_smb_conf SHARES\n";
    return 2;
  }
  const std::string text = bench::GenerateSmbConf(static_cast<int>(shares));
  return std::fwrite(text.data(), 1, text.size(), stdout) == text.size() && std::fflush(stdout) == 0 ? 0 : 1;
}
