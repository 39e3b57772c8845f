// lifecycle_bench: the lifecycle indications of libvantrel on the simulated
// Samba host (root is needed for its private namespaces).
//
//   lifecycle_bench [--sizes=10,10000,100000] [--repetitions=N] [--idle_seconds=S] [--results=FILE]
//
// Measures, for smb.conf files of each size, in pairs taken in turn:
//  - one enumInstances of VLX_SambaFileShare at that size;
//  - the time from the rename of a new smb.conf (one share's comment changed)
//    over the old one to the first of its indications leaving the provider
//    (the moment the provider hands it to the broker's deliverIndication);
// and the ratio of the two, pair by pair, each pair once the watch has
// finished the change before (the service's commands too); then the CPU time (user + system
// clock ticks) that the watch thread takes over an idle spell with no change
// at all.
// A Markdown table goes to stdout and, with --results, to FILE.
#include <dirent.h>
#include <stdio.h>
#include <unistd.h>

#include <algorithm>
#include <chrono>
#include <cstring>
#include <fstream>
#include <iostream>
#include <set>
#include <sstream>
#include <string>
#include <thread>
#include <vector>

#include "bench_inputs.h"
#include "cmpihost/host.h"
#include "cmpihost/provider.h"
#include "provider_benchmarks.h"
#include "simulated_host.h"
#include "smb_conf_generator.h"
#include "timing_series.h"

namespace {

using bench::Clock;
using bench::LoadAverage;
using bench::Milliseconds;
using bench::Series;
constexpr const char* kSmbConf = "/etc/samba/smb.conf";

struct Options {
  std::vector<int> sizes = {10, 10000, 100000};
  int repetitions = 20;
  int idleSeconds = 60;
  std::string resultsFile;
};

Options ParseOptions(int argc, char** argv) {
  Options options;
  for (int i = 1; i < argc; ++i) {
    const std::string arg = argv[i];
    const auto value = [&](const char* flag) -> const char* {
      return arg.rfind(flag, 0) == 0 ? arg.c_str() + std::strlen(flag) : nullptr;
    };
    if (const char* v = value("--sizes=")) {
      options.sizes.clear();
      std::istringstream list(v);
      for (std::string size; std::getline(list, size, ',');) options.sizes.push_back(std::stoi(size));
    } else if (const char* v = value("--repetitions=")) {
      options.repetitions = std::stoi(v);
    } else if (const char* v = value("--idle_seconds=")) {
      options.idleSeconds = std::stoi(v);
    } else if (const char* v = value("--results=")) {
      options.resultsFile = v;
    } else {
      throw std::runtime_error("unknown argument " + arg);
    }
  }
  return options;
}

std::set<std::string> Threads() {
  std::set<std::string> threads;
  if (DIR* tasks = opendir("/proc/self/task")) {
    while (struct dirent* entry = readdir(tasks)) {
      if (entry->d_name[0] != '.') threads.insert(entry->d_name);
    }
    closedir(tasks);
  }
  return threads;
}

// utime + stime of one thread of this process, in clock ticks.
long long ThreadTicks(const std::string& tid) {
  std::ifstream in("/proc/self/task/" + tid + "/stat");
  std::string text((std::istreambuf_iterator<char>(in)), std::istreambuf_iterator<char>());
  std::istringstream fields(text.substr(text.rfind(')') + 2));
  std::string field;
  long long utime = 0, stime = 0;
  for (int index = 3; fields >> field; ++index) {  // field 3 is the state
    if (index == 14) utime = std::stoll(field);
    if (index == 15) {
      stime = std::stoll(field);
      break;
    }
  }
  return utime + stime;
}

// The state letter of one thread of this process (R, S, D, ...).
char ThreadState(const std::string& tid) {
  std::ifstream in("/proc/self/task/" + tid + "/stat");
  std::string text((std::istreambuf_iterator<char>(in)), std::istreambuf_iterator<char>());
  const std::size_t paren = text.rfind(')');
  return paren == std::string::npos || paren + 2 >= text.size() ? '?' : text[paren + 2];
}

bool HasChildren(const std::string& tid) {
  std::ifstream in("/proc/self/task/" + tid + "/children");
  std::string children;
  return static_cast<bool>(in >> children);
}

// Waits until the watch thread has finished what a change gave it (the
// service's commands included): asleep, with no command running, twice in a
// row.
void WaitUntilIdle(const std::string& tid) {
  const Clock::time_point limit = Clock::now() + std::chrono::seconds(60);
  for (int quiet = 0; quiet < 2;) {
    if (Clock::now() > limit) throw std::runtime_error("the watch thread did not settle");
    std::this_thread::sleep_for(std::chrono::milliseconds(20));
    quiet = ThreadState(tid) == 'S' && !HasChildren(tid) ? quiet + 1 : 0;
  }
}

void Replace(const std::string& text) {
  const std::string fresh = std::string(kSmbConf) + ".new";
  simhost::SimulatedHost::WriteFile(fresh, text);
}

std::string Format(double value) {
  std::ostringstream out;
  out.setf(std::ios::fixed);
  out.precision(value < 10 ? 2 : 1);
  out << value;
  return out.str();
}

}  // namespace

int main(int argc, char** argv) {
  try {
    const Options options = ParseOptions(argc, argv);
    simhost::SimulatedHost::EnterPrivateNamespace();
    simhost::SimulatedHost host;
    bench::PrepareServedHost();
    cmpihost::Host broker;
    cmpihost::Library vantrel(broker, VANTREL_LIBRARY);
    cmpihost::IndicationMI indications = vantrel.indicationMI("sambalifecycle", bench::BenchPrincipal());
    cmpihost::InstanceMI shares = vantrel.instanceMI("tallowen", bench::BenchPrincipal());
    const cmpihost::ObjectPath filterClass("root/cimv2", "CIM_InstModification");
    const cmpihost::ObjectPath shareClass("root/cimv2", "VLX_SambaFileShare");
    // Activates the filter (indications are enabled once) and returns the
    // watch thread it starts.
    const auto StartWatch = [&] {
      const std::set<std::string> before = Threads();
      if (!indications.activateFilter(bench::BenchPrincipal(), "CIM_InstModification", filterClass).ok() ||
          !indications.enableIndications(bench::BenchPrincipal()).ok()) {
        throw std::runtime_error("the indication provider did not activate");
      }
      for (const std::string& tid : Threads()) {
        if (before.count(tid) == 0) return tid;
      }
      throw std::runtime_error("no watch thread started");
    };

    std::ostringstream table;
    const std::string loadBefore = LoadAverage();
    table << "| shares | rename → first indication leaves the provider (ms) | one `enumInstances` of "
             "`VLX_SambaFileShare` (ms) | indication / `enumInstances`, pair by pair | limit | runs |\n"
             "|--:|--:|--:|--:|--:|--:|\n";
    for (int size : options.sizes) {
      const std::string base = bench::GenerateSmbConf(size);
      bench::InstallSmbConf(base);
      const std::string watchThread = StartWatch();
      const std::string share = bench::MiddleShareName(size);
      const std::string header = "[" + share + "]\n";
      const std::size_t found = base.find(header);
      if (found == std::string::npos) throw std::runtime_error("no share " + share + " in the generated file");
      // The new comment goes last in the section, so that it is the one that counts.
      std::size_t at = base.find("\n[", found + header.size());
      at = at == std::string::npos ? base.size() : at + 1;
      Series latency, enumeration, ratio;
      for (int run = 0; run < options.repetitions; ++run) {
        WaitUntilIdle(watchThread);
        const Clock::time_point start = Clock::now();
        const cmpihost::Outcome outcome = shares.enumInstances(bench::BenchPrincipal(), shareClass);
        enumeration.values.push_back(Milliseconds(Clock::now() - start));
        if (!outcome.ok()) throw std::runtime_error("enumInstances failed: " + outcome.status.text());

        std::string text = base;
        text.insert(at, "   comment = changed " + std::to_string(run) + "\n");
        Replace(text);
        broker.clearDelivered();
        const Clock::time_point renamed = Clock::now();
        if (rename((std::string(kSmbConf) + ".new").c_str(), kSmbConf) != 0) throw std::runtime_error("rename failed");
        if (!broker.waitForDeliveries(2, std::chrono::seconds(60))) throw std::runtime_error("no indication arrived");
        latency.values.push_back(Milliseconds(broker.delivered().front().deliveredAt - renamed));
        ratio.values.push_back(latency.values.back() / enumeration.values.back());
      }
      indications.deActivateFilter(bench::BenchPrincipal(), "CIM_InstModification", filterClass);
      table << "| " << size << " | " << Format(latency.Median()) << " (" << Format(latency.Min()) << "–"
            << Format(latency.Max()) << ") | " << Format(enumeration.Median()) << " (" << Format(enumeration.Min())
            << "–" << Format(enumeration.Max()) << ") | " << Format(ratio.Median()) << "x (" << Format(ratio.Min())
            << "x–" << Format(ratio.Max()) << "x) | " << (size >= 10000 ? "≤ 0.5x" : "") << " | "
            << ratio.values.size() << " |\n";
    }
    table << "\nMedian (min–max) of each; the ratio is the median of the pairs' ratios.\n";

    // The idle watch: started, then left alone.
    bench::InstallSmbConf(bench::GenerateSmbConf(options.sizes.front()));
    const std::string watchThread = StartWatch();
    const long long ticksBefore = ThreadTicks(watchThread);
    std::this_thread::sleep_for(std::chrono::seconds(options.idleSeconds));
    const long long idleTicks = ThreadTicks(watchThread) - ticksBefore;
    indications.deActivateFilter(bench::BenchPrincipal(), "CIM_InstModification", filterClass);
    table << "\n| idle watch | measured |\n|---|--:|\n";
    table << "| CPU time of the watch thread over " << options.idleSeconds
          << " s without a change (user + system, clock ticks of " << sysconf(_SC_CLK_TCK) << " Hz) | "
          << idleTicks << " |\n";
    table << "\nLoad average before: " << loadBefore << "; after: " << LoadAverage() << " ("
          << std::thread::hardware_concurrency() << " cores).\n";

    std::cout << table.str();
    if (!options.resultsFile.empty()) std::ofstream(options.resultsFile) << table.str();
    return 0;
  } catch (const std::exception& error) {
    std::cerr << "lifecycle_bench: " << error.what() << "\n";
    return 1;
  }
}
