// The local graded race window's candidate search over every birth year (age "全") in the horse race
// indexes (UM ".idx" files), on a store loaded from the large generated data source. Printed as a ratio
// to the floor: a plain read(2) of the same index files, whole, into one reused buffer.
//
// The store is built once and kept for later runs (KELTO_BENCH_DIR, KELTO_BENCH_SIZE: see bench_store.h).
// The prefix is the first katakana of the first indexed horse, so the search lists a real share of horses.
#include <benchmark/benchmark.h>
#include <cstdio>
#include <stdexcept>
#include <string>
#include <vector>

#include "platform/base/startup.h"
#include "platform/base/progress.h"
#include "platform/fs/files.h"
#include "records/local_race_search.h"
#include "store/file_utils.h"
#include "store/folders.h"
#include "store/text_helpers.h"
#include "bench_peer.h"
#include "bench_ratio.h"
#include "bench_store.h"

namespace kelto {
namespace {

struct Workload {
  std::string prefix;
  std::size_t candidates = 0;
  std::vector<std::string> files;  // every index file
  long long bytes = 0;
};

Workload& TheWorkload() {
  static Workload w;
  return w;
}

std::size_t Search(LocalRaceSearch& s, const std::string& prefix) {
  SilentProgress progress;
  s.simple_search = false;
  s.cboAge_text = LocalRaceSearch::AgeItems().front();  // "全"
  if (!s.SearchCandidates(prefix, progress)) return 0;
  return s.candidates.size();
}

void BM_ReadFilesOnce(benchmark::State& state) {
  const Workload& w = TheWorkload();
  for (auto _ : state) {
    const long long bytes = bench::PlainReadFiles(w.files);
    benchmark::DoNotOptimize(bytes);
    if (bytes != w.bytes) state.SkipWithError("the files changed under the benchmark");
  }
  state.counters["files"] = static_cast<double>(w.files.size());
  state.counters["MB"] = static_cast<double>(w.bytes) / 1e6;
}

void BM_CandidateSearch(benchmark::State& state) {
  const Workload& w = TheWorkload();
  LocalRaceSearch s;
  for (auto _ : state) {
    if (Search(s, w.prefix) != w.candidates) state.SkipWithError("the search did not list the same horses");
  }
  state.counters["candidates"] = static_cast<double>(w.candidates);
}

BENCHMARK(BM_ReadFilesOnce)->Unit(benchmark::kMillisecond);
BENCHMARK(BM_CandidateSearch)->Unit(benchmark::kMillisecond);

}  // namespace
}  // namespace kelto

int main(int argc, char** argv) {
  using namespace kelto;
  StartProgram();
  benchmark::Initialize(&argc, argv);
  try {
    bench::PrepareStore("kelto_bench_local_race_search");
    Workload& w = TheWorkload();
    std::vector<std::string> all;
    ListFiles(DataDir + "UM/", all, "*.*", true);
    for (const std::string& path : all) {
      if (path.size() < 4 || path.compare(path.size() - 4, 4, ".idx") != 0) continue;
      w.files.push_back(path);
      w.bytes += std::max<std::int64_t>(FileSize(path), 0);
    }
    if (w.files.empty()) throw std::runtime_error("no horse race index in the store");
    const std::optional<std::string> first = ReadFileIfExists(w.files.front());
    if (!first || first->size() < 13) throw std::runtime_error("the first index file is empty");
    w.prefix = first->substr(11, 2);  // the first character of the name (bytes 12-13)
    LocalRaceSearch s;
    w.candidates = Search(s, w.prefix);
    if (w.candidates == 0) throw std::runtime_error("the search listed no horse");
    std::printf("%zu index files, %.1f MB; prefix lists %zu horses\n", w.files.size(),
                static_cast<double>(w.bytes) / 1e6, w.candidates);
  } catch (const std::exception& e) {
    std::fprintf(stderr, "local_race_search: %s\n", e.what());
    return 1;
  }
  bench::RatioReporter reporter;
  benchmark::RunSpecifiedBenchmarks(&reporter);
  const double floor = reporter.Time("BM_ReadFilesOnce");
  const double search = reporter.Time("BM_CandidateSearch");
  if (floor > 0 && search > 0)
    std::printf("the candidate search over every birth year takes %.1f x the time of reading its %zu index files once\n",
                search / floor, TheWorkload().files.size());
  bench::PrintPeakResidentSize();
  benchmark::Shutdown();
  return 0;
}
