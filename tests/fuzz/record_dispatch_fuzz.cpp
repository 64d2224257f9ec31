// Fuzz target: the record dispatch, fed records of any kind and any bytes, into a fresh store per input.
//
// Input: records, one per line (each line with its "\n" is one record as the data control hands it over;
// the seeds are lines of generated record files, so they end CR LF). A first line "#U" runs the download's
// usual mode, "#S" its setup mode (the default), "#P" the setup mode through the previous-layout writers
// followed by the store conversion (acquire/data_conv.h) of what they wrote; digits after it
// ("#S20241215") are the start-date filter.
//
// Promises checked: a record the dispatch says it did not store (date rule, refused copy, skipped file)
// changed no store file; after each input every store file holds whole lines, and nothing was written
// outside the store's folders. After a conversion no previous-layout file is left, every new file read back
// as whole lines of the new length, and an old file is removed only when every line of it was converted:
// else it is kept whole beside as ".bak".
#include <algorithm>
#include <cstddef>
#include <cstdint>
#include <string>
#include <optional>
#include <string_view>

#include "acquire/data_conv.h"
#include "acquire/old_format_files.h"
#include "acquire/old_line_conversion.h"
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
  options.previous_layouts = line[1] == 'P';
  options.start_date_filter = StrToIntDef(std::string(line.substr(2, 8)), 0);
  return options;
}

bool EndsWith(const std::string& s, std::string_view end) {
  return s.size() >= end.size() && s.compare(s.size() - end.size(), end.size(), end) == 0;
}

// The store conversion of the previous-layout files the dispatch wrote, and its promises.
void ConvertStore(JVLink& jvlink) {
  const test::FileMap old_store = test::FilesUnder(DataDir);
  DataConvForm form(jvlink);
  for (const OldLineKind& kind : kOldLineKinds) form.ConvertFolder(kind.kind);
  form.DeleteOldFormatFiles();
  fuzz::Check(CountOldFormatFiles() == 0, "a previous-layout file is left");
  for (const ConvertedFile& file : form.converted()) {
    const std::string old_name = file.old_path.substr(DataDir.size());
    const std::string& old_bytes = old_store.at(old_name);
    const std::size_t pieces = static_cast<std::size_t>(std::count(old_bytes.begin(), old_bytes.end(), '\n')) +
                               (old_bytes.empty() || old_bytes.back() == '\n' ? 0 : 1);
    fuzz::Check(static_cast<std::size_t>(file.lines + file.skipped_lines) == pieces, "lines lost: " + old_name);
    fuzz::Check(file.verified, "a converted file did not read back: " + old_name);
    if (file.skipped_lines == 0) continue;
    const std::optional<std::string> kept = ReadFileIfExists(file.old_path + ".bak");
    fuzz::Check(kept && *kept == old_bytes, "a file with lines left out was not kept whole: " + old_name);
  }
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
  if (options.previous_layouts) ConvertStore(jvlink);
  test::FileMap store = test::FilesUnder(DataDir);
  std::erase_if(store, [](const auto& file) { return EndsWith(file.first, ".bak"); });  // old lines, kept whole
  const std::vector<std::string> torn = test::TornStoreFiles(store);
  fuzz::Check(torn.empty(), "torn store file: " + (torn.empty() ? std::string() : torn.front()));
  const test::FileMap outside = test::FilesUnder(root, "app/data/");
  fuzz::Check(outside.empty(), "written outside the store: " + (outside.empty() ? std::string() : outside.begin()->first));
  fuzz::EmptySubfolders(DataDir);  // the next input starts from an empty store
  return 0;
}
