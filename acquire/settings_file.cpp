/*
 * Holds the global settings mirrors, the text of a fresh settings file, and the rules that turn
 * raw values into typed ones. The readers build an IniFile for each call, take "" for a missing
 * key and leave it to the value rules to decide what blank means. No reader updates a mirror: the
 * caller has to assign the result. The file is written here only by WriteDefaultSettings, which
 * replaces it whole.
 */
#include "acquire/settings_file.h"

#include "platform/fs/files.h"
#include "platform/ini/ini_file.h"
#include "platform/text/cp932.h"
#include "platform/text/sj.h"
#include "store/folders.h"
#include "store/text_helpers.h"

namespace kelto {

using namespace kelto::literals;

// These start values are repeated in ResetSettingsMirrors, so a changed default has to be changed
// in both places.
std::string UpdateMode = "通常"_sj;
bool VideoEnabled = false;
bool VideoPollEnabled = false;
std::string PastRunColourMode = "0";
int TopTwoRateThreshold = 0;
int TopThreeRateThreshold = 0;
bool SilksAutoFetch = false;
bool CheckUpdateAtStart = false;
bool ConversionDone = false;
std::string JVLinkVersion;

// Covers only the mirrors defined above; others that the settings dialog sets, such as UseOdds or
// MarkDir, keep their values.
void ResetSettingsMirrors() {
  UpdateMode = "通常"_sj;
  VideoEnabled = false;
  VideoPollEnabled = false;
  PastRunColourMode.assign(1, '0');
  TopTwoRateThreshold = 0;
  TopThreeRateThreshold = 0;
  SilksAutoFetch = false;
  CheckUpdateAtStart = false;
  ConversionDone = false;
  JVLinkVersion.clear();
}

// Blank or non-numeric text gives 0, which fails any minimum-version test.
int JVLinkVersionNumber() { return StrToIntDef(JVLinkVersion, 0); }

// ---- the default file -----------------------------------------------------------------------------------

std::string DefaultSettingsText() {
  static const std::string_view kLines[] = {
      "[WINDOW]", "top=", "left=", "height=", "width=", "state=", "",
      "[COMP_IDX]", "#斤量１キロあたりの指数変化(初期値：1.0)"_sjv, "weight=1.0", "oddadd=1", "taiadd=1", "bcdadd=1", "",
      "[UMA_DB]", "mode=", "dir=", "lasttime=", "set_start=",
      "RCE_start=", "RCE_fname=", "RCE_tstmp=", "RCE_ltime=",
      "DFF_start=", "DFF_fname=", "DFF_tstmp=", "DFF_ltime=",
      "SNP_start=", "SNP_fname=", "SNP_tstmp=", "SNP_ltime=",
      "BLD_start=", "BLD_fname=", "BLD_tstmp=", "BLD_ltime=", "",
      "[RACE_FILE]", "dir=", "file=", "sfile=", "",
      "[FILE_OUT]", "pdf_dir=", "pdf_sfile=", "shu_dir=", "shu_sfile=", "",
      "[RACE_VIEW]", "race_vtr=", "vtr_chk=", "",
      "[FUKU_BMP]", "all_tm_upd=1", "",
      "[CH_DATA]", "file=", "",
  };
  // Each entry becomes one line of the file and "" a blank line between sections; adding or
  // dropping an entry means changing this count too.
  static_assert(sizeof(kLines) / sizeof(kLines[0]) == 57);
  std::string text;
  for (std::string_view line : kLines) {
    text.append(line);
    text.append("\r\n");
  }
  return text;
}

void WriteDefaultSettings() { WriteFileAtomic(SettingsPath(), DefaultSettingsText()); }

// ---- value rules ----------------------------------------------------------------------------------------

bool FlagValue(std::string_view value) { return value == "1"; }

// A missing or blank value counts as on, the opposite of FlagValue: "" gives true here and false
// there.
bool FlagOnUnlessZero(std::string_view value) { return value != "0"; }

int IntValue(std::string_view value, int def) { return StrToIntDef(value, def); }

// No range is enforced: "1500" comes back as 1500, so a caller that needs 0 to 1000 has to clamp
// it as SetRates does.
int RateThresholdValue(std::string_view value) {
  if (Trim(value).empty()) return 0;
  return StrToIntDef(value, 0);
}

// Only a blank value is replaced; any other text passes through trimmed, even one that is no known
// mode.
std::string PastRunColourValue(std::string_view value) {
  std::string v = TrimSpaces(value);
  return v.empty() ? std::string("0") : v;
}

std::string UpdateModeValue(std::string_view value) {
  // The match is exact, so "ReadOnly" or a value with a trailing blank gives the usual mode.
  return value == "readonly" ? "禁止"_sj : "通常"_sj;
}

WindowSettings::State WindowStateValue(std::string_view value) {
  if (value == "max") return WindowSettings::kMaximized;
  if (value == "min") return WindowSettings::kMinimized;
  return WindowSettings::kNormal;
}

// ---- readers --------------------------------------------------------------------------------------------

std::string OversizedSettingsMessage() {
  // An empty result means the size is within the limit, so the caller has something to show only
  // when the text is not empty.
  if (!IniFile(SettingsPath()).TooLarge()) return "";
  return "設定ファイル["_sj + Utf8ToCp932(SettingsPath()) + "]は大きすぎるため（上限 "_sj +
         IntToStr(static_cast<std::int64_t>(IniFile::kMaxBytes)) + " バイト）、既定の設定で起動します。"_sj + "\r\n" +
         "設定ファイルには書き込みません。"_sj;
}

std::string ReadSetting(std::string_view section, std::string_view key) {
  return IniFile(SettingsPath()).ReadString(section, key, "");
}

bool ReadFlagSetting(std::string_view section, std::string_view key) {
  return FlagValue(ReadSetting(section, key));
}

int ReadIntSetting(std::string_view section, std::string_view key, int def) {
  return IntValue(ReadSetting(section, key), def);
}

WindowSettings ReadWindowSettings() {
  const IniFile ini(SettingsPath());
  WindowSettings w;
  w.top = IntValue(ini.ReadString("WINDOW", "top", ""), 0);
  w.left = IntValue(ini.ReadString("WINDOW", "left", ""), 0);
  // The default applies to blank or non-numeric text only: "0" is a number and gives a height of
  // 0.
  w.height = IntValue(ini.ReadString("WINDOW", "height", ""), 560);
  w.width = IntValue(ini.ReadString("WINDOW", "width", ""), 800);
  w.state = WindowStateValue(ini.ReadString("WINDOW", "state", ""));
  return w;
}

std::string ChooseDataDir(std::string_view dir_value) {
  const std::string dir = Cp932ToUtf8(dir_value);
  // The stored folder must exist to be used, whereas the fallback below is returned without a
  // check.
  if (!dir.empty() && DirectoryExists(dir)) return WithTrailingSlash(dir);
  return AppDir + "data/";
}

std::string ChooseMarkDir(std::string_view mkfld_value) {
  // Blank is settled first, so an empty name never reaches WithTrailingSlash and the folder test.
  if (Trim(mkfld_value).empty()) return AppDir + "ptxt/";
  const std::string dir = WithTrailingSlash(Cp932ToUtf8(mkfld_value));
  if (DirectoryExists(dir)) return dir;
  return AppDir + "ptxt/";
}

}  // namespace kelto
