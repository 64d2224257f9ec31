// Fuzz target: the real-time fetches of a race day, the records the data control hands them and the
// patches they write into the stored SE and RA lines (acquire/realtime_fetch.h, store/realtime_patches.h).
//
// Input: the first byte picks the fetch (its value modulo 6): 0 the odds of race 2024121406 01 for a race
// card (with its runner grid), 1 the body weights, 2 the results of that race, 3 its cancellation, 4 the
// changes, 5 WIN5, each of the day 20241214. Then the records the store holds before the fetch, one per
// line, stored as a setup download stores them, up to a line "----"; the rest is the real-time file the
// data control serves to the fetch (to each of its requests).
//
// Promises checked: after the fetch every store file holds whole lines and no store file got shorter;
// the body weights and the changes only patch fields, so they make no file and every file keeps its size;
// nothing is written outside the store. A FileError is a finding too.
#include <cstddef>
#include <cstdint>
#include <filesystem>
#include <string>
#include <string_view>

#include "acquire/realtime_fetch.h"
#include "acquire/record_dispatch.h"
#include "figures/runner_table.h"
#include "platform/jvlink/local_jvlink.h"
#include "store/folders.h"
#include "store/store_frame.h"
#include "tests/common/store_check.h"
#include "tests/common/test_files.h"
#include "tests/fuzz/fuzz_support.h"

namespace {

using namespace kelto;

constexpr std::string_view kYear = "2024", kMonthDay = "1214", kJyo = "06", kRace = "01";

// The stored records and the real-time file of the input: the parts before and after its line "----".
void Split(std::string_view input, std::string_view& stored, std::string_view& realtime) {
  for (std::size_t at = 0; at <= input.size();) {
    const std::size_t nl = input.find('\n', at);
    std::string_view line = input.substr(at, (nl == std::string_view::npos ? input.size() : nl) - at);
    if (!line.empty() && line.back() == '\r') line.remove_suffix(1);
    if (line == "----") {
      stored = input.substr(0, at);
      realtime = nl == std::string_view::npos ? std::string_view() : input.substr(nl + 1);
      return;
    }
    if (nl == std::string_view::npos) break;
    at = nl + 1;
  }
  stored = input;
  realtime = {};
}

}  // namespace

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size) {
  const std::string& root = fuzz::ScratchFolder("realtime");
  const std::string source = root + "src/";
  static LocalJVLink* jvlink = [&] {
    SetFolders(root + "app/");
    CreateDataTree();
    auto* link = new LocalJVLink(root + "link/");
    std::filesystem::create_directories(root + "link/");
    link->SetSourceFolder(source);
    link->Initialize("KELTO2FUZZ");
    return link;
  }();
  if (size == 0) return 0;
  const int fetch_kind = data[0] % 6;
  std::string_view stored, realtime;
  Split(std::string_view(reinterpret_cast<const char*>(data) + 1, size - 1), stored, realtime);

  // The store before the fetch.
  ResetRecordBuffers();
  jvlink->ClearCallLog();
  RecordDispatchOptions options;
  while (!stored.empty()) {
    const std::size_t nl = stored.find('\n');
    const std::size_t length = nl == std::string_view::npos ? stored.size() : nl + 1;
    DispatchRecord(*jvlink, stored.substr(0, length), options);
    stored.remove_prefix(length);
  }
  // The real-time file, served to every request of the fetch.
  std::filesystem::remove_all(source);
  const std::string day = std::string(kYear) + std::string(kMonthDay);
  const std::string race = day + std::string(kJyo) + std::string(kRace);
  for (const char* spec : {"0B30", "0B35", "0B36"}) test::WriteAll(source + "realtime/" + spec + "/" + race + ".txt", realtime);
  for (const char* spec : {"0B11", "0B12", "0B14", "0B51"})
    test::WriteAll(source + "realtime/" + spec + "/" + day + ".txt", realtime);

  const test::FileMap before = test::FilesUnder(DataDir);
  RealtimeFetch fetch{*jvlink, [](const std::string&, MessageIcon) {}, [] {}};
  Grid grid(81, 19);
  switch (fetch_kind) {
    case 0:
      FetchRealtimeOdds(fetch, &grid, kRaceCardCaller, kYear, kMonthDay, kJyo, kRace);
      break;
    case 1:
      FetchRealtimeWeights(fetch, kYear, kMonthDay);
      break;
    case 2:
      FetchRealtimeResults(fetch, kYear, kMonthDay, kJyo, kRace);
      break;
    case 3:
      FetchRealtimeCancellation(fetch, kYear, kMonthDay, kJyo, kRace);
      break;
    case 4:
      FetchRealtimeChanges(fetch, kYear, kMonthDay);
      break;
    default:
      FetchRealtimeWin5(fetch, kYear, kMonthDay);
      break;
  }
  const test::FileMap after = test::FilesUnder(DataDir);

  const std::vector<std::string> torn = test::TornStoreFiles(after);
  fuzz::Check(torn.empty(), "torn store file: " + (torn.empty() ? std::string() : torn.front()));
  // The body weights and the changes only patch fields of stored lines.
  const bool patches_only = fetch_kind == 1 || fetch_kind == 4;
  for (const auto& [path, bytes] : before) {
    const auto now = after.find(path);
    fuzz::Check(now != after.end() && now->second.size() >= bytes.size(), "a store file got shorter: " + path);
    if (patches_only) fuzz::Check(now->second.size() == bytes.size(), "a patch changed a file's size: " + path);
  }
  if (patches_only) fuzz::Check(after.size() == before.size(), "a patch made a store file");
  const test::FileMap outside = test::FilesUnder(root + "app/", "data/");
  fuzz::Check(outside.empty(), "written outside the store: " + (outside.empty() ? std::string() : outside.begin()->first));

  fuzz::EmptySubfolders(DataDir);  // the next input starts from an empty store
  return 0;
}
