// The offspring search over the large generated source, without its window: every birth year of the
// produce (SK) folders, both sexes and geldings, no name filter, so every produce line is a hit and each
// sire, dam, dam's sire, breeder and foal is looked up in its master. Printed as a ratio to the floor of
// reading once, with plain read(2) calls into one reused buffer, every file the search read.
//
// The store is built once and kept for later runs (bench/bench_store.h: KELTO_BENCH_DIR, KELTO_BENCH_SIZE).
// Which files the search reads is learnt by watching the program's own read-only opens during one search.
#include <benchmark/benchmark.h>
#include <fcntl.h>
#include <unistd.h>

#include <cstdio>
#include <functional>
#include <stdexcept>
#include <string>
#include <vector>

#include "platform/base/startup.h"
#include "platform/base/progress.h"
#include "platform/fs/files.h"
#include "records/offspring_search.h"
#include "store/folders.h"
#include "store/text_helpers.h"
#include "bench_peer.h"
#include "bench_ratio.h"
#include "bench_store.h"
#include "bench_reads.h"

namespace kelto {
namespace {

struct Workload {
  OffspringSearchCriteria criteria;  // every birth year
  int current_year = 0;
  int hits = 0;
  bench::FileSet read;  // every file one run reads
};

Workload& TheWorkload() {
  static Workload w;
  return w;
}

int SearchOnce(const Workload& w) {
  OffspringSearch search;
  SilentProgress progress;
  search.Run(w.criteria, w.current_year, progress);
  benchmark::DoNotOptimize(search.stgUmaList.rows().data());
  // Every row named: the horse-name column is filled for each hit.
  if (search.stgUmaList.row_count() > 1 && search.stgUmaList.Cell(kOsBamei, 1).empty()) return -1;
  return StrToIntDef(search.stxtPickCnt, -1);
}

void BM_ReadOffspringSearchFilesOnce(benchmark::State& state) { bench::ReadFilesOnce(state, TheWorkload().read); }

void BM_OffspringSearch(benchmark::State& state) {
  const Workload& w = TheWorkload();
  for (auto _ : state)
    if (SearchOnce(w) != w.hits) state.SkipWithError("the search found another number of foals");
  state.counters["hits"] = w.hits;
}

BENCHMARK(BM_ReadOffspringSearchFilesOnce)->Unit(benchmark::kMillisecond)->Iterations(3);
BENCHMARK(BM_OffspringSearch)->Unit(benchmark::kMillisecond)->Iterations(3);

}  // namespace
}  // namespace kelto

int main(int argc, char** argv) {
  using namespace kelto;
  StartProgram();
  Workload& w = TheWorkload();
  const auto set_up = [&] {
    bench::PrepareStore("kelto_bench_offspring_search");
    const auto [first, last] = bench::StoreYearFolders("SK");
    w.current_year = last;
    w.criteria.age_from = "0";
    w.criteria.age_to = IntToStr(last - first);
    w.read = bench::WatchReads([&] { w.hits = SearchOnce(w); });
    if (w.hits < 100) throw std::runtime_error("the offspring search found " + std::to_string(w.hits) + " foals");
    std::printf("offspring search, birth years %d-%d: %d foals, %zu files read, %.1f MB\n", first, last, w.hits,
                w.read.files.size(), static_cast<double>(w.read.bytes) / 1e6);
  };
  const auto report = [&] {
    bench::RunAndPrintRatio("BM_OffspringSearch", "BM_ReadOffspringSearchFilesOnce",
                            "the offspring search over every birth year", w.read.files.size());
  };
  return bench::RunBenchmarkProgram(argc, argv, "offspring_search", set_up, report);
}
