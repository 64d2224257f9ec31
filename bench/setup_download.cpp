// A setup download of a generated season into an empty store, the way the download dialog runs it: the
// four data requests through the data control's stand-in, every record to its writer, then the
// rebuild of every track variant. Reported: records per second, the time against copying the bytes the
// download read (each source file it was served, read with read(2) into one reused buffer and written to
// another folder) and against an indexed SQLite bulk load of the same records read through the same data
// control (when built with SQLite), all in the same run.
//
// The run fails when what the download stored differs, kind by kind, from what the developer load
// (LoadSetup, then the track variants) stores from the same source.
//
// The source (the generator's demo size: two seasons) is made once per run in the temporary folder; the
// download starts on the first of January of the last season, so the race data of one season is loaded
// together with every master.
#include <benchmark/benchmark.h>
#include <fcntl.h>
#include <unistd.h>

#include <chrono>
#include <cstdio>
#include <filesystem>
#include <fstream>
#include <map>
#include <set>
#include <stdexcept>
#include <sstream>
#include <string>
#include <vector>

#include "acquire/data_get.h"
#include "acquire/settings_file.h"
#include "bench_peer.h"
#include "figures/compute_options.h"
#include "figures/std_time_tables.h"
#include "figures/track_variant.h"
#include "platform/base/startup.h"
#include "platform/fs/files.h"
#include "platform/jvlink/local_jvlink.h"
#include "platform/text/cp932.h"
#include "platform/text/sj.h"
#include "store/folders.h"
#include "store/store_frame.h"
#include "tools/setup_load.h"
#include "tools/source_generator.h"

namespace {

using namespace kelto;
using namespace kelto::literals;
namespace fs = std::filesystem;
using Clock = std::chrono::steady_clock;

constexpr const char* kClock = "20250101000000";

struct Source {
  std::string base;
  std::string folder;
  std::string start_date;
  std::vector<std::string> served;  // the files a setup from start_date is served
  long long served_bytes = 0;
  std::string error;
};

// Removes the temporary folder when the program ends.
struct Remover {
  std::string path;
  ~Remover() {
    if (!path.empty()) fs::remove_all(path);
  }
};

// The files a setup reads: every file of the masters' and breeding ids, and from the start date on those of
// the race and auxiliary ids.
void CollectServed(Source& s) {
  const std::string from = s.start_date + "000000";
  const std::vector<std::pair<std::string, bool>> ids = {{"DIFN", false}, {"HOYU", false}, {"BLDN", false},
                                                         {"RACE", true},  {"TOKU", true},  {"SNPN", true}};
  for (const auto& [id, dated] : ids) {
    std::ifstream manifest(s.folder + id + "/manifest.txt", std::ios::binary);
    std::string name, stamp;
    while (manifest >> name >> stamp) {
      if (stamp > kClock || (dated && stamp < from)) continue;
      s.served.push_back(s.folder + id + "/" + name);
      s.served_bytes += static_cast<long long>(fs::file_size(s.served.back()));
    }
  }
}

const Source& TheSource() {
  static const Source source = [] {
    Source s;
    s.base = (fs::temp_directory_path() / ("kelto_bench_setup_" + std::to_string(::getpid()))).string() + "/";
    s.folder = s.base + "src/";
    fs::remove_all(s.base);
    fs::create_directories(s.base);
    try {
      SourceOptions options;
      options.size = SourceSize::kDemo;
      options.seed = 1;
      options.anchor = kFixedSourceAnchor;
      const SourceSummary summary = GenerateSource(s.base + "src", options);
      s.start_date = summary.last_result_day.substr(0, 4) + "0101";
      CollectServed(s);
    } catch (const std::exception& e) {
      s.error = e.what();
    }
    return s;
  }();
  static const Remover remover{source.base};
  return source;
}

double Seconds(Clock::time_point from, Clock::time_point to) { return std::chrono::duration<double>(to - from).count(); }

// The floor: every served file read with read(2) into one reused buffer and written to a folder of its own.
double CopyServed(const Source& s, const std::string& target) {
  fs::remove_all(target);
  fs::create_directories(target);
  static std::vector<char> buffer(std::size_t{1} << 20);
  const auto start = Clock::now();
  int n = 0;
  for (const std::string& path : s.served) {
    const int in = ::open(path.c_str(), O_RDONLY | O_CLOEXEC);
    if (in < 0) continue;
    const int out = ::open((target + std::to_string(n++)).c_str(), O_WRONLY | O_CREAT | O_TRUNC | O_CLOEXEC, 0644);
    for (ssize_t got; out >= 0 && (got = ::read(in, buffer.data(), buffer.size())) > 0;)
      if (::write(out, buffer.data(), static_cast<std::size_t>(got)) != got) break;
    if (out >= 0) ::close(out);
    ::close(in);
  }
  return Seconds(start, Clock::now());
}

// An empty store in `program`, the folders set to it, nothing left of an earlier run.
void StartEmptyStore(const std::string& program) {
  fs::remove_all(program);
  fs::create_directories(program);
  SetFolders(program);
  CreateDataTree();
  ResetRecordBuffers();
  ResetDownloadState();
  ResetTrackBuildState();
  ResetSettingsMirrors();
  WriteDefaultSettings();
}

// The data control's stand-in serving the source at the benchmark's clock.
void ServeSource(LocalJVLink& jvlink, const Source& s) {
  jvlink.SetSourceFolder(s.folder);
  jvlink.SetClock(kClock);
  jvlink.Initialize("KELTO2BENCH");
}

// Files, lines and bytes stored under each folder of the data tree (one folder per kind).
struct Stored {
  long long files = 0, lines = 0, bytes = 0;
  bool operator==(const Stored&) const = default;
};
std::map<std::string, Stored> StoredByKind(const std::string& data_dir) {
  std::map<std::string, Stored> kinds;
  for (const auto& entry : fs::recursive_directory_iterator(data_dir)) {
    if (!entry.is_regular_file()) continue;
    const fs::path relative = fs::relative(entry.path(), data_dir);
    // Files beside the folders are markers (the setup's completion mark), not stored records.
    if (std::distance(relative.begin(), relative.end()) < 2) continue;
    const std::string kind = relative.begin()->string();
    Stored& k = kinds[kind];
    const auto content = ReadFileIfExists(entry.path().string());
    ++k.files;
    k.bytes += content ? static_cast<long long>(content->size()) : 0;
    for (char c : content.value_or("")) k.lines += c == '\n' ? 1 : 0;
  }
  return kinds;
}

// The developer load of the same source into its own folder, with the variants a setup ends with; what it
// stored by kind.
std::map<std::string, Stored> DeveloperLoad(const Source& s) {
  const std::string program = s.base + "developer/";
  StartEmptyStore(program);
  LocalJVLink jvlink(program);
  ServeSource(jvlink, s);
  const SetupLoadResult loaded = LoadSetup(jvlink, s.start_date);
  if (!loaded.ok) throw std::runtime_error("the developer load failed: " + loaded.error);
  InitStandardTimeTables();
  LoadComputeSettings();
  ReplaceAllTrackVariants();
  return StoredByKind(DataDir);
}

// What differs, kind by kind; empty when both stored the same.
std::string Differences(const std::map<std::string, Stored>& download, const std::map<std::string, Stored>& developer) {
  std::string text;
  std::set<std::string> kinds;
  for (const auto& [k, v] : download) kinds.insert(k);
  for (const auto& [k, v] : developer) kinds.insert(k);
  for (const std::string& k : kinds) {
    const auto a = download.count(k) ? download.at(k) : Stored{};
    const auto b = developer.count(k) ? developer.at(k) : Stored{};
    if (a == b) continue;
    text += " " + k + ": " + std::to_string(a.lines) + " lines in " + std::to_string(a.files) + " files against " +
            std::to_string(b.lines) + " in " + std::to_string(b.files) + ";";
  }
  return text;
}

bool stored_differs = false;

#ifdef KELTO_BENCH_SQLITE
// The peer's bulk load: the same requests read through the same data control, every record upserted
// into SQLite by its key in one transaction. The records read.
long long PeerLoad(const Source& s, const std::string& folder) {
  fs::remove_all(folder);
  fs::create_directories(folder);
  LocalJVLink jvlink(folder);
  ServeSource(jvlink, s);
  bench::SqlitePeer peer(folder + "peer.sqlite", true);
  peer.Begin();
  long long records = 0;
  for (const std::string spec : {"DIFNHOYU", "BLDN", "RACETOKU", "SNPN"}) {
    const bool from_1986 = spec == "DIFNHOYU" || spec == "BLDN";
    int read_count = 0, download_count = 0;
    std::string last_stamp;
    const std::string from = (from_1986 ? std::string("19860101") : s.start_date) + "000000";
    if (jvlink.JVOpen(spec, from, JVLink::kOptionSetup, read_count, download_count, last_stamp) != JVLink::kOk) {
      jvlink.JVClose();
      continue;
    }
    while (download_count > 0 && jvlink.JVStatus() < download_count) {
    }
    std::string record, file_name;
    for (;;) {
      const int r = jvlink.JVRead(record, 85000, file_name);
      if (r == 0) break;
      if (r < 0) {
        if (r == JVLink::kFileEnd) continue;
        throw std::runtime_error("the peer's read failed: " + std::to_string(r));
      }
      ++records;
      const std::string_view rec(record.data(), static_cast<std::size_t>(r));
      // The stored line drops the two-letter record id.
      if (rec.size() > 40 && rec.substr(0, 2) == "RA") peer.PutRace(rec.substr(2));
      else if (rec.size() > 40 && rec.substr(0, 2) == "SE") peer.PutRunner(rec.substr(2));
      else if (rec.size() > 2) peer.PutOther(rec.substr(0, 2), rec);
    }
    jvlink.JVClose();
  }
  peer.Commit();
  return records;
}
#endif

void BM_SetupDownload(benchmark::State& state) {
  const Source& s = TheSource();
  if (!s.error.empty()) {
    state.SkipWithError(("the source could not be made: " + s.error).c_str());
    return;
  }
  long long records = 0;
  double download_seconds = 0;
  double copy_seconds = 0;
  double peer_seconds = 0;
  long long peer_records = 0;
  for (auto _ : state) {
    state.PauseTiming();
    const std::string program = s.base + "program/";
    StartEmptyStore(program);
    LocalJVLink jvlink(program);
    ServeSource(jvlink, s);
    std::string last_message;
    DataGetForm form(jvlink);
    form.outside.message = [&last_message](const std::string& text, MessageIcon) { last_message = text; };
    form.FormCreate();
    form.start_date = s.start_date;
    state.ResumeTiming();

    const auto start = Clock::now();
    form.btnDataAddClick();
    const auto end = Clock::now();

    state.PauseTiming();
    download_seconds += Seconds(start, end);
    records += jvlink.RecordsRead();
    // An error is given after the timing resumes (the library refuses to resume after one).
    std::string error;
    if (last_message != "セットアップ処理が完了しました"_sj) error = "the setup did not complete: " + Cp932ToUtf8(last_message);
    static bool compared = false;
    if (!compared) {
      // Once: the download's store against the developer load's.
      compared = true;
      const auto download = StoredByKind(DataDir);
      const std::string differences = Differences(download, DeveloperLoad(s));
      if (!differences.empty()) {
        stored_differs = true;
        std::fprintf(stderr, "setup_download: the download stored otherwise than the developer load:%s\n",
                     differences.c_str());
        if (error.empty()) error = "the download stored otherwise than the developer load";
      }
    }
    copy_seconds += CopyServed(s, s.base + "copy/");
#ifdef KELTO_BENCH_SQLITE
    const auto peer_start = Clock::now();
    peer_records += PeerLoad(s, s.base + "peer/");
    peer_seconds += Seconds(peer_start, Clock::now());
#endif
    state.ResumeTiming();
    if (!error.empty()) {
      state.SkipWithError(error.c_str());
      return;
    }
  }
  state.counters["records"] = static_cast<double>(records) / static_cast<double>(state.iterations());
  state.counters["records_per_second"] = download_seconds > 0 ? static_cast<double>(records) / download_seconds : 0;
  state.counters["source_MB"] = static_cast<double>(s.served_bytes) / 1e6;
  state.counters["x_copy"] = copy_seconds > 0 ? download_seconds / copy_seconds : 0;
  std::printf("setup download: %lld records in %.2f s, %.0f records/s; %.1f MB copied in %.3f s; %.1f x the copy\n",
              records, download_seconds, download_seconds > 0 ? static_cast<double>(records) / download_seconds : 0.0,
              static_cast<double>(s.served_bytes) / 1e6 * static_cast<double>(state.iterations()), copy_seconds,
              copy_seconds > 0 ? download_seconds / copy_seconds : 0.0);
  std::printf("(goal: at most 6 x the copy)\n");
  if (peer_seconds > 0) {
    state.counters["x_sqlite"] = download_seconds / peer_seconds;
    std::printf("SQLite peer: %lld records in %.2f s; the download takes %.2f x the peer's bulk load (goal: at most 1.5)\n",
                peer_records, peer_seconds, download_seconds / peer_seconds);
  }
}

BENCHMARK(BM_SetupDownload)->Unit(benchmark::kSecond)->Iterations(2);

}  // namespace

int main(int argc, char** argv) {
  kelto::StartProgram();
  benchmark::Initialize(&argc, argv);
  benchmark::RunSpecifiedBenchmarks();
  benchmark::Shutdown();
  return stored_differs ? 1 : 0;
}
