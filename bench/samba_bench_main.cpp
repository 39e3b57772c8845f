// samba_bench: every figure of the benchmark table, measured in one run on
// the simulated Samba host (root is needed for its private namespaces).
//
//   samba_bench [--conf_dir=DIR] [--sizes=10,1000,10000,100000]
//               [--work_dir=DIR] [--results=FILE] [Google Benchmark flags]
//
// --conf_dir holds the generated files smb-<shares>.conf (made there when
// missing); --work_dir is where augtool works (a temporary directory when not
// given); --results receives the Markdown table, which is printed as well.
#include <benchmark/benchmark.h>
#include <stdlib.h>

#include <cstring>
#include <filesystem>
#include <fstream>
#include <iostream>
#include <iterator>
#include <sstream>
#include <string>
#include <vector>

#include "cmpihost/host.h"
#include "cmpihost/provider.h"
#include "engine_benchmarks.h"
#include "peer_benchmarks.h"
#include "provider_benchmarks.h"
#include "results_table.h"
#include "simulated_host.h"
#include "smb_conf_generator.h"

namespace {

namespace fs = std::filesystem;

struct Options {
  std::string confDir;
  std::string workDir;
  std::string resultsFile;
  std::vector<int> sizes = {10, 1000, 10000, 100000};
};

// Takes this program's own flags out of argv, leaving Google Benchmark's.
Options TakeOwnFlags(int& argc, char** argv) {
  Options options;
  int kept = 1;
  for (int i = 1; i < argc; ++i) {
    const std::string arg = argv[i];
    auto valueOf = [&arg](const char* flag) -> const char* {
      const size_t length = std::strlen(flag);
      return arg.compare(0, length, flag) == 0 ? arg.c_str() + length : nullptr;
    };
    if (const char* value = valueOf("--conf_dir=")) {
      options.confDir = value;
    } else if (const char* value = valueOf("--work_dir=")) {
      options.workDir = value;
    } else if (const char* value = valueOf("--results=")) {
      options.resultsFile = value;
    } else if (const char* value = valueOf("--sizes=")) {
      options.sizes.clear();
      std::istringstream list(value);
      for (std::string size; std::getline(list, size, ',');) options.sizes.push_back(std::stoi(size));
    } else {
      argv[kept++] = argv[i];
    }
  }
  argc = kept;
  return options;
}

std::string ReadText(const std::string& path) {
  std::ifstream in(path, std::ios::binary);
  if (!in) throw std::runtime_error("cannot read " + path);
  return std::string(std::istreambuf_iterator<char>(in), std::istreambuf_iterator<char>());
}

// The generated file of each size: read from confDir, made there if missing.
std::vector<bench::ConfInput> LoadInputs(const Options& options) {
  fs::create_directories(options.confDir);
  std::vector<bench::ConfInput> inputs;
  for (int shares : options.sizes) {
    bench::ConfInput input;
    input.shares = shares;
    input.file = fs::absolute(options.confDir + "/smb-" + std::to_string(shares) + ".conf");
    if (!fs::exists(input.file)) std::ofstream(input.file, std::ios::binary) << bench::GenerateSmbConf(shares);
    input.text = std::make_shared<const std::string>(ReadText(input.file));
    inputs.push_back(input);
  }
  return inputs;
}

std::string LoadAverage() {
  std::ifstream in("/proc/loadavg");
  std::string one, five, fifteen;
  in >> one >> five >> fifteen;
  return one + " " + five + " " + fifteen;
}

std::string MakeTempDir() {
  std::string path = "/tmp/samba-bench-XXXXXX";
  if (mkdtemp(path.data()) == nullptr) throw std::runtime_error("cannot make a temporary directory");
  return path;
}

// The section of `resultsFile` that bench/om_run.sh writes (from its heading
// to the end), or "".
std::string ObjectManagerSection(const std::string& resultsFile) {
  std::ifstream in(resultsFile, std::ios::binary);
  const std::string text((std::istreambuf_iterator<char>(in)), std::istreambuf_iterator<char>());
  const std::string::size_type heading = text.find("\n## Through the object managers\n");
  return heading == std::string::npos ? std::string() : text.substr(heading);
}

}  // namespace

int main(int argc, char** argv) {
  try {
    Options options = TakeOwnFlags(argc, argv);
    benchmark::Initialize(&argc, argv);
    if (benchmark::ReportUnrecognizedArguments(argc, argv)) return 2;

    const bool ownWorkDir = options.workDir.empty();
    if (ownWorkDir) options.workDir = MakeTempDir();
    if (options.confDir.empty()) options.confDir = options.workDir + "/conf";
    std::sort(options.sizes.begin(), options.sizes.end());
    const std::vector<bench::ConfInput> inputs = LoadInputs(options);

    simhost::SimulatedHost::EnterPrivateNamespace();
    bench::RunFacts facts;
    std::map<std::string, bench::Figure> figures;
    {
      simhost::SimulatedHost host;
      bench::PrepareServedHost();
      cmpihost::Host broker;
      cmpihost::Library tallowen(broker, TALLOWEN_LIBRARY);
      cmpihost::Library quendor(broker, QUENDOR_LIBRARY);
      cmpihost::InstanceMI shares = tallowen.instanceMI("tallowen", bench::BenchPrincipal());
      cmpihost::InstanceMI service = quendor.instanceMI("quendor", bench::BenchPrincipal());
      if (shares.record() == nullptr || service.record() == nullptr) {
        std::cerr << "samba_bench: a provider could not be created\n";
        return 1;
      }
      const bench::ProviderHandles providers{&shares, &service};

      for (const bench::ConfInput& input : inputs) {
        bench::RegisterEngineBenchmarks(input);
        bench::RegisterPeerBenchmarks(input, options.workDir);
        bench::RegisterProviderBenchmarks(input, providers);
        facts.sizes.push_back(input.shares);
        facts.fileBytes[input.shares] = input.text->size();
      }

      facts.loadBefore = LoadAverage();
      bench::CollectingReporter reporter;
      benchmark::RunSpecifiedBenchmarks(&reporter);
      facts.loadAfter = LoadAverage();
      figures = reporter.Figures();

      bench::InstallSmbConf(*inputs.front().text);
      facts.serviceCommands = bench::DescribeServiceCommands(providers);
    }
    benchmark::Shutdown();

    std::ostringstream table;
    bench::WriteResultsTable(figures, facts, table);
    std::cout << "\n" << table.str();
    if (!options.resultsFile.empty()) {
      // The table of bench/om_run.sh, at the end of the file, stays.
      const std::string kept = ObjectManagerSection(options.resultsFile);
      std::ofstream(options.resultsFile) << table.str() << kept;
    }
    if (ownWorkDir) fs::remove_all(options.workDir);
    return 0;
  } catch (const std::exception& error) {
    std::cerr << "samba_bench: " << error.what() << "\n";
    return 1;
  }
}
