#include "acquire/data_download.h"

#include <algorithm>
#include <chrono>
#include <stdexcept>
#include <thread>

#include "acquire/jv_read_loop.h"
#include "platform/fs/files.h"
#include "platform/fs/write_batch.h"
#include "platform/text/cp932.h"
#include "platform/text/sj.h"
#include "store/file_utils.h"
#include "store/text_helpers.h"

namespace kelto {

using namespace kelto::literals;

bool DownloadCancelled = false;
std::string DownloadErrorSpec;
std::string NewSetStart;
std::string NewLastTime;
std::string FinalizedRaceKeys;
int JVDownloadCount = 0;
int JVDownloadStatus = 0;

void ResetDownloadState() {
  DownloadCancelled = false;
  DownloadErrorSpec.clear();
  NewSetStart.clear();
  NewLastTime.clear();
  FinalizedRaceKeys.clear();
  JVDownloadCount = 0;
  JVDownloadStatus = 0;
}

namespace {

constexpr DownloadGroup kGroups[kDownloadGroupCount] = {
    {"蓄積情報"_sjv, "DIFNHOYU", "DIFNHOYU", "DFF_", "蓄積情報 更新日時："_sjv},
    {"繁殖情報"_sjv, "BLDN", "BLDN", "BLD_", "繁殖情報 更新日時："_sjv},
    {"競争情報"_sjv, "RACETOKU", "RACETOKU", "RCE_", "競争情報 更新日時："_sjv},
    {"補助情報"_sjv, "SNPN", "SNPNSLOP", "SNP_", "補助情報 更新日時："_sjv},
};

// The control is asked with this read size for every record of a run.
constexpr int kReadSize = 85000;
// Accumulated and breeding data always load from the first year of the service.
constexpr const char* kFirstFromTime = "19860101000000";

constexpr const char* kSection = "UMA_DB";

// One run of one data request; the steps follow the order the dialog shows them in.
class SpecRun {
 public:
  SpecRun(DownloadContext& c, std::string_view spec, DownloadMode mode)
      : c_(c), spec_(spec), mode_(mode), row_(DownloadGroupRow(spec)) {
    if (row_ < 0) throw std::invalid_argument("not a data request of the download: " + spec_);
    prefix_ = std::string(DownloadGroupAt(row_).prefix);
  }

  void Run() {
    // Every record rereads the store file its line goes to; every store write goes through the file door,
    // which keeps the cache in step. The writes of the request are gathered and written file by file (a
    // settings key written meanwhile first writes them all, so no resume point claims lines still in memory).
    const ScopedReadCache read_cache;
    ScopedWriteBatch batch;
    batch_ = &batch;
    Begin();
    ReadKeys();
    int read_count = 0;
    int download_count = 0;
    std::string last_timestamp;
    const int opened = c_.jvlink.JVOpen(spec_, from_time_, Setup() ? JVLink::kOptionSetup : JVLink::kOptionUsual,
                                        read_count, download_count, last_timestamp);
    OpenGuard open(c_.jvlink);
    if (opened != JVLink::kOk) {
      read_count = 0;
      download_count = 0;
    }
    read_count_ = std::max(read_count, 0);
    JVDownloadCount = std::max(download_count, 0);
    JVDownloadStatus = 0;
    c_.sink.SetRowStart(row_, NowText());

    if (opened != JVLink::kOk) {
      OpenFailed(opened);
    } else {
      ShowOpened(last_timestamp);
      if (WaitForDownload() && ReadyToRead()) ReadLoop(last_timestamp);
      if (c_.sink.DownloadTimerRunning()) {
        c_.sink.SetDownloadTimerRunning(false);
        c_.download_bar.SetPosition(c_.download_bar.Max());
      }
    }
    Finish(open, last_timestamp);
  }

 private:
  bool Setup() const { return mode_ == DownloadMode::kSetup; }
  bool Failed() const { return !DownloadErrorSpec.empty(); }
  void Fail() { DownloadErrorSpec = spec_; }

  // A cancel request of the button (DownloadCancelled) or of the bar's owner; once seen it stays.
  bool CancelRequested() {
    if (c_.read_bar.Cancelled()) DownloadCancelled = true;
    return DownloadCancelled;
  }

  std::string Key(const char* name) const { return prefix_ + name; }
  void Write(const char* name, const std::string& value) { WriteSettingString(kSection, Key(name), value); }

  void ShowRead() { c_.read_bar.SetText(ReadRowText(c_.read_bar.Position(), read_count_)); }
  void StepRead() {
    c_.read_bar.Step();
    ShowRead();
  }
  void SetStatus(std::string_view text) {
    if (status_ == text) return;
    status_ = std::string(text);
    c_.sink.SetRowStatus(row_, status_, StatusColour::kBlack);
  }

  void Begin() {
    c_.download_bar.SetText(DownloadRowText(0, 0));
    c_.read_bar.SetText(ReadRowText(0, 0));
    c_.sink.SetDownloadTimerRunning(false);
    c_.download_bar.SetMax(0);
    c_.download_bar.SetPosition(0);
    c_.read_bar.SetMax(0);
    c_.read_bar.SetPosition(0);
  }

  void ReadKeys() {
    if (Setup()) {
      const std::string p_start = Trim(ReadSettingString(kSection, Key("start")));
      resume_name_ = Trim(ReadSettingString(kSection, Key("fname")));
      const bool race_dated = spec_ == "RACETOKU" || spec_ == "SNPN";
      from_time_ = race_dated ? c_.start_date + "000000" : std::string(kFirstFromTime);
      filter_ = StrToIntDef(c_.start_date, 0);
      resuming_ = !resume_name_.empty() && Copy(p_start, 1, 8) == Copy(from_time_, 1, 8);
    } else {
      stored_ltime_ = ReadSettingString(kSection, Key("ltime"));
      from_time_ = stored_ltime_;
      filter_ = StrToIntDef(Copy(ReadSettingString(kSection, Key("start")), 1, 8), 0);
    }
  }

  void OpenFailed(int code) {
    switch (code) {
      case JVLink::kNoData:
        if (Setup()) {
          c_.sink.ShowMessage("開始日付を本日以前にしてください"_sj, MessageIcon::kError);
          Fail();
        } else {
          c_.sink.AddListLine(std::string(DownloadGroupAt(row_).heading) + TimestampText(stored_ltime_) +
                              " [更新なし]"_sj);
        }
        return;
      case JVLink::kSetupCancelled:
        if (Setup()) {
          c_.sink.ShowMessage("セットアップを中止しました"_sj, MessageIcon::kInformation);
          Fail();
          return;
        }
        break;
      case JVLink::kMaintenance:
        Fail();
        return;
      default:
        break;
    }
    c_.sink.ShowMessage("JVOpenエラー："_sj + IntToStr(code), MessageIcon::kError);
    Fail();
  }

  void ShowOpened(const std::string& last_timestamp) {
    c_.download_bar.SetText(DownloadRowText(0, JVDownloadCount));
    c_.read_bar.SetText(ReadRowText(0, read_count_));
    std::string line = std::string(DownloadGroupAt(row_).heading) + TimestampText(last_timestamp);
    if (!Setup() && !stored_ltime_.empty()) {
      if (Trim(stored_ltime_) != Trim(last_timestamp)) {
        line += " [前回更新 "_sj + TimestampText(stored_ltime_) + "]";
      } else {
        line += " [更新なし]"_sj;
      }
    }
    c_.sink.AddListLine(line);
    list_line_ = line;
  }

  // Records whose writer skipped them for a bad key piece are no stored ones: the request's list line says
  // how many there were.
  void ShowKeySkipped() {
    if (key_skipped_ <= 0 || list_line_.empty()) return;
    c_.sink.ReplaceListLine(list_line_, list_line_ + " [キー不正のため未登録 "_sj + IntToStr(key_skipped_) + "件]"_sj);
  }

  // Polls the control until every file has downloaded. False when the wait ended by a cancel or a failure.
  // The wait alone asks the control; the timer only shows what it last answered.
  bool WaitForDownload() {
    if (JVDownloadCount <= 0) {
      c_.download_bar.SetMax(100);
      c_.download_bar.SetPosition(100);
      return true;
    }
    c_.download_bar.SetMax(JVDownloadCount);
    c_.sink.SetDownloadTimerRunning(true);
    SetStatus("ＤＬ中"_sjv);
    switch (WaitForDownloads(
        c_.jvlink, JVDownloadCount, [this] { c_.read_bar.Pump(); }, [this] { return CancelRequested(); },
        [this] { Pause(); }, JVDownloadStatus)) {
      case DownloadWaitEnd::kCancelled:
        return false;
      case DownloadWaitEnd::kFailed:
        c_.sink.ShowMessage("JVStatusエラー："_sj + IntToStr(JVDownloadStatus), MessageIcon::kError);
        Fail();
        return false;
      case DownloadWaitEnd::kDone:
        break;
    }
    // Done: the row shows it even when the timer had no turn since the last file.
    c_.download_bar.SetPosition(c_.download_bar.Max());
    c_.download_bar.SetText(DownloadRowText(JVDownloadCount, JVDownloadCount));
    return true;
  }

  bool ReadyToRead() {
    c_.read_bar.SetMax(read_count_);
    c_.read_bar.Pump();
    if (Failed() || CancelRequested()) return false;
    if (!Setup()) SetStatus("処理中"_sjv);
    return read_count_ >= 1;
  }

  void Pause() {
    if (c_.pause) {
      c_.pause();
    } else {
      std::this_thread::sleep_for(std::chrono::milliseconds(50));
    }
  }

  // A file is done (read to its end or skipped): the place where a cancel takes effect. True when the run
  // stops here. The keys written let the next run go on after this file.
  bool FileBoundary(const std::string& file_name) {
    const std::string stamp = Trim(c_.jvlink.CurrentFileTimestamp());
    done_timestamp_ = stamp;
    if (Setup()) {
      last_file_ = file_name;
      NoteFileDone(file_name);
    }
    if (!CancelRequested()) return false;
    if (Setup()) {
      // Still skipping towards the stored resume point: that point stays the right one.
      if (!resuming_) SaveSetupResumePoint(from_time_, file_name, spec_, stamp);
    } else {
      Write("ltime", stamp);
    }
    return true;
  }

  // A cancel that arrives where no file is in work (waiting for a file to download, or after the last
  // file): the keys say how far the files were completely read.
  void CancelBetweenFiles(const std::string& all_read_timestamp) {
    if (Setup()) {
      if (!resuming_ && !last_file_.empty()) SaveSetupResumePoint(from_time_, last_file_, spec_, "");
    } else {
      const std::string stamp = all_read_timestamp.empty() ? done_timestamp_ : all_read_timestamp;
      if (!stamp.empty()) Write("ltime", stamp);
    }
  }

  // A failure inside the read loop: the setup keeps its resume point at the last file whose lines are all
  // on the disk.
  void FailInLoop() {
    Fail();
    const std::string stored = StoredThrough();
    if (Setup() && !resuming_ && !stored.empty()) SaveSetupResumePoint(from_time_, stored, spec_, "");
  }

  // The batch's writes reach the disk file by file, later than the records that made them: a file counts as
  // stored once a flush that left nothing held has come after its end (or nothing was held at its end).
  void NoteFileDone(const std::string& file_name) {
    PromoteWaitingFile();
    if (!batch_->Pending()) {
      stored_through_ = file_name;
      waiting_file_.clear();
    } else {
      waiting_file_ = file_name;
      waiting_flushes_ = batch_->CompletedFlushes();
    }
  }
  // Only a complete flush proves it: after a failed one the batch holds nothing either, having dropped it.
  void PromoteWaitingFile() {
    if (waiting_file_.empty() || batch_->CompletedFlushes() == waiting_flushes_) return;
    stored_through_ = waiting_file_;
    waiting_file_.clear();
  }
  std::string StoredThrough() {
    PromoteWaitingFile();
    return stored_through_;
  }

  // Every record read: what the batch holds goes to the disk; a failure is the loop's. False on a failure.
  bool FlushStored() {
    try {
      batch_->Flush();
    } catch (const FileError& error) {
      c_.sink.ShowMessage(Utf8ToCp932(error.what()), MessageIcon::kError);
      FailInLoop();
      return false;
    }
    return true;
  }

  void ReadLoop(const std::string& last_timestamp) {
    const RecordDispatchOptions options{mode_, filter_, Setup() ? nullptr : &FinalizedRaceKeys};
    std::string shown_file;
    ReadLoopHooks hooks;
    hooks.before_read = [this] {
      c_.sink.ScrollListToEnd();
      c_.read_bar.Pump();
    };
    hooks.file_end = [this](const std::string& file_name) {
      const std::string name = Trim(file_name);
      if (resuming_ && name == resume_name_) resuming_ = false;
      if (FileBoundary(name)) return true;
      StepRead();
      return false;
    };
    hooks.cancelled = [this] { return CancelRequested(); };
    hooks.pause = [this] { Pause(); };
    hooks.record = [&](std::string_view record, const std::string& file_name) {
      const std::string name = Trim(file_name);
      if (name != shown_file) {
        shown_file = name;
        c_.sink.SetReadFile(name);
      }
      if (Setup() && resuming_) {
        SetStatus("SKIP中"_sjv);
        if (name == resume_name_) resuming_ = false;
        c_.jvlink.SkipFile();
        StepRead();
        return FileBoundary(name);
      }
      if (Setup()) SetStatus("処理中"_sjv);
      DispatchOutcome outcome;
      try {
        outcome = DispatchRecord(c_.jvlink, record, options);
      } catch (const FileError& error) {
        c_.sink.ShowMessage(Utf8ToCp932(error.what()), MessageIcon::kError);
        FailInLoop();
        return true;
      }
      if (outcome.result == DispatchResult::kKeySkipped) ++key_skipped_;
      if (outcome.result == DispatchResult::kFileSkipped) {
        StepRead();
        return FileBoundary(name);
      }
      if (outcome.result != DispatchResult::kCopyFailed) {
        c_.sink.SetExecText(outcome.shown);
        c_.read_bar.Pump();
      }
      return false;
    };

    const ReadLoopResult end = RunReadLoop(c_.jvlink, kReadSize, hooks);
    switch (end.end) {
      case ReadEnd::kAllRead:
        if (!FlushStored()) return;
        c_.read_bar.SetPosition(c_.read_bar.Max());
        ShowRead();
        if (resuming_) ResumePointNotFound();
        if (CancelRequested()) CancelBetweenFiles(Setup() ? "" : Trim(last_timestamp));
        return;
      case ReadEnd::kStopped:
        return;
      case ReadEnd::kCancelled:
        CancelBetweenFiles("");
        return;
      case ReadEnd::kDamagedFile:
        Fail();
        c_.jvlink.DeleteDownloadedFile(end.file_name);
        c_.sink.ShowMessage(DamagedFileMessage(Trim(end.file_name), end.code), MessageIcon::kError);
        FailInLoop();
        return;
      case ReadEnd::kDownloadFailed:
        c_.sink.ShowMessage("データのダウンロードに失敗しました。"_sj, MessageIcon::kError);
        FailInLoop();
        return;
      case ReadEnd::kReadError:
        c_.sink.ShowMessage("JVReadエラー："_sj + IntToStr(end.code), MessageIcon::kError);
        FailInLoop();
        return;
    }
  }

  std::string DamagedFileMessage(const std::string& name, int code) const {
    std::string text = DamagedFileText(name, code, true);
    text += "\r\n";
    text += Setup() ? "セットアップを再度行ってください。"_sj : "データ登録を再度行ってください。"_sj;
    return text;
  }

  // Every file came and none was the stored resume file: nothing of the request was stored, so the
  // run must not count as registered. The next setup reads the request from its first file.
  void ResumePointNotFound() {
    resume_not_found_ = true;
    Fail();
    c_.sink.ShowMessage(spec_ + "の再開位置のファイル "_sj + resume_name_ + " が見つかりませんでした。"_sj + "\r\n" +
                            "セットアップを再度行ってください（このデータは最初のファイルから登録します）。"_sj,
                        MessageIcon::kError);
  }

  void Finish(OpenGuard& open, const std::string& last_timestamp) {
    ShowKeySkipped();
    c_.sink.SetDownloadTimerRunning(false);
    c_.sink.SetRowEnd(row_, NowText());
    const int closed = open.Close();
    if (closed != 0) {
      Fail();
      c_.sink.ShowMessage("JVCloseエラー："_sj + IntToStr(closed), MessageIcon::kError);
    } else if (!DownloadCancelled && read_count_ > 0) {
      if (Setup()) {
        if (resume_not_found_) {
          Write("start", from_time_);
          Write("fname", "");
          Write("tstmp", "");
        } else if (!resuming_) {
          Write("start", from_time_);
          // After the write above, which wrote whatever the batch still held (or failed).
          Write("fname", StoredThrough());
          Write("tstmp", "");
        }
        if (!Failed()) {
          Write("ltime", last_timestamp);
          if (spec_ == "BLDN") {
            NewSetStart = from_time_;
            NewLastTime = last_timestamp;
          }
        }
      } else if (!Failed()) {
        Write("ltime", last_timestamp);
        if (spec_ == "BLDN") NewLastTime = last_timestamp.empty() ? ReadSettingString(kSection, "lasttime") : last_timestamp;
      }
    }
    if (Failed()) {
      c_.sink.SetRowStatus(row_, "ERROR", StatusColour::kRed);
      c_.sink.SetRowCount(row_, IntToStr(c_.read_bar.Position()));
    } else if (DownloadCancelled) {
      c_.sink.SetRowStatus(row_, "中断"_sj, StatusColour::kTeal);
      c_.sink.SetRowCount(row_, IntToStr(c_.read_bar.Position()));
    } else {
      c_.sink.SetRowStatus(row_, "登録済"_sj, StatusColour::kBlue);
      c_.sink.SetRowCount(row_, IntToStr(read_count_));
    }
  }

  DownloadContext& c_;
  std::string spec_;
  DownloadMode mode_;
  int row_;
  std::string prefix_;
  std::string from_time_;
  int filter_ = 0;
  std::string stored_ltime_;  // usual: P_ltime as stored
  std::string resume_name_;   // setup: P_fname
  bool resuming_ = false;     // setup: still skipping towards resume_name_
  bool resume_not_found_ = false;
  std::string list_line_;       // the request's line in the list of opened requests
  std::int64_t key_skipped_ = 0;  // records their writer skipped for a bad key piece
  std::string last_file_;       // setup: the last file completely read or skipped
  ScopedWriteBatch* batch_ = nullptr;  // the request's, while it runs
  std::string stored_through_;  // setup: the last file whose lines are all on the disk
  std::string waiting_file_;    // setup: a later file done whose lines the batch may still hold ...
  std::uint64_t waiting_flushes_ = 0;  // ... as of this count of complete flushes
  std::string done_timestamp_;  // time stamp of the last file completely read or skipped
  int read_count_ = 0;
  std::string status_;
};

}  // namespace

const DownloadGroup& DownloadGroupAt(int row) { return kGroups[std::clamp(row, 0, kDownloadGroupCount - 1)]; }

int DownloadGroupRow(std::string_view data_spec) {
  for (int row = 0; row < kDownloadGroupCount; ++row) {
    if (kGroups[row].setup_spec == data_spec || kGroups[row].usual_spec == data_spec) return row;
  }
  return -1;
}

void SaveSetupResumePoint(const std::string& from_time, const std::string& file_name, std::string_view data_spec,
                          const std::string& file_timestamp) {
  const int row = DownloadGroupRow(data_spec);
  if (row < 0) return;
  const std::string prefix(kGroups[row].prefix);
  WriteSettingString(kSection, "set_start", from_time);
  WriteSettingString(kSection, prefix + "start", from_time);
  WriteSettingString(kSection, prefix + "fname", file_name);
  WriteSettingString(kSection, prefix + "tstmp", file_timestamp);
}

std::string DownloadRowText(int done, int total) {
  return "ダウンロード： "_sj + IntToStr(done) + " / " + IntToStr(total);
}

std::string ReadRowText(int position, int maximum) {
  return "読み込み： "_sj + IntToStr(position) + " / " + IntToStr(maximum);
}

std::string TimestampText(std::string_view timestamp) {
  if (timestamp.empty()) return "";
  return Copy(timestamp, 1, 8) + " " + Copy(timestamp, 9, 2) + ":" + Copy(timestamp, 11, 2) + ":" +
         Copy(timestamp, 13, 2);
}

std::string NowText() { return FormatDateTimeSep(Now(), ""); }

void SetupDataSpec(DownloadContext& context, std::string_view data_spec) {
  SpecRun(context, data_spec, DownloadMode::kSetup).Run();
}

void UpdateDataSpec(DownloadContext& context, std::string_view data_spec) {
  SpecRun(context, data_spec, DownloadMode::kUsual).Run();
}

}  // namespace kelto
