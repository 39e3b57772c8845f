// The figures of one benchmark run, and the table made from them: every
// measure by file size, then each target as a ratio of two figures of the
// same run.
#pragma once

#include <benchmark/benchmark.h>

#include <map>
#include <optional>
#include <ostream>
#include <string>
#include <vector>

namespace bench {

// One benchmark's result: real seconds and this process's CPU seconds
// (children not counted) per iteration, each the median of its repetitions;
// its counters; or the error that stopped it.
struct Figure {
  double seconds = 0;
  double cpuSeconds = 0;
  std::map<std::string, double> counters;
  std::string error;
  int repetitions = 0;
};

// Prints to the console as usual and keeps every figure.
class CollectingReporter : public benchmark::ConsoleReporter {
 public:
  void ReportRuns(const std::vector<Run>& runs) override;
  // Figures by benchmark name ("init/10000").
  std::map<std::string, Figure> Figures() const;

 private:
  std::map<std::string, std::vector<Run>> runs_;
};

// What the table says about the run besides the figures.
struct RunFacts {
  std::vector<int> sizes;               // share counts, ascending
  std::map<int, size_t> fileBytes;      // generated file size by share count
  std::vector<std::string> serviceCommands;  // what one getInstance runs
  std::string loadBefore;               // /proc/loadavg before and after the run
  std::string loadAfter;
};

// The Markdown text of bench/RESULTS.md.
void WriteResultsTable(const std::map<std::string, Figure>& figures, const RunFacts& facts, std::ostream& out);

}  // namespace bench
