#pragma once
// The logic of the settings dialog TfrOption ("KELTO2の本体設定"): what its controls show when it opens,
// and what each control writes to kelto2.ini and to the settings mirrors. The Qt dialog
// (acquire/ui/settings_dialog.h) binds it to widgets and does what only a window can do: message boxes, file
// and folder browsers, the notice to the open windows and the race-video poll timer.
//
// When each key is written:
//  - on open: [COMP_IDX] ninhyo "0" unless it is "1"; [CH_DATA] file (FileDir + "babadif.csv") when it is
//    blank; [FILE_OUT] mkfld, the mark folder in use, always;
//  - at once: every check box and radio button, the local-track table and the mark folder when chosen;
//  - on close: [DSP_SET] ren_rate and fuk_rate (the up-downs change only the mirrors until then).
// Every read and write opens the settings file afresh. A write that fails raises FileError; the mirror has
// been set already, so the choice holds for this session, and the caller shows the error.
//
// Texts are CP932. Folders and files are kept in the settings file as CP932 text and used on disk in UTF-8.
#include <string>

namespace kelto {

class JVLink;

// "1.000" for 1000; otherwise "0." and the last three digits of the value written with four digits
// (5 gives "0.005", 250 gives "0.250").
std::string RateThresholdText(int thousandths);

// The up-downs accelerate while held: 1 per step, 10 per step after 2 s, 100 per step after 7 s.
int RateStepWhileHeld(long long held_ms);

// The message shown after the odds, body-weight or going box changed (lines joined by CR LF).
enum class PredictionOption { kOdds, kBodyWeight, kGoing };
std::string PredictionOptionMessage(PredictionOption option, bool on);

// "KELTO2 の設定ファイルがありません。" and "設定処理を中止します。".
std::string MissingSettingsFileMessage();

// What the dialog's controls show.
struct SettingsDialogState {
  // tab "本体関連"
  bool chkOptRViewer_checked = false;
  bool chkOptRViewer_enabled = true;
  bool chkOptRVTimer_checked = false;
  bool chkOptRVTimer_enabled = true;
  int past_run_colour = 0;  // rdb_kako0, rdb_kako1, rdb_kako2
  int upd_ren = 0;          // 0..1000
  int upd_fuk = 0;
  std::string stxtRenRate;  // RateThresholdText(upd_ren)
  std::string stxtFukRate;
  bool chkOptFukuAltupd_checked = false;
  bool chkOptNewVer_checked = false;
  // tab "予想関連"
  bool chkOptOdds_checked = false;
  bool odds_radios_enabled = false;  // rdbOdds1, rdbOdds2
  bool rdbOdds2_checked = false;     // 的中率重視; otherwise rdbOdds1 (回収率重視)
  bool chkOptWgt_checked = false;
  bool chkOptCon_checked = false;
  std::string stxtChFileName;  // the local-track variant table
  std::string lblErr;
  std::string lblMsg;
  // tab "その他"
  std::string stxtTgtOutFld;  // the TARGET mark folder
};

class SettingsDialogLogic {
 public:
  // FormCreate. False, with nothing read or written, when AppDir + "kelto2.ini" does not exist: the caller
  // shows MissingSettingsFileMessage (error icon) and does not show the dialog. Otherwise reads the data
  // control's version afresh into JVLinkVersion, fills the state, writes the keys of the opening and sets
  // the mark-folder and rate mirrors. FileError when the file cannot be read or written.
  bool FormCreate(JVLink& jvlink);

  const SettingsDialogState& state() const { return state_; }
  // OptionsLoaded: false until FormCreate has filled the controls; the check-box and radio handlers do
  // nothing while it is false.
  bool options_loaded() const { return options_loaded_; }
  // The data control's version number read by FormCreate.
  int jvlink_version() const { return version_; }

  // ---- handlers: each sets its mirror, then writes its key ----

  // VideoEnabled (off below version 240 whatever the box); race_vtr "1" or empty. The poll box is enabled
  // exactly when VideoEnabled. The caller then tells the open windows (kVideoSettingsChanged) and runs the
  // poll timer exactly when PollTimerWanted().
  void chkOptRViewerClick(bool checked);
  // VideoPollEnabled (off below 240); vtr_chk "1" or empty. The caller starts or stops the poll timer.
  void chkOptRVTimerClick(bool checked);
  // UseOdds / UseBodyWeight / UseGoingCorrection; oddadd / taiadd / bcdadd "1" or "0". The odds box also
  // enables the two odds radios. Each returns the message to show with the warning icon ("" while not loaded).
  std::string chkOptOddsClick(bool checked);
  std::string chkOptWgtClick(bool checked);
  std::string chkOptConClick(bool checked);
  // HitRateMode false / true; ninhyo "0" / "1".
  void rdbOdds1Click();
  void rdbOdds2Click();
  // SilksAutoFetch; all_tm_upd "1" or empty.
  void chkOptFukuAltupdClick(bool checked);
  // PastRunColourMode "0" / "1" / "2"; kako_clr. The caller repaints the open race cards.
  void rdb_kako0Click();
  void rdb_kako1Click();
  void rdb_kako2Click();
  // The up-downs moved to a position (clamped to 0..1000): the mirror and the shown text follow; nothing is
  // written until the dialog closes.
  void upd_renClick(int position);
  void upd_fukClick(int position);
  // CheckUpdateAtStart; updchk "1" or empty.
  void chkOptNewVerClick(bool checked);
  // Writes ren_rate and fuk_rate from the two threshold mirrors.
  void btnCloseClick();

  // ---- the local-track variant table (btnRef) ----

  // Reads [CH_DATA] file afresh and shows it. Returns where the file browser starts (a disk path): that
  // file when its folder exists, else FileDir when it exists, else AppDir.
  std::string btnRefStart();
  // The user picked an existing file (a disk path): the red labels are cleared, the field shows the file and
  // [CH_DATA] file takes its full name.
  void TrackVariantFileChosen(const std::string& disk_path);

  // ---- the TARGET mark folder (btnTgtMrkRef) ----

  // Where the folder browser starts (a disk path): the shown folder without surrounding blanks, or AppDir +
  // "ptxt/" when none is shown.
  std::string btnTgtMrkRefStart() const;
  // The user chose a folder (a disk path): a "/" is added unless it ends with one; the field shows it;
  // MarkDir and [FILE_OUT] mkfld take it.
  void MarkFolderChosen(const std::string& disk_path);

  // Whether the race-video poll should run now: VideoEnabled and VideoPollEnabled.
  static bool PollTimerWanted();

 private:
  void SetPastRunColour(int mode);
  void SetRates(int ren, int fuk);

  SettingsDialogState state_;
  bool options_loaded_ = false;
  int version_ = 0;
};

}  // namespace kelto
