// The sire and broodmare-sire rankings of one year, the jockey, trainer, owner and breeder lists over the
// large generated source, without their windows. Each is printed as a ratio to the floor of reading once,
// with plain read(2) calls into one reused buffer, every file it reads. The rankings read whichever source
// the store has (the SD lines when DataDir + "sdmkfin.dat" exists, else the SE lines with each runner's UM
// line). The lists read a few small master files, a floor under a millisecond: each of their iterations
// builds the list, and reads the floor, kListRepetitions times.
//
// The store is built once and kept for later runs (bench/bench_store.h: KELTO_BENCH_DIR, KELTO_BENCH_SIZE).
// Which files a build reads is learnt by watching the program's own read-only opens during one build.
#include <benchmark/benchmark.h>

#include <cstdio>
#include <functional>
#include <stdexcept>
#include <string>
#include <string_view>
#include <vector>

#include "people/owner_breeder_lists.h"
#include "people/person_lists.h"
#include "people/sire_ranking.h"
#include "platform/base/startup.h"
#include "platform/base/progress.h"
#include "platform/fs/files.h"
#include "platform/base/progress.h"
#include "platform/text/sj.h"
#include "store/folders.h"
#include "store/text_helpers.h"
#include "bench_peer.h"
#include "bench_ratio.h"
#include "bench_store.h"
#include "bench_reads.h"
#include "bench_memory.h"

namespace kelto {
namespace {

// Shared by both sides of each list's ratio: ListRun builds the list this many times per iteration
// and the floor gets the same count, so it cancels out. The "100" in the benchmark names is plain
// text and does not follow this value.
constexpr int kListRepetitions = 100;

// The choices are set once by Learn and reused by the timed runs; stallions is the count its
// untimed build gave, which each timed build must match.
struct Ranking {
  SireRankingChoices choices;
  std::size_t stallions = 0;
  bench::FileSet files;
};

// The row count and file set of one untimed build. Learn refuses fewer than 20 rows, so a timed
// build that returns -1 can never pass as a match.
struct List {
  int rows = 0;
  bench::FileSet files;
};

struct Workload {
  Ranking sires, dam_sires;
  List jockeys, trainers, owners, breeders;
};

// Benchmark functions receive only a State, so the workload reaches them through this one static
// object. main must fill it before the benchmarks run; until then the counts are zero and the file
// sets are empty.
Workload& TheWorkload() {
  static Workload w;
  return w;
}

// A new SireRanking is made for each call, so its construction is part of the measured time. The
// result is the number of entries, not of grid rows.
std::size_t RankOnce(const Ranking& r) {
  SireRanking ranking;
  SilentProgress progress;
  ranking.BuildRanking(r.choices, progress);
  benchmark::DoNotOptimize(ranking.stgShRcList.rows().data());
  return ranking.entries().size();
}

// The row count is read back from the list's own count text; text that is not a number gives -1.
// Learning and timing both come through here, so the same choices apply to both and their counts
// can be compared.
int PeopleOnce(PersonKind kind) {
  PersonList list(kind);
  SilentProgress progress;
  PersonListChoices choices;
  choices.del = true;
  choices.period = 3;
  list.BuildList(choices, progress);
  benchmark::DoNotOptimize(list.grid.rows().data());
  return StrToIntDef(list.stxtPickCnt, -1);
}

int OwnersOrBreedersOnce(OwnerBreederKind kind) {
  OwnerBreederList list(kind);
  list.BuildList(false, false);
  benchmark::DoNotOptimize(list.grid.rows().data());
  return StrToIntDef(list.stxtBnCnt, -1);
}

// A different count marks the run as failed, but the loop itself has no break.
void RankingRun(benchmark::State& state, const Ranking& r) {
  for (auto _ : state)
    if (RankOnce(r) != r.stallions) state.SkipWithError("the ranking found another number of stallions");
  state.counters["stallions"] = static_cast<double>(r.stallions);
}

// With 3 iterations of kListRepetitions = 100, build is called 300 times, and the time reported
// per iteration is that of 100 builds. Each build is checked, not just the last of an iteration.
void ListRun(benchmark::State& state, const List& list, const std::function<int()>& build) {
  for (auto _ : state)
    for (int i = 0; i < kListRepetitions; ++i)
      if (build() != list.rows) state.SkipWithError("the list found another number of rows");
  state.counters["rows"] = list.rows;
}

void BM_ReadRankingFilesOnce(benchmark::State& state) { bench::ReadFilesOnce(state, TheWorkload().sires.files); }
void BM_SireRanking(benchmark::State& state) { RankingRun(state, TheWorkload().sires); }
void BM_ReadBmsRankingFilesOnce(benchmark::State& state) { bench::ReadFilesOnce(state, TheWorkload().dam_sires.files); }
void BM_BmsRanking(benchmark::State& state) { RankingRun(state, TheWorkload().dam_sires); }
void BM_ReadJockeyFiles100(benchmark::State& state) {
  bench::ReadFilesOnce(state, TheWorkload().jockeys.files, kListRepetitions);
}
void BM_JockeyList100(benchmark::State& state) {
  // The build must be the same one main gave to Learn for this list, since its result is compared
  // with the rows noted there.
  ListRun(state, TheWorkload().jockeys, [] { return PeopleOnce(PersonKind::kJockey); });
}
void BM_ReadTrainerFiles100(benchmark::State& state) {
  bench::ReadFilesOnce(state, TheWorkload().trainers.files, kListRepetitions);
}
void BM_TrainerList100(benchmark::State& state) {
  ListRun(state, TheWorkload().trainers, [] { return PeopleOnce(PersonKind::kTrainer); });
}
void BM_ReadOwnerFiles100(benchmark::State& state) {
  bench::ReadFilesOnce(state, TheWorkload().owners.files, kListRepetitions);
}
void BM_OwnerList100(benchmark::State& state) {
  ListRun(state, TheWorkload().owners, [] { return OwnersOrBreedersOnce(OwnerBreederKind::kOwner); });
}
void BM_ReadBreederFiles100(benchmark::State& state) {
  bench::ReadFilesOnce(state, TheWorkload().breeders.files, kListRepetitions);
}
void BM_BreederList100(benchmark::State& state) {
  ListRun(state, TheWorkload().breeders, [] { return OwnersOrBreedersOnce(OwnerBreederKind::kBreeder); });
}

// Registration happens before main, when the workload is still empty; only running a benchmark
// reads it. The function names become the strings that main looks up for the ratios, so a rename
// has to be made in both places. The fixed iteration count keeps the library from choosing its
// own.
BENCHMARK(BM_ReadRankingFilesOnce)->Unit(benchmark::kMillisecond)->Iterations(3);
BENCHMARK(BM_SireRanking)->Unit(benchmark::kMillisecond)->Iterations(3);
BENCHMARK(BM_ReadBmsRankingFilesOnce)->Unit(benchmark::kMillisecond)->Iterations(3);
BENCHMARK(BM_BmsRanking)->Unit(benchmark::kMillisecond)->Iterations(3);
BENCHMARK(BM_ReadJockeyFiles100)->Unit(benchmark::kMillisecond)->Iterations(3);
BENCHMARK(BM_JockeyList100)->Unit(benchmark::kMillisecond)->Iterations(3);
BENCHMARK(BM_ReadTrainerFiles100)->Unit(benchmark::kMillisecond)->Iterations(3);
BENCHMARK(BM_TrainerList100)->Unit(benchmark::kMillisecond)->Iterations(3);
BENCHMARK(BM_ReadOwnerFiles100)->Unit(benchmark::kMillisecond)->Iterations(3);
BENCHMARK(BM_OwnerList100)->Unit(benchmark::kMillisecond)->Iterations(3);
BENCHMARK(BM_ReadBreederFiles100)->Unit(benchmark::kMillisecond)->Iterations(3);
BENCHMARK(BM_BreederList100)->Unit(benchmark::kMillisecond)->Iterations(3);

// One untimed build of each, noting the files it reads; each must list enough to be a fair measure.
void Learn(List& list, const char* what, const std::function<int()>& build) {
  // The row count and the file set come from the same build, so the floor reads what that counted
  // build read.
  list.files = bench::WatchReads([&] { list.rows = build(); });
  // 19 rows throw and 20 pass; a count text that was no number arrives as -1 and is refused here
  // too.
  if (list.rows < 20) throw std::runtime_error(std::string("the ") + what + " found " + std::to_string(list.rows) + " rows");
  std::printf("%s: %d rows, %zu files read, %.2f MB\n", what, list.rows, list.files.files.size(),
              static_cast<double>(list.files.bytes) / 1e6);
}

void Learn(Ranking& r, const std::string& year, std::string_view kind, const char* what) {
  // The choices must be in place before the watched build below, because RankOnce takes them from
  // r.
  r.choices.year = year;
  r.choices.kind = std::string(kind);
  r.files = bench::WatchReads([&] { r.stallions = RankOnce(r); });
  if (r.stallions < 20) throw std::runtime_error(std::string("the ") + what + " found " + std::to_string(r.stallions) + " stallions");
  std::printf("%s %s (%s source): %zu stallions, %zu files read, %.1f MB\n", what, year.c_str(),
              SireRanking::AuxDataPresent() ? "SD" : "SE + UM", r.stallions, r.files.files.size(),
              static_cast<double>(r.files.bytes) / 1e6);
}

}  // namespace
}  // namespace kelto

int main(int argc, char** argv) {
  using namespace kelto;
  StartProgram();
  using namespace kelto::literals;
  // Takes the library's own flags out of argc and argv.
  benchmark::Initialize(&argc, argv);
  Workload& w = TheWorkload();
  // A failure while preparing or learning ends the program with code 1 before anything is timed.
  try {
    bench::PrepareStore("kelto_bench_people_lists");
    const std::vector<std::string> years = SireRanking::FillYears();
    // Must come before years.back(), which is undefined on an empty vector. Both rankings use that
    // last year and differ only in their kind.
    if (years.empty()) throw std::runtime_error("no RA year folders in the store");
    Learn(w.sires, years.back(), "種牡馬"_sjv, "sire ranking");
    Learn(w.dam_sires, years.back(), "ＢＭＳ"_sjv, "broodmare-sire ranking");
    Learn(w.jockeys, "jockey list", [] { return PeopleOnce(PersonKind::kJockey); });
    Learn(w.trainers, "trainer list", [] { return PeopleOnce(PersonKind::kTrainer); });
    Learn(w.owners, "owner list", [] { return OwnersOrBreedersOnce(OwnerBreederKind::kOwner); });
    Learn(w.breeders, "breeder list", [] { return OwnersOrBreedersOnce(OwnerBreederKind::kBreeder); });
  } catch (const std::exception& e) {
    std::fprintf(stderr, "people_lists: %s\n", e.what());
    return 1;
  }
  // The reporter collects the times during the run, so the ratios can be printed only afterwards.
  bench::RatioReporter reporter;
  benchmark::RunSpecifiedBenchmarks(&reporter);
  // Takes the floor's name first, while PrintRatio wants the measured run first; the swap happens
  // here.
  const auto ratio = [&](const char* floor, const char* run, const char* what, std::size_t files) {
    bench::PrintRatio(reporter, run, floor, what, files);
  };
  ratio("BM_ReadRankingFilesOnce", "BM_SireRanking", "the sire ranking of a year", w.sires.files.files.size());
  ratio("BM_ReadBmsRankingFilesOnce", "BM_BmsRanking", "the broodmare-sire ranking of a year",
        w.dam_sires.files.files.size());
  // Both times cover 100 repetitions, so the ratio is that of one build to one reading: 250 ms
  // over 50 ms gives 5, as 2.5 ms over 0.5 ms would.
  ratio("BM_ReadJockeyFiles100", "BM_JockeyList100", "the jockey list", w.jockeys.files.files.size());
  ratio("BM_ReadTrainerFiles100", "BM_TrainerList100", "the trainer list", w.trainers.files.files.size());
  ratio("BM_ReadOwnerFiles100", "BM_OwnerList100", "the owner list", w.owners.files.files.size());
  ratio("BM_ReadBreederFiles100", "BM_BreederList100", "the breeder list", w.breeders.files.files.size());
  bench::PrintPeakMemory();
  benchmark::Shutdown();
  return 0;
}
