// A setup download of a generated season into an empty store, the way the download dialog runs it: the
// four data requests through the data control's stand-in, every record to its writer, then the
// rebuild of every track variant. Reported: records per second, and the time against copying the bytes the
// download read (each source file it was served, read whole and written to another folder) in the same run.
//
// The source (the generator's demo size: two seasons) is made once per run in the temporary folder; the
// download starts on the first of January of the last season, so the race data of one season is loaded
// together with every master.
#include <benchmark/benchmark.h>
#include <unistd.h>

#include <chrono>
#include <cstdio>
#include <filesystem>
#include <fstream>
#include <sstream>
#include <string>
#include <vector>

#include "acquire/data_get.h"
#include "acquire/settings_file.h"
#include "figures/track_variant.h"
#include "platform/fs/files.h"
#include "platform/jvlink/local_jvlink.h"
#include "platform/text/cp932.h"
#include "platform/text/sj.h"
#include "store/folders.h"
#include "store/store_frame.h"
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

// The floor: every served file read whole and written to a folder of its own.
double CopyServed(const Source& s, const std::string& target) {
  fs::remove_all(target);
  fs::create_directories(target);
  const auto start = Clock::now();
  int n = 0;
  for (const std::string& path : s.served) {
    const std::optional<std::string> bytes = ReadFileIfExists(path);
    std::ofstream out(target + std::to_string(n++), std::ios::binary | std::ios::trunc);
    if (bytes) out.write(bytes->data(), static_cast<std::streamsize>(bytes->size()));
  }
  return Seconds(start, Clock::now());
}

void BM_SetupDownload(benchmark::State& state) {
  const Source& s = TheSource();
  if (!s.error.empty()) {
    state.SkipWithError(("the source could not be made: " + s.error).c_str());
    return;
  }
  long long records = 0;
  double download_seconds = 0;
  double copy_seconds = 0;
  for (auto _ : state) {
    state.PauseTiming();
    const std::string program = s.base + "program/";
    fs::remove_all(program);
    fs::create_directories(program);
    SetFolders(program);
    CreateDataTree();
    ResetRecordBuffers();
    ResetDownloadState();
    ResetTrackBuildState();
    ResetSettingsMirrors();
    WriteDefaultSettings();
    LocalJVLink jvlink(program);
    jvlink.SetSourceFolder(s.folder);
    jvlink.SetClock(kClock);
    jvlink.Initialize("KELTO2BENCH");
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
    if (last_message != "セットアップ処理が完了しました"_sj) {
      state.SkipWithError(("the setup did not complete: " + Cp932ToUtf8(last_message)).c_str());
    }
    copy_seconds += CopyServed(s, s.base + "copy/");
    state.ResumeTiming();
  }
  state.counters["records"] = static_cast<double>(records) / static_cast<double>(state.iterations());
  state.counters["records_per_second"] = download_seconds > 0 ? static_cast<double>(records) / download_seconds : 0;
  state.counters["source_MB"] = static_cast<double>(s.served_bytes) / 1e6;
  state.counters["x_copy"] = copy_seconds > 0 ? download_seconds / copy_seconds : 0;
  std::printf("setup download: %lld records in %.2f s, %.0f records/s; %.1f MB copied in %.3f s; %.1f x the copy\n",
              records, download_seconds, download_seconds > 0 ? static_cast<double>(records) / download_seconds : 0.0,
              static_cast<double>(s.served_bytes) / 1e6 * static_cast<double>(state.iterations()), copy_seconds,
              copy_seconds > 0 ? download_seconds / copy_seconds : 0.0);
}

BENCHMARK(BM_SetupDownload)->Unit(benchmark::kSecond)->Iterations(2);

}  // namespace
