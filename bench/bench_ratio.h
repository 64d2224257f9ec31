#pragma once
// The console reporter of the benchmarks that print a ratio to a floor: it keeps the real time per
// iteration of every run, by the benchmark's function name, for the ratio printed at the end; with
// repetitions, their median.
#include <benchmark/benchmark.h>

#include <cstdio>
#include <exception>
#include <map>
#include <set>
#include <string>
#include <vector>

#include "bench_memory.h"

namespace kelto::bench {

class RatioReporter : public benchmark::ConsoleReporter {
 public:
  void ReportRuns(const std::vector<Run>& runs) override {
    for (const Run& run : runs) {
      if (run.error_occurred) continue;
      const bool median = run.run_type == Run::RT_Aggregate && run.aggregate_name == "median";
      if (median) medians_.insert(run.run_name.function_name);
      if (median || (run.run_type == Run::RT_Iteration && !medians_.count(run.run_name.function_name)))
        seconds_[run.run_name.function_name] = run.GetAdjustedRealTime();
    }
    ConsoleReporter::ReportRuns(runs);
  }
  // The real time per iteration of a run, in the unit the benchmark reports in; 0 when it did not run or failed.
  double Time(const std::string& name) const {
    const auto it = seconds_.find(name);
    return it == seconds_.end() ? 0.0 : it->second;
  }

 private:
  std::map<std::string, double> seconds_;
  std::set<std::string> medians_;
};

// The largest resident size the benchmark program reached (getrusage), against the 256 MB a whole-store
// search or list may take.
inline void PrintPeakResidentSize() {
  const double megabytes = PeakResidentMegabytes();
  std::printf("peak resident size %.1f MB (%s the 256 MB limit)\n", megabytes, megabytes < 256 ? "under" : "over");
}

// Prints the time of `work` as a ratio to that of `floor` (when both ran): "<what> takes R x the time of
// reading its N files once".
inline void PrintRatio(const RatioReporter& reporter, const std::string& work, const std::string& floor,
                       const std::string& what, std::size_t files) {
  const double work_time = reporter.Time(work);
  const double floor_time = reporter.Time(floor);
  if (work_time > 0 && floor_time > 0)
    std::printf("%s takes %.1f x the time of reading its %zu files once\n", what.c_str(), work_time / floor_time,
                files);
}

// Runs the benchmarks asked for, then prints the ratio of `work` to `floor` (PrintRatio) and the peak
// resident size.
inline void RunAndPrintRatio(const std::string& work, const std::string& floor, const std::string& what,
                             std::size_t files) {
  RatioReporter reporter;
  benchmark::RunSpecifiedBenchmarks(&reporter);
  PrintRatio(reporter, work, floor, what, files);
  PrintPeakResidentSize();
}

// The main of a benchmark program: `set_up` prepares the workload (an exception ends the program with its
// message after `program` on stderr), then `report` runs the benchmarks asked for and prints what they show.
template <class SetUp, class Report>
int RunBenchmarkProgram(int argc, char** argv, const char* program, const SetUp& set_up, const Report& report) {
  benchmark::Initialize(&argc, argv);
  try {
    set_up();
  } catch (const std::exception& e) {
    std::fprintf(stderr, "%s: %s\n", program, e.what());
    return 1;
  }
  report();
  benchmark::Shutdown();
  return 0;
}

}  // namespace kelto::bench
