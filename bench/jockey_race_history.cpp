// A jockey's and a trainer's race history over the ten seasons of the large generated source: the scan of
// the jockey window's tab "騎乗成績" and of the trainer window's tab "管理馬成績" (every SE day file of every
// month, the person's runs listed with their race lines, sorted and tallied), without their windows, for
// the busiest person of each kind. Each is printed as a ratio to the floor of reading once, with plain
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
#include "platform/base/startup.h"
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
#include "bench_memory.h"

namespace kelto {
namespace {

struct Workload {
  PersonKind kind = PersonKind::kJockey;
  std::string code;
  RaceHistoryFilter range;
  int runs = 0;          // rows of one scan
  bench::FileSet read;   // every file one scan reads
};

Workload& TheWorkload(PersonKind kind) {
  static Workload jockey, trainer;
  return kind == PersonKind::kJockey ? jockey : trainer;
}

// The person of the kind with the most career flat starts in the master lines.
std::string Busiest(PersonKind kind) {
  const bool jockey = kind == PersonKind::kJockey;
  const std::string folder = DataDir + (jockey ? "KS/" : "CH/");
  const int line_length = jockey ? KsLayout().line_length : ChLayout().line_length;
  std::string best;
  std::int64_t most = -1;
  for (const DirEntry& f : ListDirectory(folder)) {
    const auto content = ReadFileIfExists(folder + f.name);
    if (!content) continue;
    for (std::string_view line : SplitStoredLines(*content, line_length)) {
      const std::int64_t starts = FlatCounts(kind, line, 3).total();
      if (starts > most) {
        most = starts;
        best = Trim(PersonField(kind, line, jockey ? "KisyuCode" : "ChokyosiCode"));
      }
    }
  }
  if (best.empty()) throw std::runtime_error(std::string("no ") + (jockey ? "jockey" : "trainer") + " in the store");
  return best;
}

// The first and last years of the store's SE folders.
RaceHistoryFilter WholeStore() {
  RaceHistoryFilter f;
  const auto [first, last] = bench::StoreYearFolders("SE");
  f.from_date = first * 10000 + 101;
  f.to_date = last * 10000 + 1231;
  return f;
}

int Scan(const Workload& w) {
  RaceHistory history(w.kind);
  SilentProgress progress;
  if (!history.ListRaceHistory(w.code, w.range, progress)) return -1;
  benchmark::DoNotOptimize(history.tally);
  return history.row_counter;
}

void History(benchmark::State& state, PersonKind kind) {
  const Workload& w = TheWorkload(kind);
  for (auto _ : state) {
    if (Scan(w) != w.runs) state.SkipWithError("the scan listed another number of runs");
  }
  state.counters["runs"] = w.runs;
}

void BM_ReadJockeyScanFilesOnce(benchmark::State& state) {
  bench::ReadFilesOnce(state, TheWorkload(PersonKind::kJockey).read);
}
void BM_JockeyRaceHistory(benchmark::State& state) { History(state, PersonKind::kJockey); }
void BM_ReadTrainerScanFilesOnce(benchmark::State& state) {
  bench::ReadFilesOnce(state, TheWorkload(PersonKind::kTrainer).read);
}
void BM_TrainerRaceHistory(benchmark::State& state) { History(state, PersonKind::kTrainer); }

BENCHMARK(BM_ReadJockeyScanFilesOnce)->Unit(benchmark::kMillisecond)->Iterations(3);
BENCHMARK(BM_JockeyRaceHistory)->Unit(benchmark::kMillisecond)->Iterations(3);
BENCHMARK(BM_ReadTrainerScanFilesOnce)->Unit(benchmark::kMillisecond)->Iterations(3);
BENCHMARK(BM_TrainerRaceHistory)->Unit(benchmark::kMillisecond)->Iterations(3);

// One untimed scan of the kind's busiest person over the whole store, noting the files it reads.
void Learn(PersonKind kind, const char* what) {
  Workload& w = TheWorkload(kind);
  w.kind = kind;
  w.code = Busiest(kind);
  w.range = WholeStore();
  w.read = bench::WatchReads([&] { w.runs = Scan(w); });
  if (w.runs < 100)
    throw std::runtime_error(std::string("the busiest ") + what + " " + w.code + " has " + std::to_string(w.runs) + " runs");
  std::printf("%s %s, %d to %d: %d runs listed, %zu files read, %.1f MB\n", what, w.code.c_str(), w.range.from_date,
              w.range.to_date, w.runs, w.read.files.size(), static_cast<double>(w.read.bytes) / 1e6);
}

}  // namespace
}  // namespace kelto

int main(int argc, char** argv) {
  using namespace kelto;
  StartProgram();
  benchmark::Initialize(&argc, argv);
  try {
    bench::PrepareStore("kelto_bench_jockey_race_history");
    Learn(PersonKind::kJockey, "jockey");
    Learn(PersonKind::kTrainer, "trainer");
  } catch (const std::exception& e) {
    std::fprintf(stderr, "jockey_race_history: %s\n", e.what());
    return 1;
  }
  bench::RatioReporter reporter;
  benchmark::RunSpecifiedBenchmarks(&reporter);
  const auto ratio = [&](const char* floor_name, const char* scan_name, const char* what, PersonKind kind) {
    bench::PrintRatio(reporter, scan_name, floor_name, std::string("a ") + what + "'s race history over the store",
                      TheWorkload(kind).read.files.size());
  };
  ratio("BM_ReadJockeyScanFilesOnce", "BM_JockeyRaceHistory", "jockey", PersonKind::kJockey);
  ratio("BM_ReadTrainerScanFilesOnce", "BM_TrainerRaceHistory", "trainer", PersonKind::kTrainer);
  bench::PrintPeakMemory();
  benchmark::Shutdown();
  return 0;
}
