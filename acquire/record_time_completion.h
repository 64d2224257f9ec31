#pragma once
// The record-time completion "レコードタイムデータの補完" (TfrmRDinst) as plain data and handlers: it opens
// the data request "DIFN" from 1986 in setup mode and stores its course-record lines (RC) only; after a
// complete run [UMA_DB] RCD_cmp is "1" and the main menu's "レコードタイムデータの補完(&R)" is greyed.
// The Qt dialog (acquire/ui/record_time_dialog.h) only shows this state.
//
// Reading goes through the shared read loop (acquire/jv_read_loop.h): a file still downloading is read
// again with a pump and the cancel honoured, any code the protocol does not name fails the run with its
// code, a negative download status ends the wait, and the run closes its open once.
#include <functional>
#include <string>

#include "acquire/dialog_bar.h"
#include "platform/base/message_icon.h"
#include "platform/jvlink/jvlink.h"

namespace kelto {

class RecordTimeForm {
 public:
  explicit RecordTimeForm(JVLink& jvlink);  // jvlink must outlive the form

  // ---- what the dialog shows (CP932) ----
  DialogBar prgDownload{RecordTimeCancelled};  // its text is lblDownload
  DialogBar prgJVRead{RecordTimeCancelled};    // its text is lblRead
  std::string stxtRead;                        // the file being read
  std::string stxtExec;                        // the record in work
  bool btnStart_visible = true;                // "登録開始"
  bool btnCancel_visible = false;              // "登録中止", in the same place
  bool btnClose_enabled = true;
  bool tmrDownload_running = false;            // shows the download wait's last status each second
  bool busy = false;                           // a run is in progress (the dialog must not close)
  bool RecordTimeCancelled = false;

  // ---- the world outside the dialog; an empty hook does nothing ----
  struct Outside {
    std::function<void(const std::string& text, MessageIcon icon)> message;
    std::function<void()> pump;
    std::function<void(bool running)> video_poll;     // the main window's race-video poll timer
    std::function<void()> disable_record_time_item;  // "レコードタイムデータの補完(&R)"
    std::function<void()> pause;                      // a short wait while files download
  } outside;

  // ---- handlers ----
  // Stops the video poll, runs the completion, restarts the poll when it is enabled. Ignored while busy. A
  // store or settings file that cannot be written is shown and ends the run.
  void btnStartClick();
  void btnCancelClick() { RecordTimeCancelled = true; }
  void tmrDownloadTimer();

  void RunRecordTimeCompletion();
  // Writes the form's own RC record as StoreRCRecord would (the same line in the same file, upserted).
  void StoreRCLine();

 private:
  void Show(const std::string& text, MessageIcon icon);
  void ReadRecord(std::string_view record, const std::string& file_name);

  JVLink& jvlink_;
  std::string record_rc_;  // the form's RC record buffer
};

}  // namespace kelto
