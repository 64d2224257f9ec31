/*
 * Keeps the shown state, the global mirrors and the settings file in step for each option.
 * FormCreate fills the state from the file and has to succeed first, because the check-box and
 * radio handlers return at once until options_loaded_ is set. From then on a handler changes the
 * state, then the mirror, then the file. The two rates differ: SetRates moves state and mirrors
 * together, and btnCloseClick writes them later.
 */
#include "acquire/settings_edit.h"

#include <algorithm>

#include "acquire/settings_file.h"
#include "figures/compute_options.h"
#include "platform/fs/files.h"
#include "platform/jvlink/jvlink.h"
#include "platform/text/cp932.h"
#include "platform/text/sj.h"
#include "store/file_utils.h"
#include "store/folders.h"
#include "store/text_helpers.h"

namespace kelto {

using namespace kelto::literals;

namespace {

constexpr int kFirstVideoVersion = 240;
// Rates are whole thousandths, so 1000 stands for 1.000.
constexpr int kRateMax = 1000;

// The two spellings of "off" are not interchangeable: FlagValue reads both empty and "0" as off,
// but FlagOnUnlessZero reads an empty value as on.
const char* Flag(bool on) { return on ? "1" : ""; }
const char* ZeroOne(bool on) { return on ? "1" : "0"; }

// The folder part of a disk path, with its trailing "/" ("" when the path names no folder).
std::string FolderOf(const std::string& disk_path) {
  // "/a/b.csv" gives "/a/", and "b.csv" gives "".
  const std::size_t slash = disk_path.rfind('/');
  return slash == std::string::npos ? std::string() : disk_path.substr(0, slash + 1);
}

}  // namespace

std::string RateThresholdText(int thousandths) {
  // Handled apart because the digits below cover only the last three places: 1000 would come out
  // as "0.000".
  if (thousandths >= kRateMax) return "1.000";
  const int v = std::max(0, thousandths);
  // Taking each digit separately keeps the leading zeros: 45 gives 0, 4, 5 and so "0.045". The
  // array has no terminating zero, which is why its length is passed to the string.
  const char digits[3] = {static_cast<char>('0' + v / 100 % 10), static_cast<char>('0' + v / 10 % 10),
                          static_cast<char>('0' + v % 10)};
  return "0." + std::string(digits, 3);
}

int RateStepWhileHeld(long long held_ms) {
  // The longest time is tested first; the other way round, a hold of 7000 ms would already match
  // 2000 and return 10. At 1999 ms the step is still 1.
  if (held_ms >= 7000) return 100;
  if (held_ms >= 2000) return 10;
  return 1;
}

std::string PredictionOptionMessage(PredictionOption option, bool on) {
  std::string first;
  // The advice for body weight and going; the odds case replaces it with its own.
  std::string last = "当該レースを再指定、または開催情報取得をクリックしてください。"_sj;
  switch (option) {
    case PredictionOption::kOdds:
      first = on ? "オッズを予想条件に組み込みました。"_sj : "オッズを予想条件から外しました。"_sj;
      last = "当該レースを再指定、またはオッズ更新を行ってください。"_sj;
      break;
    case PredictionOption::kBodyWeight:
      first = on ? "馬体重を予想条件に組み込みました。"_sj : "馬体重を予想条件から外しました。"_sj;
      break;
    case PredictionOption::kGoing:
      first = on ? "道悪補正を有効にしました。"_sj : "道悪補正を無効にしました。"_sj;
      break;
  }
  return first + "\r\n" + "この設定変更により予想印が変わる可能性があります。"_sj + "\r\n" +
         "※地方重賞予想はこの設定に影響されません。"_sj + "\r\n" + "\r\n" +
         "中央レースの出馬表を表示している場合には、レース一覧で"_sj + "\r\n" + last;
}

std::string MissingSettingsFileMessage() {
  return "KELTO2 の設定ファイルがありません。"_sj + "\r\n" + "設定処理を中止します。"_sj;
}

bool SettingsDialogLogic::FormCreate(JVLink& jvlink) {
  // Cleared before anything can fail, so a second opening that finds no file or throws leaves the
  // handlers switched off.
  options_loaded_ = false;
  if (!FileExists(SettingsPath())) return false;

  JVLinkVersion = jvlink.LinkVersion();
  // A version text that is not a number becomes 0, which counts as below 240 and disables the
  // video boxes.
  version_ = JVLinkVersionNumber();

  // All keys are read before the first write below, so every choice in this method rests on the
  // file as it stood at opening.
  const std::string oddadd = ReadSettingString("COMP_IDX", "oddadd");
  const std::string taiadd = ReadSettingString("COMP_IDX", "taiadd");
  const std::string bcdadd = ReadSettingString("COMP_IDX", "bcdadd");
  const std::string ninhyo = ReadSettingString("COMP_IDX", "ninhyo");
  const std::string race_vtr = ReadSettingString("RACE_VIEW", "race_vtr");
  const std::string vtr_chk = ReadSettingString("RACE_VIEW", "vtr_chk");
  const std::string all_tm_upd = ReadSettingString("FUKU_BMP", "all_tm_upd");
  const std::string kako_clr = ReadSettingString("DSP_SET", "kako_clr");
  const std::string ren_rate = ReadSettingString("DSP_SET", "ren_rate");
  const std::string fuk_rate = ReadSettingString("DSP_SET", "fuk_rate");
  const std::string ch_file = ReadSettingString("CH_DATA", "file");
  const std::string mkfld = ReadSettingString("FILE_OUT", "mkfld");
  const std::string updchk = ReadSettingString("WINDOW", "updchk");

  // The local-track variant table.
  state_.lblErr.clear();
  state_.lblMsg.clear();
  if (!TrimSpaces(ch_file).empty()) {
    state_.stxtChFileName = TrimSpaces(ch_file);
    // The stored name is CP932 and the disk wants UTF-8. A missing file keeps its name in the
    // field and in the settings; only the two labels tell the user.
    if (!FileExists(Cp932ToUtf8(state_.stxtChFileName))) {
      state_.lblErr = "下記の地方馬場データがありません"_sj;
      state_.lblMsg = "地方馬場データを指定し直してください"_sj;
    }
  } else {
    state_.stxtChFileName = Utf8ToCp932(FileDir + "babadif.csv");
    WriteSettingString("CH_DATA", "file", state_.stxtChFileName);
  }

  // Videos need data control version 240.
  if (version_ < kFirstVideoVersion) {
    // Only the shown state is turned off. race_vtr and vtr_chk stay in the file, so the user's
    // choice returns once the version reaches 240.
    state_.chkOptRViewer_enabled = false;
    state_.chkOptRViewer_checked = false;
    state_.chkOptRVTimer_enabled = false;
    state_.chkOptRVTimer_checked = false;
  } else {
    state_.chkOptRViewer_enabled = true;
    state_.chkOptRVTimer_checked = vtr_chk == "1";
    state_.chkOptRViewer_checked = race_vtr == "1";
    // The poll box keeps its stored tick even when greyed: with race_vtr empty and vtr_chk "1" it
    // shows checked but disabled.
    state_.chkOptRVTimer_enabled = race_vtr == "1";
  }

  state_.chkOptFukuAltupd_checked = all_tm_upd == "1";

  if (kako_clr == "1") state_.past_run_colour = 1;
  else if (kako_clr == "2") state_.past_run_colour = 2;
  else state_.past_run_colour = 0;

  // When the stored folder is blank or gone, ChooseMarkDir falls back to AppDir + "ptxt/", and the
  // write below then replaces the stored value with that fallback.
  MarkDir = ChooseMarkDir(mkfld);
  state_.stxtTgtOutFld = Utf8ToCp932(MarkDir);
  WriteSettingString("FILE_OUT", "mkfld", state_.stxtTgtOutFld);

  state_.chkOptOdds_checked = oddadd == "1";
  state_.odds_radios_enabled = state_.chkOptOdds_checked;
  if (ninhyo == "1") {
    state_.rdbOdds2_checked = true;
  } else {
    state_.rdbOdds2_checked = false;
    WriteSettingString("COMP_IDX", "ninhyo", "0");
  }

  state_.chkOptWgt_checked = taiadd == "1";
  state_.chkOptCon_checked = bcdadd == "1";

  // Blank or non-numeric rates become 0 and larger ones are clamped, so "1500" shows as 1.000. The
  // file keeps its old text until the dialog closes.
  SetRates(StrToIntDef(ren_rate, 0), StrToIntDef(fuk_rate, 0));

  state_.chkOptNewVer_checked = updchk == "1";

  // Set last, so an exception from any read or write above leaves the handlers inactive.
  options_loaded_ = true;
  return true;
}

// Takes both rates because each up-down passes its new position with the other's current value. A
// position of 1005 beside a stored 250 gives 1000 and 250, shown as "1.000" and "0.250".
void SettingsDialogLogic::SetRates(int ren, int fuk) {
  state_.upd_ren = std::clamp(ren, 0, kRateMax);
  state_.upd_fuk = std::clamp(fuk, 0, kRateMax);
  TopTwoRateThreshold = state_.upd_ren;
  TopThreeRateThreshold = state_.upd_fuk;
  state_.stxtRenRate = RateThresholdText(state_.upd_ren);
  state_.stxtFukRate = RateThresholdText(state_.upd_fuk);
}

void SettingsDialogLogic::chkOptRViewerClick(bool checked) {
  if (!options_loaded_) return;
  state_.chkOptRViewer_checked = checked;
  // The mirror respects the version but the file takes the box as clicked: with version 230 and
  // the box checked, VideoEnabled is false while race_vtr becomes "1".
  VideoEnabled = checked && version_ >= kFirstVideoVersion;
  state_.chkOptRVTimer_enabled = VideoEnabled;
  WriteSettingString("RACE_VIEW", "race_vtr", Flag(checked));
}

void SettingsDialogLogic::chkOptRVTimerClick(bool checked) {
  if (!options_loaded_) return;
  state_.chkOptRVTimer_checked = checked;
  // This does not look at VideoEnabled; PollTimerWanted joins the two flags, so switching videos
  // off and on again keeps the poll choice.
  VideoPollEnabled = checked && version_ >= kFirstVideoVersion;
  WriteSettingString("RACE_VIEW", "vtr_chk", Flag(checked));
}

std::string SettingsDialogLogic::chkOptOddsClick(bool checked) {
  if (!options_loaded_) return "";
  state_.chkOptOdds_checked = checked;
  state_.odds_radios_enabled = checked;
  UseOdds = checked;
  // A write that throws leaves before the message is built, so the caller then has the error to
  // show and not the notice.
  WriteSettingString("COMP_IDX", "oddadd", ZeroOne(checked));
  return PredictionOptionMessage(PredictionOption::kOdds, checked);
}

std::string SettingsDialogLogic::chkOptWgtClick(bool checked) {
  if (!options_loaded_) return "";
  state_.chkOptWgt_checked = checked;
  UseBodyWeight = checked;
  WriteSettingString("COMP_IDX", "taiadd", ZeroOne(checked));
  return PredictionOptionMessage(PredictionOption::kBodyWeight, checked);
}

std::string SettingsDialogLogic::chkOptConClick(bool checked) {
  if (!options_loaded_) return "";
  state_.chkOptCon_checked = checked;
  UseGoingCorrection = checked;
  WriteSettingString("COMP_IDX", "bcdadd", ZeroOne(checked));
  return PredictionOptionMessage(PredictionOption::kGoing, checked);
}

void SettingsDialogLogic::rdbOdds1Click() {
  if (!options_loaded_) return;
  // One flag stands for the pair of radios, so clearing it is what selects rdbOdds1.
  state_.rdbOdds2_checked = false;
  HitRateMode = false;
  WriteSettingString("COMP_IDX", "ninhyo", "0");
}

void SettingsDialogLogic::rdbOdds2Click() {
  if (!options_loaded_) return;
  state_.rdbOdds2_checked = true;
  HitRateMode = true;
  WriteSettingString("COMP_IDX", "ninhyo", "1");
}

void SettingsDialogLogic::chkOptFukuAltupdClick(bool checked) {
  if (!options_loaded_) return;
  state_.chkOptFukuAltupd_checked = checked;
  SilksAutoFetch = checked;
  WriteSettingString("FUKU_BMP", "all_tm_upd", Flag(checked));
}

void SettingsDialogLogic::SetPastRunColour(int mode) {
  if (!options_loaded_) return;
  state_.past_run_colour = mode;
  // Makes a one-character text, so mode must be a single digit; the three callers pass 0, 1 and 2.
  PastRunColourMode = std::string(1, static_cast<char>('0' + mode));
  WriteSettingString("DSP_SET", "kako_clr", PastRunColourMode);
}

void SettingsDialogLogic::rdb_kako0Click() { SetPastRunColour(0); }
void SettingsDialogLogic::rdb_kako1Click() { SetPastRunColour(1); }
void SettingsDialogLogic::rdb_kako2Click() { SetPastRunColour(2); }

void SettingsDialogLogic::upd_renClick(int position) { SetRates(position, state_.upd_fuk); }
void SettingsDialogLogic::upd_fukClick(int position) { SetRates(state_.upd_ren, position); }

void SettingsDialogLogic::chkOptNewVerClick(bool checked) {
  if (!options_loaded_) return;
  state_.chkOptNewVer_checked = checked;
  CheckUpdateAtStart = checked;
  WriteSettingString("WINDOW", "updchk", Flag(checked));
}

void SettingsDialogLogic::btnCloseClick() {
  // The mirrors are the source here, not state_, and the number goes out in thousandths: a rate
  // shown as 0.250 is written as "250".
  WriteSettingString("DSP_SET", "ren_rate", IntToStr(TopTwoRateThreshold));
  WriteSettingString("DSP_SET", "fuk_rate", IntToStr(TopThreeRateThreshold));
}

std::string SettingsDialogLogic::btnRefStart() {
  state_.stxtChFileName = TrimSpaces(ReadSettingString("CH_DATA", "file"));
  const std::string file = Cp932ToUtf8(state_.stxtChFileName);
  const std::string folder = FolderOf(file);
  // Only the folder has to exist: a file that has been deleted is still returned as the starting
  // point. A bare file name has no folder part and falls through to FileDir.
  if (!folder.empty() && DirectoryExists(folder)) return file;
  if (DirectoryExists(FileDir)) return FileDir;
  return AppDir;
}

void SettingsDialogLogic::TrackVariantFileChosen(const std::string& disk_path) {
  state_.lblErr.clear();
  state_.lblMsg.clear();
  state_.stxtChFileName = Utf8ToCp932(disk_path);
  WriteSettingString("CH_DATA", "file", state_.stxtChFileName);
}

std::string SettingsDialogLogic::btnTgtMrkRefStart() const {
  const std::string shown = TrimSpaces(state_.stxtTgtOutFld);
  if (shown.empty()) return AppDir + "ptxt/";
  return Cp932ToUtf8(shown);
}

void SettingsDialogLogic::MarkFolderChosen(const std::string& disk_path) {
  // The slash is added before any copy is made, so the field, MarkDir and the file agree, and
  // MarkDir has the same form as ChooseMarkDir gives it.
  const std::string folder = WithTrailingSlash(disk_path);
  state_.stxtTgtOutFld = Utf8ToCp932(folder);
  MarkDir = folder;
  WriteSettingString("FILE_OUT", "mkfld", state_.stxtTgtOutFld);
}

// Both flags are needed: a poll box left ticked while videos are off must not start the timer.
bool SettingsDialogLogic::PollTimerWanted() { return VideoEnabled && VideoPollEnabled; }

}  // namespace kelto
