#pragma once
// The store conversion "新形式データの変換処理 (KELTO2)" (TfrmDataConv) as plain data and handlers. Start-up
// opens it when the store still holds files in the previous layouts (acquire/old_format_files.h). A run
// first brings the previous-layout store up to date through the service's previous data requests
// ("RACETOKU", "DIFFHOYU", "BLOD", "SNAP", stored with the previous-layout writers), then rewrites every
// ".dat" file under BR, HN, SD, SK and UM as a ".datn" file in the current layouts
// (acquire/old_line_conversion.h), and only then removes the old files. The Qt dialog
// (acquire/ui/data_conv_dialog.h) only shows this state.
//
// What keeps the store safe:
//   - every old line is checked for its length first: a line of another length (a torn tail too) is
//     skipped, counted and named in the log, so one damaged line never leaves the program unusable;
//   - a new file is written whole (temporary file, rename) and read back: it must hold as many lines as
//     the old file had whole lines, each of the new length plus CR LF;
//   - old files are removed only after a complete run, and each only when its new file passed the check and
//     nothing of it was skipped; any other old file is kept beside it as old name + ".bak" (named in the
//     log), so its lines are never lost and start-up no longer counts it;
//   - a cancel or a failed registration converts nothing further and removes nothing; a file that cannot be
//     read or written stops the run with its message, and the dialog can be closed or run again.
#include <functional>
#include <string>
#include <string_view>
#include <vector>

#include "acquire/dialog_bar.h"
#include "platform/base/message_icon.h"
#include "platform/jvlink/jvlink.h"

namespace kelto {

// The outcome of converting one previous-layout file.
struct ConvertedFile {
  std::string old_path;
  std::string new_path;
  int lines = 0;          // whole lines converted
  int skipped_lines = 0;  // lines of another length, left out
  bool verified = false;  // the new file read back as `lines` lines of the new length
};

// True when `content` is exactly `lines` lines of `line_length` characters, each ended by CR LF.
bool IsWholeLineFile(std::string_view content, int lines, int line_length);

class DataConvForm {
 public:
  explicit DataConvForm(JVLink& jvlink);  // jvlink must outlive the form

  // ---- what the dialog shows (CP932) ----
  std::string Label1, Label2;
  bool labels_blue = false;         // after a completed conversion (red before)
  std::vector<std::string> mem_Msg; // the run's log, one entry a line
  bool Cancelled = false;
  DialogBar pgb_DataDone{Cancelled};  // steps of the run
  DialogBar pgb_FileExc{Cancelled};   // files (records' files, races) of the current step
  bool btnExec_visible = true;        // "データ変換"
  bool btnExec_enabled = true;
  bool btnCancel_visible = false;     // "処理中止", in the same place
  bool btnClose_enabled = true;       // "閉じる"
  bool busy = false;                  // a run is in progress (the dialog must not close)

  // ---- the world outside the dialog; an empty hook does nothing ----
  struct Outside {
    std::function<void(const std::string& text, MessageIcon icon)> message;
    std::function<void()> pump;
    std::function<void()> pause;  // a short wait while files download (empty: 50 ms)
  } outside;

  // ---- handlers ----
  // The whole run; ignored while busy. Sets ConversionDone when no previous-layout file is left.
  void btnExecClick();
  void btnCancelClick() { Cancelled = true; }

  // ---- the steps, public for tests ----
  void RegisterOldDataSpecs();
  void RegisterOldDataSpec(std::string_view data_spec);
  void RebuildFinalizedRaces();
  // Converts every ".dat" file of one kind ("BR" ...), logging its header and result. FileError passes on.
  void ConvertFolder(std::string_view kind);
  // Removes the old files of this run's conversion (the checked ones) or keeps them as ".bak".
  void DeleteOldFormatFiles();

  const std::vector<ConvertedFile>& converted() const { return converted_; }
  int skipped_lines() const { return skipped_lines_; }

 private:
  void Log(const std::string& line);
  void Show(const std::string& text, MessageIcon icon);
  void Pump();
  bool Failed() const;
  ConvertedFile ConvertFile(const std::string& old_path, std::string_view kind);
  void ReadRecords(std::string_view data_spec, int start_filter);

  JVLink& jvlink_;
  std::vector<ConvertedFile> converted_;
  int skipped_lines_ = 0;
  bool io_error_ = false;
};

}  // namespace kelto
