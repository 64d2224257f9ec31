// The hill-training list over the large generated source, without its window: the workouts of the date
// with the most, each joined with the horse's master line and the trainer's kana name. Printed as a ratio
// to the floor of reading once, with plain read(2) calls into one reused buffer, every file the list read;
// when that floor is under a millisecond, both are timed over 100 repetitions together.
//
// A setup load stores no hill training, so the benchmark adds it once as the program's "坂路調教データの追加"
// does (from the source's newest weeks; marked by "hill.ok" in the program folder). The store is built
// once and kept for later runs (bench/bench_store.h: KELTO_BENCH_DIR, KELTO_BENCH_SIZE). Which files the
// list reads is learnt by watching the program's own read-only opens during one build.
#include <benchmark/benchmark.h>

#include <cstdio>
#include <filesystem>
#include <stdexcept>
#include <string>

#include "acquire/hill_training_add.h"
#include "platform/base/startup.h"
#include "platform/jvlink/local_jvlink.h"
#include "platform/base/progress.h"
#include "records/hill_training_list.h"
#include "store/folders.h"
#include "store/text_helpers.h"
#include "bench_peer.h"
#include "bench_ratio.h"
#include "bench_store.h"
#include "bench_reads.h"

namespace kelto {
namespace {

namespace fs = std::filesystem;

struct Workload {
  std::string date;  // yyyymmdd
  int rows = 0;
  int repetitions = 1;
  bench::FileSet read;  // every file one build reads
};

Workload& TheWorkload() {
  static Workload w;
  return w;
}

// The rows of one build of `date`; -1 when the date has no workout.
int BuildOnce(const std::string& date) {
  HillTrainingList list;
  SilentProgress progress;
  if (list.BuildList(date.substr(0, 4), date.substr(4, 4), progress) != HillListOutcome::kListed) return -1;
  benchmark::DoNotOptimize(list.stgHcList.rows().data());
  return StrToIntDef(list.stxtDataNum, -1);
}

void BM_ReadHillListFilesOnce(benchmark::State& state) {
  const Workload& w = TheWorkload();
  bench::ReadFilesRepeated(state, w.read, w.repetitions);
}

void BM_HillTrainingList(benchmark::State& state) {
  const Workload& w = TheWorkload();
  bench::TimeRepeated(state, w.repetitions, [&w] { return BuildOnce(w.date); }, w.rows, "rows",
                      "the list gave another number of rows");
}

BENCHMARK(BM_ReadHillListFilesOnce)->Unit(benchmark::kMillisecond)->Iterations(5);
BENCHMARK(BM_HillTrainingList)->Unit(benchmark::kMillisecond)->Iterations(5);

// The newest date of the source's hill-training files (named "HCyyyymmdd.txt").
std::string NewestHillFileDate(const fs::path& source) {
  std::string newest;
  for (const fs::directory_entry& e : fs::directory_iterator(source / "SLOP")) {
    const std::string name = e.path().filename().string();
    if (name.size() == 14 && name.compare(0, 2, "HC") == 0) newest = std::max(newest, name.substr(2, 8));
  }
  if (newest.empty()) throw std::runtime_error("the source has no hill training");
  return newest;
}

// The hill training of the source's last four weeks added to the store, once; the first date it holds.
std::string AddHillTraining(const fs::path& program, const fs::path& source) {
  const std::string first = AddDaysYmd(NewestHillFileDate(source), -28);
  const fs::path marker = program / "hill.ok";
  if (fs::exists(marker)) return first;
  std::fprintf(stderr, "adding the hill training from %s ...\n", first.c_str());
  LocalJVLink link(AppDir);
  link.SetSourceFolder(source.string());
  if (link.Initialize("KELTO2") != 0) throw std::runtime_error("the data control stand-in did not start");
  HcAddForm form(link);
  form.outside.pause = [] {};
  form.dtp_start_date = first;
  if (!form.RunHillTrainingAdd()) throw std::runtime_error("adding the hill training failed");
  WriteFileAtomic(marker.string(), "ok\n");
  return first;
}

}  // namespace
}  // namespace kelto

int main(int argc, char** argv) {
  using namespace kelto;
  StartProgram();
  Workload& w = TheWorkload();
  const auto set_up = [&] {
    const fs::path program = bench::PrepareStore("kelto_bench_record_searches");
    const fs::path source = program.parent_path() / ("source_" + bench::Env("KELTO_BENCH_SIZE", "large"));
    const std::string first = AddHillTraining(program, source);
    const std::string last = NewestHillFileDate(source);
    for (std::string date = first; date <= last; date = AddDaysYmd(date, 1)) {
      const int rows = BuildOnce(date);
      if (rows > w.rows) {
        w.date = date;
        w.rows = rows;
      }
    }
    if (w.rows < 10) throw std::runtime_error("no date with hill training in the store");
    int rows = 0;
    w.read = bench::WatchReads([&] { rows = BuildOnce(w.date); });
    if (rows != w.rows) throw std::runtime_error("a second build of " + w.date + " gave another number of rows");
    w.repetitions = bench::RepetitionsFor(w.read);
    std::printf("hill training of %s: %d rows, %zu files read, %.1f MB; %d repetition(s) per iteration\n",
                w.date.c_str(), w.rows, w.read.files.size(), static_cast<double>(w.read.bytes) / 1e6,
                w.repetitions);
  };
  const auto report = [&] {
    bench::RunAndPrintRatio("BM_HillTrainingList", "BM_ReadHillListFilesOnce",
                            "the hill-training list of " + w.date, w.read.files.size());
  };
  return bench::RunBenchmarkProgram(argc, argv, "hill_training_list", set_up, report);
}
