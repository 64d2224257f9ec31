// Opening a race card: the header, eighteen runners with their past-run analysis, the evaluation and the
// marks (the card's load without its window), on a store loaded from the large generated data source.
// Printed as a ratio to the floor of reading once, whole, every file that the load reads (a plain read(2)
// into one reused buffer), and to an indexed SQLite copy of the same lines answering the card's lookups
// (the race, its runners, each runner's race index and the runner lines of its past runs) over a kept
// connection.
//
// The store is built once and kept for later runs: KELTO_BENCH_DIR (default: the temp folder +
// "kelto_bench_open_race_card") holds the source and the program folder; KELTO_BENCH_SIZE picks the
// source size ("large" by default; "small" or "demo" for a quick look). The folder is laid out as the other
// store benchmarks lay theirs, so one folder can serve them all; the store gets its track variants as after
// a setup download.
//
// Which files the load reads is learnt by watching the program's own read-only opens during one load.
//
// How the card is measured: the same card opened again and again in one running program, as a user who
// goes back to a card (or refreshes it) does. The first open (the one that learns the files) scans the
// store files and the file door notes where their lines lie; every measured open then reads only the
// lines it needs at those places, after checking that each file is still the one noted. The peer is
// measured the same way: its connection, index and page cache are kept from one lookup to the next.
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
#include "platform/base/startup.h"
#include "platform/base/progress.h"
#include "platform/fs/files.h"
#include "platform/jvlink/local_jvlink.h"
#include "racecard/race_card.h"
#include "store/folders.h"
#include "store/horse_race_index.h"
#include "store/race_kinds.h"
#include "store/race_queries.h"
#include "store/runner_kind.h"
#include "store/store_frame.h"
#include "store/store_paths.h"
#include "store/text_helpers.h"
#include "tools/setup_load.h"
#include "tools/source_generator.h"
#include "bench_peer.h"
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
  std::string race_key;             // Year + MonthDay + JyoCD + Kaiji + Nichiji + RaceNum, as stored
  std::vector<std::string> files;  // every file one load reads
  long long bytes = 0;
  // Per runner's KettoNum, the race-index entries (day + course) whose day file the card read: the past
  // runs the peer looks up.
  std::map<std::string, std::vector<std::string>> past_runs;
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
  for (auto _ : state) benchmark::DoNotOptimize(bench::PlainReadFiles(w.files));
  state.counters["files"] = static_cast<double>(w.files.size());
  state.counters["MB"] = static_cast<double>(w.bytes) / 1e6;
}

void BM_OpenRaceCard(benchmark::State& state) {
  const Workload& w = TheWorkload();
  for (auto _ : state) {
    if (!OpenCard(w.race)) state.SkipWithError("the card did not load eighteen runners with marks");
  }
}

#ifdef KELTO_BENCH_SQLITE
bench::SqlitePeer* peer = nullptr;

// The peer built once beside the store from the store's own RA, SE and race-index lines.
void PreparePeer(const std::string& program) {
  const std::string path = program + "/peer.sqlite";
  const bool ready = fs::exists(program + "/peer.ok");
  static bench::SqlitePeer db(path, !ready);
  peer = &db;
  if (ready) return;
  std::fprintf(stderr, "building the SQLite peer ...\n");
  db.Begin();
  const auto each_line = [](const std::string& folder, int line_length, auto put) {
    for (const auto& entry : fs::recursive_directory_iterator(folder)) {
      if (!entry.is_regular_file()) continue;
      const auto content = ReadFileIfExists(entry.path().string());
      if (!content) continue;
      for (std::string_view line : SplitStoredLines(*content, line_length))
        if (!line.empty()) put(line);
    }
  };
  each_line(DataDir + "RA", RaLayout().line_length, [](std::string_view line) { peer->PutRace(line); });
  each_line(DataDir + "SE", kSeLineLength, [](std::string_view line) { peer->PutRunner(line); });
  // The store's own race indexes replace the ones the runner lines made, so both answer alike.
  for (const auto& entry : fs::recursive_directory_iterator(DataDir + "UM")) {
    if (!entry.is_regular_file() || entry.path().extension() != ".idx") continue;
    const auto content = ReadFileIfExists(entry.path().string());
    if (!content) continue;
    for (std::string_view line : SplitStoredLines(*content, kRaceIndexLineLength))
      if (line.size() > 47) peer->PutHorseIndex(line.substr(0, 10), TrimSpaces(line.substr(47)));
  }
  db.Commit();
  WriteFileAtomic(program + "/peer.ok", "ok\n");
}

// The card's lookups: the race line, its runner lines, and per runner its race index and the runner line
// of every listed day before the race. The lines found (0 when the race or its eighteen runners are not
// there).
long long PeerCardLookups(const Workload& w) {
  const std::string ra = peer->Race(w.race_key);
  if (ra.empty()) return 0;
  const std::string day = w.race_key.substr(0, 8);
  const std::vector<std::string> runners = peer->Runners(day, w.race_key.substr(8, 2), w.race_key.substr(10, 6));
  if (runners.size() != 18) return 0;
  long long found = 1 + static_cast<long long>(runners.size());
  for (const std::string& runner : runners) {
    const std::string ketto = runner.substr(28, 10);
    if (peer->HorseIndex(ketto).empty()) continue;
    ++found;
    const auto runs = w.past_runs.find(ketto);
    if (runs == w.past_runs.end()) continue;
    for (const std::string& entry : runs->second)
      found += peer->RunOfDay(ketto, std::string_view(entry).substr(0, 8), std::string_view(entry).substr(8, 2)).empty()
                   ? 0
                   : 1;
  }
  return found;
}

// Which entries of each runner's race index the card looked at: those whose day file it read.
void NotePastRuns(Workload& w) {
  const std::set<std::string> read(w.files.begin(), w.files.end());
  const std::string day = w.race_key.substr(0, 8);
  for (const std::string& runner : peer->Runners(day, w.race_key.substr(8, 2), w.race_key.substr(10, 6))) {
    const std::string ketto = runner.substr(28, 10);
    const std::string list = peer->HorseIndex(ketto);
    for (std::size_t at = 0; at + kRaceIndexEntryLength <= list.size(); at += kRaceIndexEntryLength) {
      const std::string entry = list.substr(at, kRaceIndexEntryLength);
      if (entry.substr(0, 8) >= day) continue;
      if (read.count(SeFilePath(entry.substr(0, 4), entry.substr(4, 4), entry.substr(8, 2))))
        w.past_runs[ketto].push_back(entry);
    }
  }
}

void BM_SqlitePeerLookups(benchmark::State& state) {
  const Workload& w = TheWorkload();
  long long found = 0;
  for (auto _ : state) {
    found = PeerCardLookups(w);
    if (found == 0) state.SkipWithError("the peer did not answer the race and its eighteen runners");
  }
  state.counters["lines"] = static_cast<double>(found);
}
#endif

BENCHMARK(BM_ReadEveryFileOnce)->Unit(benchmark::kMillisecond);
BENCHMARK(BM_OpenRaceCard)->Unit(benchmark::kMillisecond);
#ifdef KELTO_BENCH_SQLITE
BENCHMARK(BM_SqlitePeerLookups)->Unit(benchmark::kMillisecond);
#endif

}  // namespace
}  // namespace kelto

int main(int argc, char** argv) {
  using namespace kelto;
  StartProgram();
  benchmark::Initialize(&argc, argv);
  try {
    const std::string program = bench::PrepareStore("kelto_bench_open_race_card");
    InitStandardTimeTables();
    Workload& w = TheWorkload();
    w.race = FindFullRace();
    w.race_key = FindRARecord(w.race.year, w.race.month_day, w.race.jyo_cd, w.race.race_num).substr(9, 16);
#ifdef KELTO_BENCH_SQLITE
    PreparePeer(program);
#else
    (void)program;
#endif
    bench::opened_for_reading.clear();
    CloseOpenFilesHeld();  // every file read is opened while recording
    bench::recording = true;
    const bool loaded = OpenCard(w.race);
    bench::recording = false;
    if (!loaded) throw std::runtime_error("the card of " + w.race.Text() + " did not load eighteen runners with marks");
    for (const std::string& path : bench::opened_for_reading) {
      w.files.push_back(path);
      w.bytes += std::max<std::int64_t>(FileSize(path), 0);
    }
#ifdef KELTO_BENCH_SQLITE
    NotePastRuns(w);
#endif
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
    std::printf("opening an 18-runner race card takes %.2f x the time of reading its %zu files once (goal: at most 1)\n",
                card / floor, TheWorkload().files.size());
  const double sqlite = reporter.Time("BM_SqlitePeerLookups");
  if (sqlite > 0 && card > 0)
    std::printf("opening the card takes %.2f x the time of the SQLite peer's same lookups (goal: under 1)\n",
                card / sqlite);
  benchmark::Shutdown();
  return 0;
}
