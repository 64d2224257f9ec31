#pragma once
// The hill-training addition "坂路調教データの追加" (TfrHcAdd) as plain data and handlers: it rebuilds the
// store's hill-training lines (HC) from a chosen date by opening the data request "SLOP" in setup mode and
// appending every HC record dated on or after that date, then writes the marker file hcadfin.dat, which
// the hill-training list reads. The Qt dialog (acquire/ui/hill_training_dialog.h) only shows this state.
//
// The store is never left without hill-training data: a run appends into a staging folder beside
// DataDir + "HC/" (DataDir + "HC_new/", on the same file system) and only a complete run (opened, every
// file read, closed without error, not cancelled) swaps it in for HC/ by renaming folders, and only then
// writes the time into hcadfin.dat. A failed or cancelled run removes the staging folder and leaves the HC
// files and hcadfin.dat exactly as they were. The swap renames HC/ to DataDir + "HC_old/" and the staging
// folder to HC/, then removes HC_old/; a run killed between the renames is put right by
// RecoverHillTrainingSwap, at start-up and before every run.
//
// Reading goes through the shared read loop (acquire/jv_read_loop.h): a file still downloading is read
// again with a pump and the cancel honoured, any code the protocol does not name fails the run with its
// code, a negative download status ends the wait, and the run closes its open once.
#include <functional>
#include <string>
#include <vector>

#include "acquire/dialog_bar.h"
#include "platform/base/message_icon.h"
#include "platform/jvlink/jvlink.h"

namespace kelto {

// Puts right what a run killed during its swap left: an HC_old/ without HC/, or beside an HC/ that holds
// no file (one a start-up made since), goes back in the place of HC/; an HC_old/ beside an HC/ with files
// is the earlier data of a swap that got through, and is removed. hcadfin.dat is left as it is: it is
// rewritten only after HC_old/ is gone, so while HC_old/ exists it still describes the files HC_old/
// holds. Nothing happens without HC_old/. FileError when a folder cannot be renamed or removed.
void RecoverHillTrainingSwap();

class HcAddForm {
 public:
  explicit HcAddForm(JVLink& jvlink);  // jvlink must outlive the form

  // ---- what the dialog shows (CP932) ----
  std::string dtp_start_date;          // yyyymmdd
  bool dtp_start_date_enabled = true;  // off after the first run until the dialog opens again
  DialogBar prgDownload{HillTrainingCancelled};  // its text is lblDownload
  DialogBar prgJVRead{HillTrainingCancelled};    // its text is lblRead
  std::vector<std::string> lstmsg;
  bool lstmsg_scrolled_to_end = false;
  std::string stxtRead;  // the file being read
  std::string stxtExec;  // the record in work
  bool btnStart_enabled = true;
  bool btnCancel_enabled = false;
  bool btnClose_enabled = true;
  bool tmrDownload_running = false;
  bool busy = false;
  bool HillTrainingCancelled = false;
  int jv_open_result = 0;  // the last run's open of "SLOP" (JVLink codes)

  // ---- the world outside the dialog; an empty hook does nothing ----
  struct Outside {
    std::function<void(const std::string& text, MessageIcon icon)> message;
    std::function<void()> pump;
    std::function<void()> pause;  // a short wait while files download
  } outside;

  // ---- handlers ----
  // The start date from [UMA_DB] set_start: empty gives today; a date after 2003/01 that date; else
  // 2003/01/01. FileError when the settings file cannot be read.
  void FormCreate();
  // One run. Ignored while busy. A store file that cannot be written is shown and fails the run.
  void btnStartClick();
  void btnCancelClick() { HillTrainingCancelled = true; }
  void tmrDownloadTimer();

  // The run; true when it was complete and its files took the place of HC/.
  bool RunHillTrainingAdd();
  // Appends the form's own HC record to its file in the staging folder (the line StoreHCRecord appends).
  void AppendHCLine();

  // DataDir + "hcadfin.dat": one line, "yyyy.mm.dd hh:mm" (the end of the last complete run) or empty
  // when `cancelled`; written whole (WriteFileAtomic). FileError when it cannot be written.
  static void WriteHcAddMarker(bool cancelled);
  static std::string MarkerPath();
  // DataDir + "HC_new/": where a run builds its files.
  static std::string StagingFolder();

 private:
  void Show(const std::string& text, MessageIcon icon);
  void ReadRecord(std::string_view record, const std::string& file_name);
  // Puts the staging folder in the place of HC/. FileError when a rename fails (HC/ is then as it was).
  static void SwapInStaging();

  JVLink& jvlink_;
  std::string record_hc_;  // the form's HC record buffer
  int filter_ = 0;  // the start date as a number
};

}  // namespace kelto
