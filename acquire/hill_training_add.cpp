#include "acquire/hill_training_add.h"

#include <algorithm>
#include <optional>

#include "acquire/data_download.h"
#include "acquire/single_download.h"
#include "platform/fs/files.h"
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

std::string HcFolder() { return DataDir + "HC"; }
std::string OldFolder() { return DataDir + "HC_old"; }

bool HoldsAnyFile(const std::string& folder) {
  for (const DirEntry& entry : ListDirectory(folder))
    if (!entry.is_directory || HoldsAnyFile(folder + "/" + entry.name)) return true;
  return false;
}

// "yyyy.mm.dd hh:mm" CR LF, the line of hcadfin.dat (a few bytes: anything longer is no such line).
constexpr std::size_t kMarkerLineBytes = 64;

// The new set is HC/: the earlier set goes and the new set's time takes the place of hcadfin.dat's. Done
// again from the start after a kill, so the pending time goes last.
void FinishSwap() {
  RemoveTree(OldFolder());
  const std::optional<std::string> line = ReadFileIfExists(HcAddForm::PendingMarkerPath(), kMarkerLineBytes);
  if (line) WriteFileAtomic(HcAddForm::MarkerPath(), *line);
  RemoveFile(HcAddForm::PendingMarkerPath());
}

}  // namespace

void RecoverHillTrainingSwap() {
  if (FileExists(HcAddForm::PendingMarkerPath())) {
    const std::string staging = HcAddForm::StagingFolder();
    if (!DirectoryExists(staging)) {
      FinishSwap();
      return;
    }
    // The new set never took the place of HC/: the earlier set goes back, the new one goes.
    if (DirectoryExists(OldFolder())) {
      RemoveTree(HcFolder());  // at most an empty HC/ made since
      RenameFolder(OldFolder(), HcFolder());
    }
    RemoveTree(staging);
    RemoveFile(HcAddForm::PendingMarkerPath());
    return;
  }
  // Without a pending time HC_old/ is what a swap of an earlier version of the program left.
  if (!DirectoryExists(OldFolder())) return;
  if (HoldsAnyFile(HcFolder())) {
    RemoveTree(OldFolder());
    return;
  }
  RemoveTree(HcFolder());
  RenameFolder(OldFolder(), HcFolder());
}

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
std::string HcAddForm::PendingMarkerPath() { return DataDir + "hcadfin.new"; }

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

void HcAddForm::tmrDownloadTimer() { SingleDownload::ShowDownloadStatus(prgDownload, tmrDownload_running); }

void HcAddForm::AppendHCLine() { AppendHCRecordUnder(record_hc_, StagingFolder()); }

void HcAddForm::ReadRecord(std::string_view record, const std::string& file_name) {
  stxtRead = file_name;
  static const int kRecordLength = FindKind("HC")->record_length;
  if (!CopyRecordTo(record_hc_, kRecordLength, record, static_cast<int>(record.size()))) return;
  const std::string date = Copy(record_hc_, kDateAt, 8);
  const std::string time = Copy(record_hc_, kTimeAt, 4);
  stxtExec = DottedDate(date) + " " + Copy(time, 1, 2) + ":" + Copy(time, 3, 2) + " " +
             TrimSpaces(Copy(record_hc_, kKettoAt, 10));
  if (outside.pump) outside.pump();
  if (StrToIntDef(date, 0) >= filter_) AppendHCLine();
}

void HcAddForm::SwapInStaging() {
  const std::string staging = StagingFolder().substr(0, StagingFolder().size() - 1);
  RemoveTree(OldFolder());
  // The new set's time waits beside it until the swap is done: while it does, the staging folder tells
  // whether HC/ is still the earlier set.
  WriteFileAtomic(PendingMarkerPath(), FormatDateTimeSep(Now(), ".").substr(0, 16) + "\r\n");
  const bool had_hc = DirectoryExists(HcFolder());
  if (had_hc) RenameFolder(HcFolder(), OldFolder());
  try {
    RenameFolder(staging, HcFolder());
  } catch (const FileError&) {
    if (had_hc) RenameFolder(OldFolder(), HcFolder());
    RemoveFile(PendingMarkerPath());
    throw;
  }
  FinishSwap();
}

bool HcAddForm::RunHillTrainingAdd() {
  HillTrainingCancelled = false;
  dtp_start_date_enabled = false;
  filter_ = StrToIntDef(dtp_start_date, 0);

  RecoverHillTrainingSwap();
  // A staging folder left by a run that never ended holds nothing worth keeping.
  RemoveTree(StagingFolder());
  CreateDirectories(StagingFolder());

  SingleDownload run(jvlink_, prgDownload, prgJVRead, HillTrainingCancelled, tmrDownload_running,
                     {outside.message, outside.pump, outside.pause, [this] { lstmsg_scrolled_to_end = true; }});
  SingleDownloadRequest request;
  request.spec = "SLOP";
  request.from_time = dtp_start_date + "000000";
  request.read_size = kReadSize;
  request.no_data_message = "開始日付を本日以前にしてください"_sj;
  request.kind = "HC";
  request.opened = [this](const std::string& last_timestamp) {
    const std::string line = "坂路情報 最終更新："_sj + TimestampText(last_timestamp);
    if (std::find(lstmsg.begin(), lstmsg.end(), line) == lstmsg.end()) lstmsg.push_back(line);
  };
  request.record = [this](std::string_view record, const std::string& file_name) { ReadRecord(record, file_name); };
  // The staging files are gathered and written file by file, all of them before the swap below.
  ScopedWriteBatch batch;
  run.Run(request);
  jv_open_result = run.open_result();

  tmrDownload_running = false;
  const int closed = run.Close();
  const bool complete = closed == 0 && !HillTrainingCancelled && !run.failed();
  if (complete) {
    try {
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
