#include "figures/compute_options.h"

#include <limits>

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

std::string ChooseTrackVariantCsvPath(const IniFile& ini) {
  const std::string csv_path = Cp932ToUtf8(ini.ReadString("CH_DATA", "file"));
  return (!csv_path.empty() && FileExists(csv_path)) ? csv_path : FileDir + "babadif.csv";
}

}  // namespace

std::string TrackVariantCsvPathFromSettings() { return ChooseTrackVariantCsvPath(IniFile(SettingsPath())); }

void LoadComputeSettings() {
  const IniFile ini(SettingsPath());

  TrackVariantCsvPath = ChooseTrackVariantCsvPath(ini);

  ClassFigureCentral = ini.ReadString("BABA_DAT", "cp_chu") == "1";
  ClassFigureLocal = ini.ReadString("BABA_DAT", "cp_chi") == "1";

  WeightPerKg = WeightFromSetting(ini.ReadString("COMP_IDX", "weight"));

  UseDistanceMultiplier = ini.ReadString("COMP_IDX", "distidx") != "0";
  UseDistanceAptitude = ini.ReadString("COMP_IDX", "dsthyo") != "0";

  UseJockeyAptitude = ini.ReadString("COMP_IDX", "kshadd") == "1";
  ComputeTrackVariant = ini.ReadString("COMP_IDX", "bbdcmp") == "1";
  UseOdds = ini.ReadString("COMP_IDX", "oddadd") == "1";

  // The hit-rate ranking needs the odds terms.
  const bool hit_rate = ini.ReadString("COMP_IDX", "ninhyo") == "1";
  HitRateMode = UseOdds && hit_rate;

  UseBodyWeight = ini.ReadString("COMP_IDX", "taiadd") == "1";
  UseGoingCorrection = ini.ReadString("COMP_IDX", "bcdadd") == "1";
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
