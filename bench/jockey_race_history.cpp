// A jockey's race history over the ten seasons of the large generated source: the scan of the jockey
// window's tab "騎乗成績" (every SE day file of every month, the jockey's runs listed with their race lines,
// sorted and tallied), without its window. Printed as a ratio to the floor of reading once, with plain
// read(2) calls into one reused buffer, every file the scan reads.
//
// The store is built once and kept for later runs (bench/bench_store.h: KELTO_BENCH_DIR, KELTO_BENCH_SIZE).
// Which files the scan reads is learnt by watching the program's own read-only opens during one scan.
#include <benchmark/benchmark.h>
#include <fcntl.h>
#include <unistd.h>

#include <cstdio>
#include <map>
#include <stdexcept>
#include <string>
#include <vector>

#include "people/person_results.h"
#include "people/race_history.h"
#include "platform/base/progress.h"
#include "platform/fs/files.h"
#include "store/folders.h"
#include "store/person_masters.h"
#include "store/store_frame.h"
#include "store/text_helpers.h"
#include "bench_peer.h"
#include "bench_ratio.h"
#include "bench_store.h"
#include "bench_reads.h"

namespace kelto {
namespace {

struct Workload {
  std::string code;
  RaceHistoryFilter range;
  int runs = 0;          // rows of one scan
  bench::FileSet read;   // every file one scan reads
};

Workload& TheWorkload() {
  static Workload w;
  return w;
}

// The jockey with the most career flat starts in the master lines.
std::string BusiestJockey() {
  std::string best;
  std::int64_t most = -1;
  for (const DirEntry& f : ListDirectory(DataDir + "KS/")) {
    const auto content = ReadFileIfExists(DataDir + "KS/" + f.name);
    if (!content) continue;
    for (std::string_view line : SplitStoredLines(*content, KsLayout().line_length)) {
      const std::int64_t starts = FlatCounts(PersonKind::kJockey, line, 3).total();
      if (starts > most) {
        most = starts;
        best = Trim(GetKSField(line, "KisyuCode"));
      }
    }
  }
  if (best.empty()) throw std::runtime_error("no jockey in the store");
  return best;
}

// The first and last years of the store's SE folders.
RaceHistoryFilter WholeStore() {
  RaceHistoryFilter f;
  int first = 9999, last = 0;
  for (const DirEntry& y : ListDirectory(DataDir + "SE/")) {
    const int year = StrToIntDef(y.name, 0);
    if (!y.is_directory || year < 1900) continue;
    first = std::min(first, year);
    last = std::max(last, year);
  }
  if (last == 0) throw std::runtime_error("no SE files in the store");
  f.from_date = first * 10000 + 101;
  f.to_date = last * 10000 + 1231;
  return f;
}

int Scan(const Workload& w) {
  RaceHistory history(PersonKind::kJockey);
  SilentProgress progress;
  if (!history.ListRaceHistory(w.code, w.range, progress)) return -1;
  benchmark::DoNotOptimize(history.tally);
  return history.row_counter;
}

void BM_ReadEveryFileOnce(benchmark::State& state) { bench::ReadFilesOnce(state, TheWorkload().read); }

void BM_JockeyRaceHistory(benchmark::State& state) {
  const Workload& w = TheWorkload();
  for (auto _ : state) {
    if (Scan(w) != w.runs) state.SkipWithError("the scan listed another number of runs");
  }
  state.counters["runs"] = w.runs;
}

BENCHMARK(BM_ReadEveryFileOnce)->Unit(benchmark::kMillisecond)->Iterations(3);
BENCHMARK(BM_JockeyRaceHistory)->Unit(benchmark::kMillisecond)->Iterations(3);

}  // namespace
}  // namespace kelto

int main(int argc, char** argv) {
  using namespace kelto;
  benchmark::Initialize(&argc, argv);
  try {
    bench::PrepareStore("kelto_bench_jockey_race_history");
    Workload& w = TheWorkload();
    w.code = BusiestJockey();
    w.range = WholeStore();
    w.read = bench::WatchReads([&] { w.runs = Scan(w); });
    if (w.runs < 100) throw std::runtime_error("the busiest jockey " + w.code + " has " + std::to_string(w.runs) + " runs");
    std::printf("jockey %s, %d to %d: %d runs listed, %zu files read, %.1f MB\n", w.code.c_str(), w.range.from_date,
                w.range.to_date, w.runs, w.read.files.size(), static_cast<double>(w.read.bytes) / 1e6);
  } catch (const std::exception& e) {
    std::fprintf(stderr, "jockey_race_history: %s\n", e.what());
    return 1;
  }
  bench::RatioReporter reporter;
  benchmark::RunSpecifiedBenchmarks(&reporter);
  const double floor = reporter.Time("BM_ReadEveryFileOnce");
  const double scan = reporter.Time("BM_JockeyRaceHistory");
  if (floor > 0 && scan > 0)
    std::printf("a jockey's race history over the store takes %.1f x the time of reading its %zu files once\n",
                scan / floor, TheWorkload().read.files.size());
  benchmark::Shutdown();
  return 0;
}
