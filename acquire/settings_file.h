#pragma once
// kelto2.ini: the default file, the readers of its keys with their value rules, and the settings mirrors
// that start-up fills.
//
// Every reader opens the file afresh (AppDir + "kelto2.ini"); a missing file, section or key reads as "".
// A file that exists but cannot be read raises FileError, as does a write that fails.
#include <string>
#include <string_view>

namespace kelto {

// ---- the default file -----------------------------------------------------------------------------------

// The 57 lines of the default settings file, CP932, each ended by CR LF.
std::string DefaultSettingsText();
// Creates AppDir + "kelto2.ini" with DefaultSettingsText(), replacing any file of that name.
void WriteDefaultSettings();

// ---- value rules ----------------------------------------------------------------------------------------

// A flag is on only when its value is exactly "1" (no trimming).
bool FlagValue(std::string_view value);
// distidx and dsthyo: on unless the value is exactly "0" (an empty value leaves them on).
bool FlagOnUnlessZero(std::string_view value);
// Decimal integer text; `def` when it is not a number (empty included).
int IntValue(std::string_view value, int def);
// [DSP_SET] ren_rate / fuk_rate: 0 when blank, else the decimal value, 0 when not a number. Not clamped.
int RateThresholdValue(std::string_view value);
// [DSP_SET] kako_clr: the value with surrounding blanks removed, "0" when that is empty.
std::string PastRunColourValue(std::string_view value);
// [UMA_DB] mode: "禁止" for exactly "readonly", "通常" for anything else (CP932).
std::string UpdateModeValue(std::string_view value);

// ---- readers --------------------------------------------------------------------------------------------

// The message start-up shows when the settings file is larger than a settings file can be
// (IniFile::kMaxBytes): its values are then the defaults, and nothing is written over it. "" otherwise.
std::string OversizedSettingsMessage();

std::string ReadSetting(std::string_view section, std::string_view key);
bool ReadFlagSetting(std::string_view section, std::string_view key);
int ReadIntSetting(std::string_view section, std::string_view key, int def);

// [WINDOW] top, left, height, width (defaults 0, 0, 560, 800) and state.
struct WindowSettings {
  int top = 0;
  int left = 0;
  int height = 560;
  int width = 800;
  enum State { kNormal, kMaximized, kMinimized } state = kNormal;
};
WindowSettings ReadWindowSettings();
// "max" maximised, "min" minimised, anything else normal.
WindowSettings::State WindowStateValue(std::string_view value);

// The computation options ([COMP_IDX], [BABA_DAT], [CH_DATA] file) are read by LoadComputeSettings
// (figures/compute_options.h) before every computation.

// Folders come from the file as CP932 text and are used as file names on disk in UTF-8; the results are
// disk paths ending with "/".
// [UMA_DB] dir when a folder of that name exists (a missing trailing "/" added), else AppDir + "data/".
std::string ChooseDataDir(std::string_view dir_value);
// [FILE_OUT] mkfld with a trailing "/" when it is not blank and that folder exists, else AppDir + "ptxt/".
std::string ChooseMarkDir(std::string_view mkfld_value);

// ---- the settings mirrors -------------------------------------------------------------------------------

extern std::string UpdateMode;         // "通常" or "禁止" (CP932)
extern bool VideoEnabled;              // [RACE_VIEW] race_vtr, off below data control version 240
extern bool VideoPollEnabled;          // [RACE_VIEW] vtr_chk, off below data control version 240
extern std::string PastRunColourMode;  // [DSP_SET] kako_clr: "0", "1" or "2"
extern int TopTwoRateThreshold;        // [DSP_SET] ren_rate, thousandths
extern int TopThreeRateThreshold;      // [DSP_SET] fuk_rate, thousandths
extern bool SilksAutoFetch;            // [FUKU_BMP] all_tm_upd
extern bool CheckUpdateAtStart;        // [WINDOW] updchk
extern bool ConversionDone;            // set by the store conversion when it has completed
extern std::string JVLinkVersion;      // the data control's version text as read at start-up

// JVLinkVersion read as a decimal integer; 0 when it is no number. 490 is version 4.9.0.
int JVLinkVersionNumber();

// Back to the values before start-up: "通常", flags off, "0", thresholds 0, empty version.
void ResetSettingsMirrors();

}  // namespace kelto
