// The graded-race list of a year (central, local and overseas races), on a store loaded from the large
// generated data source. Printed as a ratio to the floor: a plain read(2) of the same RA files, whole, into
// one reused buffer. A floor under a millisecond is timed over 100 repetitions together, and so is the fill.
//
// The store is built once and kept for later runs (KELTO_BENCH_DIR, KELTO_BENCH_SIZE: see bench_store.h).
// The year is the one with the most graded races; which files the fill reads is learnt by watching the
// program's own read-only opens during one fill.
#include <benchmark/benchmark.h>
#include <fcntl.h>
#include <unistd.h>

#include <cstdio>
#include <map>
#include <stdexcept>
#include <string>
#include <vector>

#include "platform/base/startup.h"
#include "platform/base/progress.h"
#include "platform/fs/files.h"
#include "records/graded_race_list.h"
#include "store/text_helpers.h"
#include "bench_peer.h"
#include "bench_ratio.h"
#include "bench_store.h"
#include "bench_reads.h"

namespace kelto {
namespace {

constexpr GradedGroups kAllGroups{true, true, true};

struct Workload {
  std::string year;
  int races = 0;
  int repetitions = 1;
  bench::FileSet read;  // every file one run reads
};

Workload& TheWorkload() {
  static Workload w;
  return w;
}

// One fill; the number of races listed, or -1 when the fill did not complete.
int FillYear(GradedRaceList& list, const std::string& year) {
  SilentProgress progress;
  if (!list.FillGradedRaces(year, kAllGroups, progress)) return -1;
  return list.RaceCount();
}

// The rows of a fill of each venue class: central, local, overseas.
std::map<char, int> RowsByVenue(const GradedRaceList& list) {
  std::map<char, int> rows;
  for (int row = 1; row <= list.RaceCount(); ++row) {
    const int venue = StrToIntDef(list.stgRcList.Cell(kGlJyoCD, row), 0);
    ++rows[venue == 0 ? 'B' : venue > 10 ? 'A' : '0'];
  }
  return rows;
}

void BM_ReadFilesOnce(benchmark::State& state) {
  const Workload& w = TheWorkload();
  bench::ReadFilesRepeated(state, w.read, w.repetitions);
}

void BM_GradedRaceList(benchmark::State& state) {
  const Workload& w = TheWorkload();
  GradedRaceList list;
  bench::TimeRepeated(state, w.repetitions, [&] { return FillYear(list, w.year); }, w.races, "races",
                      "the fill did not list the year's graded races");
}

BENCHMARK(BM_ReadFilesOnce)->Unit(benchmark::kMillisecond);
BENCHMARK(BM_GradedRaceList)->Unit(benchmark::kMillisecond);

}  // namespace
}  // namespace kelto

int main(int argc, char** argv) {
  using namespace kelto;
  StartProgram();
  benchmark::Initialize(&argc, argv);
  try {
    bench::PrepareStore("kelto_bench_graded_race_list");
    Workload& w = TheWorkload();
    GradedRaceList list;
    list.ListRaceYears();
    for (const std::string& year : list.years) {
      const int races = FillYear(list, year);
      if (races > w.races) {
        w.year = year;
        w.races = races;
      }
    }
    if (w.races <= 0) throw std::runtime_error("no graded race in the store");
    int races = 0;
    w.read = bench::WatchReads([&] { races = FillYear(list, w.year); });
    w.repetitions = bench::RepetitionsFor(w.read);
    const std::map<char, int> venues = RowsByVenue(list);
    if (races != w.races || venues.count('0') == 0 || venues.count('A') == 0 || venues.count('B') == 0)
      throw std::runtime_error("the graded list of " + w.year + " lacks central, local or overseas races");
    std::printf("year %s: %d graded races (%d central, %d local, %d overseas), %zu RA files read, %.1f MB; "
                "%d repetition(s) per iteration\n",
                w.year.c_str(), w.races, venues.at('0'), venues.at('A'), venues.at('B'), w.read.files.size(),
                static_cast<double>(w.read.bytes) / 1e6, w.repetitions);
  } catch (const std::exception& e) {
    std::fprintf(stderr, "graded_race_list: %s\n", e.what());
    return 1;
  }
  bench::RatioReporter reporter;
  benchmark::RunSpecifiedBenchmarks(&reporter);
  const double floor = reporter.Time("BM_ReadFilesOnce");
  const double fill = reporter.Time("BM_GradedRaceList");
  if (floor > 0 && fill > 0)
    std::printf("the graded list of %s takes %.1f x the time of reading its %zu RA files once\n",
                TheWorkload().year.c_str(), fill / floor, TheWorkload().read.files.size());
  bench::PrintPeakResidentSize();
  benchmark::Shutdown();
  return 0;
}
