#include "figures/compute_options.h"

#include <limits>
#include <memory>

#include "platform/fs/files.h"
#include "platform/ini/ini_file.h"
#include "platform/text/cp932.h"
#include "store/folders.h"
#include "store/text_helpers.h"

namespace kelto {

std::string TrackVariantCsvPath;
bool ClassFigureCentral = false;
bool ClassFigureLocal = false;
float WeightPerKg = 0.0f;
bool UseDistanceMultiplier = false;
bool UseDistanceAptitude = false;
bool UseJockeyAptitude = false;
bool ComputeTrackVariant = false;
bool UseOdds = false;
bool HitRateMode = false;
bool UseBodyWeight = false;
bool UseGoingCorrection = false;

namespace {

float WeightFromSetting(const std::string& text) {
  const double value = StrToFloatDef(text, -1.0);
  // A value a float cannot hold would turn every figure into infinity; treat it like any unusable text.
  if (!(value >= 0.0) || value > std::numeric_limits<float>::max()) return 1.0f;
  return static_cast<float>(value);
}

// The track-variant file of the [CH_DATA] file setting (UTF-8).
std::string TrackVariantPathOf(const std::string& csv_setting) {
  return (!csv_setting.empty() && FileExists(csv_setting)) ? csv_setting : FileDir + "babadif.csv";
}

std::string ChooseTrackVariantCsvPath(const IniFile& ini) {
  return TrackVariantPathOf(Cp932ToUtf8(ini.ReadString("CH_DATA", "file")));
}

}  // namespace

std::string TrackVariantCsvPathFromSettings() { return ChooseTrackVariantCsvPath(IniFile(SettingsPath())); }

namespace {

// The options as one reading of the settings file gives them (the track-variant file as set, before the
// check that it exists).
struct ReadOptions {
  std::string csv_setting;  // UTF-8
  bool class_figure_central = false, class_figure_local = false;
  float weight_per_kg = 0.0f;
  bool use_distance_multiplier = false, use_distance_aptitude = false, use_jockey_aptitude = false;
  bool compute_track_variant = false, use_odds = false, hit_rate_mode = false, use_body_weight = false;
  bool use_going_correction = false;
};

ReadOptions ReadOptionsOf(const IniFile& ini) {
  ReadOptions o;
  o.csv_setting = Cp932ToUtf8(ini.ReadString("CH_DATA", "file"));
  o.class_figure_central = ini.ReadString("BABA_DAT", "cp_chu") == "1";
  o.class_figure_local = ini.ReadString("BABA_DAT", "cp_chi") == "1";
  o.weight_per_kg = WeightFromSetting(ini.ReadString("COMP_IDX", "weight"));
  o.use_distance_multiplier = ini.ReadString("COMP_IDX", "distidx") != "0";
  o.use_distance_aptitude = ini.ReadString("COMP_IDX", "dsthyo") != "0";
  o.use_jockey_aptitude = ini.ReadString("COMP_IDX", "kshadd") == "1";
  o.compute_track_variant = ini.ReadString("COMP_IDX", "bbdcmp") == "1";
  o.use_odds = ini.ReadString("COMP_IDX", "oddadd") == "1";
  // The hit-rate ranking needs the odds terms.
  o.hit_rate_mode = o.use_odds && ini.ReadString("COMP_IDX", "ninhyo") == "1";
  o.use_body_weight = ini.ReadString("COMP_IDX", "taiadd") == "1";
  o.use_going_correction = ini.ReadString("COMP_IDX", "bcdadd") == "1";
  return o;
}

// The last reading of this thread and the content it was read from. Inside a read cache the same content
// object comes back until a write through the file door (or the end of the scope) gives the cache a new
// one, and an object held here is never reused for other content: the same object means the same options.
// Outside a scope every read is a new object, so the file is read afresh each time.
struct LastReading {
  std::string path;
  std::shared_ptr<const FileContent> content;
  ReadOptions options;
};
thread_local LastReading last_reading;

}  // namespace

void LoadComputeSettings() {
  const std::string path = SettingsPath();
  const IniFile ini(path);
  const std::shared_ptr<const FileContent> before = ini.Content();
  if (!before || !(last_reading.content == before && last_reading.path == path)) {
    ReadOptions options = ReadOptionsOf(ini);
    // Kept only when every key was read from that same content.
    if (before && ini.Content() == before) {
      last_reading.path = path;
      last_reading.content = before;
    } else {
      last_reading.content = nullptr;
    }
    last_reading.options = std::move(options);
  }
  const ReadOptions& o = last_reading.options;
  // Whether the file exists is asked every time: it is no part of the settings file.
  TrackVariantCsvPath = TrackVariantPathOf(o.csv_setting);
  ClassFigureCentral = o.class_figure_central;
  ClassFigureLocal = o.class_figure_local;
  WeightPerKg = o.weight_per_kg;
  UseDistanceMultiplier = o.use_distance_multiplier;
  UseDistanceAptitude = o.use_distance_aptitude;
  UseJockeyAptitude = o.use_jockey_aptitude;
  ComputeTrackVariant = o.compute_track_variant;
  UseOdds = o.use_odds;
  HitRateMode = o.hit_rate_mode;
  UseBodyWeight = o.use_body_weight;
  UseGoingCorrection = o.use_going_correction;
}

void ResetComputeSettings() {
  TrackVariantCsvPath.clear();
  ClassFigureCentral = false;
  ClassFigureLocal = false;
  WeightPerKg = 0.0f;
  UseDistanceMultiplier = false;
  UseDistanceAptitude = false;
  UseJockeyAptitude = false;
  ComputeTrackVariant = false;
  UseOdds = false;
  HitRateMode = false;
  UseBodyWeight = false;
  UseGoingCorrection = false;
}

}  // namespace kelto
