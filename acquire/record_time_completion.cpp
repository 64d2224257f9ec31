/*
 * A start click runs the whole download inside its handler: SingleDownload opens, waits and reads,
 * and hands records to ReadRecord, which copies each into the form's single buffer, shows its key
 * pieces and passes it on to StoreRCLine when its date allows. The window stays alive through
 * outside.pump, and the cancel button only sets a flag that was given to the run. Completion is
 * noted in the settings file after the close, as the last step.
 */
#include "acquire/record_time_completion.h"

#include <algorithm>

#include "acquire/data_download.h"
#include "acquire/single_download.h"
#include "acquire/settings_file.h"
#include "platform/fs/files.h"
#include "platform/text/cp932.h"
#include "platform/text/sj.h"
#include "store/course_record.h"
#include "store/file_utils.h"
#include "store/store_frame.h"
#include "store/text_helpers.h"

namespace kelto {

using namespace kelto::literals;

namespace {

constexpr int kReadSize = 10000;
// One below the first real day of 1966: a record of 19660101 passes the > test in ReadRecord,
// while 19660100 does not.
constexpr int kLastDateBeforeCourseRecords = 19660100;
// RC record positions (from 1 at the id): RecInfoKubun 12, Year 13, MonthDay 17, JyoCD 21, RaceNum 27.
constexpr int kDateAt = 13, kJyoAt = 21, kRaceNumAt = 27;

}  // namespace

RecordTimeForm::RecordTimeForm(JVLink& jvlink) : jvlink_(jvlink) {
  prgDownload.SetText(DownloadRowText(0, 0));
  prgJVRead.SetText(ReadRowText(0, 0));
  // Both bars share one pump, which looks up outside.pump at each call, so the hook may be set
  // after the form is built. The lambda holds this, so the form must stay at its address.
  prgDownload.pump = prgJVRead.pump = [this] {
    if (outside.pump) outside.pump();
  };
}

void RecordTimeForm::Show(const std::string& text, MessageIcon icon) {
  if (outside.message) outside.message(text, icon);
}

void RecordTimeForm::btnStartClick() {
  // The run pumps events, so a second click can arrive in the middle of it; busy turns that click
  // away.
  if (busy) return;
  busy = true;
  if (outside.video_poll) outside.video_poll(false);
  // Without this, a cancel left from the previous run would still count against the new one.
  RecordTimeCancelled = false;
  try {
    RunRecordTimeCompletion();
  } catch (const FileError& error) {
    // The open is closed by then; the run ends where it stood.
    tmrDownload_running = false;
    // RunRecordTimeCompletion restores the buttons only on its normal way out, so an exception has
    // to restore them here.
    btnCancel_visible = false;
    btnStart_visible = true;
    btnClose_enabled = true;
    Show(Utf8ToCp932(error.what()), MessageIcon::kError);
  }
  busy = false;
  if (VideoPollEnabled && outside.video_poll) outside.video_poll(true);
}

void RecordTimeForm::tmrDownloadTimer() { SingleDownload::ShowDownloadStatus(prgDownload, tmrDownload_running); }

void RecordTimeForm::StoreRCLine() { StoreRCRecordOf(record_rc_); }

void RecordTimeForm::ReadRecord(std::string_view record, const std::string& file_name) {
  stxtRead = file_name;
  // Looked up once and kept. The result is dereferenced unchecked, so "RC" must stay a known kind.
  static const int kRecordLength = FindKind("RC")->record_length;
  if (!CopyRecordTo(record_rc_, kRecordLength, record, static_cast<int>(record.size()))) return;
  const std::string date = Copy(record_rc_, kDateAt, 8);
  stxtExec = TrimSpaces(date) + " " + TrimSpaces(Copy(record_rc_, kJyoAt, 2)) + " " +
             TrimSpaces(Copy(record_rc_, kRaceNumAt, 2));
  if (outside.pump) outside.pump();
  // A date that is not a number reads as 0 and is therefore shown but not stored.
  if (StrToIntDef(date, 0) > kLastDateBeforeCourseRecords) StoreRCLine();
}

void RecordTimeForm::RunRecordTimeCompletion() {
  stxtRead.clear();
  stxtExec.clear();
  btnClose_enabled = false;
  btnStart_visible = false;
  btnCancel_visible = true;

  SingleDownload run(jvlink_, prgDownload, prgJVRead, RecordTimeCancelled, tmrDownload_running,
                     {outside.message, outside.pump, outside.pause, nullptr});
  SingleDownloadRequest request;
  request.spec = "DIFN";
  request.from_time = "19860101000000";
  request.read_size = kReadSize;
  request.no_data_message = "開始日付の指定エラー"_sj;
  request.kind = "RC";
  request.record = [this](std::string_view record, const std::string& file_name) { ReadRecord(record, file_name); };
  run.Run(request);

  tmrDownload_running = false;
  btnCancel_visible = false;
  btnStart_visible = true;
  btnClose_enabled = true;
  // A close error outranks the other results: even a fully read run is then reported as failed,
  // and RCD_cmp is left as it was.
  const int closed = run.Close();
  if (closed != 0) {
    Show("JVCloseエラー："_sj + IntToStr(closed), MessageIcon::kError);
  } else if (RecordTimeCancelled) {
    Show("データ補完処理を中止しました"_sj, MessageIcon::kInformation);
  } else if (run.read_count() > 0 && !run.failed()) {
    // Reached only when the close returned 0, nobody cancelled, at least one read was counted and
    // the run did not fail. A failed or empty run gets no message here and leaves the menu item
    // usable for another try.
    WriteSettingString("UMA_DB", "RCD_cmp", "1");
    if (outside.disable_record_time_item) outside.disable_record_time_item();
    Show("データ補完処理が完了しました"_sj, MessageIcon::kInformation);
  }
}

}  // namespace kelto
