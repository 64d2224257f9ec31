// Predicting every race of a season from the store, as the race result window predicts one race: the runner
// lines, one past-run analysis per runner, the evaluation and the marks. The season is the newest year with
// results in a store loaded from the large generated data source. Printed as races per second and as a
// ratio to the floor of reading once, whole, every file those predictions read.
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
// untimed pass over the season.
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
#include "platform/fs/files.h"
#include "platform/jvlink/local_jvlink.h"
#include "platform/text/sj.h"
#include "store/code_tables.h"
#include "store/folders.h"
#include "store/race_kinds.h"
#include "store/store_frame.h"
#include "store/text_helpers.h"
#include "tools/setup_load.h"
#include "tools/source_generator.h"
#include "bench_ratio.h"
#include "bench_store.h"

namespace kelto {
namespace {

using namespace kelto::literals;
namespace fs = std::filesystem;

// The texts the race result window passes for a race, from its stored RA line.
struct SeasonRace {
  std::string year, month_day, jyo_cd, race_num, course, going, jyoken, grade, jyuryo, syubetu, kigo, ryakusyo6;
};

SeasonRace FromRaceLine(std::string_view line) {
  const auto f = [line](std::string_view name) { return TrimSpaces(GetRAField(line, name)); };
  SeasonRace r{f("Year"),    f("MonthDay"), f("JyoCD"),     f("RaceNum"), "", "", f("JyokenCD5"),
               f("GradeCD"), f("JyuryoCD"), f("SyubetuCD"), f("KigoCD"),  f("Ryakusyo6")};
  const std::string track = f("TrackCD");
  r.course = CourseKeyText(track, f("Kyori"));
  if (track == "12" || track == "18") r.course += "外"_sj;
  else if (track == "10") r.course += "直"_sj;
  r.going = GoingText(Copy(r.course, 1, 2) == "ダ"_sj ? f("DirtBabaCD") : f("SibaBabaCD"));
  return r;
}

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
  PredictRaceFromStore("frResult", r.year, r.month_day, r.jyo_cd, r.race_num, r.course, r.going, r.jyoken, r.grade,
                       r.jyuryo, r.syubetu, r.kigo, r.ryakusyo6);
}

struct Workload {
  std::vector<SeasonRace> races;
  std::vector<std::string> files;  // every file the season's predictions read
  long long bytes = 0;
  long long marked = 0;            // races that got a ◎ in the recording pass
};

Workload& TheWorkload() {
  static Workload w;
  return w;
}

void BM_ReadEveryFileOnce(benchmark::State& state) {
  const Workload& w = TheWorkload();
  for (auto _ : state) {
    long long bytes = 0;
    for (const std::string& path : w.files) {
      const auto data = ReadFileIfExists(path);
      bytes += data ? static_cast<long long>(data->size()) : 0;
    }
    benchmark::DoNotOptimize(bytes);
  }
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
  benchmark::Initialize(&argc, argv);
  try {
    bench::PrepareStore("kelto_bench_predict_season");
    InitStandardTimeTables();
    Workload& w = TheWorkload();
    w.races = NewestSeason();
    bench::opened_for_reading.clear();
    bench::recording = true;
    for (const SeasonRace& race : w.races) {
      Predict(race);
      if (std::find(OtherCardValues[0].begin(), OtherCardValues[0].end(), "◎"_sj) != OtherCardValues[0].end())
        ++w.marked;
    }
    bench::recording = false;
    for (const std::string& path : bench::opened_for_reading) {
      w.files.push_back(path);
      w.bytes += std::max<std::int64_t>(FileSize(path), 0);
    }
    std::printf("season %s: %zu races (%lld marked), %zu files read, %.1f MB\n", w.races.front().year.c_str(),
                w.races.size(), w.marked, w.files.size(), static_cast<double>(w.bytes) / 1e6);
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
  benchmark::Shutdown();
  return 0;
}
