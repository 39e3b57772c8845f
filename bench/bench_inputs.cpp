#include "bench_inputs.h"

#include "conf/host_paths.h"
#include "simulated_host.h"
#include "smb_conf_generator.h"

namespace bench {

std::string BenchName(const char* measure, int shares) {
  return std::string(measure) + "/" + std::to_string(shares);
}

void InstallSmbConf(const std::string& text) {
  simhost::SimulatedHost::WriteFile(host_paths::kSmbConf, text);
}

std::string MiddleShareName(int shares) { return GeneratedShareName(shares / 2 > 0 ? shares / 2 : 1); }

}  // namespace bench
