// Back-testing a season from the store, as the back-test window runs it: every stored JRA race of the newest
// year with final results, with the program's marks (a prediction per race through runner-table set B) and
// with the user's marks (the runner lines alone), scored as quinella tickets against the stored payouts and
// summarised. Each is printed as a ratio to the floor of reading once every file that run reads: a plain
// read(2) of each file into one reused buffer.
//
// The store is the one bench_store.h prepares (KELTO_BENCH_DIR, KELTO_BENCH_SIZE). Which files a run reads is
// learnt by watching the program's own read-only opens during one untimed run.
#include <benchmark/benchmark.h>
#include <fcntl.h>
#include <unistd.h>

#include <algorithm>
#include <cstdio>
#include <filesystem>
#include <map>
#include <stdexcept>
#include <string>
#include <vector>

#include "export/backtest.h"
#include "figures/std_time_tables.h"
#include "platform/base/startup.h"
#include "platform/base/progress.h"
#include "platform/fs/files.h"
#include "store/folders.h"
#include "store/race_kinds.h"
#include "store/store_frame.h"
#include "bench_peer.h"
#include "bench_ratio.h"
#include "bench_store.h"
#include "bench_memory.h"

namespace kelto {
namespace {

namespace fs = std::filesystem;

// The newest year whose RA files hold a final result (DataKubun "7").
std::string NewestSeason() {
  std::string season;
  for (const auto& entry : fs::recursive_directory_iterator(DataDir + "RA")) {
    if (!entry.is_regular_file()) continue;
    const auto content = ReadFileIfExists(entry.path().string());
    if (!content) continue;
    for (std::string_view line : SplitStoredLines(*content, RaLayout().line_length)) {
      const std::string year = GetRAField(line, "Year");
      if (GetRAField(line, "DataKubun") == "7" && year > season) season = year;
    }
  }
  if (season.empty()) throw std::runtime_error("no season with final results in the store");
  return season;
}

struct Workload {
  BacktestCriteria criteria;
  std::vector<std::string> files;  // every file the run reads
  long long bytes = 0;
  std::int64_t races = 0, predicted = 0;
};

Workload& TheWorkload(MarkSource marks) {
  static std::map<MarkSource, Workload> w;
  return w[marks];
}

BacktestResult RunOnce(const Workload& w) {
  SilentProgress progress;
  return RunBacktest(w.criteria, progress);
}

// A season's run must keep races; with the program's marks it must predict some of them. A generated store
// holds no user marks (the user sets them on the race card), so that run scores no ticket and reads only the
// runner lines.
void Check(const BacktestResult& r, MarkSource marks, const char* what) {
  if (r.outcome != BacktestOutcome::kCompleted || r.race_count == 0)
    throw std::runtime_error(std::string("the back-test with ") + what + " kept no race");
  if (marks == MarkSource::kProgram && r.totals.predicted_races == 0)
    throw std::runtime_error(std::string("the back-test with ") + what + " predicted no race");
}

void ReadFloor(benchmark::State& state, MarkSource marks) {
  const Workload& w = TheWorkload(marks);
  for (auto _ : state) {
    const long long bytes = bench::PlainReadFiles(w.files);
    if (bytes != w.bytes) state.SkipWithError("the files changed under the benchmark");
    benchmark::DoNotOptimize(bytes);
  }
  state.counters["files"] = static_cast<double>(w.files.size());
  state.counters["MB"] = static_cast<double>(w.bytes) / 1e6;
}

void Backtest(benchmark::State& state, MarkSource marks) {
  const Workload& w = TheWorkload(marks);
  for (auto _ : state) {
    const BacktestResult r = RunOnce(w);
    if (r.race_count != w.races || r.totals.predicted_races != w.predicted)
      state.SkipWithError("the run gave another result than the recording run");
    benchmark::DoNotOptimize(r.totals.payout);
  }
  state.counters["races"] = static_cast<double>(w.races);
  state.counters["races_per_second"] =
      benchmark::Counter(static_cast<double>(w.races), benchmark::Counter::kIsIterationInvariantRate);
}

void BM_ReadFilesOfProgramMarksRun(benchmark::State& state) { ReadFloor(state, MarkSource::kProgram); }
void BM_BacktestProgramMarks(benchmark::State& state) { Backtest(state, MarkSource::kProgram); }
void BM_ReadFilesOfUserMarksRun(benchmark::State& state) { ReadFloor(state, MarkSource::kUser); }
void BM_BacktestUserMarks(benchmark::State& state) { Backtest(state, MarkSource::kUser); }

BENCHMARK(BM_ReadFilesOfProgramMarksRun)->Unit(benchmark::kMillisecond);
BENCHMARK(BM_BacktestProgramMarks)->Unit(benchmark::kMillisecond)->Iterations(1);
BENCHMARK(BM_ReadFilesOfUserMarksRun)->Unit(benchmark::kMillisecond);
BENCHMARK(BM_BacktestUserMarks)->Unit(benchmark::kMillisecond);

// One untimed run that notes every file it opens for reading.
void Record(const std::string& season, MarkSource marks, const char* what) {
  Workload& w = TheWorkload(marks);
  w.criteria.from_date = season + "0101";
  w.criteria.to_date = season + "1231";
  w.criteria.marks = marks;
  w.criteria.bet = BetKind::kQuinella;
  w.criteria.runners_to = 99;
  w.criteria.conditions.distance_from = 0;
  w.criteria.conditions.distance_to = 9999;
  bench::opened_for_reading.clear();
  CloseOpenFilesHeld();  // every file read is opened while recording
  bench::recording = true;
  const BacktestResult r = RunOnce(w);
  bench::recording = false;
  Check(r, marks, what);
  if (marks == MarkSource::kUser && r.race_count != TheWorkload(MarkSource::kProgram).races)
    throw std::runtime_error("the two runs kept different races");
  w.races = r.race_count;
  w.predicted = r.totals.predicted_races;
  for (const std::string& path : bench::opened_for_reading) {
    w.files.push_back(path);
    w.bytes += std::max<std::int64_t>(FileSize(path), 0);
  }
  std::printf("season %s, %s: %lld races (%lld predicted, payout %lld of %lld yen), %zu files read, %.1f MB\n",
              season.c_str(), what, static_cast<long long>(r.race_count),
              static_cast<long long>(r.totals.predicted_races), static_cast<long long>(r.totals.payout),
              static_cast<long long>(r.totals.stake), w.files.size(), static_cast<double>(w.bytes) / 1e6);
}

}  // namespace
}  // namespace kelto

int main(int argc, char** argv) {
  using namespace kelto;
  StartProgram();
  benchmark::Initialize(&argc, argv);
  try {
    bench::PrepareStore("kelto_bench_backtest_season");
    InitStandardTimeTables();
    const std::string season = NewestSeason();
    Record(season, MarkSource::kProgram, "the program's marks");
    Record(season, MarkSource::kUser, "the user's marks");
  } catch (const std::exception& e) {
    std::fprintf(stderr, "backtest_season: %s\n", e.what());
    return 1;
  }
  bench::RatioReporter reporter;
  benchmark::RunSpecifiedBenchmarks(&reporter);
  const auto print = [&](const char* how, const char* floor_name, const char* run_name, MarkSource marks) {
    const double floor = reporter.Time(floor_name), run = reporter.Time(run_name);
    const Workload& w = TheWorkload(marks);
    if (floor > 0 && run > 0)
      std::printf("%s: %.1f races per second; the back-test takes %.1f x the time of reading its %zu files once "
                  "(%.1f ms)\n",
                  how, static_cast<double>(w.races) * 1000.0 / run, run / floor, w.files.size(), floor);
  };
  print("the program's marks", "BM_ReadFilesOfProgramMarksRun", "BM_BacktestProgramMarks", MarkSource::kProgram);
  print("the user's marks", "BM_ReadFilesOfUserMarksRun", "BM_BacktestUserMarks", MarkSource::kUser);
  bench::PrintPeakMemory();
  benchmark::Shutdown();
  return 0;
}
