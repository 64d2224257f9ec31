/*
 * Runs one download from the button click to the last setting written. btnDataAddClick takes the
 * locks, clears what the previous run showed and goes to RunSetup or RunUsualUpdate; both hand the
 * four requests in order to the download code with the form itself as sink, and start the track
 * step only if no request failed or was cancelled. The outcome comes back through shared variables
 * such as DownloadErrorSpec and DownloadCancelled, not through return values. Events are handled
 * inside the run through Pump, so the cancel button and the timer handlers can change this state
 * between two steps. The closing settings are written last and decide which mode FormCreate offers
 * next time.
 */
#include "acquire/data_get.h"

#include <algorithm>

#include "acquire/settings_file.h"
#include "figures/track_variant.h"
#include "platform/fs/files.h"
#include "platform/text/cp932.h"
#include "platform/text/sj.h"
#include "store/file_utils.h"
#include "store/folders.h"
#include "store/race_queries.h"
#include "store/text_helpers.h"

namespace kelto {

using namespace kelto::literals;

namespace {

constexpr const char* kSection = "UMA_DB";

// The main window's menus stay locked while the run works, whatever way it ends.
class MenuLock {
 public:
  explicit MenuLock(const std::function<void(bool)>& enable) : enable_(enable) {
    if (enable_) enable_(false);
  }
  ~MenuLock() {
    if (enable_) enable_(true);
  }
  MenuLock(const MenuLock&) = delete;
  MenuLock& operator=(const MenuLock&) = delete;

 private:
  // Held by reference: the hook passed in has to outlive the lock, so a temporary must not be
  // given here.
  const std::function<void(bool)>& enable_;
};

// Tells which rows a file error caught in mid-work; rows not yet begun or already finished keep
// their text. The comparison is on the exact CP932 status text, so a changed status wording has to
// be changed here too.
bool Busy(const DataGetRow& row) {
  return row.status == "ＤＬ中"_sjv || row.status == "SKIP中"_sjv || row.status == "処理中"_sjv;
}

}  // namespace

// ---- DataGetBar ---------------------------------------------------------------------------------------------

void DataGetBar::SetMax(int max) {
  // The range is set first, so that a position beyond a smaller new range is pulled back into it.
  max_ = NormalizeMax(max);
  position_ = ClampPosition(position_, max_);
}

void DataGetBar::SetPosition(int position) { position_ = ClampPosition(position, max_); }

void DataGetBar::Pump() {
  if (pump) pump();
}

// Both bars answer from the same global flag as the cancel button, so ResetCancel on either bar
// withdraws the cancel for the whole run.
bool DataGetBar::Cancelled() const { return DownloadCancelled; }
void DataGetBar::Cancel() { DownloadCancelled = true; }
void DataGetBar::ResetCancel() { DownloadCancelled = false; }

// ---- DataGetForm --------------------------------------------------------------------------------------------

DataGetForm::DataGetForm(JVLink& jvlink) : jvlink_(jvlink) {
  for (DataGetRow& row : rows) row.status = "登録前"_sj;
  prgDownload.SetText(DownloadRowText(0, 0));
  prgJVRead.SetText(ReadRowText(0, 0));
  // The hooks capture this, so the form has to stay at its address for as long as its bars are in
  // use.
  prgDownload.pump = [this] { Pump(); };
  prgJVRead.pump = [this] { Pump(); };
}

// The name is appended without a separator, so DataDir has to end with one.
std::string DataGetForm::SireDataMarkerPath() { return DataDir + "sdmkfin.dat"; }

void DataGetForm::Pump() {
  if (outside.pump) outside.pump();
}

void DataGetForm::ShowMessage(const std::string& text, MessageIcon icon) {
  if (outside.message) outside.message(text, icon);
}

void DataGetForm::SetRowStatus(int row, const std::string& text, StatusColour colour) {
  // DownloadGroupRow gives -1 for an unknown request; such a row is ignored here and in the three
  // setters below instead of indexing outside the array.
  if (row < 0 || row >= kStatusRowCount) return;
  rows[row].status = text;
  rows[row].colour = colour;
}

void DataGetForm::SetRowStart(int row, const std::string& text) {
  if (row >= 0 && row < kStatusRowCount) rows[row].start = text;
}

void DataGetForm::SetRowEnd(int row, const std::string& text) {
  if (row >= 0 && row < kStatusRowCount) rows[row].end = text;
}

void DataGetForm::SetRowCount(int row, const std::string& text) {
  if (row >= 0 && row < kStatusRowCount) rows[row].count = text;
}

void DataGetForm::AddListLine(const std::string& line) {
  if (std::find(lstmsg.begin(), lstmsg.end(), line) == lstmsg.end()) lstmsg.push_back(line);
}

void DataGetForm::ReplaceListLine(const std::string& line, const std::string& with) {
  const auto it = std::find(lstmsg.begin(), lstmsg.end(), line);
  if (it != lstmsg.end()) *it = with;
  else AddListLine(with);
}

void DataGetForm::ChooseMode(bool usual) {
  // Keeps exactly one mode checked. Whether the two buttons can be clicked is left to the callers;
  // only the date follows the mode, since a usual run starts from stored time stamps.
  rbtn_usual_checked = usual;
  rbtn_setup_checked = !usual;
  dtp_start_date_enabled = !usual;
}

void DataGetForm::FormCreate() {
  btnCancel_enabled = false;
  tmrBabaUpd_running = false;

  // The control is opened and closed once so that it is ready before the first run; what it answers
  // does not matter here.
  int read_count = 0;
  int download_count = 0;
  std::string last_timestamp;
  jvlink_.JVOpen("RACE", "19860101000000", JVLink::kOptionUsual, read_count, download_count, last_timestamp);
  jvlink_.JVClose();

  const std::string last_time = Trim(ReadSettingString(kSection, "lasttime"));
  const std::string set_start = ReadSettingString(kSection, "set_start");
  const std::string race_start = ReadSettingString(kSection, "RCE_start");
  // RunSetup writes lasttime only after its track step, so a first setup that was interrupted
  // opens in setup mode again and can be resumed.
  if (!last_time.empty()) {
    ChooseMode(true);
    rbtn_setup_enabled = false;
    rbtn_usual_enabled = true;
    mnuLockOff_enabled = true;
  } else {
    ChooseMode(false);
    rbtn_usual_enabled = false;
    rbtn_setup_enabled = true;
    mnuLockOff_enabled = false;
  }
  mnuLockOff_checked = false;

  const std::string today = DateToYmd(Now());
  if (Trim(Copy(set_start, 1, 8)).empty()) {
    start_date = today;
  } else {
    // RCE_start is preferred because the race data begin at the chosen date, while set_start may
    // hold the 1986 start of another group. With set_start "19860101000000" and RCE_start
    // "20200401000000" the dialog shows 20200401; a text that is no date gives today.
    const std::string stored = Copy(Trim(race_start).empty() ? set_start : race_start, 1, 8);
    DateTime parsed;
    start_date = ParseYmd(stored, parsed) ? stored : today;
  }
}

void DataGetForm::rbtn_usualClick() {
  if (rbtn_usual_enabled) ChooseMode(true);
}

void DataGetForm::rbtn_setupClick() {
  if (rbtn_setup_enabled) ChooseMode(false);
}

void DataGetForm::mnuLockOffClick() {
  if (!mnuLockOff_enabled) return;
  mnuLockOff_checked = !mnuLockOff_checked;
  // Checking the item only makes the setup selectable and leaves the mode as it is; unchecking it
  // forces the usual mode, so a setup choice cannot stay behind on a disabled button.
  if (mnuLockOff_checked) {
    rbtn_setup_enabled = true;
  } else {
    rbtn_setup_enabled = false;
    rbtn_usual_enabled = true;
    ChooseMode(true);
  }
}

void DataGetForm::ClearRows() {
  for (DataGetRow& row : rows) {
    row.status = "登録前"_sj;
    row.colour = StatusColour::kBlack;
    row.start.clear();
    row.end.clear();
    row.count.clear();
  }
}

DownloadContext DataGetForm::Context() {
  // The start date is copied, so a run keeps the date it began with; the control, the bars and the
  // sink are references into the form, which has to outlive the context.
  return DownloadContext{jvlink_, prgDownload, prgJVRead, *this, start_date, outside.pause};
}

void DataGetForm::btnDataAddClick() {
  // Pump can deliver another click while a run is working; without this test a second run would
  // start inside the first.
  if (busy) return;
  busy = true;
  {
    // The lock lives in the inner block, so the menus are open again before the race list is
    // refreshed below.
    MenuLock lock(outside.enable_main_menu);
    if (outside.video_poll) outside.video_poll(false);

    stxtRead.clear();
    stxtExec.clear();
    DownloadCancelled = false;
    NewSetStart.clear();
    NewLastTime.clear();
    lstmsg.clear();
    ClearRows();

    btnCancel_enabled = true;
    btnDataAdd_enabled = false;
    btnClose_enabled = false;
    mnuLockOff_enabled = false;
    tmrDownload_running = true;

    try {
      if (rbtn_usual_checked) {
        RunUsualUpdate();
      } else {
        RunSetup();
      }
    } catch (const FileError& error) {
      // A store or settings file that cannot be written ends the run where it stood.
      for (DataGetRow& row : rows) {
        // The error may have come from any depth of the run, so the row in work is found by its
        // status text.
        if (Busy(row)) {
          row.status = "ERROR";
          row.colour = StatusColour::kRed;
        }
      }
      // The exception skipped the end of the run, where this timer is stopped and the setup
      // controls are given back; both are made up for here.
      tmrBabaUpd_running = false;
      if (!rbtn_usual_checked) {
        dtp_start_date_enabled = true;
        rbtn_setup_enabled = true;
      }
      ShowMessage(Utf8ToCp932(error.what()), MessageIcon::kError);
    }

    tmrDownload_running = false;
  }
  btnDataAdd_enabled = true;
  btnClose_enabled = true;
  // Every run ends with the lock-off item usable: after a cancelled re-setup it is the way back to the usual
  // mode (unchecking it disables the setup and checks the usual mode).
  mnuLockOff_enabled = true;
  btnCancel_enabled = false;
  busy = false;

  if (outside.refresh_race_list) outside.refresh_race_list();
  if (VideoPollEnabled && outside.video_poll) outside.video_poll(true);
}

void DataGetForm::btnCancelClick() {
  // Two flags, because the download code reads the first and the track loop the second.
  // FinishTrackRow also looks at the first, so a cancel during the track step still ends the row
  // as "中断".
  DownloadCancelled = true;
  TrackBuildAbort = true;
}

void DataGetForm::tmrDownloadTimer() {
  if (!tmrDownload_running) return;
  const int status = JVDownloadStatus;
  // A negative status is an error answer and a count of 0 means there is nothing to wait for;
  // neither is drawn.
  if (status < 0 || JVDownloadCount <= 0) return;
  // Limits the display to the total: status 3 of 10 shows "3 / 10", and 12 of 10 would show "10 /
  // 10". On reaching the total the timer stops itself.
  const int shown = std::min(status, JVDownloadCount);
  prgDownload.SetPosition(shown);
  prgDownload.SetText(DownloadRowText(shown, JVDownloadCount));
  if (status >= JVDownloadCount) tmrDownload_running = false;
}

void DataGetForm::tmrBabaUpdTimer() {
  if (!tmrBabaUpd_running) return;
  prgJVRead.SetPosition(TrackBuildProgress);
  // The text takes the position back from the bar, so it shows the clamped value and not the raw
  // progress.
  prgJVRead.SetText(ReadRowText(prgJVRead.Position(), track_total_));
}

bool DataGetForm::FinishTrackRow(int total) {
  if (DownloadCancelled) {
    SetRowStatus(kTrackRow, "中断"_sj, StatusColour::kTeal);
    return false;
  }
  // Max() is used and not total, because SetMax passes the range through NormalizeMax and the two
  // may differ.
  prgJVRead.SetPosition(prgJVRead.Max());
  prgJVRead.SetText(ReadRowText(total, total));
  SetRowStatus(kTrackRow, "登録済"_sj, StatusColour::kBlue);
  return true;
}

void DataGetForm::RunSetup() {
  DownloadErrorSpec.clear();
  DownloadCancelled = false;
  rbtn_usual_enabled = false;
  rbtn_setup_enabled = false;
  dtp_start_date_enabled = false;
  tmrBabaUpd_running = false;

  DownloadContext context = Context();
  for (int row = 0; row < kDownloadGroupCount; ++row) {
    // SetupDataSpec returns nothing; a failure or cancel shows only in these two variables, and
    // either one leaves the later requests unopened.
    if (!DownloadErrorSpec.empty() || DownloadCancelled) break;
    SetupDataSpec(context, DownloadGroupAt(row).setup_spec);
  }

  if (DownloadErrorSpec.empty() && !DownloadCancelled) {
    stxtRead.clear();
    stxtExec.clear();
    tmrBabaUpd_running = true;
    prgDownload.SetMax(0);
    prgDownload.SetPosition(0);
    prgDownload.SetText(DownloadRowText(0, 0));  // the row says what the empty bar shows
    // The total is stored before the rebuild begins, because the timer handler reads it while the
    // rebuild is running.
    track_total_ = CountFinalRaces("", "", "", true);
    prgJVRead.SetMax(track_total_);
    prgJVRead.SetPosition(0);
    prgJVRead.SetText(ReadRowText(0, track_total_));
    SetRowStatus(kTrackRow, "処理中"_sj, StatusColour::kBlack);
    SetRowStart(kTrackRow, NowText());
    {
      // Lends the form's Pump to the track code for the length of this block, so that the timers
      // and the cancel button work during the rebuild.
      TrackPumpScope scope([this] { Pump(); });
      // A new set beside the earlier one, swapped in whole once complete; the marker below follows it.
      ReplaceAllTrackVariants();
    }
    SetRowEnd(kTrackRow, NowText());
    const bool registered = FinishTrackRow(track_total_);
    tmrBabaUpd_running = false;
    if (registered) {
      // The marker goes first: once lasttime is written the dialog offers only usual runs, so a failed
      // write after it must not leave the store without its marker.
      WriteFileAtomic(SireDataMarkerPath(), rows[kTrackRow].end + "\r\n");
      WriteSettingString(kSection, "set_start", NewSetStart);
      WriteSettingString(kSection, "lasttime", NewLastTime);
      for (int row = 0; row < kDownloadGroupCount; ++row) {
        // An emptied resume name makes a later setup read each request from its first file instead
        // of skipping forward to an old one.
        WriteSettingString(kSection, std::string(DownloadGroupAt(row).prefix) + "fname", "");
      }
    }
  }

  // Tested again because a cancel may have arrived during the track step.
  if (DownloadErrorSpec.empty() && !DownloadCancelled) {
    WriteSettingString(kSection, "RCD_cmp", "1");
    if (outside.disable_record_time_item) outside.disable_record_time_item();
    rbtn_usual_enabled = true;
    ChooseMode(true);
    rbtn_setup_enabled = false;
    ShowMessage("セットアップ処理が完了しました"_sj, MessageIcon::kInformation);
  } else if (!DownloadErrorSpec.empty()) {
    // Only the setup is opened again after an error or a cancel; the usual button stays disabled,
    // and the date can be changed before the next try.
    dtp_start_date_enabled = true;
    rbtn_setup_enabled = true;
    ShowMessage("エラーが発生したため、処理を中止しました"_sj, MessageIcon::kError);
  } else {
    dtp_start_date_enabled = true;
    rbtn_setup_enabled = true;
    ShowMessage("キャンセルされたため、処理を中断しました"_sj, MessageIcon::kWarning);
  }
}

void DataGetForm::RunUsualUpdate() {
  DownloadErrorSpec.clear();
  DownloadCancelled = false;
  // The requests below collect the keys for RegisterTrackInfo; keys left from an earlier run would
  // have their races rebuilt again.
  FinalizedRaceKeys.clear();
  NewLastTime.clear();

  DownloadContext context = Context();
  for (int row = 0; row < kDownloadGroupCount; ++row) {
    if (!DownloadErrorSpec.empty() || DownloadCancelled) break;
    UpdateDataSpec(context, DownloadGroupAt(row).usual_spec);
  }

  long long total = 0;
  // Counts are read back from the row texts, and an empty one counts as 0: "120", "", "3500" and
  // "0" give 3620. The sum only chooses the closing message.
  for (int row = 0; row < kDownloadGroupCount; ++row) total += StrToIntDef(rows[row].count, 0);

  if (DownloadErrorSpec.empty() && !DownloadCancelled) {
    stxtRead.clear();
    stxtExec.clear();
    prgDownload.SetMax(0);
    prgDownload.SetPosition(0);
    prgDownload.SetText(DownloadRowText(0, 0));  // the row says what the empty bar shows
    prgJVRead.SetMax(0);
    prgJVRead.SetPosition(0);
    prgJVRead.SetText(ReadRowText(0, 0));
    SetRowStart(kTrackRow, NowText());
    RegisterTrackInfo();
    SetRowEnd(kTrackRow, NowText());
    // FinishTrackRow stands first so that the row gets its outcome in any case. An empty
    // NewLastTime is not written: it would erase lasttime, and the next opening would offer the
    // setup as if nothing had been loaded.
    if (FinishTrackRow(track_total_) && !NewLastTime.empty()) WriteSettingString(kSection, "lasttime", NewLastTime);
  }

  if (!DownloadErrorSpec.empty()) {
    ShowMessage("エラーが発生したため、処理を中止しました"_sj, MessageIcon::kError);
  } else if (DownloadCancelled) {
    ShowMessage("キャンセルされたため、処理を中断しました"_sj, MessageIcon::kWarning);
  } else if (total <= 0) {
    ShowMessage("最新のデータが登録されています"_sj, MessageIcon::kInformation);
  } else {
    ShowMessage("データ登録を完了しました"_sj, MessageIcon::kInformation);
  }
}

void DataGetForm::RegisterTrackInfo() {
  TrackBuildProgress = 0;
  // An abort left over from an earlier cancelled run would otherwise end the loop after its first
  // race.
  TrackBuildAbort = false;
  tmrBabaUpd_running = true;
  // The keys stand one after another without a separator, 12 characters each, so 36 characters are
  // 3 races. With no key the loop is skipped and the caller still finishes the row.
  const std::size_t count = FinalizedRaceKeys.size() / 12;
  track_total_ = static_cast<int>(count);
  if (count > 0) {
    prgJVRead.SetMax(track_total_);
    prgJVRead.SetText(ReadRowText(0, track_total_));
    SetRowStatus(kTrackRow, "処理中"_sj, StatusColour::kBlack);
    TrackPumpScope scope([this] { Pump(); });
    for (std::size_t i = 0; i < count; ++i) {
      // Copy counts from 1, so the second key (i = 1) starts at character 13. A key "202405050811"
      // is passed on as "2024", "0505", "08" and "11".
      const std::string key = Copy(FinalizedRaceKeys, static_cast<int>(i * 12) + 1, 12);
      RebuildTrackVariantForRace(Copy(key, 1, 4), Copy(key, 5, 4), Copy(key, 9, 2), Copy(key, 11, 2));
      ++TrackBuildProgress;
      Pump();
      // Tested after Pump, where a cancel click arrives, so the loop stops between two races and
      // not within one.
      if (TrackBuildAbort) break;
    }
  }
  tmrBabaUpd_running = false;
}

}  // namespace kelto
