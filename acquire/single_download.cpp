/*
 * Runs one setup request from open to last record and turns each outcome into bar movement, a
 * message or the failed flag. Run opens the request, waits for its downloads, then gives
 * RunReadLoop hooks that pass records of the wanted kind to the caller and skip the files of other
 * kinds. The wait shares JVDownloadCount and JVDownloadStatus with ShowDownloadStatus, which a
 * timer can call meanwhile to move the download bar. The cancel and timer flags are references to
 * the dialog's own variables, so a change made during the pump is seen by the running loops.
 */
#include "acquire/single_download.h"

#include <algorithm>

#include "acquire/data_download.h"
#include "platform/fs/files.h"
#include "platform/text/cp932.h"
#include "platform/text/sj.h"
#include "store/text_helpers.h"

namespace kelto {

using namespace kelto::literals;

void SingleDownload::ShowDownloadStatus(DialogBar& download_bar, bool& timer_running) {
  if (!timer_running) return;
  // A negative status is an error that Run reports itself, so it never reaches the bar. With a
  // count of 12, status 5 shows 5 and leaves the timer on; status 12 shows 12 and stops it.
  const int status = JVDownloadStatus;
  if (status < 0 || JVDownloadCount <= 0) return;
  download_bar.SetPosition(status);
  download_bar.SetText(DownloadRowText(status, JVDownloadCount));
  if (status >= JVDownloadCount) timer_running = false;
}

void SingleDownload::OpenFailed(int code, const std::string& no_data_message) {
  switch (code) {
    case JVLink::kNoData:
      Show(no_data_message, MessageIcon::kError);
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

void SingleDownload::StepRead() {
  read_bar_.Step();
  // The label takes its number from the bar after the step, so text and bar agree.
  read_bar_.SetText(ReadRowText(read_bar_.Position(), read_count_));
}

void SingleDownload::ReadEnded(const ReadLoopResult& end) {
  switch (end.end) {
    case ReadEnd::kAllRead:
      read_bar_.SetPosition(read_bar_.Max());
      read_bar_.SetText(ReadRowText(read_count_, read_count_));
      break;
    case ReadEnd::kStopped:
    case ReadEnd::kCancelled:
      // failed_ stays as it was: the record hook has already set it for a store error, and a
      // cancel is no failure.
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

void SingleDownload::Run(const SingleDownloadRequest& request) {
  download_bar_.SetText(DownloadRowText(0, 0));
  read_bar_.SetText(ReadRowText(0, 0));
  download_bar_.SetPosition(0);
  read_bar_.SetPosition(0);
  timer_running_ = false;
  failed_ = false;

  int read_count = 0, download_count = 0;
  std::string last_timestamp;
  const int opened = jvlink_.JVOpen(request.spec, request.from_time, JVLink::kOptionSetup, read_count,
                                    download_count, last_timestamp);
  // The guard takes hold before the result is tested, so Close also covers an open that failed.
  open_.emplace(jvlink_);
  open_result_ = opened;
  read_count_ = opened == JVLink::kOk ? std::max(read_count, 0) : 0;
  JVDownloadCount = opened == JVLink::kOk ? std::max(download_count, 0) : 0;
  // Reset before the timer flag goes up, or the first tick could show the status of an earlier
  // run.
  JVDownloadStatus = 0;
  if (opened != JVLink::kOk) {
    failed_ = true;
    OpenFailed(opened, request.no_data_message);
    return;
  }

  download_bar_.SetText(DownloadRowText(0, JVDownloadCount));
  read_bar_.SetText(ReadRowText(0, read_count_));
  if (request.opened) request.opened(last_timestamp);
  if (JVDownloadCount > 0) {
    download_bar_.SetMax(JVDownloadCount);
    timer_running_ = true;
    const DownloadWaitEnd wait = WaitForDownloads(
        jvlink_, JVDownloadCount, hooks_.pump, [this] { return cancelled_; }, hooks_.pause, JVDownloadStatus);
    if (wait == DownloadWaitEnd::kFailed) {
      failed_ = true;
      Show("JVStatusエラー："_sj + IntToStr(JVDownloadStatus), MessageIcon::kError);
    } else if (wait == DownloadWaitEnd::kDone) {
      // The last timer tick may have come before the final status, so the bar is brought up to
      // date once more here.
      ShowDownloadStatus(download_bar_, timer_running_);
    }
  } else {
    download_bar_.SetMax(100);
    download_bar_.SetPosition(100);
  }
  read_bar_.SetMax(read_count_);
  Pump();
  if (!failed_ && !cancelled_ && read_count_ > 0) {
    ReadLoopHooks hooks;
    hooks.before_read = [this] {
      if (hooks_.before_read) hooks_.before_read();
      Pump();
    };
    hooks.cancelled = [this] { return cancelled_; };
    hooks.pause = hooks_.pause;
    hooks.file_end = [this](const std::string&) {
      if (cancelled_) return true;
      StepRead();
      return false;
    };
    hooks.record = [&](std::string_view record, const std::string& file_name) {
      // The first two characters of a record are its kind. A file of another kind counts as one
      // step at once, which lets the bar still reach read_count_.
      if (Copy(record, 1, 2) != request.kind) {
        jvlink_.SkipFile();
        StepRead();
        return cancelled_;  // a skipped file is a file boundary too
      }
      try {
        request.record(record, Trim(file_name));
      } catch (const FileError& error) {
        failed_ = true;
        Show(Utf8ToCp932(error.what()), MessageIcon::kError);
        return true;
      }
      return false;
    };
    ReadEnded(RunReadLoop(jvlink_, request.read_size, hooks));
  }
  // The flag can still be up after a failed or cancelled wait; it must not stay up once the run is
  // over.
  if (timer_running_) {
    timer_running_ = false;
    download_bar_.SetPosition(download_bar_.Max());
  }
}

}  // namespace kelto
