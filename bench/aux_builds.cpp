// The two auxiliary-data builds of the update menu on a store loaded from the large generated data source:
// the newcomer statistics of every stored year and the sire auxiliary data (every SD line and the marker).
// Each is printed as a ratio to the floor of reading once, whole, every file that build reads (a plain
// read(2) into one reused buffer).
//
// The store is built once and kept for later runs: KELTO_BENCH_DIR (default: the temp folder +
// "kelto_bench_aux_builds") holds the source and the program folder, laid out as the other store benchmarks
// lay theirs, so one folder can serve them all; KELTO_BENCH_SIZE picks the source size ("large" by default;
// "small" or "demo" for a quick look).
//
// Which files each build reads is learnt by watching the program's own read-only opens during one untimed
// build, which also checks its result.
#include <benchmark/benchmark.h>

#include <algorithm>
#include <cstdio>
#include <map>
#include <stdexcept>
#include <string>
#include <vector>

#include "acquire/newcomer_stats_build.h"
#include "acquire/sire_aux_build.h"
#include "platform/base/startup.h"
#include "platform/base/progress.h"
#include "platform/fs/files.h"
#include "store/folders.h"
#include "store/text_helpers.h"
#include "bench_peer.h"
#include "bench_store.h"

namespace kelto {
namespace {

struct FileSet {
  std::vector<std::string> files;
  long long bytes = 0;
};

struct Workload {
  int first_year = 0, last_year = 0;
  FileSet newcomer, sire;
  long long newcomer_lines = 0;  // lines the untimed build wrote, all years
  int sd_files = 0;              // SE files the sire build listed
};

Workload& TheWorkload() {
  static Workload w;
  return w;
}

FileSet Recorded() {
  FileSet set;
  for (const std::string& path : bench::opened_for_reading) {
    set.files.push_back(path);
    set.bytes += std::max<std::int64_t>(FileSize(path), 0);
  }
  return set;
}

bool BuildNewcomerYears() {
  SilentProgress years, files;
  return RunNewcomerStatsBuild(TheWorkload().first_year, TheWorkload().last_year, years, files);
}

void ReadEveryFileOnce(benchmark::State& state, const FileSet& set) {
  for (auto _ : state) benchmark::DoNotOptimize(bench::PlainReadFiles(set.files));
  state.counters["files"] = static_cast<double>(set.files.size());
  state.counters["MB"] = static_cast<double>(set.bytes) / 1e6;
}

void BM_ReadNewcomerFilesOnce(benchmark::State& state) { ReadEveryFileOnce(state, TheWorkload().newcomer); }
void BM_ReadSireFilesOnce(benchmark::State& state) { ReadEveryFileOnce(state, TheWorkload().sire); }

void BM_NewcomerStatsBuild(benchmark::State& state) {
  for (auto _ : state)
    if (!BuildNewcomerYears()) state.SkipWithError("the newcomer statistics build did not complete");
}

void BM_SireAuxBuild(benchmark::State& state) {
  for (auto _ : state) {
    SilentProgress files;
    if (!BuildSireAuxData(files).completed) state.SkipWithError("the sire auxiliary build did not complete");
  }
}

BENCHMARK(BM_ReadNewcomerFilesOnce)->Unit(benchmark::kMillisecond);
BENCHMARK(BM_NewcomerStatsBuild)->Unit(benchmark::kMillisecond);
BENCHMARK(BM_ReadSireFilesOnce)->Unit(benchmark::kMillisecond);
BENCHMARK(BM_SireAuxBuild)->Unit(benchmark::kMillisecond);

class RatioReporter : public benchmark::ConsoleReporter {
 public:
  void ReportRuns(const std::vector<Run>& runs) override {
    for (const Run& run : runs)
      if (run.run_type == Run::RT_Iteration && !run.error_occurred)
        seconds_[run.run_name.function_name] = run.GetAdjustedRealTime();
    ConsoleReporter::ReportRuns(runs);
  }
  double Time(const std::string& name) const {
    const auto it = seconds_.find(name);
    return it == seconds_.end() ? 0.0 : it->second;
  }

 private:
  std::map<std::string, double> seconds_;
};

long long CountLines(const std::string& path) {
  const auto data = ReadFileIfExists(path);
  return data ? static_cast<long long>(std::count(data->begin(), data->end(), '\n')) : 0;
}

}  // namespace
}  // namespace kelto

int main(int argc, char** argv) {
  using namespace kelto;
  StartProgram();
  benchmark::Initialize(&argc, argv);
  try {
    bench::PrepareStore("kelto_bench_aux_builds");
    Workload& w = TheWorkload();
    const std::vector<std::string> years = NewcomerStatsYears();
    if (years.empty()) throw std::runtime_error("no race years in the store");
    w.first_year = StrToIntDef(years.front(), 0);
    w.last_year = StrToIntDef(years.back(), 0);

    bench::opened_for_reading.clear();
    CloseOpenFilesHeld();  // every file read is opened while recording
    bench::recording = true;
    const bool built = BuildNewcomerYears();
    bench::recording = false;
    if (!built) throw std::runtime_error("the newcomer statistics build did not complete");
    for (int y = w.first_year; y <= w.last_year; ++y)
      for (const char* kind : {"sbks.txt", "sbum.txt", "sbbs.txt"})
        w.newcomer_lines += CountLines(FileDir + "shbdat/" + IntToStr(y) + kind);
    if (w.newcomer_lines == 0) throw std::runtime_error("the newcomer statistics build wrote no line");
    w.newcomer = Recorded();

    bench::opened_for_reading.clear();
    CloseOpenFilesHeld();  // every file read is opened while recording
    bench::recording = true;
    SilentProgress files;
    const SireAuxBuildResult sire = BuildSireAuxData(files);
    bench::recording = false;
    if (!sire.completed || !SireAuxDataBuilt()) throw std::runtime_error("the sire auxiliary build did not complete");
    w.sd_files = sire.files;
    w.sire = Recorded();
    std::printf("years %d-%d: newcomer build read %zu files (%.1f MB) and wrote %lld lines; sire build listed %d SE "
                "files and read %zu files (%.1f MB)\n",
                w.first_year, w.last_year, w.newcomer.files.size(), static_cast<double>(w.newcomer.bytes) / 1e6,
                w.newcomer_lines, w.sd_files, w.sire.files.size(), static_cast<double>(w.sire.bytes) / 1e6);
  } catch (const std::exception& e) {
    std::fprintf(stderr, "aux_builds: %s\n", e.what());
    return 1;
  }
  RatioReporter reporter;
  benchmark::RunSpecifiedBenchmarks(&reporter);
  const auto print = [&](const char* what, const char* floor_name, const char* build_name, std::size_t files) {
    const double floor = reporter.Time(floor_name), build = reporter.Time(build_name);
    if (floor > 0 && build > 0)
      std::printf("%s takes %.1f x the time of reading its %zu files once (%.1f ms against %.1f ms)\n", what,
                  build / floor, files, build, floor);
  };
  print("the newcomer statistics build of every year", "BM_ReadNewcomerFilesOnce", "BM_NewcomerStatsBuild",
        TheWorkload().newcomer.files.size());
  print("the sire auxiliary build", "BM_ReadSireFilesOnce", "BM_SireAuxBuild", TheWorkload().sire.files.size());
  benchmark::Shutdown();
  return 0;
}
