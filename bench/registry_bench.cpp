// registry_bench: enumerating shares that Samba keeps in its registry,
// against the one `net conf list` that such an enumeration runs, on the
// simulated Samba host (root is needed for its private namespaces).
//
//   registry_bench [--shares=1000] [--pairs=N] [--results=FILE]
//
// The registry gets `shares` generated shares (net conf import); then, for
// smb.conf with "config backend = registry" and with "include = registry",
// one enumInstances of VLX_SambaFileShare through libtallowen and one run of
// `net conf list` (started the way the providers start it, its output read
// to the end) take turns, after one pair of warm-up, and each pair gives the
// ratio of the two. Beside them, what the model's reading of that listing
// takes on its own (no net run). A Markdown table goes to stdout and, with
// --results, to FILE.
#include <unistd.h>

#include <algorithm>
#include <chrono>
#include <cstring>
#include <fstream>
#include <iostream>
#include <sstream>
#include <stdexcept>
#include <string>
#include <thread>
#include <vector>

#include "bench_inputs.h"
#include "cmpihost/host.h"
#include "cmpihost/provider.h"
#include "conf/host_paths.h"
#include "conf/registry_listing.h"
#include "conf/samba_configuration.h"
#include "host_tools/run_program.h"
#include "provider_benchmarks.h"
#include "simulated_host.h"
#include "smb_conf_generator.h"
#include "timing_series.h"

namespace {

using bench::Clock;
using bench::LoadAverage;
using bench::Milliseconds;
using bench::Series;

struct Options {
  int shares = 1000;
  int pairs = 20;
  std::string resultsFile;
};

Options ParseOptions(int argc, char** argv) {
  Options options;
  for (int i = 1; i < argc; ++i) {
    const std::string arg = argv[i];
    const auto value = [&](const char* flag) -> const char* {
      return arg.rfind(flag, 0) == 0 ? arg.c_str() + std::strlen(flag) : nullptr;
    };
    if (const char* v = value("--shares=")) {
      options.shares = std::stoi(v);
    } else if (const char* v = value("--pairs=")) {
      options.pairs = std::stoi(v);
    } else if (const char* v = value("--results=")) {
      options.resultsFile = v;
    } else {
      throw std::runtime_error("unknown argument " + arg);
    }
  }
  return options;
}

std::string Format(double value, int digits = 1) {
  std::ostringstream out;
  out.setf(std::ios::fixed);
  out.precision(digits);
  out << value;
  return out.str();
}

// The registry's shares: the generated file's shares, imported with net.
void FillRegistry(int shares) {
  const std::string file = "/run/registry-bench.conf";
  simhost::SimulatedHost::WriteFile(file, bench::GenerateSmbConf(shares));
  if (!host_tools::RunProgram({host_paths::kNet, "conf", "import", file}).Succeeded()) {
    throw std::runtime_error("net conf import failed");
  }
}

}  // namespace

int main(int argc, char** argv) {
  try {
    const Options options = ParseOptions(argc, argv);
    simhost::SimulatedHost::EnterPrivateNamespace();
    simhost::SimulatedHost host;
    bench::PrepareServedHost();
    bench::InstallSmbConf("[global]\n");
    FillRegistry(options.shares);
    cmpihost::Host broker;
    cmpihost::Library tallowen(broker, TALLOWEN_LIBRARY);
    cmpihost::InstanceMI shares = tallowen.instanceMI("tallowen", bench::BenchPrincipal());
    const cmpihost::ObjectPath shareClass("root/cimv2", "VLX_SambaFileShare");

    std::ostringstream table;
    const std::string loadBefore = LoadAverage();
    table << "| registry shares (" << options.shares << "), smb.conf | `enumInstances` (ms) | `net conf list` (ms) "
          << "| ratio, median | min | max | pairs | reading the listing alone (ms) |\n"
          << "|---|--:|--:|--:|--:|--:|--:|--:|\n";
    for (const char* mode : {"config backend = registry", "include = registry"}) {
      const std::string smbConf = std::string("[global]\n\t") + mode + "\n";
      bench::InstallSmbConf(smbConf);
      Series enumeration, listing, ratio, reading;
      for (int pair = 0; pair <= options.pairs; ++pair) {
        Clock::time_point start = Clock::now();
        const cmpihost::Outcome outcome = shares.enumInstances(bench::BenchPrincipal(), shareClass);
        const double enumerated = Milliseconds(Clock::now() - start);
        if (!outcome.ok() || outcome.items.size() != static_cast<size_t>(options.shares)) {
          throw std::runtime_error("enumInstances did not list the registry's shares: " + outcome.status.text());
        }
        start = Clock::now();
        const host_tools::CommandOutcome listed = host_tools::RunProgram({host_paths::kNet, "conf", "list"});
        const double list = Milliseconds(Clock::now() - start);
        if (!listed.Succeeded()) throw std::runtime_error("net conf list failed");
        FixedRegistry registry(listed.output);
        start = Clock::now();
        const SambaConfiguration read = ReadSambaConfiguration(smbConf, false, nullptr, false, &registry);
        const double model = Milliseconds(Clock::now() - start);
        if (read.shares.size() != static_cast<size_t>(options.shares)) throw std::runtime_error("a share is missing");
        if (pair == 0) continue;  // the warm-up
        reading.values.push_back(model);
        enumeration.values.push_back(enumerated);
        listing.values.push_back(list);
        ratio.values.push_back(enumerated / list);
      }
      table << "| `" << mode << "` | " << Format(enumeration.Median()) << " | " << Format(listing.Median()) << " | "
            << Format(ratio.Median(), 2) << "x | " << Format(ratio.Min(), 2) << "x | " << Format(ratio.Max(), 2)
            << "x | " << ratio.values.size() << " | " << Format(reading.Median(), 2) << " |\n";
    }
    table << "\nBoth run `/usr/bin/net` of the simulated host, which starts the machine's own net. "
          << "Load average before: " << loadBefore << "; after: " << LoadAverage() << " ("
          << std::thread::hardware_concurrency() << " cores).\n";

    std::cout << table.str();
    if (!options.resultsFile.empty()) std::ofstream(options.resultsFile) << table.str();
    return 0;
  } catch (const std::exception& error) {
    std::cerr << "registry_bench: " << error.what() << "\n";
    return 1;
  }
}
