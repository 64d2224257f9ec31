// The back-test window's run over every season of the large generated source, as a user starts it: the window
// itself (offscreen unless QT_QPA_PLATFORM says otherwise) with its defaults and the store's whole date range,
// its progress text, the pumps of the event loop, the eight result grids filled and painted; beside the
// engine alone (RunBacktest with a SilentProgress) over the same criteria, so the same races. Printed as the
// ratio of the window's time to the engine's.
//
// The store is the one bench_store.h prepares (KELTO_BENCH_DIR, KELTO_BENCH_SIZE). Each run takes seconds:
// one iteration each; --benchmark_repetitions=3 gives medians. The engine runs first, so the peak memory
// printed at the end is the larger of the two runs' own, not the engine's with the window's grids beside it.
#include <benchmark/benchmark.h>

#include <QApplication>
#include <QDate>
#include <QDateEdit>
#include <QLabel>

#include <cstdio>
#include <functional>
#include <memory>
#include <stdexcept>
#include <string>
#include <vector>

#include "export/backtest.h"
#include "export/ui/backtest_window.h"
#include "figures/std_time_tables.h"
#include "platform/fs/files.h"
#include "platform/text/cp932.h"
#include "platform/base/progress.h"
#include "platform/ui/qt_text.h"
#include "platform/ui/startup.h"
#include "store/folders.h"
#include "store/text_helpers.h"
#include "bench_memory.h"
#include "bench_ratio.h"
#include "bench_store.h"

namespace kelto {
namespace {

struct Workload {
  std::unique_ptr<TfrShkMain> window;
  BacktestCriteria criteria;  // what the window's controls hold
  std::int64_t races = 0, predicted = 0;
};

Workload& TheWorkload() {
  static Workload w;
  return w;
}

// The engine alone over the window's criteria; false when it did not complete.
bool RunEngine(Workload& w) {
  SilentProgress progress;
  const BacktestResult r = RunBacktest(w.criteria, progress);
  benchmark::DoNotOptimize(r.totals.payout);
  w.races = r.race_count;
  w.predicted = r.totals.predicted_races;
  return r.outcome == BacktestOutcome::kCompleted;
}

// One run as the start button does it, then the events it left (the grids' and totals' paint).
void RunWindow(Workload& w) {
  w.window->btnStartClick();
  QApplication::processEvents();
  w.races = StrToInt64Def(FromQString(w.window->stxtRaces->text()), -1);
  w.predicted = StrToInt64Def(FromQString(w.window->stxtPredicted->text()), -1);
}

void Timed(benchmark::State& state, const std::function<void(Workload&)>& run, const char* what) {
  Workload& w = TheWorkload();
  const std::int64_t races = w.races, predicted = w.predicted;
  for (auto _ : state) {
    run(w);
    if (w.races != races || w.predicted != predicted) state.SkipWithError(what);
  }
  state.counters["races"] = static_cast<double>(races);
}

void BM_BacktestEngine(benchmark::State& state) {
  Timed(state, [](Workload& w) { RunEngine(w); }, "the engine gave another result than its first run");
}

void BM_BacktestWindow(benchmark::State& state) {
  Timed(state, RunWindow, "the window gave another result than the engine");
}

BENCHMARK(BM_BacktestEngine)->Unit(benchmark::kMillisecond)->Iterations(1);
BENCHMARK(BM_BacktestWindow)->Unit(benchmark::kMillisecond)->Iterations(1);

}  // namespace
}  // namespace kelto

int main(int argc, char** argv) {
  using namespace kelto;
  if (qEnvironmentVariableIsEmpty("QT_QPA_PLATFORM")) qputenv("QT_QPA_PLATFORM", "offscreen");
  const std::unique_ptr<QApplication> app = StartWindowProgram(argc, argv);
  benchmark::Initialize(&argc, argv);
  Workload& w = TheWorkload();
  try {
    bench::PrepareStore("kelto_bench_backtest_window");
    InitStandardTimeTables();
    const auto [first, last] = bench::StoreYearFolders("RA");
    w.window = std::make_unique<TfrShkMain>();
    w.window->show();
    w.window->dtpFromDate->setDate(QDate(first, 1, 1));
    w.window->dtpToDate->setDate(QDate(last, 12, 31));
    QApplication::processEvents();
    w.criteria = w.window->Criteria();
    // One untimed run: the result both timed runs must give, and the store's files in the disk cache.
    if (!RunEngine(w) || w.races <= 0 || w.predicted <= 0)
      throw std::runtime_error("the engine's run kept or predicted no race");
    std::printf("%s to %s, the program's marks: %lld races, %lld predicted\n", w.criteria.from_date.c_str(),
                w.criteria.to_date.c_str(), static_cast<long long>(w.races), static_cast<long long>(w.predicted));
  } catch (const std::exception& e) {
    std::fprintf(stderr, "backtest_window: %s\n", e.what());
    return 1;
  }
  bench::RatioReporter reporter;
  benchmark::RunSpecifiedBenchmarks(&reporter);
  const double engine = reporter.Time("BM_BacktestEngine"), window = reporter.Time("BM_BacktestWindow");
  if (engine > 0 && window > 0)
    std::printf("the back-test window's run takes %.2f x the time of the engine alone on the same %lld races\n",
                window / engine, static_cast<long long>(w.races));
  bench::PrintPeakMemory();
  w.window.reset();
  benchmark::Shutdown();
  return 0;
}
