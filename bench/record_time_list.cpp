// The record-time list over the large generated source, without its window: its three listings (every
// course, "JRA" and "Ｇ１"), each the records kept in the RC lines joined with the races, horses and jockeys
// they name. Each is printed as a ratio to the floor of reading once, with plain read(2) calls into one
// reused buffer, every file the listing read; a listing whose floor is under a millisecond is timed over
// 100 repetitions together, and so is its floor.
//
// The store is built once and kept for later runs (bench/bench_store.h: KELTO_BENCH_DIR, KELTO_BENCH_SIZE).
// Which files a listing reads is learnt by watching the program's own read-only opens during one listing.
#include <benchmark/benchmark.h>

#include <cstdio>
#include <stdexcept>
#include <string>
#include <utility>
#include <vector>

#include "platform/base/startup.h"
#include "platform/text/sj.h"
#include "platform/base/progress.h"
#include "records/record_time_list.h"
#include "bench_peer.h"
#include "bench_ratio.h"
#include "bench_store.h"
#include "bench_reads.h"

namespace kelto {
namespace {

using namespace kelto::literals;

struct Listing {
  std::string label;       // for the printout and the benchmarks' names
  std::string combo_text;  // what the window's combo box shows
  int rows = 0;
  int repetitions = 1;
  bench::FileSet read;  // every file one listing reads

  Listing(std::string label_, std::string combo_text_) : label(std::move(label_)), combo_text(std::move(combo_text_)) {}
};

std::vector<Listing>& TheListings() {
  static std::vector<Listing> listings;
  return listings;
}

int ListOnce(const Listing& listing) {
  RecordTimeList list;
  SilentProgress progress;
  list.RunListing(listing.combo_text, progress);
  benchmark::DoNotOptimize(list.stgRecList.rows().data());
  return list.RecordCount();
}

void ReadListingFilesOnce(benchmark::State& state, const Listing& listing) {
  bench::ReadFilesRepeated(state, listing.read, listing.repetitions);
}

void RecordTimeListing(benchmark::State& state, const Listing& listing) {
  bench::TimeRepeated(state, listing.repetitions, [&listing] { return ListOnce(listing); }, listing.rows, "rows",
                      "the listing gave another number of rows");
}

}  // namespace
}  // namespace kelto

int main(int argc, char** argv) {
  using namespace kelto;
  StartProgram();
  benchmark::Initialize(&argc, argv);
  std::vector<Listing>& listings = TheListings();
  try {
    bench::PrepareStore("kelto_bench_record_searches");
    listings = {{"every_course", "全場"_sj}, {"JRA", "JRA"}, {"G1", "Ｇ１"_sj}};
    for (Listing& listing : listings) {
      listing.read = bench::WatchReads([&] { listing.rows = ListOnce(listing); });
      if (listing.rows < 1)
        throw std::runtime_error("the " + listing.label + " listing gave " + std::to_string(listing.rows) + " rows");
      listing.repetitions = bench::RepetitionsFor(listing.read);
      std::printf("record times, %s: %d rows, %zu files read, %.1f MB; %d repetition(s) per iteration\n",
                  listing.label.c_str(), listing.rows, listing.read.files.size(),
                  static_cast<double>(listing.read.bytes) / 1e6, listing.repetitions);
    }
  } catch (const std::exception& e) {
    std::fprintf(stderr, "record_time_list: %s\n", e.what());
    return 1;
  }
  for (const Listing& listing : listings) {
    benchmark::RegisterBenchmark(("BM_ReadFilesOnce_" + listing.label).c_str(), ReadListingFilesOnce, listing)
        ->Unit(benchmark::kMillisecond)
        ->Iterations(5);
    benchmark::RegisterBenchmark(("BM_RecordTimeList_" + listing.label).c_str(), RecordTimeListing, listing)
        ->Unit(benchmark::kMillisecond)
        ->Iterations(5);
  }
  bench::RatioReporter reporter;
  benchmark::RunSpecifiedBenchmarks(&reporter);
  for (const Listing& listing : listings)
    bench::PrintRatio(reporter, "BM_RecordTimeList_" + listing.label, "BM_ReadFilesOnce_" + listing.label,
                      "the record-time list (" + listing.label + ")", listing.read.files.size());
  bench::PrintPeakResidentSize();
  benchmark::Shutdown();
  return 0;
}
