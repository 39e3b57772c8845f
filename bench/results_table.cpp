#include "results_table.h"

#include <algorithm>
#include <cmath>
#include <cstdio>
#include <functional>

#include "peer_benchmarks.h"

namespace bench {
namespace {

double SecondsPerUnit(benchmark::TimeUnit unit) {
  switch (unit) {
    case benchmark::kNanosecond: return 1e-9;
    case benchmark::kMicrosecond: return 1e-6;
    case benchmark::kMillisecond: return 1e-3;
    case benchmark::kSecond: return 1;
  }
  return 1;
}

double Median(std::vector<double> values) {
  std::sort(values.begin(), values.end());
  const size_t n = values.size();
  return n % 2 == 1 ? values[n / 2] : (values[n / 2 - 1] + values[n / 2]) / 2;
}

std::string Format(const char* format, double value) {
  char text[64];
  std::snprintf(text, sizeof text, format, value);
  return text;
}

std::string FormatSeconds(double seconds) {
  if (seconds < 1e-3) return Format("%.1f µs", seconds * 1e6);
  if (seconds < 1e-2) return Format("%.2f ms", seconds * 1e3);
  if (seconds < 1) return Format("%.1f ms", seconds * 1e3);
  return Format("%.2f s", seconds);
}

std::string FormatBytes(size_t bytes) {
  if (bytes < 10000) return std::to_string(bytes) + " B";
  if (bytes < 1000000) return Format("%.0f kB", bytes / 1e3);
  return Format("%.1f MB", bytes / 1e6);
}

// 100000 -> "100,000"
std::string FormatCount(int count) {
  std::string digits = std::to_string(count);
  for (int i = static_cast<int>(digits.size()) - 3; i > 0; i -= 3) digits.insert(static_cast<size_t>(i), ",");
  return digits;
}

std::string FormatRatio(double ratio) {
  if (ratio < 10) return Format("%.2fx", ratio);
  if (ratio < 100) return Format("%.1fx", ratio);
  return Format("%.0fx", ratio);
}

class Figures {
 public:
  explicit Figures(const std::map<std::string, Figure>& figures) : figures_(figures) {}

  const Figure* Find(const std::string& measure, int shares) const {
    auto found = figures_.find(measure + "/" + std::to_string(shares));
    return found != figures_.end() ? &found->second : nullptr;
  }
  // Seconds of a figure that was measured without error.
  std::optional<double> Seconds(const std::string& measure, int shares) const {
    const Figure* figure = Find(measure, shares);
    if (figure == nullptr || !figure->error.empty()) return std::nullopt;
    return figure->seconds;
  }
  std::optional<double> CpuSeconds(const std::string& measure, int shares) const {
    const Figure* figure = Find(measure, shares);
    if (figure == nullptr || !figure->error.empty()) return std::nullopt;
    return figure->cpuSeconds;
  }
  std::optional<double> Counter(const std::string& measure, int shares, const std::string& name) const {
    const Figure* figure = Find(measure, shares);
    if (figure == nullptr || !figure->error.empty()) return std::nullopt;
    auto found = figure->counters.find(name);
    if (found == figure->counters.end()) return std::nullopt;
    return found->second;
  }
  std::string Cell(const std::string& measure, int shares) const {
    const Figure* figure = Find(measure, shares);
    if (figure == nullptr) return "–";
    if (!figure->error.empty()) return "error: " + figure->error;
    return FormatSeconds(figure->seconds);
  }

 private:
  const std::map<std::string, Figure>& figures_;
};

struct Row {
  const char* measure;
  const char* label;
};

const Row kRows[] = {
    {"read_floor", "read the file into new memory, same process (floor)"},
    {"cat", "`cat` to /dev/null"},
    {"init", "`SambaConfFile::Init`"},
    {"testparm", "`testparm -s`"},
    {"enum_names", "`enumInstanceNames` VLX_SambaFileShare (CMPI host)"},
    {"enum_instances", "`enumInstances` VLX_SambaFileShare (CMPI host)"},
    {"atomic_write", "atomic write of the file"},
    {"parse_and_write", "one parse + one atomic write (floor of a change)"},
    {"backup_copy", "`MakeBackupCopy` (in process: new file, fsync, rename)"},
    {"modify", "`CLIModifyKeyValuePair` (comment of the middle share)"},
    {"create", "`CLICreateSambaShare`"},
    {"delete", "`CLIDeleteSambaShare` (the middle share)"},
    {"augtool_modify", "`augtool` set + save (same change)"},
    {"augtool_create", "`augtool` create share + save"},
    {"augtool_delete", "`augtool` rm share + save"},
    {"service_instance", "`getInstance` VLX_SambaFileExportService (CMPI host)"},
    {"service_commands", "the commands of that `getInstance`, run alone"},
};

// One target: a ratio of two figures against a limit.
struct Target {
  std::string number;
  std::string what;
  std::optional<double> value;
  std::string limit;
  std::function<bool(double)> met;
  std::string formatted;  // the value as shown, when not a plain ratio
};

std::optional<double> Ratio(std::optional<double> a, std::optional<double> b) {
  if (!a || !b || *b <= 0) return std::nullopt;
  return *a / *b;
}

// The work of getInstance besides its commands: the CPU time it spends in
// this process, less what starting and reading its commands costs this
// process (the CPU time of running them alone). CPU time, because the wall
// time of the commands dwarfs it and varies more than it from run to run.
std::optional<double> ServiceRest(const Figures& f, int shares) {
  auto instance = f.CpuSeconds("service_instance", shares);
  auto commands = f.CpuSeconds("service_commands", shares);
  if (!instance || !commands) return std::nullopt;
  return std::max(*instance - *commands, 0.0);
}

// The real time of one of the commands getInstance runs.
std::optional<double> OneServiceCommand(const Figures& f, int shares) {
  auto commands = f.Seconds("service_commands", shares);
  auto count = f.Counter("service_commands", shares, "commands");
  if (!commands || !count || *count <= 0) return std::nullopt;
  return *commands / *count;
}

std::vector<Target> Targets(const Figures& f, const std::vector<int>& sizes) {
  const auto atMost = [](double limit) { return [limit](double v) { return v <= limit; }; };
  const auto atLeast = [](double limit) { return [limit](double v) { return v >= limit; }; };
  const auto below = [](double limit) { return [limit](double v) { return v < limit; }; };
  std::vector<Target> targets;
  const int big = 100000;
  const int mid = 10000;
  targets.push_back({"1", "`Init` / read floor, 100,000 shares", Ratio(f.Seconds("init", big), f.Seconds("read_floor", big)),
                     "≤ 5x", atMost(5), ""});
  targets.push_back({"1", "`testparm -s` / `Init`, 100,000 shares",
                     Ratio(f.Seconds("testparm", big), f.Seconds("init", big)), "≥ 50x", atLeast(50), ""});
  targets.push_back({"2", "`enumInstances` 100,000 / 10,000 shares",
                     Ratio(f.Seconds("enum_instances", big), f.Seconds("enum_instances", mid)), "≤ 12x", atMost(12),
                     ""});
  const std::pair<const char*, const char*> changes[] = {
      {"modify", "`CLIModifyKeyValuePair`"}, {"create", "`CLICreateSambaShare`"}, {"delete", "`CLIDeleteSambaShare`"}};
  for (const auto& [measure, label] : changes) {
    targets.push_back({"3", std::string(label) + " / (parse + atomic write), 10,000 shares",
                       Ratio(f.Seconds(measure, mid), f.Seconds("parse_and_write", mid)), "≤ 2x", atMost(2), ""});
  }
  for (const auto& [measure, label] : changes) {
    targets.push_back({"3", std::string("`augtool` / ") + label + ", 10,000 shares",
                       Ratio(f.Seconds(std::string("augtool_") + measure, mid), f.Seconds(measure, mid)), "≥ 100x",
                       atLeast(100), ""});
  }
  // The package queries and net: rpm -q, rpm -qi and net getlocalsid.
  const int needed = 3;
  for (int shares : sizes) {
    auto commands = f.Counter("service_instance", shares, "commands");
    if (!commands) continue;
    Target started{"4", "commands started by `getInstance`, " + FormatCount(shares) + " shares", *commands,
                   "≤ " + std::to_string(needed), atMost(needed), Format("%.0f", *commands)};
    targets.push_back(started);
    break;  // the same at every size
  }
  for (int shares : sizes) {
    auto rest = ServiceRest(f, shares);
    auto perCommand = OneServiceCommand(f, shares);
    if (!rest && !perCommand) continue;
    targets.push_back({"4", "rest of `getInstance` / one of its commands, " + FormatCount(shares) + " shares",
                       Ratio(rest, perCommand), "< 1x", below(1), ""});
  }
  return targets;
}

}  // namespace

void CollectingReporter::ReportRuns(const std::vector<Run>& runs) {
  for (const Run& run : runs) runs_[run.benchmark_name()].push_back(run);
  ConsoleReporter::ReportRuns(runs);
}

std::map<std::string, Figure> CollectingReporter::Figures() const {
  std::map<std::string, Figure> figures;
  for (const auto& [fullName, runs] : runs_) {
    std::vector<double> seconds;
    std::vector<double> cpuSeconds;
    Figure figure;
    std::string name;
    for (const Run& run : runs) {
      if (run.run_type != Run::RT_Iteration) continue;
      name = run.run_name.function_name;  // as registered: "init/10000"
      if (run.error_occurred) {
        figure.error = run.error_message;
        continue;
      }
      seconds.push_back(run.GetAdjustedRealTime() * SecondsPerUnit(run.time_unit));
      cpuSeconds.push_back(run.GetAdjustedCPUTime() * SecondsPerUnit(run.time_unit));
      for (const auto& [counter, value] : run.counters) figure.counters[counter] = value.value;
    }
    if (name.empty()) continue;
    figure.repetitions = static_cast<int>(seconds.size());
    if (!seconds.empty()) {
      figure.seconds = Median(seconds);
      figure.cpuSeconds = Median(cpuSeconds);
    }
    if (seconds.empty() && figure.error.empty()) figure.error = "no run";
    figures[name] = figure;
  }
  return figures;
}

void WriteResultsTable(const std::map<std::string, Figure>& figureMap, const RunFacts& facts, std::ostream& out) {
  const Figures f(figureMap);
  int repetitions = 0;
  for (const auto& entry : figureMap) repetitions = std::max(repetitions, entry.second.repetitions);

  out << "All figures come from one run of `bench/run.sh`: real time per operation, the median of " << repetitions
      << " repetition(s) interleaved at random (`augtool` from " << FormatCount(kOneAugtoolRunFrom)
      << " shares: one run). Inputs are generated smb.conf files (a global section; every "
         "share with path, comment, read only, inherit acls and two more parameters; comments, blank lines, "
         "tab and blank indentation, some `key=value` lines). The engine and the providers run in-process on "
         "the simulated host, whose /bin/sh records each command line before running it; `cat`, `testparm` "
         "and `augtool` run on the same files outside it (augtool under a root of its own). "
      << "Load average before the run: " << facts.loadBefore << "; after: " << facts.loadAfter << ".\n\n";

  out << "| measure |";
  for (int shares : facts.sizes) out << " " << FormatCount(shares) << " shares |";
  out << "\n|---|";
  for (size_t i = 0; i < facts.sizes.size(); ++i) out << "--:|";
  out << "\n| file size |";
  for (int shares : facts.sizes) {
    auto bytes = facts.fileBytes.find(shares);
    out << " " << (bytes != facts.fileBytes.end() ? FormatBytes(bytes->second) : "–") << " |";
  }
  out << "\n";
  for (const Row& row : kRows) {
    out << "| " << row.label << " |";
    for (int shares : facts.sizes) {
      const bool augtoolSkipped = std::string(row.measure).rfind("augtool_", 0) == 0 && shares > kMaxAugtoolShares;
      out << " " << (augtoolSkipped ? "not run" : f.Cell(row.measure, shares)) << " |";
    }
    out << "\n";
  }
  out << "| `getInstance` work besides its commands (CPU time in the process) |";
  for (int shares : facts.sizes) {
    auto rest = ServiceRest(f, shares);
    out << " " << (rest ? FormatSeconds(*rest) : "–") << " |";
  }
  out << "\n| commands started by `getInstance` (through the shell) |";
  for (int shares : facts.sizes) {
    auto commands = f.Counter("service_instance", shares, "commands");
    auto shells = f.Counter("service_instance", shares, "through_shell");
    out << " " << (commands && shells ? Format("%.0f", *commands) + Format(" (%.0f)", *shells) : "–") << " |";
  }
  out << "\n\n";

  out << "| target | measured | limit | |\n|---|--:|--:|---|\n";
  for (const Target& target : Targets(f, facts.sizes)) {
    out << "| " << target.number << ". " << target.what << " | ";
    if (!target.value) {
      out << "– | " << target.limit << " | not measured |\n";
      continue;
    }
    out << (target.formatted.empty() ? FormatRatio(*target.value) : target.formatted) << " | " << target.limit
        << " | " << (target.met(*target.value) ? "met" : "**missed**") << " |\n";
  }

  if (!facts.serviceCommands.empty()) {
    out << "\nCommands one `getInstance` of the service runs, in order:\n\n";
    for (const std::string& command : facts.serviceCommands) out << "- `" << command << "`\n";
  }
}

}  // namespace bench
