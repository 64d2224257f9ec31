#pragma once
// The hill-training addition "坂路調教データの追加" (TfrHcAdd) as plain data and handlers: it rebuilds the
// store's hill-training lines (HC) from a chosen date by opening the data request "SLOP" in setup mode and
// appending every HC record dated on or after that date, then writes the marker file hcadfin.dat, which
// the hill-training list reads. The Qt dialog (acquire/ui/hill_training_dialog.h) only shows this state.
//
// The store is never left without hill-training data: a run appends into a staging folder beside
// DataDir + "HC/" (DataDir + "HC_new/") and only a complete run (opened, every file read, closed without
// error, not cancelled) swaps it in whole for HC/ (platform/fs/folder_swap.h: the new time waits in
// DataDir + "hcadfin.new" until it moves into hcadfin.dat). A failed or cancelled run removes the staging
// folder and leaves the HC files and hcadfin.dat exactly as they were. A run killed anywhere in the swap, or
// a start killed again while it puts that right, is put right by RecoverHillTrainingSwap, at start-up and
// before every run, so HC/ is always one whole set, earlier or new, with its own time.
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

// Puts right what a run (or an earlier repair) killed during its swap left: while the staging folder is
// there the new set never took the place of HC/, so the earlier set stays (or goes back) and the new one goes;
// once it is gone HC/ is the new set and its time moves into hcadfin.dat. A staging folder without a pending
// time is a run that never ended and goes. A pending time that is no time line (too large, no regular file,
// damaged) never reaches hcadfin.dat, which then keeps its line: what it was is said in the result, for a
// message, and nothing else is. "" when nothing needs saying. FileError when a folder or file cannot be
// renamed, written or removed; FolderSwapUndecided (platform/fs/folder_swap.h) when the earlier set is to
// go back while HC/ holds files of its own: everything then stays where it is, and a run does not start.
std::string RecoverHillTrainingSwap();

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

  // DataDir + "hcadfin.dat": one line, "yyyy.mm.dd hh:mm", the end of the last complete run; written whole
  // (WriteFileAtomic) once the run's files are in place.
  static std::string MarkerPath();
  // DataDir + "hcadfin.new": the line of hcadfin.dat-to-be while a swap is under way.
  static std::string PendingMarkerPath();
  // DataDir + "HC_new/": where a run builds its files.
  static std::string StagingFolder();

 private:
  void Show(const std::string& text, MessageIcon icon);
  void ReadRecord(std::string_view record, const std::string& file_name);
  // Puts the staging folder in the place of HC/ and writes its time into hcadfin.dat. FileError when a
  // step fails: before the staging folder took the place of HC/, HC/ and hcadfin.dat are as they were;
  // after it, the swap is left for RecoverHillTrainingSwap to finish.
  static void SwapInStaging();

  JVLink& jvlink_;
  std::string record_hc_;  // the form's HC record buffer
  int filter_ = 0;  // the start date as a number
};

}  // namespace kelto
