#include "acquire/record_time_completion.h"

#include <algorithm>

#include "acquire/data_download.h"
#include "acquire/jv_read_loop.h"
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
constexpr int kLastDateBeforeCourseRecords = 19660100;
// RC record positions (from 1 at the id): RecInfoKubun 12, Year 13, MonthDay 17, JyoCD 21, RaceNum 27.
constexpr int kDateAt = 13, kJyoAt = 21, kRaceNumAt = 27;

}  // namespace

RecordTimeForm::RecordTimeForm(JVLink& jvlink) : jvlink_(jvlink) {
  prgDownload.SetText(DownloadRowText(0, 0));
  prgJVRead.SetText(ReadRowText(0, 0));
  prgDownload.pump = prgJVRead.pump = [this] {
    if (outside.pump) outside.pump();
  };
}

void RecordTimeForm::Show(const std::string& text, MessageIcon icon) {
  if (outside.message) outside.message(text, icon);
}

void RecordTimeForm::btnStartClick() {
  if (busy) return;
  busy = true;
  if (outside.video_poll) outside.video_poll(false);
  RecordTimeCancelled = false;
  try {
    RunRecordTimeCompletion();
  } catch (const FileError& error) {
    // The open is closed by then; the run ends where it stood.
    tmrDownload_running = false;
    btnCancel_visible = false;
    btnStart_visible = true;
    btnClose_enabled = true;
    Show(Utf8ToCp932(error.what()), MessageIcon::kError);
  }
  busy = false;
  if (VideoPollEnabled && outside.video_poll) outside.video_poll(true);
}

void RecordTimeForm::tmrDownloadTimer() {
  if (!tmrDownload_running) return;
  const int status = JVDownloadStatus;
  if (status < 0 || JVDownloadCount <= 0) return;
  prgDownload.SetPosition(status);
  prgDownload.SetText(DownloadRowText(status, JVDownloadCount));
  if (status >= JVDownloadCount) tmrDownload_running = false;
}

void RecordTimeForm::OpenFailed(int code) {
  switch (code) {
    case JVLink::kNoData:
      Show("開始日付の指定エラー"_sj, MessageIcon::kError);
      break;
    case JVLink::kSetupCancelled:
      Show("セットアップを中止しました"_sj, MessageIcon::kInformation);
      break;
    case JVLink::kMaintenance:
      Show("サーバーメンテナンス中"_sj, MessageIcon::kInformation);
      break;
    default:
      Show("JVOpenエラー："_sj + IntToStr(code), MessageIcon::kError);
      break;
  }
}

void RecordTimeForm::StoreRCLine() { StoreRCRecordOf(record_rc_); }

bool RecordTimeForm::ReadRecord(std::string_view record, const std::string& file_name) {
  const std::string name = Trim(file_name);
  if (name != stxtRead) stxtRead = name;
  if (Copy(record, 1, 2) != "RC") {
    jvlink_.SkipFile();
    prgJVRead.Step();
    prgJVRead.SetText(ReadRowText(prgJVRead.Position(), read_count_));
    return RecordTimeCancelled;  // a skipped file is a file boundary too
  }
  static const int kRecordLength = FindKind("RC")->record_length;
  if (!CopyRecordTo(record_rc_, kRecordLength, record, static_cast<int>(record.size()))) return false;
  const std::string date = Copy(record_rc_, kDateAt, 8);
  stxtExec = TrimSpaces(date) + " " + TrimSpaces(Copy(record_rc_, kJyoAt, 2)) + " " +
             TrimSpaces(Copy(record_rc_, kRaceNumAt, 2));
  if (outside.pump) outside.pump();
  if (StrToIntDef(date, 0) > kLastDateBeforeCourseRecords) StoreRCLine();
  return false;
}

void RecordTimeForm::RunRecordTimeCompletion() {
  stxtRead.clear();
  stxtExec.clear();
  btnClose_enabled = false;
  btnStart_visible = false;
  btnCancel_visible = true;
  prgDownload.SetText(DownloadRowText(0, 0));
  prgJVRead.SetText(ReadRowText(0, 0));
  prgDownload.SetPosition(0);
  prgJVRead.SetPosition(0);
  tmrDownload_running = false;
  failed_ = false;

  int read_count = 0, download_count = 0;
  std::string last_timestamp;
  const int opened = jvlink_.JVOpen("DIFN", "19860101000000", JVLink::kOptionSetup, read_count, download_count,
                                    last_timestamp);
  OpenGuard open(jvlink_);
  read_count_ = opened == JVLink::kOk ? std::max(read_count, 0) : 0;
  JVDownloadCount = opened == JVLink::kOk ? std::max(download_count, 0) : 0;
  JVDownloadStatus = 0;

  if (opened != JVLink::kOk) {
    failed_ = true;
    OpenFailed(opened);
  } else {
    prgDownload.SetText(DownloadRowText(0, JVDownloadCount));
    prgJVRead.SetText(ReadRowText(0, read_count_));
    if (JVDownloadCount > 0) {
      prgDownload.SetMax(JVDownloadCount);
      tmrDownload_running = true;
      const DownloadWaitEnd wait = WaitForDownloads(
          jvlink_, JVDownloadCount, outside.pump, [this] { return RecordTimeCancelled; }, outside.pause,
          JVDownloadStatus);
      if (wait == DownloadWaitEnd::kFailed) {
        failed_ = true;
        Show("JVStatusエラー："_sj + IntToStr(JVDownloadStatus), MessageIcon::kError);
      } else if (wait == DownloadWaitEnd::kDone) {
        tmrDownloadTimer();
      }
    } else {
      prgDownload.SetMax(100);
      prgDownload.SetPosition(100);
    }
    prgJVRead.SetMax(read_count_);
    if (outside.pump) outside.pump();
    if (!failed_ && !RecordTimeCancelled && read_count_ > 0) {
      ReadLoopHooks hooks;
      hooks.before_read = outside.pump;
      hooks.cancelled = [this] { return RecordTimeCancelled; };
      hooks.pause = outside.pause;
      hooks.file_end = [this](const std::string&) {
        if (RecordTimeCancelled) return true;
        prgJVRead.Step();
        prgJVRead.SetText(ReadRowText(prgJVRead.Position(), read_count_));
        return false;
      };
      hooks.record = [this](std::string_view record, const std::string& file_name) {
        try {
          return ReadRecord(record, file_name);
        } catch (const FileError& error) {
          failed_ = true;
          Show(Utf8ToCp932(error.what()), MessageIcon::kError);
          return true;
        }
      };
      const ReadLoopResult end = RunReadLoop(jvlink_, kReadSize, hooks);
      switch (end.end) {
        case ReadEnd::kAllRead:
          prgJVRead.SetPosition(prgJVRead.Max());
          prgJVRead.SetText(ReadRowText(read_count_, read_count_));
          break;
        case ReadEnd::kStopped:
        case ReadEnd::kCancelled:
          break;
        case ReadEnd::kDamagedFile:
          failed_ = true;
          jvlink_.DeleteDownloadedFile(end.file_name);
          Show(DamagedFileText(Trim(end.file_name), end.code, true) + "\r\n" + "セットアップを再度行ってください。"_sj,
               MessageIcon::kError);
          break;
        case ReadEnd::kDownloadFailed:
          failed_ = true;
          Show("データのダウンロードに失敗しました。"_sj, MessageIcon::kError);
          break;
        case ReadEnd::kReadError:
          failed_ = true;
          Show("JVReadエラー："_sj + IntToStr(end.code), MessageIcon::kError);
          break;
      }
    }
    if (tmrDownload_running) {
      tmrDownload_running = false;
      prgDownload.SetPosition(prgDownload.Max());
    }
  }

  tmrDownload_running = false;
  btnCancel_visible = false;
  btnStart_visible = true;
  btnClose_enabled = true;
  const int closed = open.Close();
  if (closed != 0) {
    Show("JVCloseエラー："_sj + IntToStr(closed), MessageIcon::kError);
  } else if (RecordTimeCancelled) {
    Show("データ補完処理を中止しました"_sj, MessageIcon::kInformation);
  } else if (read_count_ > 0 && !failed_) {
    WriteSettingString("UMA_DB", "RCD_cmp", "1");
    if (outside.disable_record_time_item) outside.disable_record_time_item();
    Show("データ補完処理が完了しました"_sj, MessageIcon::kInformation);
  }
}

}  // namespace kelto
