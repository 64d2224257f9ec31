// The weekly training-video list over the large generated source, without its window: the videos of the
// coming race weekend, each joined with the horse's master line, its weekend run, its prize at that run and
// the trainer's name reading from every CH file. Printed as a ratio to the floor of reading once, with plain
// read(2) calls into one reused buffer, every file the list read.
//
// The benchmark serves the generated entries of the newest training day under the Saturday of their race
// weekend from a video folder of its own (a kept store's source may predate the race day in its lines).
// The store is built once and kept for later runs (bench/bench_store.h: KELTO_BENCH_DIR, KELTO_BENCH_SIZE).
#include <benchmark/benchmark.h>
#include <fcntl.h>
#include <unistd.h>

#include <cstdio>
#include <filesystem>
#include <fstream>
#include <memory>
#include <stdexcept>
#include <string>
#include <vector>

#include "platform/base/startup.h"
#include "platform/fs/files.h"
#include "platform/jvlink/local_jvlink.h"
#include "records/training_video_list.h"
#include "store/folders.h"
#include "store/text_helpers.h"
#include "bench_ratio.h"
#include "bench_store.h"
#include "bench_reads.h"

namespace kelto {
namespace {

namespace fs = std::filesystem;

using bench::FileSet;

struct Workload {
  std::unique_ptr<LocalJVLink> link;
  std::string saturday;
  int rows = 0;
  FileSet files;
};

Workload& TheWorkload() {
  static Workload w;
  return w;
}

int ListOnce(Workload& w) {
  TrainingVideoList list;
  if (!list.FillTrainingVideoList(*w.link, w.saturday).empty()) return -1;
  benchmark::DoNotOptimize(list.stgMvList.rows().data());
  return StrToIntDef(list.stxtMvNum, -1);
}


void BM_ReadTrainingListFilesOnce(benchmark::State& state) { bench::ReadFilesOnce(state, TheWorkload().files); }

void BM_TrainingVideoList(benchmark::State& state) {
  Workload& w = TheWorkload();
  for (auto _ : state)
    if (ListOnce(w) != w.rows) state.SkipWithError("the list gave another number of rows");
  state.counters["rows"] = w.rows;
}

BENCHMARK(BM_ReadTrainingListFilesOnce)->Unit(benchmark::kMillisecond)->Iterations(3);
BENCHMARK(BM_TrainingVideoList)->Unit(benchmark::kMillisecond)->Iterations(3);

// The generated entries of the newest training day, dated on the Saturday of its race weekend, as the
// video folder of a source of the benchmark's own; returns that Saturday.
std::string ServeNewestWeekend(const std::string& source, const std::string& own_source) {
  std::ifstream in(source + "/video/training.txt", std::ios::binary);
  std::vector<std::string> entries;
  std::string line, newest;
  while (std::getline(in, line)) {
    if (!line.empty() && line.back() == '\r') line.pop_back();
    if (line.size() < 18) continue;
    // The entry, training date (8) + KettoNum (10), ends the line, after the race date when there is one.
    entries.push_back(line.substr(line.size() - 18));
    newest = std::max(newest, entries.back().substr(0, 8));
  }
  if (entries.empty()) throw std::runtime_error("the source lists no training videos");
  const std::string saturday = RaceWeekendOfDate(newest, WeekdayNumber(WeekdayOfDate(newest))).substr(0, 8);
  fs::create_directories(own_source + "/video");
  std::string list;
  for (const std::string& e : entries)
    if (e.substr(0, 8) == newest) list += saturday + e.substr(8) + "\r\n";
  WriteFileAtomic(own_source + "/video/training.txt", list);
  return saturday;
}

}  // namespace
}  // namespace kelto

int main(int argc, char** argv) {
  using namespace kelto;
  StartProgram();
  Workload& w = TheWorkload();
  const auto set_up = [&] {
    const std::string program = bench::PrepareStore("kelto_bench_record_searches");
    const std::string base = fs::path(program).parent_path().string();
    const std::string size_name = bench::Env("KELTO_BENCH_SIZE", "large");
    const std::string own_source = (fs::temp_directory_path() / ("kelto_bench_videos_" + std::to_string(::getpid()))).string();
    w.saturday = ServeNewestWeekend(base + "/source_" + size_name, own_source);
    // The stand-in keeps its settings in the folder it is given: its own, so the shared store's stays.
    fs::create_directories(own_source + "/app");
    w.link = std::make_unique<LocalJVLink>(own_source + "/app/");
    w.link->SetSourceFolder(own_source);
    if (w.link->Initialize("KELTO2") != 0) throw std::runtime_error("the data control stand-in did not start");
    w.files = bench::WatchReads([&] { w.rows = ListOnce(w); });
    if (w.rows < 100) throw std::runtime_error("the list gave " + std::to_string(w.rows) + " rows");
    std::printf("training videos of the weekend of %s: %d rows, %zu files read, %.1f MB\n", w.saturday.c_str(),
                w.rows, w.files.files.size(), static_cast<double>(w.files.bytes) / 1e6);
  };
  const auto report = [&] {
    bench::RunAndPrintRatio("BM_TrainingVideoList", "BM_ReadTrainingListFilesOnce", "the weekly training-video list",
                            w.files.files.size());
    w.link.reset();
    fs::remove_all(fs::temp_directory_path() / ("kelto_bench_videos_" + std::to_string(::getpid())));
  };
  return bench::RunBenchmarkProgram(argc, argv, "training_video_list", set_up, report);
}
