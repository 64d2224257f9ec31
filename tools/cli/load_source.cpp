// load_source <source folder> <program folder> [--from yyyymmdd] [--track-variants] [--previous-layouts]
// Loads a whole data source into the store of a program folder (its data/ folder) in setup mode, through
// the data control's stand-in and the download's record dispatch, and says how fast. The stand-in's
// settings file in the program folder is pointed at the source folder. The program's hill-training addition
// follows from the same date (the setup leaves hill training out). With --track-variants the track variants
// of every final race are built afterwards, as a setup download ends. With --previous-layouts the store is
// the one an earlier version left (tools/setup_load.h): start the program on it to convert it.
#include <iostream>
#include <string>

#include "figures/std_time_tables.h"
#include "figures/track_variant.h"
#include "platform/fs/files.h"
#include "platform/fs/write_batch.h"
#include "platform/jvlink/local_jvlink.h"
#include "store/folders.h"
#include "store/text_helpers.h"
#include "tools/setup_load.h"

namespace {

std::string Rate(long long records, double seconds) {
  return seconds > 0 ? kelto::FormatFixed(records / seconds, 0) : "0";
}

}  // namespace

int main(int argc, char** argv) {
  using namespace kelto;
  std::string source, program, from = "19860101";
  bool usage = false;
  bool track_variants = false;
  bool previous_layouts = false;
  for (int i = 1; i < argc; ++i) {
    const std::string arg = argv[i];
    if (arg == "--from" && i + 1 < argc) from = argv[++i];
    else if (arg == "--track-variants") track_variants = true;
    else if (arg == "--previous-layouts") previous_layouts = true;
    else if (source.empty()) source = arg;
    else if (program.empty()) program = arg;
    else usage = true;
  }
  if (usage || source.empty() || program.empty() || from.size() != 8 || StrToIntDef(from, 0) <= 0) {
    std::cerr << "usage: load_source <source folder> <program folder> [--from yyyymmdd] [--track-variants]"
                 " [--previous-layouts]\n";
    return 2;
  }
  try {
    CreateDirectories(program);
    SetFolders(WithTrailingSlash(program));
    CreateDataTree();
    LocalJVLink jvlink(AppDir);
    jvlink.SetSourceFolder(source);
    if (jvlink.Initialize("KELTO2") != 0) {
      std::cerr << "load_source: the data control did not start\n";
      return 1;
    }
    const SetupLoadResult r = LoadSetup(jvlink, from, previous_layouts);
    for (const SpecLoad& s : r.specs)
      std::cout << s.spec << ": " << IntToStr(s.files) << " files, " << IntToStr(s.records) << " records in "
                << FormatFixed(s.seconds, 2) << " s, " << Rate(s.records, s.seconds) << " records/s"
                << (s.open_result == JVLink::kNoData ? " (nothing to read)" : "") << "\n";
    std::cout << "total: " << IntToStr(r.records) << " records in " << FormatFixed(r.seconds, 2) << " s, "
              << Rate(r.records, r.seconds) << " records/s\n";
    std::cout << "stored:";
    for (const auto& [kind, count] : r.stored) std::cout << " " << kind << " " << IntToStr(count);
    std::cout << "\n";
    if (!r.key_skipped.empty()) {
      std::cout << "skipped (bad key):";
      for (const auto& [kind, count] : r.key_skipped) std::cout << " " << kind << " " << IntToStr(count);
      std::cout << "\n";
    }
    if (!r.ok) {
      std::cerr << "load_source: " << r.error << "\n";
      // The stand-in's note of the failed call names the file (a manifest that cannot be read, ...).
      const auto& log = jvlink.CallLog();
      for (auto it = log.rbegin(); it != log.rend(); ++it) {
        if (it->result >= 0 || it->note.empty()) continue;
        std::cerr << "load_source: " << it->name << ": " << it->note << "\n";
        break;
      }
      return 1;
    }
    const HillTrainingLoad hill = LoadHillTraining(jvlink, from);
    if (!hill.ok) {
      std::cerr << "load_source: hill training: " << hill.error << "\n";
      return 1;
    }
    std::cout << "hill training: " << IntToStr(hill.files) << " files\n";
    if (track_variants) {
      InitStandardTimeTables();
      DeleteTrackVariantFiles();
      ScopedWriteBatch batch;  // the variant lines written file by file, as the setup does
      RebuildAllTrackVariants();
      batch.Flush();
      std::cout << "track variants: " << IntToStr(TrackBuildProgress) << " races\n";
    }
  } catch (const std::exception& e) {
    std::cerr << "load_source: " << e.what() << "\n";
    return 1;
  }
  return 0;
}
