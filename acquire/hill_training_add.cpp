/*
 * Rebuilds the hill-training folder from one download. btnStartClick sets the buttons and the busy
 * flag around RunHillTrainingAdd, which first repairs what an earlier run left, then lets
 * SingleDownload call back into ReadRecord for the records it reads. ReadRecord copies a record
 * into the form's buffer, filters it by date and appends it to the staging folder. The order is
 * fixed: repair before the staging folder is made, close before the run is judged complete, flush
 * before the swap, so that the live folder changes only after a complete read.
 */
#include "acquire/hill_training_add.h"

#include <algorithm>
#include <optional>

#include "acquire/data_download.h"
#include "acquire/single_download.h"
#include "platform/fs/files.h"
#include "platform/fs/folder_swap.h"
#include "platform/fs/write_batch.h"
#include "platform/text/cp932.h"
#include "platform/text/sj.h"
#include "store/course_record.h"
#include "store/file_utils.h"
#include "store/folders.h"
#include "store/store_frame.h"
#include "store/text_helpers.h"

namespace kelto {

using namespace kelto::literals;

namespace {

constexpr int kReadSize = 15000;
constexpr int kFirstProposedDate = 20030101;
// HC record positions (from 1 at the id): ChokyoDate 13, ChokyoTime 21, KettoNum 25.
constexpr int kDateAt = 13, kTimeAt = 21, kKettoAt = 25;

// The line of hcadfin.dat: the minute the run ended, "yyyy.mm.dd hh:mm" CR LF.
std::string MarkerLine(const DateTime& end) { return FormatDateTimeSep(end, ".").substr(0, 16) + "\r\n"; }

// The shape is checked first, so the fixed positions read afterwards exist and hold digits.
// "2024.05.01 23:59" plus CR LF passes; "2024.05.01 24:00" has the right shape but fails because
// the hour must be below 24.
bool IsMarkerLine(std::string_view line) {
  constexpr std::string_view kShape = "0000.00.00 00:00\r\n";  // 0: a digit
  if (line.size() != kShape.size()) return false;
  for (std::size_t i = 0; i < kShape.size(); ++i)
    if (kShape[i] == '0' ? line[i] < '0' || line[i] > '9' : line[i] != kShape[i]) return false;
  DateTime d;
  return ParseYmd(Copy(line, 1, 4) + Copy(line, 6, 2) + Copy(line, 9, 2), d) && StrToIntDef(Copy(line, 12, 2), 0) < 24 &&
         StrToIntDef(Copy(line, 15, 2), 0) < 60;
}

// The hill training as a set of files swapped in whole (platform/fs/folder_swap.h).
FolderSet HillTrainingSet() {
  // The repair and the swap both take their set from here, so they work on the same folders and
  // marker files.
  FolderSet set;
  set.live = DataDir + "HC";
  set.staging = DataDir + "HC_new";
  set.old = DataDir + "HC_old";
  set.pending = HcAddForm::PendingMarkerPath();
  set.marker = HcAddForm::MarkerPath();
  set.own_file = [](std::string_view name) { return IsKindFileName(name, "HC"); };
  set.line_is_valid = IsMarkerLine;
  return set;
}

}  // namespace

std::string RecoverHillTrainingSwap() {
  const FolderSwapRepair repair = RecoverFolderSwap(HillTrainingSet());
  // A repair that found no damage gives an empty text, and the caller then shows no message.
  if (repair.damage.empty()) return "";
  return "坂路調教データの入れ替え中に記録した時刻（"_sj + Utf8ToCp932(HcAddForm::PendingMarkerPath()) +
         "）が壊れていたため、破棄しました。"_sj + "\r\n" + repair.damage + "\r\n" +
         (repair.new_set_kept ? "坂路調教データは新しいものを使います（hcadfin.dat は書き換えていません）。"_sj
                              : "坂路調教データは追加前のものに戻しました。"_sj);
}

HcAddForm::HcAddForm(JVLink& jvlink) : jvlink_(jvlink) {
  prgDownload.SetText(DownloadRowText(0, 0));
  prgJVRead.SetText(ReadRowText(0, 0));
  // The hook is looked up at each pump, so one assigned to outside after construction still takes
  // effect. The lambda holds this form's address.
  prgDownload.pump = prgJVRead.pump = [this] {
    if (outside.pump) outside.pump();
  };
  dtp_start_date = DateToYmd(Now());
}

std::string HcAddForm::MarkerPath() { return DataDir + "hcadfin.dat"; }
std::string HcAddForm::StagingFolder() { return DataDir + "HC_new/"; }
std::string HcAddForm::PendingMarkerPath() { return DataDir + "hcadfin.new"; }

void HcAddForm::Show(const std::string& text, MessageIcon icon) {
  if (outside.message) outside.message(text, icon);
}

void HcAddForm::FormCreate() {
  // Only the first eight characters count: "20150401093000" proposes 20150401, while "20021231" is
  // not above 20030100 and so gives 20030101, as does text that is no number.
  const std::string set_start = ReadSettingString("UMA_DB", "set_start");
  DateTime d;
  if (set_start.empty()) {
    dtp_start_date = DateToYmd(Now());
  } else if (StrToIntDef(Copy(set_start, 1, 8), 0) > 20030100 && ParseYmd(Copy(set_start, 1, 8), d)) {
    dtp_start_date = Copy(set_start, 1, 8);
  } else {
    dtp_start_date = IntToStr(kFirstProposedDate);
  }
}

void HcAddForm::btnStartClick() {
  // The run pumps, so a second start click can arrive in the middle of it; the flag makes that
  // click return at once.
  if (busy) return;
  busy = true;
  stxtRead.clear();
  stxtExec.clear();
  HillTrainingCancelled = false;
  lstmsg.clear();
  btnCancel_enabled = true;
  btnStart_enabled = false;
  btnClose_enabled = false;
  try {
    // A FileError from the repair, the creation of the staging folder or the reading ends up in
    // the catch below, and the buttons are then restored as after a normal end. A staging folder
    // left behind that way goes with the repair of the next run.
    RunHillTrainingAdd();
  } catch (const FileError& error) {
    Show(Utf8ToCp932(error.what()), MessageIcon::kError);
  }
  tmrDownload_running = false;
  btnStart_enabled = true;
  btnClose_enabled = true;
  btnCancel_enabled = false;
  busy = false;
}

void HcAddForm::tmrDownloadTimer() { SingleDownload::ShowDownloadStatus(prgDownload, tmrDownload_running); }

void HcAddForm::AppendHCLine() { AppendHCRecordUnder(record_hc_, StagingFolder()); }

void HcAddForm::ReadRecord(std::string_view record, const std::string& file_name) {
  stxtRead = file_name;
  static const int kRecordLength = FindKind("HC")->record_length;
  // A record that CopyRecordTo turns down is skipped without failing the run.
  if (!CopyRecordTo(record_hc_, kRecordLength, record, static_cast<int>(record.size()))) return;
  const std::string date = Copy(record_hc_, kDateAt, 8);
  const std::string time = Copy(record_hc_, kTimeAt, 4);
  stxtExec = DottedDate(date) + " " + Copy(time, 1, 2) + ":" + Copy(time, 3, 2) + " " +
             TrimSpaces(Copy(record_hc_, kKettoAt, 10));
  if (outside.pump) outside.pump();
  // Dates compare as yyyymmdd numbers, so with a filter of 20150401 that day is kept and 20150331
  // is dropped. A date that is no number counts as 0. The display above is updated for dropped
  // records too, so a long stretch of old ones still shows movement.
  if (StrToIntDef(date, 0) >= filter_) AppendHCLine();
}

// The time is taken at the swap, after reading and closing, so the marker tells when the run ended
// and not when it began.
void HcAddForm::SwapInStaging() { SwapInFolderSet(HillTrainingSet(), MarkerLine(Now())); }

bool HcAddForm::RunHillTrainingAdd() {
  HillTrainingCancelled = false;
  dtp_start_date_enabled = false;
  filter_ = StrToIntDef(dtp_start_date, 0);

  // What a killed run left is put right first; a staging folder left by a run that never ended goes then.
  if (const std::string notice = RecoverHillTrainingSwap(); !notice.empty()) Show(notice, MessageIcon::kWarning);
  // Made after the repair, which would take it for the leftover of an unfinished run and remove
  // it.
  CreateDirectories(StagingFolder());

  SingleDownload run(jvlink_, prgDownload, prgJVRead, HillTrainingCancelled, tmrDownload_running,
                     {outside.message, outside.pump, outside.pause, [this] { lstmsg_scrolled_to_end = true; }});
  SingleDownloadRequest request;
  request.spec = "SLOP";
  // The request wants a time as well, so 20240501 becomes "20240501000000", the start of that day.
  request.from_time = dtp_start_date + "000000";
  request.read_size = kReadSize;
  request.no_data_message = "開始日付を本日以前にしてください"_sj;
  request.kind = "HC";
  request.opened = [this](const std::string& last_timestamp) {
    const std::string line = "坂路情報 最終更新："_sj + TimestampText(last_timestamp);
    // A line already in the list is not added again.
    if (std::find(lstmsg.begin(), lstmsg.end(), line) == lstmsg.end()) lstmsg.push_back(line);
  };
  request.record = [this](std::string_view record, const std::string& file_name) { ReadRecord(record, file_name); };
  // The staging files are gathered and written file by file, all of them before the swap below.
  ScopedWriteBatch batch;
  run.Run(request);
  jv_open_result = run.open_result();

  tmrDownload_running = false;
  const int closed = run.Close();
  // The close result counts as much as the reading: a run that read everything but got a nonzero
  // close is discarded, and so is one cancelled after its last record.
  const bool complete = closed == 0 && !HillTrainingCancelled && !run.failed();
  if (complete) {
    try {
      // Lines still held in the batch would be missing from the new set if the folder were swapped
      // first. The flush can raise FileError itself, so it stands inside the try.
      batch.Flush();
      SwapInStaging();
    } catch (const FileError& error) {
      RemoveTree(StagingFolder());
      Show(Utf8ToCp932(error.what()), MessageIcon::kError);
      Show("坂路調教データ追加を中止しました"_sj, MessageIcon::kError);
      return false;
    }
  } else {
    RemoveTree(StagingFolder());
  }
  // One closing message is shown, and a close error takes precedence over the general text for a
  // stopped run.
  if (closed != 0) {
    Show("JVCloseエラー："_sj + IntToStr(closed), MessageIcon::kError);
  } else if (!complete) {
    Show("坂路調教データ追加を中止しました"_sj, MessageIcon::kError);
  } else {
    Show("坂路調教データ追加が終了しました"_sj, MessageIcon::kInformation);
  }
  return complete;
}

}  // namespace kelto
