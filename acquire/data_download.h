#pragma once
// The download of one data request (setup or usual mode) through the data control: open it, wait
// for its files to download, read every record, hand each record to the store (acquire/record_dispatch.h)
// and keep in [UMA_DB] how far the data was read.
//
// The download dialog (acquire/data_get.h) runs the four requests one after the other; this code
// knows nothing of its widgets. It talks to
//   - the data control (JVLink&),
//   - two bars (Progress&): the download bar and the read bar; the read bar's Pump lets the user interface
//     answer and its Cancelled() is a cancel request (as is DownloadCancelled),
//   - a DownloadStatusSink: the group's status row, the list of opened requests, the two texts that
//     show the file and the record in work, the message boxes and the download timer.
//
// Cancel points: the download wait, every file boundary (the end of a file, a skipped file) and the wait
// for a file that is still downloading. Records of a file are never half-read because of a cancel.
//
// Settings keys of a group (P = "DFF_", "BLD_", "RCE_" or "SNP_"): P_start, P_fname, P_tstmp, P_ltime and
// [UMA_DB] set_start, written through WriteSettingString (FileError when the settings file cannot be
// written; that error ends the run and reaches the dialog's handler).
#include <functional>
#include <string>
#include <string_view>

#include "acquire/record_dispatch.h"
#include "platform/base/message_icon.h"
#include "platform/base/progress.h"
#include "platform/jvlink/jvlink.h"

namespace kelto {

// ---- the four groups --------------------------------------------------------------------------------------

struct DownloadGroup {
  std::string_view label;       // "蓄積情報" (CP932)
  std::string_view setup_spec;  // data request of a setup run
  std::string_view usual_spec;  // data request of a usual run
  std::string_view prefix;      // settings-key prefix in [UMA_DB]
  std::string_view heading;     // list line heading, "蓄積情報 更新日時："
};

inline constexpr int kDownloadGroupCount = 4;
// Status rows: the four groups in run order (0 蓄積情報 DIFNHOYU, 1 繁殖情報 BLDN, 2 競争情報 RACETOKU,
// 3 補助情報 SNPN / SNPNSLOP), then the track row.
inline constexpr int kTrackRow = 4;
inline constexpr int kStatusRowCount = 5;

const DownloadGroup& DownloadGroupAt(int row);
// The row of a data request (either mode's); -1 for any other.
int DownloadGroupRow(std::string_view data_spec);

// Resume-point keys: [UMA_DB] set_start = from_time, then the group's P_start = from_time,
// P_fname = file_name, P_tstmp = file_timestamp. Nothing for a data request outside the four groups.
void SaveSetupResumePoint(const std::string& from_time, const std::string& file_name, std::string_view data_spec,
                          const std::string& file_timestamp);

// ---- run state shared with the dialog ---------------------------------------------------------------------

extern bool DownloadCancelled;          // set by the cancel button; read at the cancel points
extern std::string DownloadErrorSpec;   // the data request in which the run failed; "" no error
extern std::string NewSetStart;         // BLDN from-time of this setup run (written only on completion)
extern std::string NewLastTime;         // BLDN last-file time stamp of this run (written only on completion)
extern std::string FinalizedRaceKeys;   // usual mode: 12-character race keys of races that became final
extern int JVDownloadCount;             // download count of the last stored-data open
// The last answer of JVStatus in the download wait (0 before it). The download timer only shows this
// against JVDownloadCount; it never asks the control itself.
extern int JVDownloadStatus;
// Back to the state before any run (tests).
void ResetDownloadState();

// ---- what the download shows --------------------------------------------------------------------------------

enum class StatusColour { kBlack, kRed, kTeal, kBlue };

class DownloadStatusSink {
 public:
  virtual ~DownloadStatusSink() = default;
  // The group's row: status text and its colour, start time, end time, count (CP932 texts).
  virtual void SetRowStatus(int row, const std::string& text, StatusColour colour) = 0;
  virtual void SetRowStart(int row, const std::string& text) = 0;
  virtual void SetRowEnd(int row, const std::string& text) = 0;
  virtual void SetRowCount(int row, const std::string& text) = 0;
  // Adds a line to the list of opened requests unless the list already holds it.
  virtual void AddListLine(const std::string& line) = 0;
  // Replaces the first list line equal to `line` by `with` (adds `with` when there is none).
  virtual void ReplaceListLine(const std::string& line, const std::string& with) = 0;
  // Scrolls the list to its last line.
  virtual void ScrollListToEnd() = 0;
  // The file being read (stxtRead) and the record in work (stxtExec).
  virtual void SetReadFile(const std::string& text) = 0;
  virtual void SetExecText(const std::string& text) = 0;
  // A message box: waits for the user.
  virtual void ShowMessage(const std::string& text, MessageIcon icon) = 0;
  // The 100 ms download timer that shows JVDownloadStatus against JVDownloadCount.
  virtual void SetDownloadTimerRunning(bool running) = 0;
  virtual bool DownloadTimerRunning() const = 0;
};

// The run's surroundings.
struct DownloadContext {
  JVLink& jvlink;
  Progress& download_bar;  // prgDownload, text "ダウンロード： n / N"
  Progress& read_bar;      // prgJVRead, text "読み込み： n / N"; its Pump and Cancelled serve the whole run
  DownloadStatusSink& sink;
  // The setup's chosen start date, yyyymmdd (the from-time of RACETOKU and SNPN and the start-date filter).
  std::string start_date;
  // Waits a little before asking again for a file that is still downloading (default: 50 ms sleep).
  std::function<void()> pause;
};

// The texts of the two rows ("ダウンロード： 3 / 10", "読み込み： 0 / 0").
std::string DownloadRowText(int done, int total);
std::string ReadRowText(int position, int maximum);
// A 14-digit time stamp as shown on the rows and in the list: "yyyymmdd hh:mm:ss".
std::string TimestampText(std::string_view timestamp);
// The clock (store/text_helpers.h Now) as "yyyymmdd hh:mm:ss".
std::string NowText();

// One run of a data request in setup mode (open option 4, resume by skipping, resume points) and in
// usual mode (option 1, from the group's P_ltime). Failures set DownloadErrorSpec to the data
// request and are shown through the sink; the row ends "登録済" (blue, ReadCount), "中断" (teal) or
// "ERROR" (red, the read bar's position). The open is always closed once, also when a writer raises.
//
// Beyond the read codes of the control: -3 waits (pause, pump, cancel honoured) and reads again; any
// other negative that is not a file end, a damaged file or a failed download is an error with its code.
// A setup that resumes after a stored file name that never comes is an error too: nothing of the
// request would be stored otherwise; its resume name is emptied so that the next setup reads the
// request from its first file.
void SetupDataSpec(DownloadContext& context, std::string_view data_spec);
void UpdateDataSpec(DownloadContext& context, std::string_view data_spec);

}  // namespace kelto
