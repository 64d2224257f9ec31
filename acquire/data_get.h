#pragma once
// The download dialog "JRA-VANデータ登録" (TfrmDataGet) as plain data and handlers: its controls' states and
// texts are kept here (the Qt dialog in acquire/ui/data_get_dialog.h only shows them), and its handlers
// run the two modes over the four data requests (acquire/data_download.h), then the track step.
//
// Modes: setup (the first load; from 1986 for the accumulated and breeding data, from the chosen start
// date for the race and auxiliary data; resumable; ends with the rebuild of every track variant and the
// marker file sdmkfin.dat) and usual (from each request's stored last time stamp; ends with the
// track variants of the races that became final during the run).
//
// What lies outside the dialog (message boxes, the event pump, the main window's menu lock and video poll,
// the race list, the record-time menu item) is reached through the `outside` hooks; an empty hook does
// nothing, so tests set only what they look at.
#include <functional>
#include <string>
#include <vector>

#include "acquire/data_download.h"
#include "platform/base/message_icon.h"
#include "platform/base/progress.h"
#include "platform/jvlink/jvlink.h"

namespace kelto {

// A bar of the dialog: its range and position and the text of the row above it. Pump runs the dialog's
// pump hook; the cancel flag is DownloadCancelled.
class DataGetBar : public Progress {
 public:
  void SetMax(int max) override;
  int Max() const override { return max_; }
  void SetPosition(int position) override;
  int Position() const override { return position_; }
  void SetText(const std::string& text) override { text_ = text; }
  const std::string& Text() const { return text_; }
  void Pump() override;
  bool Cancelled() const override;
  void Cancel() override;
  void ResetCancel() override;

  std::function<void()> pump;

 private:
  int max_ = 1;
  int position_ = 0;
  std::string text_;
};

struct DataGetRow {
  std::string status;  // "登録前", "ＤＬ中", "SKIP中", "処理中", "登録済", "中断", "ERROR"
  StatusColour colour = StatusColour::kBlack;
  std::string start;
  std::string end;
  std::string count;
};

class DataGetForm : public DownloadStatusSink {
 public:
  explicit DataGetForm(JVLink& jvlink);

  // ---- what the dialog shows (CP932) ----
  bool rbtn_usual_checked = false;
  bool rbtn_usual_enabled = true;
  bool rbtn_setup_checked = false;
  bool rbtn_setup_enabled = true;
  bool dtp_start_date_enabled = true;
  std::string start_date;  // dtp_start_date as yyyymmdd
  bool mnuLockOff_enabled = false;
  bool mnuLockOff_checked = false;
  bool btnDataAdd_enabled = true;
  bool btnCancel_enabled = false;
  bool btnClose_enabled = true;
  DataGetRow rows[kStatusRowCount];  // the four groups, then the track row (kTrackRow)
  std::vector<std::string> lstmsg;
  bool lstmsg_scrolled_to_end = false;
  std::string stxtRead;
  std::string stxtExec;
  DataGetBar prgDownload;  // its text is lblDownload
  DataGetBar prgJVRead;    // its text is lblRead
  bool tmrDownload_running = false;
  bool tmrBabaUpd_running = false;
  bool busy = false;  // a run is in progress (the dialog must not close)

  // ---- the world outside the dialog ----
  struct Outside {
    std::function<void(const std::string& text, MessageIcon icon)> message;
    std::function<void()> pump;                     // pending events; the timers fire from here
    std::function<void(bool enable)> enable_main_menu;
    std::function<void(bool running)> video_poll;   // the main window's race-video poll timer
    std::function<void()> refresh_race_list;        // the race list refills (when it is open)
    std::function<void()> disable_record_time_item; // "レコードタイムデータの補完(&R)"
    std::function<void()> pause;                    // a short wait while a file still downloads
  } outside;

  // ---- handlers ----
  // Opening: mode and start date from [UMA_DB] (lasttime non-empty: usual mode). FileError when the
  // settings file cannot be read.
  void FormCreate();
  void rbtn_usualClick();
  void rbtn_setupClick();
  void mnuLockOffClick();
  // One run in the chosen mode. Ignored while a run is in progress. A file error is shown and ends the run
  // with every lock released.
  void btnDataAddClick();
  // Sets DownloadCancelled and TrackBuildAbort; the run stops at its next cancel point.
  void btnCancelClick();
  // The 100 ms timer: shows JVDownloadStatus against JVDownloadCount (it never asks the control).
  void tmrDownloadTimer();
  // The 1 s timer of the track step: shows TrackBuildProgress on the read row.
  void tmrBabaUpdTimer();

  void RunSetup();
  void RunUsualUpdate();
  void RegisterTrackInfo();

  // ---- DownloadStatusSink ----
  void SetRowStatus(int row, const std::string& text, StatusColour colour) override;
  void SetRowStart(int row, const std::string& text) override;
  void SetRowEnd(int row, const std::string& text) override;
  void SetRowCount(int row, const std::string& text) override;
  void AddListLine(const std::string& line) override;
  void ReplaceListLine(const std::string& line, const std::string& with) override;
  void ScrollListToEnd() override { lstmsg_scrolled_to_end = true; }
  void SetReadFile(const std::string& text) override { stxtRead = text; }
  void SetExecText(const std::string& text) override { stxtExec = text; }
  void ShowMessage(const std::string& text, MessageIcon icon) override;
  void SetDownloadTimerRunning(bool running) override { tmrDownload_running = running; }
  bool DownloadTimerRunning() const override { return tmrDownload_running; }

  // Path of the setup's marker file: DataDir + "sdmkfin.dat".
  static std::string SireDataMarkerPath();

 private:
  void Pump();
  void ChooseMode(bool usual);
  void ClearRows();
  // Sets the track row's outcome; true when it ended "登録済".
  bool FinishTrackRow(int total);
  DownloadContext Context();

  JVLink& jvlink_;
  int track_total_ = 0;
};

}  // namespace kelto
