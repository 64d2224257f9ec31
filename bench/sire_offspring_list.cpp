// The horse lists of the sire and dam window over the large generated source, without their window: the
// sire list over every birth year, for the sire with the most foals (the SK files of each year read line
// by line, then each foal's row built from its UM, SE, HY, CH, BR and HN lines), and the dam list of the
// dam with the most foals (from three years after her birth, each year's SK files until her foal of the
// year, then the rows). Each is printed as a ratio to the floor of reading once, with plain read(2) calls
// into one reused buffer, every file the list reads.
//
// The store is built once and kept for later runs (bench/bench_store.h: KELTO_BENCH_DIR, KELTO_BENCH_SIZE).
// Which files the list reads is learnt by watching the program's own read-only opens during one run.
#include <benchmark/benchmark.h>

#include <algorithm>
#include <cstdio>
#include <map>
#include <stdexcept>
#include <string>
#include <vector>

#include "people/horse_list.h"
#include "platform/base/startup.h"
#include "platform/base/progress.h"
#include "platform/fs/files.h"
#include "store/breeding_kinds.h"
#include "store/file_utils.h"
#include "store/folders.h"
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
  std::string sire;
  std::string sire_name;
  int from_age = 0, to_age = 0;
  int foals = 0;         // rows of one run
  bench::FileSet read;   // every file one run reads
  std::string dam;
  int dam_birth_year = 0;
  int dam_foals = 0;
  bench::FileSet dam_read;
};

Workload& TheWorkload() {
  static Workload w;
  return w;
}

// The sire and the dam with the most SK lines, and the ages that cover every birth-year folder of SK.
void ChooseParents(Workload& w) {
  std::map<std::string, int> foals, dam_foals;
  int first = 9999, last = 0;
  for (const DirEntry& y : ListDirectory(DataDir + "SK/")) {
    const int year = StrToIntDef(y.name, 0);
    if (!y.is_directory || year < 1900) continue;
    first = std::min(first, year);
    last = std::max(last, year);
    for (const DirEntry& f : ListDirectory(DataDir + "SK/" + y.name + "/")) {
      if (!MatchesMask(f.name, "*.datn")) continue;
      const auto content = ReadFileIfExists(DataDir + "SK/" + y.name + "/" + f.name);
      if (!content) continue;
      for (std::string_view line : SplitStoredLines(*content, SkLayout().line_length)) {
        ++foals[Trim(GetSKField(line, "HansyokuNum1"))];
        ++dam_foals[Trim(GetSKField(line, "HansyokuNum2"))];
      }
    }
  }
  if (last == 0) throw std::runtime_error("no SK files in the store");
  const auto most = [](const std::map<std::string, int>& counts) {
    std::string best;
    for (const auto& [number, count] : counts)
      if (!number.empty() && (best.empty() || count > counts.at(best))) best = number;
    return best;
  };
  w.sire = most(foals);
  w.sire_name = Trim(GetHNField(FindHNRecord(w.sire), "Bamei"));
  w.dam = most(dam_foals);
  w.dam_birth_year = StrToIntDef(Trim(GetHNField(FindHNRecord(w.dam), "BirthYear")), 0);
  const int now = Now().year;
  w.from_age = std::max(0, now - last);
  w.to_age = now - first;
  if (w.to_age - w.from_age + 1 > kMaxSireListYears)
    std::printf("note: the store's %d birth years are more than the list's %d\n", w.to_age - w.from_age + 1,
                kMaxSireListYears);
}

int Run(const Workload& w) {
  HorseList list;
  SilentProgress progress;
  if (!list.ListSireOffspring(w.sire, w.sire_name, w.from_age, w.to_age, HorseStateFilter{}, progress)) return -1;
  benchmark::DoNotOptimize(list.stgUmaList);
  return list.rows_written;
}

int RunDam(const Workload& w) {
  HorseList list;
  list.ListDamOffspring(w.dam, w.dam_birth_year);
  benchmark::DoNotOptimize(list.stgUmaList);
  return list.rows_written;
}

void BM_ReadEveryFileOnce(benchmark::State& state) { bench::ReadFilesOnce(state, TheWorkload().read); }
void BM_ReadDamListFilesOnce(benchmark::State& state) { bench::ReadFilesOnce(state, TheWorkload().dam_read); }

void BM_SireOffspringList(benchmark::State& state) {
  const Workload& w = TheWorkload();
  for (auto _ : state) {
    if (Run(w) != w.foals) state.SkipWithError("the list holds another number of foals");
  }
  state.counters["foals"] = w.foals;
}

void BM_DamOffspringList(benchmark::State& state) {
  const Workload& w = TheWorkload();
  for (auto _ : state) {
    if (RunDam(w) != w.dam_foals) state.SkipWithError("the list holds another number of foals");
  }
  state.counters["foals"] = w.dam_foals;
}

BENCHMARK(BM_ReadEveryFileOnce)->Unit(benchmark::kMillisecond)->Iterations(3);
BENCHMARK(BM_SireOffspringList)->Unit(benchmark::kMillisecond)->Iterations(3);
BENCHMARK(BM_ReadDamListFilesOnce)->Unit(benchmark::kMillisecond)->Iterations(3);
BENCHMARK(BM_DamOffspringList)->Unit(benchmark::kMillisecond)->Iterations(3);

}  // namespace
}  // namespace kelto

int main(int argc, char** argv) {
  using namespace kelto;
  StartProgram();
  benchmark::Initialize(&argc, argv);
  try {
    bench::PrepareStore("kelto_bench_sire_offspring_list");
    Workload& w = TheWorkload();
    ChooseParents(w);
    w.read = bench::WatchReads([&] { w.foals = Run(w); });
    if (w.foals < 10) throw std::runtime_error("the most prolific sire " + w.sire + " lists " + std::to_string(w.foals) + " foals");
    std::printf("sire %s, ages %d to %d: %d foals listed, %zu files read, %.1f MB\n", w.sire.c_str(), w.from_age,
                w.to_age, w.foals, w.read.files.size(), static_cast<double>(w.read.bytes) / 1e6);
    w.dam_read = bench::WatchReads([&] { w.dam_foals = RunDam(w); });
    if (w.dam_foals < 3) throw std::runtime_error("the most prolific dam " + w.dam + " lists " + std::to_string(w.dam_foals) + " foals");
    std::printf("dam %s, born %d: %d foals listed, %zu files read, %.1f MB\n", w.dam.c_str(), w.dam_birth_year,
                w.dam_foals, w.dam_read.files.size(), static_cast<double>(w.dam_read.bytes) / 1e6);
  } catch (const std::exception& e) {
    std::fprintf(stderr, "sire_offspring_list: %s\n", e.what());
    return 1;
  }
  bench::RatioReporter reporter;
  benchmark::RunSpecifiedBenchmarks(&reporter);
  bench::PrintRatio(reporter, "BM_SireOffspringList", "BM_ReadEveryFileOnce", "the sire list over every birth year",
                    TheWorkload().read.files.size());
  bench::PrintRatio(reporter, "BM_DamOffspringList", "BM_ReadDamListFilesOnce", "the dam list",
                    TheWorkload().dam_read.files.size());
  bench::PrintPeakMemory();
  benchmark::Shutdown();
  return 0;
}
