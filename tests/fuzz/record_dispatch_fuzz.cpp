// Fuzz target: the record dispatch, fed records of any kind and any bytes, into a fresh store per input.
//
// Input: records, one per line (each line with its "\n" is one record as the data control hands it over;
// the seeds are lines of generated record files, so they end CR LF). A first line "#U" runs the download's
// usual mode, "#S" its setup mode (the default); digits after it ("#S20241215") are the start-date filter.
//
// Promises checked: a record the dispatch says it did not store (date rule, refused copy, skipped file)
// changed no store file; after each input every store file holds whole lines, and nothing was written
// outside the store's folders.
#include <cstddef>
#include <cstdint>
#include <string>
#include <string_view>

#include "acquire/record_dispatch.h"
#include "platform/jvlink/local_jvlink.h"
#include "store/folders.h"
#include "store/store_frame.h"
#include "store/text_helpers.h"
#include "tests/common/store_check.h"
#include "tests/fuzz/fuzz_support.h"

namespace {

using namespace kelto;

RecordDispatchOptions OptionsFrom(std::string_view& input) {
  RecordDispatchOptions options;
  if (input.size() < 2 || input[0] != '#') return options;
  const std::size_t nl = input.find('\n');
  const std::string_view line = input.substr(0, nl);
  input.remove_prefix(nl == std::string_view::npos ? input.size() : nl + 1);
  options.mode = line[1] == 'U' ? DownloadMode::kUsual : DownloadMode::kSetup;
  options.start_date_filter = StrToIntDef(std::string(line.substr(2, 8)), 0);
  return options;
}

}  // namespace

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size) {
  const std::string& root = fuzz::ScratchFolder("dispatch");
  static const bool made = [&] {
    SetFolders(root + "app/");
    CreateDataTree();
    return true;
  }();
  (void)made;
  ResetRecordBuffers();
  static LocalJVLink jvlink(root + "link/");  // nothing open: a skip only notes itself in the call log
  jvlink.ClearCallLog();

  std::string_view input(reinterpret_cast<const char*>(data), size);
  std::string finalized;
  RecordDispatchOptions options = OptionsFrom(input);
  options.finalized_race_keys = &finalized;
  while (!input.empty()) {
    const std::size_t nl = input.find('\n');
    const std::size_t length = nl == std::string_view::npos ? input.size() : nl + 1;
    const test::FileMap before = test::FilesUnder(DataDir);
    const DispatchOutcome outcome = DispatchRecord(jvlink, input.substr(0, length), options);  // a FileError is a finding too
    const bool untouched = outcome.result == DispatchResult::kNotStored || outcome.result == DispatchResult::kCopyFailed ||
                           outcome.result == DispatchResult::kFileSkipped;
    if (untouched) fuzz::Check(test::FilesUnder(DataDir) == before, "a record said not stored changed the store");
    input.remove_prefix(length);
  }

  fuzz::Check(finalized.size() % 12 == 0, "finalized race keys are 12 characters each");
  const test::FileMap store = test::FilesUnder(DataDir);
  const std::vector<std::string> torn = test::TornStoreFiles(store);
  fuzz::Check(torn.empty(), "torn store file: " + (torn.empty() ? std::string() : torn.front()));
  const test::FileMap outside = test::FilesUnder(root, "app/data/");
  fuzz::Check(outside.empty(), "written outside the store: " + (outside.empty() ? std::string() : outside.begin()->first));
  // The next input starts from an empty store: what is inside the kind folders goes, they stay.
  for (const auto& kind_folder : std::filesystem::directory_iterator(DataDir)) {
    if (!kind_folder.is_directory()) {
      std::filesystem::remove(kind_folder.path());
      continue;
    }
    for (const auto& entry : std::filesystem::directory_iterator(kind_folder.path())) std::filesystem::remove_all(entry.path());
  }
  return 0;
}
