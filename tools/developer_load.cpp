#include "tools/developer_load.h"

#include <filesystem>

#include "acquire/settings_file.h"
#include "app/startup.h"
#include "app/window_placement.h"
#include "figures/std_time_tables.h"
#include "figures/track_variant.h"
#include "platform/fs/files.h"
#include "platform/jvlink/local_jvlink.h"
#include "store/file_utils.h"
#include "store/folders.h"
#include "store/text_helpers.h"
#include "tools/setup_load.h"

namespace kelto {

namespace {

std::string Rate(long long records, double seconds) {
  return seconds > 0 ? FormatFixed(records / seconds, 0) : "0";
}

void PrintSetupLoad(const SetupLoadResult& r, std::ostream& out) {
  for (const SpecLoad& s : r.specs)
    out << s.spec << ": " << IntToStr(s.files) << " files, " << IntToStr(s.records) << " records in "
        << FormatFixed(s.seconds, 2) << " s, " << Rate(s.records, s.seconds) << " records/s"
        << (s.open_result == JVLink::kNoData ? " (nothing to read)" : "") << "\n";
  out << "total: " << IntToStr(r.records) << " records in " << FormatFixed(r.seconds, 2) << " s, "
      << Rate(r.records, r.seconds) << " records/s\n";
  out << "stored:";
  for (const auto& [kind, count] : r.stored) out << " " << kind << " " << IntToStr(count);
  out << "\n";
  if (!r.key_skipped.empty()) {
    out << "skipped (bad key):";
    for (const auto& [kind, count] : r.key_skipped) out << " " << kind << " " << IntToStr(count);
    out << "\n";
  }
}

// The stand-in's note of the failed call names the file (a manifest that cannot be read, ...).
void PrintFailedCall(const LocalJVLink& jvlink, std::ostream& err) {
  const auto& log = jvlink.CallLog();
  for (auto it = log.rbegin(); it != log.rend(); ++it) {
    if (it->result >= 0 || it->note.empty()) continue;
    err << "load_source: " << it->name << ": " << it->note << "\n";
    return;
  }
}

// What the program leaves in a folder without settings when it starts there on `screen` and is closed at
// once: its default file, then the window's rectangle as the close saves it. A start that finds this file
// opens the window there again (a saved rectangle that fits the screen stands as it is).
void LeaveFirstStartSettings(const ScreenSize& screen) {
  WriteDefaultSettings();
  SaveWindowStateOnClose(false, false, FirstStartRect(screen.width, screen.height));
}

}  // namespace

std::optional<ScreenSize> ParseScreenSize(std::string_view text) {
  const std::size_t x = text.find('x');
  if (x == std::string_view::npos) return std::nullopt;
  const ScreenSize size{StrToIntDef(text.substr(0, x), 0), StrToIntDef(text.substr(x + 1), 0)};
  if (size.width <= 0 || size.height <= 0) return std::nullopt;
  return size;
}

int RunDeveloperLoad(const DeveloperLoadOptions& options, std::ostream& out, std::ostream& err) {
  try {
    CreateDirectories(options.program);
    SetFolders(WithTrailingSlash(options.program));
    CreateDataTree();
    // A folder the program has not run in keeps without a settings file, so that its first start is one,
    // unless the screen of that start is known: then it gets the file that start would leave, which holds
    // the date. An earlier version's store is no such folder: that version ran there and left its
    // settings, whose time stamps the conversion's registration goes on from.
    const bool had_settings = FileExists(SettingsPath());
    if (options.previous_layouts && !had_settings) WriteDefaultSettings();
    const bool first_start_screen = !had_settings && !options.previous_layouts && options.screen.has_value();
    LocalJVLink jvlink(AppDir);
    // The program reads the folder from whatever folder it is started in: a relative one would be lost.
    jvlink.SetSourceFolder(std::filesystem::absolute(options.source).lexically_normal().string());
    if (jvlink.Initialize("KELTO2") != 0) {
      err << "load_source: the data control did not start\n";
      return 1;
    }
    const SetupLoadResult r = LoadSetup(jvlink, options.from, options.previous_layouts);
    PrintSetupLoad(r, out);
    if (!r.ok) {
      err << "load_source: " << r.error << "\n";
      PrintFailedCall(jvlink, err);
      return 1;
    }
    if (first_start_screen) LeaveFirstStartSettings(*options.screen);
    if (had_settings || options.previous_layouts || first_start_screen)
      WriteSettingString("UMA_DB", "set_start", options.from + "000000");
    const HillTrainingLoad hill = LoadHillTraining(jvlink, options.from);
    if (!hill.ok) {
      err << "load_source: hill training: " << hill.error << "\n";
      return 1;
    }
    out << "hill training: " << IntToStr(hill.files) << " files\n";
    if (options.track_variants) {
      InitStandardTimeTables();
      ReplaceAllTrackVariants();  // as the setup ends
      out << "track variants: " << IntToStr(TrackBuildProgress) << " races\n";
    }
  } catch (const std::exception& e) {
    err << "load_source: " << e.what() << "\n";
    return 1;
  }
  return 0;
}

}  // namespace kelto
