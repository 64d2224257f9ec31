#include "acquire/hill_training_add.h"

#include <algorithm>

#include "acquire/data_download.h"
#include "acquire/jv_read_loop.h"
#include "platform/fs/files.h"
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

std::string HcFolder() { return DataDir + "HC"; }
std::string OldFolder() { return DataDir + "HC_old"; }

}  // namespace

HcAddForm::HcAddForm(JVLink& jvlink) : jvlink_(jvlink) {
  prgDownload.SetText(DownloadRowText(0, 0));
  prgJVRead.SetText(ReadRowText(0, 0));
  prgDownload.pump = prgJVRead.pump = [this] {
    if (outside.pump) outside.pump();
  };
  dtp_start_date = DateToYmd(Now());
}

std::string HcAddForm::MarkerPath() { return DataDir + "hcadfin.dat"; }
std::string HcAddForm::StagingFolder() { return DataDir + "HC_new/"; }

void HcAddForm::WriteHcAddMarker(bool cancelled) {
  WriteFileAtomic(MarkerPath(), (cancelled ? std::string() : FormatDateTimeSep(Now(), ".").substr(0, 16)) + "\r\n");
}

void HcAddForm::Show(const std::string& text, MessageIcon icon) {
  if (outside.message) outside.message(text, icon);
}

void HcAddForm::FormCreate() {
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

void HcAddForm::tmrDownloadTimer() {
  if (!tmrDownload_running) return;
  const int status = JVDownloadStatus;
  if (status < 0 || JVDownloadCount <= 0) return;
  prgDownload.SetPosition(status);
  prgDownload.SetText(DownloadRowText(status, JVDownloadCount));
  if (status >= JVDownloadCount) tmrDownload_running = false;
}

void HcAddForm::OpenFailed(int code) {
  switch (code) {
    case JVLink::kNoData:
      Show("開始日付を本日以前にしてください"_sj, MessageIcon::kError);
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

void HcAddForm::AppendHCLine() { AppendHCRecordUnder(record_hc_, StagingFolder()); }

void HcAddForm::ShowRead() { prgJVRead.SetText(ReadRowText(prgJVRead.Position(), read_count_)); }

bool HcAddForm::ReadRecord(std::string_view record, const std::string& file_name) {
  const std::string name = Trim(file_name);
  if (name != stxtRead) stxtRead = name;
  if (Copy(record, 1, 2) != "HC") {
    jvlink_.SkipFile();
    prgJVRead.Step();
    ShowRead();
    return HillTrainingCancelled;  // a skipped file is a file boundary too
  }
  static const int kRecordLength = FindKind("HC")->record_length;
  if (!CopyRecordTo(record_hc_, kRecordLength, record, static_cast<int>(record.size()))) return false;
  const std::string date = Copy(record_hc_, kDateAt, 8);
  const std::string time = Copy(record_hc_, kTimeAt, 4);
  stxtExec = Copy(date, 1, 4) + "." + Copy(date, 5, 2) + "." + Copy(date, 7, 2) + " " + Copy(time, 1, 2) + ":" +
             Copy(time, 3, 2) + " " + TrimSpaces(Copy(record_hc_, kKettoAt, 10));
  if (outside.pump) outside.pump();
  if (StrToIntDef(date, 0) >= filter_) AppendHCLine();
  return false;
}

void HcAddForm::SwapInStaging() {
  const std::string staging = StagingFolder().substr(0, StagingFolder().size() - 1);
  RemoveTree(OldFolder());
  const bool had_hc = DirectoryExists(HcFolder());
  if (had_hc) RenameFolder(HcFolder(), OldFolder());
  try {
    RenameFolder(staging, HcFolder());
  } catch (const FileError&) {
    if (had_hc) RenameFolder(OldFolder(), HcFolder());
    throw;
  }
  RemoveTree(OldFolder());
}

bool HcAddForm::RunHillTrainingAdd() {
  HillTrainingCancelled = false;
  dtp_start_date_enabled = false;
  prgDownload.SetText(DownloadRowText(0, 0));
  prgJVRead.SetText(ReadRowText(0, 0));
  tmrDownload_running = false;
  prgDownload.SetPosition(0);
  prgJVRead.SetPosition(0);
  failed_ = false;
  filter_ = StrToIntDef(dtp_start_date, 0);

  // A staging folder left by a run that never ended holds nothing worth keeping.
  RemoveTree(StagingFolder());
  CreateDirectories(StagingFolder());

  int read_count = 0, download_count = 0;
  std::string last_timestamp;
  const int opened = jvlink_.JVOpen("SLOP", dtp_start_date + "000000", JVLink::kOptionSetup, read_count,
                                    download_count, last_timestamp);
  OpenGuard open(jvlink_);
  read_count_ = opened == JVLink::kOk ? std::max(read_count, 0) : 0;
  JVDownloadCount = opened == JVLink::kOk ? std::max(download_count, 0) : 0;
  JVDownloadStatus = 0;

  try {
    if (opened != JVLink::kOk) {
      failed_ = true;
      OpenFailed(opened);
    } else {
      prgDownload.SetText(DownloadRowText(0, JVDownloadCount));
      prgJVRead.SetText(ReadRowText(0, read_count_));
      const std::string line = "坂路情報 最終更新："_sj + TimestampText(last_timestamp);
      if (std::find(lstmsg.begin(), lstmsg.end(), line) == lstmsg.end()) lstmsg.push_back(line);
      if (JVDownloadCount > 0) {
        prgDownload.SetMax(JVDownloadCount);
        tmrDownload_running = true;
        const DownloadWaitEnd wait = WaitForDownloads(
            jvlink_, JVDownloadCount, outside.pump, [this] { return HillTrainingCancelled; }, outside.pause,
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
      if (!failed_ && !HillTrainingCancelled && read_count_ > 0) {
        ReadLoopHooks hooks;
        hooks.before_read = [this] {
          lstmsg_scrolled_to_end = true;
          if (outside.pump) outside.pump();
        };
        hooks.cancelled = [this] { return HillTrainingCancelled; };
        hooks.pause = outside.pause;
        hooks.file_end = [this](const std::string&) {
          if (HillTrainingCancelled) return true;
          prgJVRead.Step();
          ShowRead();
          return false;
        };
        hooks.record = [this](std::string_view record, const std::string& file_name) {
          return ReadRecord(record, file_name);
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
  } catch (const FileError& error) {
    failed_ = true;
    Show(Utf8ToCp932(error.what()), MessageIcon::kError);
  }

  tmrDownload_running = false;
  const int closed = open.Close();
  const bool complete = closed == 0 && !HillTrainingCancelled && !failed_;
  if (complete) {
    try {
      SwapInStaging();
      WriteHcAddMarker(false);
    } catch (const FileError& error) {
      RemoveTree(StagingFolder());
      Show(Utf8ToCp932(error.what()), MessageIcon::kError);
      Show("坂路調教データ追加を中止しました"_sj, MessageIcon::kError);
      return false;
    }
  } else {
    RemoveTree(StagingFolder());
  }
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
