// The WIN5 history over the large generated source, without its window: the settled WIN5s of the year with
// the most, each leg named from its race line and each winner's popularity read from its runner line.
// Printed as a ratio to the floor of reading once, with plain read(2) calls into one reused buffer, every
// file the history read; when that floor is under a millisecond, both are timed over 100 repetitions
// together.
//
// The store is built once and kept for later runs (bench/bench_store.h: KELTO_BENCH_DIR, KELTO_BENCH_SIZE).
// Which files the history reads is learnt by watching the program's own read-only opens during one fill.
#include <benchmark/benchmark.h>

#include <cstdio>
#include <stdexcept>
#include <string>

#include "platform/base/startup.h"
#include "records/win5_history.h"
#include "bench_peer.h"
#include "bench_ratio.h"
#include "bench_store.h"
#include "bench_reads.h"

namespace kelto {
namespace {

struct Workload {
  std::string year;
  int rows = 0;
  int repetitions = 1;
  bench::FileSet read;  // every file one fill reads
};

Workload& TheWorkload() {
  static Workload w;
  return w;
}

// The rows of one fill of `year`; -1 when the year has no file.
int FillOnce(Win5History& history, const std::string& year) {
  if (!history.FillWin5History(year)) return -1;
  benchmark::DoNotOptimize(history.stgWFList.rows().data());
  const int rows = history.stgWFList.row_count() - 1;
  return rows == 1 && history.stgWFList.Cell(kWhDate, 1).empty() ? 0 : rows;
}

void BM_ReadWin5FilesOnce(benchmark::State& state) {
  const Workload& w = TheWorkload();
  bench::ReadFilesRepeated(state, w.read, w.repetitions);
}

void BM_Win5History(benchmark::State& state) {
  const Workload& w = TheWorkload();
  const auto fill = [&w] {
    Win5History history;
    return FillOnce(history, w.year);
  };
  bench::TimeRepeated(state, w.repetitions, fill, w.rows, "rows", "the fill gave another number of rows");
}

BENCHMARK(BM_ReadWin5FilesOnce)->Unit(benchmark::kMillisecond)->Iterations(5);
BENCHMARK(BM_Win5History)->Unit(benchmark::kMillisecond)->Iterations(5);

}  // namespace
}  // namespace kelto

int main(int argc, char** argv) {
  using namespace kelto;
  StartProgram();
  Workload& w = TheWorkload();
  const auto set_up = [&] {
    bench::PrepareStore("kelto_bench_record_searches");
    Win5History history;
    history.ListWin5Years();
    for (const std::string& year : history.cboYear) {
      const int rows = FillOnce(history, year);
      if (rows > w.rows) {
        w.year = year;
        w.rows = rows;
      }
    }
    if (w.rows < 10) throw std::runtime_error("no year with settled WIN5s in the store");
    int rows = 0;
    w.read = bench::WatchReads([&] { rows = FillOnce(history, w.year); });
    if (rows != w.rows) throw std::runtime_error("a second fill of " + w.year + " gave another number of rows");
    w.repetitions = bench::RepetitionsFor(w.read);
    std::printf("WIN5 history of %s: %d rows, %zu files read, %.1f MB; %d repetition(s) per iteration\n",
                w.year.c_str(), w.rows, w.read.files.size(), static_cast<double>(w.read.bytes) / 1e6,
                w.repetitions);
  };
  const auto report = [&] {
    bench::RunAndPrintRatio("BM_Win5History", "BM_ReadWin5FilesOnce", "the WIN5 history of " + w.year,
                            w.read.files.size());
  };
  return bench::RunBenchmarkProgram(argc, argv, "win5_history", set_up, report);
}
