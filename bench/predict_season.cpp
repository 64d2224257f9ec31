// Predicting every race of a season from the store, as the race result window predicts one race: the runner
// lines, one past-run analysis per runner, the evaluation and the marks. The season is the newest year with
// results in a store loaded from the large generated data source. Printed as races per second and as a
// ratio to the floor of reading once, whole, every file those predictions read (a plain read(2) into one
// reused buffer). The benchmark fails when a race that the marking rule marks gets no marks.
//
// The store is built once and kept for later runs: KELTO_BENCH_DIR (default: the temp folder +
// "kelto_bench_predict_season") holds the source and the program folder, laid out as the other store
// benchmarks lay theirs, so one folder can serve them all; KELTO_BENCH_SIZE picks the source size ("large"
// by default; "small" or "demo" for a quick look). The store gets its track variants as after a setup
// download.
//
// Each race opens its own read cache (as the race result window predicts one race); a second run keeps one
// cache over the whole season, as a back-test does.
//
// Which files the predictions read is learnt by watching the program's own read-only opens during one
// untimed pass over the season, which also checks the marks.
#include <benchmark/benchmark.h>
#include <fcntl.h>
#include <sys/syscall.h>
#include <unistd.h>

#include <algorithm>
#include <cstdarg>
#include <cstdio>
#include <cstdlib>
#include <filesystem>
#include <map>
#include <set>
#include <stdexcept>
#include <string>
#include <vector>

#include "acquire/settings_file.h"
#include "figures/compute_options.h"
#include "figures/predict_stored_race.h"
#include "figures/runner_table.h"
#include "figures/std_time_tables.h"
#include "figures/track_variant.h"
#include "platform/base/startup.h"
#include "platform/fs/files.h"
#include "platform/jvlink/local_jvlink.h"
#include "platform/text/sj.h"
#include "store/code_tables.h"
#include "store/folders.h"
#include "store/race_queries.h"
#include "store/race_kinds.h"
#include "store/store_frame.h"
#include "store/text_helpers.h"
#include "tools/setup_load.h"
#include "tests/common/stored_races.h"
#include "tools/source_generator.h"
#include "bench_peer.h"
#include "bench_ratio.h"
#include "bench_store.h"

namespace kelto {
namespace {

using namespace kelto::literals;
namespace fs = std::filesystem;

// The texts the race result window passes for a race, from its stored RA line.
using SeasonRace = test::StoredRace;
using test::FromRaceLine;

// Every stored race (deleted lines aside) of the newest year that has final results, in the store's order.
std::vector<SeasonRace> NewestSeason() {
  std::vector<std::string> files;
  for (const auto& entry : fs::recursive_directory_iterator(DataDir + "RA"))
    if (entry.is_regular_file()) files.push_back(entry.path().string());
  std::sort(files.begin(), files.end());
  std::string season;
  std::vector<std::pair<std::string, SeasonRace>> all;
  for (const std::string& path : files) {
    const auto content = ReadFileIfExists(path);
    if (!content) continue;
    for (std::string_view line : SplitStoredLines(*content, RaLayout().line_length)) {
      const std::string kubun = GetRAField(line, "DataKubun");
      if (kubun == "0") continue;
      SeasonRace race = FromRaceLine(line);
      if (kubun == "7" && race.year > season) season = race.year;
      all.emplace_back(race.year, std::move(race));
    }
  }
  std::vector<SeasonRace> races;
  for (auto& [year, race] : all)
    if (year == season) races.push_back(std::move(race));
  if (races.empty()) throw std::runtime_error("no season with final results in the store");
  return races;
}

void Predict(const SeasonRace& r) {
  PredictRaceFromStore({.FormName = "frResult",
                        .Year = r.year,
                        .MonthDay = r.month_day,
                        .JyoCD = r.jyo_cd,
                        .RaceNum = r.race_num,
                        .CourseText = r.course,
                        .GoingText = r.going,
                        .JyokenCD5 = r.jyoken,
                        .GradeCD = r.grade,
                        .JyuryoCD = r.jyuryo,
                        .SyubetuCD = r.syubetu,
                        .KigoCD = r.kigo,
                        .Ryakusyo6 = r.ryakusyo6});
}

struct Workload {
  std::vector<SeasonRace> races;
  std::vector<std::string> files;  // every file the season's predictions read
  long long bytes = 0;
  long long marked = 0;            // races that got a ◎ in the recording pass
  long long with_runners = 0;      // races that have runners
  long long unmarked_by_rule = 0;  // races with runners that the marking rule leaves unmarked
  long long unmarked_count = 0;    // races the rule marks that got no marks (the first ten in `unmarked`)
  std::string unmarked;
};

Workload& TheWorkload() {
  static Workload w;
  return w;
}

void BM_ReadEveryFileOnce(benchmark::State& state) {
  const Workload& w = TheWorkload();
  for (auto _ : state) benchmark::DoNotOptimize(bench::PlainReadFiles(w.files));
  state.counters["files"] = static_cast<double>(w.files.size());
  state.counters["MB"] = static_cast<double>(w.bytes) / 1e6;
}

void BM_PredictSeason(benchmark::State& state) {
  const Workload& w = TheWorkload();
  for (auto _ : state) {
    for (const SeasonRace& race : w.races) Predict(race);
    benchmark::DoNotOptimize(OtherCardValues[0].data());
  }
  state.counters["races"] = static_cast<double>(w.races.size());
  state.counters["races_per_second"] =
      benchmark::Counter(static_cast<double>(w.races.size()), benchmark::Counter::kIsIterationInvariantRate);
}

// As a back-test predicts a season: one read cache over the whole loop, so each store file is read once.
void BM_PredictSeasonOneReadCache(benchmark::State& state) {
  const Workload& w = TheWorkload();
  for (auto _ : state) {
    const ScopedReadCache read_cache;
    for (const SeasonRace& race : w.races) Predict(race);
    benchmark::DoNotOptimize(OtherCardValues[0].data());
  }
  state.counters["races"] = static_cast<double>(w.races.size());
  state.counters["races_per_second"] =
      benchmark::Counter(static_cast<double>(w.races.size()), benchmark::Counter::kIsIterationInvariantRate);
}

BENCHMARK(BM_ReadEveryFileOnce)->Unit(benchmark::kMillisecond);
BENCHMARK(BM_PredictSeason)->Unit(benchmark::kMillisecond);
BENCHMARK(BM_PredictSeasonOneReadCache)->Unit(benchmark::kMillisecond);

}  // namespace
}  // namespace kelto

int main(int argc, char** argv) {
  using namespace kelto;
  StartProgram();
  benchmark::Initialize(&argc, argv);
  try {
    bench::PrepareStore("kelto_bench_predict_season");
    InitStandardTimeTables();
    Workload& w = TheWorkload();
    w.races = NewestSeason();
    bench::opened_for_reading.clear();
    CloseOpenFilesHeld();  // every file read is opened while recording
    bench::recording = true;
    std::vector<std::string> unmarked;
    {
      // One cache for the pass, as a back-test predicts: the files read are the same, once each.
      const ScopedReadCache read_cache;
      for (const SeasonRace& race : w.races) {
        Predict(race);
        const bool marked =
            std::find(OtherCardValues[0].begin(), OtherCardValues[0].end(), "◎"_sj) != OtherCardValues[0].end();
        const int runners = CountRunners(race.year, race.month_day, race.jyo_cd, race.race_num);
        const bool has_runners = runners > 0;
        // The marks are given only to races of five or more runners where some runner has a second-best run
        // figure (ranking key 5 above -100); any other race stays unmarked by rule, not by fault.
        const auto& gate = OtherCardRankKeys[5];
        const bool markable =
            runners >= 5 && std::any_of(gate.begin(), gate.end(), [](std::int32_t k) { return k > -100; });
        w.marked += marked ? 1 : 0;
        w.with_runners += has_runners ? 1 : 0;
        w.unmarked_by_rule += has_runners && !markable ? 1 : 0;
        if (markable && !marked) unmarked.push_back(race.year + race.month_day + race.jyo_cd + race.race_num);
      }
    }
    bench::recording = false;
    for (const std::string& path : bench::opened_for_reading) {
      w.files.push_back(path);
      w.bytes += std::max<std::int64_t>(FileSize(path), 0);
    }
    std::printf("season %s: %zu races predicted (%lld with runners, %lld marked, %lld unmarked by rule), %zu files "
                "read, %.1f MB\n",
                w.races.front().year.c_str(), w.races.size(), w.with_runners, w.marked, w.unmarked_by_rule, w.files.size(),
                static_cast<double>(w.bytes) / 1e6);
    for (std::size_t i = 0; i < unmarked.size() && i < 10; ++i) w.unmarked += " " + unmarked[i];
    w.unmarked_count = static_cast<long long>(unmarked.size());
  } catch (const std::exception& e) {
    std::fprintf(stderr, "predict_season: %s\n", e.what());
    return 1;
  }
  bench::RatioReporter reporter;
  benchmark::RunSpecifiedBenchmarks(&reporter);
  // Both times are in the benchmarks' unit (milliseconds).
  const double floor = reporter.Time("BM_ReadEveryFileOnce");
  const Workload& w = TheWorkload();
  const auto print = [&](const char* how, double season) {
    if (floor > 0 && season > 0)
      std::printf("%s: %.1f races per second; predicting the season takes %.1f x the time of reading its %zu files "
                  "once (%.1f ms)\n",
                  how, static_cast<double>(w.races.size()) * 1000.0 / season, season / floor, w.files.size(), floor);
  };
  print("race by race", reporter.Time("BM_PredictSeason"));
  print("one read cache for the season", reporter.Time("BM_PredictSeasonOneReadCache"));
  std::printf("(goal: one read cache for the season at most 15 x the time of reading its files once)\n");
  benchmark::Shutdown();
  // Timed or not, a race the marking rule marks that got no marks is a fault: the run fails.
  if (w.unmarked_count > 0) {
    std::fprintf(stderr, "predict_season: %lld races that should be marked got no marks:%s\n", w.unmarked_count,
                 w.unmarked.c_str());
    return 1;
  }
  return 0;
}
