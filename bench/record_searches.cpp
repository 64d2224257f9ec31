// The race search and the horse search over the large generated source, without their windows: the race
// search over all of its seasons (every RA file, and the SE day file of each hit for its winner) and the
// horse search over every birth year (every UM file and the CH files of the trainer kana table). Each is
// printed as a ratio to the floor of reading once, with plain read(2) calls into one reused buffer, every
// file it reads. The first race search of the process (the disk cache warm from earlier runs) is timed on
// its own and printed beside a later one.
//
// The store is built once and kept for later runs (bench/bench_store.h: KELTO_BENCH_DIR, KELTO_BENCH_SIZE).
// Which files a search reads is learnt by watching the program's own read-only opens during one search.
#include <benchmark/benchmark.h>
#include <fcntl.h>
#include <unistd.h>

#include <chrono>
#include <cstdio>
#include <stdexcept>
#include <string>
#include <vector>

#include "platform/base/startup.h"
#include "platform/base/progress.h"
#include "platform/fs/files.h"
#include "platform/text/sj.h"
#include "records/horse_search.h"
#include "records/race_search.h"
#include "store/folders.h"
#include "store/text_helpers.h"
#include "bench_peer.h"
#include "bench_ratio.h"
#include "bench_store.h"
#include "bench_reads.h"

namespace kelto {
namespace {

using namespace kelto::literals;

struct Workload {
  RaceSearchCriteria races;  // every season of the store
  int race_hits = 0;
  double first_race_search = 0;  // milliseconds
  bench::FileSet race_files;
  HorseSearchCriteria horses;  // every birth year
  int current_year = 0;
  int horse_hits = 0;
  bench::FileSet horse_files;
};

Workload& TheWorkload() {
  static Workload w;
  return w;
}

int RaceSearchOnce(const Workload& w) {
  RaceSearch search;
  SilentProgress progress;
  search.Run(w.races, progress);
  benchmark::DoNotOptimize(search.stgRaceList.rows().data());
  return search.hit_count;
}

int HorseSearchOnce(const Workload& w) {
  HorseSearch search;
  SilentProgress progress;
  search.Run(w.horses, w.current_year, progress);
  benchmark::DoNotOptimize(search.stgUmaList.rows().data());
  return search.hit_count;
}



void BM_ReadRaceSearchFilesOnce(benchmark::State& state) { bench::ReadFilesOnce(state, TheWorkload().race_files); }
void BM_ReadHorseSearchFilesOnce(benchmark::State& state) { bench::ReadFilesOnce(state, TheWorkload().horse_files); }

void BM_RaceSearch(benchmark::State& state) {
  const Workload& w = TheWorkload();
  for (auto _ : state)
    if (RaceSearchOnce(w) != w.race_hits) state.SkipWithError("the search found another number of races");
  state.counters["hits"] = w.race_hits;
}

void BM_HorseSearch(benchmark::State& state) {
  const Workload& w = TheWorkload();
  for (auto _ : state)
    if (HorseSearchOnce(w) != w.horse_hits) state.SkipWithError("the search found another number of horses");
  state.counters["hits"] = w.horse_hits;
}

BENCHMARK(BM_ReadRaceSearchFilesOnce)->Unit(benchmark::kMillisecond)->Iterations(3);
BENCHMARK(BM_RaceSearch)->Unit(benchmark::kMillisecond)->Iterations(3);
BENCHMARK(BM_ReadHorseSearchFilesOnce)->Unit(benchmark::kMillisecond)->Iterations(3);
BENCHMARK(BM_HorseSearch)->Unit(benchmark::kMillisecond)->Iterations(3);

}  // namespace
}  // namespace kelto

int main(int argc, char** argv) {
  using namespace kelto;
  StartProgram();
  Workload& w = TheWorkload();
  const auto set_up = [&] {
    bench::PrepareStore("kelto_bench_record_searches");
    const auto [first_race, last_race] = bench::StoreYearFolders("RA");
    w.races.from_date = first_race * 10000 + 101;
    w.races.to_date = last_race * 10000 + 1231;
    // The first search of this process, before anything else read the store (its files are in the disk
    // cache from earlier runs): set against the later searches the benchmark times.
    const auto start = std::chrono::steady_clock::now();
    w.race_hits = RaceSearchOnce(w);
    w.first_race_search = std::chrono::duration<double, std::milli>(std::chrono::steady_clock::now() - start).count();
    w.race_files = bench::WatchReads([&] { w.race_hits = RaceSearchOnce(w); });
    if (w.race_hits < 1000) throw std::runtime_error("the race search found " + std::to_string(w.race_hits) + " races");

    // Every birth year: ages 0 up to the oldest horse's, counted from the youngest's birth year. A katakana
    // fragment, as a user types it, so every name is tested and the hits are a realistic share.
    const auto [first_birth, last_birth] = bench::StoreYearFolders("UM");
    w.current_year = last_birth;
    w.horses.age_from = "0";
    w.horses.age_to = IntToStr(last_birth - first_birth);
    w.horses.names[0] = "ア"_sj;
    w.horse_files = bench::WatchReads([&] { w.horse_hits = HorseSearchOnce(w); });
    if (w.horse_hits < 100) throw std::runtime_error("the horse search found " + std::to_string(w.horse_hits) + " horses");
    std::printf("race search %d-%d: %d races, %zu files read, %.1f MB\n", first_race, last_race, w.race_hits,
                w.race_files.files.size(), static_cast<double>(w.race_files.bytes) / 1e6);
    std::printf("horse search, birth years %d-%d: %d horses, %zu files read, %.1f MB\n", first_birth, last_birth,
                w.horse_hits, w.horse_files.files.size(), static_cast<double>(w.horse_files.bytes) / 1e6);
  };
  const auto report = [&] {
    bench::RatioReporter reporter;
    benchmark::RunSpecifiedBenchmarks(&reporter);
    bench::PrintRatio(reporter, "BM_RaceSearch", "BM_ReadRaceSearchFilesOnce", "the race search over every season",
                      w.race_files.files.size());
    const double race = reporter.Time("BM_RaceSearch");
    if (race > 0)
      std::printf("the first race search after start took %.1f ms, a later one %.1f ms: %.2f x\n",
                  w.first_race_search, race, w.first_race_search / race);
    bench::PrintRatio(reporter, "BM_HorseSearch", "BM_ReadHorseSearchFilesOnce",
                      "the horse search over every birth year", w.horse_files.files.size());
    bench::PrintPeakResidentSize();
  };
  return bench::RunBenchmarkProgram(argc, argv, "record_searches", set_up, report);
}
