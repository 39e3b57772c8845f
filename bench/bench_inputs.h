// What the benchmark registrations share: the generated smb.conf of each
// size and the places a benchmark may write to.
#pragma once

#include <memory>
#include <string>

namespace bench {

// One generated smb.conf, as a file outside the simulated host (the peers
// read it there) and as text (installed as the simulated host's smb.conf).
struct ConfInput {
  int shares = 0;
  std::string file;                         // absolute path of the generated file
  std::shared_ptr<const std::string> text;  // its bytes
};

// Benchmark names are "<measure>/<shares>", so the results table can find
// every figure by measure and size.
std::string BenchName(const char* measure, int shares);

// Writes `text` as /etc/samba/smb.conf of the simulated host.
void InstallSmbConf(const std::string& text);

// The share the change benchmarks work on: the one in the middle of the file.
std::string MiddleShareName(int shares);

}  // namespace bench
