// Opening a race card: the header, eighteen runners with their past-run analysis, the evaluation and the
// marks (the card's load without its window), on a store loaded from the large generated data source.
// Printed as a ratio to the floor of reading once, whole, every file that the load reads.
//
// The store is built once and kept for later runs: KELTO_BENCH_DIR (default: the temp folder +
// "kelto_bench_open_race_card") holds the source and the program folder; KELTO_BENCH_SIZE picks the
// source size ("large" by default; "small" or "demo" for a quick look). The folder is laid out as the other
// store benchmarks lay theirs, so one folder can serve them all; the store gets its track variants as after
// a setup download.
//
// Which files the load reads is learnt by watching the program's own read-only opens during one load.
#include <benchmark/benchmark.h>
#include <fcntl.h>
#include <sys/syscall.h>
#include <unistd.h>

#include <cstdarg>
#include <cstdio>
#include <cstdlib>
#include <filesystem>
#include <map>
#include <set>
#include <stdexcept>
#include <string>

#include "acquire/settings_file.h"
#include "figures/compute_options.h"
#include "figures/std_time_tables.h"
#include "figures/track_variant.h"
#include "platform/fs/files.h"
#include "platform/jvlink/local_jvlink.h"
#include "platform/ui/progress_iface.h"
#include "racecard/race_card.h"
#include "store/folders.h"
#include "store/race_kinds.h"
#include "store/race_queries.h"
#include "store/text_helpers.h"
#include "tools/setup_load.h"
#include "tools/source_generator.h"
#include "bench_ratio.h"
#include "bench_store.h"

namespace kelto {
namespace {

namespace fs = std::filesystem;

// The newest race at a JRA course with eighteen runners.
CardRaceKey FindFullRace() {
  CardRaceKey best;
  std::string best_text;
  const std::string ra_root = DataDir + "RA/";
  for (const DirEntry& year : ListDirectory(ra_root)) {
    if (!year.is_directory) continue;
    for (const DirEntry& file : ListDirectory(ra_root + year.name + "/")) {
      const auto data = ReadFileIfExists(ra_root + year.name + "/" + file.name);
      if (!data) continue;
      std::size_t pos = 0;
      while (pos < data->size()) {
        std::size_t end = data->find('\n', pos);
        if (end == std::string::npos) end = data->size();
        const std::string_view line(data->data() + pos, end - pos);
        pos = end + 1;
        const int jyo = StrToIntDef(GetRAField(line, "JyoCD"), 0);
        if (jyo < 1 || jyo > 10 || StrToIntDef(GetRAField(line, "SyussoTosu"), 0) != 18) continue;
        if (GetRAField(line, "DataKubun") == "9") continue;
        const CardRaceKey key{GetRAField(line, "Year"), GetRAField(line, "MonthDay"), GetRAField(line, "JyoCD"),
                              GetRAField(line, "RaceNum")};
        if (key.Text() > best_text && CountRunners(key.year, key.month_day, key.jyo_cd, key.race_num) == 18) {
          best = key;
          best_text = key.Text();
        }
      }
    }
  }
  if (best_text.empty()) throw std::runtime_error("no race of eighteen runners in the store");
  return best;
}

struct Workload {
  CardRaceKey race;
  std::vector<std::string> files;  // every file one load reads
  long long bytes = 0;
};

Workload& TheWorkload() {
  static Workload w;
  return w;
}

// One load; true when it gave eighteen runners and the program's marks.
bool OpenCard(const CardRaceKey& race) {
  RaceCard card;
  SilentProgress progress;
  const LoadResult result = LoadRace(card, race, progress, nullptr);
  int marked = 0;
  for (int r = 1; r <= card.runner_count; ++r) marked += card.stgUmaList.Cell(kRcPcMark, r).empty() ? 0 : 1;
  benchmark::DoNotOptimize(marked);
  return result.completed && card.runner_count == 18 && marked > 0;
}

void BM_ReadEveryFileOnce(benchmark::State& state) {
  const Workload& w = TheWorkload();
  for (auto _ : state) {
    long long bytes = 0;
    for (const std::string& path : w.files) {
      const auto data = ReadFileIfExists(path);
      bytes += data ? static_cast<long long>(data->size()) : 0;
    }
    benchmark::DoNotOptimize(bytes);
  }
  state.counters["files"] = static_cast<double>(w.files.size());
  state.counters["MB"] = static_cast<double>(w.bytes) / 1e6;
}

void BM_OpenRaceCard(benchmark::State& state) {
  const Workload& w = TheWorkload();
  for (auto _ : state) {
    if (!OpenCard(w.race)) state.SkipWithError("the card did not load eighteen runners with marks");
  }
}

BENCHMARK(BM_ReadEveryFileOnce)->Unit(benchmark::kMillisecond);
BENCHMARK(BM_OpenRaceCard)->Unit(benchmark::kMillisecond);

}  // namespace
}  // namespace kelto

int main(int argc, char** argv) {
  using namespace kelto;
  benchmark::Initialize(&argc, argv);
  try {
    bench::PrepareStore("kelto_bench_open_race_card");
    InitStandardTimeTables();
    Workload& w = TheWorkload();
    w.race = FindFullRace();
    bench::opened_for_reading.clear();
    bench::recording = true;
    const bool loaded = OpenCard(w.race);
    bench::recording = false;
    if (!loaded) throw std::runtime_error("the card of " + w.race.Text() + " did not load eighteen runners with marks");
    for (const std::string& path : bench::opened_for_reading) {
      w.files.push_back(path);
      w.bytes += std::max<std::int64_t>(FileSize(path), 0);
    }
    std::printf("race %s: %zu files read, %.1f MB\n", w.race.Text().c_str(), w.files.size(),
                static_cast<double>(w.bytes) / 1e6);
  } catch (const std::exception& e) {
    std::fprintf(stderr, "open_race_card: %s\n", e.what());
    return 1;
  }
  bench::RatioReporter reporter;
  benchmark::RunSpecifiedBenchmarks(&reporter);
  const double floor = reporter.Time("BM_ReadEveryFileOnce");
  const double card = reporter.Time("BM_OpenRaceCard");
  if (floor > 0 && card > 0)
    std::printf("opening an 18-runner race card takes %.1f x the time of reading its %zu files once\n",
                card / floor, TheWorkload().files.size());
  benchmark::Shutdown();
  return 0;
}
