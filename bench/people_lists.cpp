// The sire ranking of one year, the jockey list and the owner list over the large generated source,
// without their windows. Each is printed as a ratio to the floor of reading once, with plain read(2)
// calls into one reused buffer, every file it reads. The ranking reads whichever source the store has
// (the SD lines when DataDir + "sdmkfin.dat" exists, else the SE lines with each runner's UM line).
//
// The store is built once and kept for later runs (bench/bench_store.h: KELTO_BENCH_DIR, KELTO_BENCH_SIZE).
// Which files a build reads is learnt by watching the program's own read-only opens during one build.
#include <benchmark/benchmark.h>

#include <cstdio>
#include <functional>
#include <stdexcept>
#include <string>
#include <vector>

#include "people/owner_breeder_lists.h"
#include "people/person_lists.h"
#include "people/sire_ranking.h"
#include "platform/base/progress.h"
#include "platform/fs/files.h"
#include "store/folders.h"
#include "store/text_helpers.h"
#include "bench_peer.h"
#include "bench_ratio.h"
#include "bench_store.h"
#include "bench_reads.h"

namespace kelto {
namespace {

struct Workload {
  SireRankingChoices ranking;
  std::size_t stallions = 0;
  bench::FileSet ranking_files;
  int jockeys = 0;
  bench::FileSet jockey_files;
  int owners = 0;
  bench::FileSet owner_files;
};

Workload& TheWorkload() {
  static Workload w;
  return w;
}

std::size_t RankOnce(const Workload& w) {
  SireRanking ranking;
  SilentProgress progress;
  ranking.BuildRanking(w.ranking, progress);
  benchmark::DoNotOptimize(ranking.stgShRcList.rows().data());
  return ranking.entries().size();
}

int JockeysOnce() {
  PersonList list(PersonKind::kJockey);
  SilentProgress progress;
  PersonListChoices choices;
  choices.del = true;
  choices.period = 3;
  list.BuildList(choices, progress);
  benchmark::DoNotOptimize(list.grid.rows().data());
  return StrToIntDef(list.stxtPickCnt, -1);
}

int OwnersOnce() {
  OwnerBreederList list(OwnerBreederKind::kOwner);
  list.BuildList(false, false);
  benchmark::DoNotOptimize(list.grid.rows().data());
  return StrToIntDef(list.stxtBnCnt, -1);
}



void BM_ReadRankingFilesOnce(benchmark::State& state) { bench::ReadFilesOnce(state, TheWorkload().ranking_files); }
void BM_ReadJockeyFilesOnce(benchmark::State& state) { bench::ReadFilesOnce(state, TheWorkload().jockey_files); }
void BM_ReadOwnerFilesOnce(benchmark::State& state) { bench::ReadFilesOnce(state, TheWorkload().owner_files); }

void BM_SireRanking(benchmark::State& state) {
  const Workload& w = TheWorkload();
  for (auto _ : state)
    if (RankOnce(w) != w.stallions) state.SkipWithError("the ranking found another number of stallions");
  state.counters["stallions"] = static_cast<double>(w.stallions);
}

void BM_JockeyList(benchmark::State& state) {
  const Workload& w = TheWorkload();
  for (auto _ : state)
    if (JockeysOnce() != w.jockeys) state.SkipWithError("the list found another number of jockeys");
  state.counters["rows"] = w.jockeys;
}

void BM_OwnerList(benchmark::State& state) {
  const Workload& w = TheWorkload();
  for (auto _ : state)
    if (OwnersOnce() != w.owners) state.SkipWithError("the list found another number of owners");
  state.counters["rows"] = w.owners;
}

BENCHMARK(BM_ReadRankingFilesOnce)->Unit(benchmark::kMillisecond)->Iterations(3);
BENCHMARK(BM_SireRanking)->Unit(benchmark::kMillisecond)->Iterations(3);
BENCHMARK(BM_ReadJockeyFilesOnce)->Unit(benchmark::kMillisecond)->Iterations(5);
BENCHMARK(BM_JockeyList)->Unit(benchmark::kMillisecond)->Iterations(5);
BENCHMARK(BM_ReadOwnerFilesOnce)->Unit(benchmark::kMillisecond)->Iterations(5);
BENCHMARK(BM_OwnerList)->Unit(benchmark::kMillisecond)->Iterations(5);

}  // namespace
}  // namespace kelto

int main(int argc, char** argv) {
  using namespace kelto;
  benchmark::Initialize(&argc, argv);
  Workload& w = TheWorkload();
  try {
    bench::PrepareStore("kelto_bench_people_lists");
    const std::vector<std::string> years = SireRanking::FillYears();
    if (years.empty()) throw std::runtime_error("no RA year folders in the store");
    w.ranking.year = years.back();
    w.ranking_files = bench::WatchReads([&] { w.stallions = RankOnce(w); });
    if (w.stallions < 20) throw std::runtime_error("the ranking found " + std::to_string(w.stallions) + " stallions");
    w.jockey_files = bench::WatchReads([&] { w.jockeys = JockeysOnce(); });
    if (w.jockeys < 20) throw std::runtime_error("the jockey list found " + std::to_string(w.jockeys) + " rows");
    w.owner_files = bench::WatchReads([&] { w.owners = OwnersOnce(); });
    if (w.owners < 20) throw std::runtime_error("the owner list found " + std::to_string(w.owners) + " rows");
    std::printf("sire ranking %s (%s source): %zu stallions, %zu files read, %.1f MB\n", w.ranking.year.c_str(),
                SireRanking::AuxDataPresent() ? "SD" : "SE + UM", w.stallions, w.ranking_files.files.size(),
                static_cast<double>(w.ranking_files.bytes) / 1e6);
    std::printf("jockey list: %d rows, %zu files read, %.1f MB\n", w.jockeys, w.jockey_files.files.size(),
                static_cast<double>(w.jockey_files.bytes) / 1e6);
    std::printf("owner list: %d rows, %zu files read, %.1f MB\n", w.owners, w.owner_files.files.size(),
                static_cast<double>(w.owner_files.bytes) / 1e6);
  } catch (const std::exception& e) {
    std::fprintf(stderr, "people_lists: %s\n", e.what());
    return 1;
  }
  bench::RatioReporter reporter;
  benchmark::RunSpecifiedBenchmarks(&reporter);
  const auto ratio = [&](const char* floor, const char* run, const char* what, std::size_t files) {
    const double f = reporter.Time(floor), r = reporter.Time(run);
    if (f > 0 && r > 0) std::printf("%s takes %.1f x the time of reading its %zu files once\n", what, r / f, files);
  };
  ratio("BM_ReadRankingFilesOnce", "BM_SireRanking", "the sire ranking of a year", w.ranking_files.files.size());
  ratio("BM_ReadJockeyFilesOnce", "BM_JockeyList", "the jockey list", w.jockey_files.files.size());
  ratio("BM_ReadOwnerFilesOnce", "BM_OwnerList", "the owner list", w.owner_files.files.size());
  benchmark::Shutdown();
  return 0;
}
