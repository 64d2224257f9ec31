/*
 * Runs the two track-variant rebuilds from dialog state and keeps bar, caption and buttons in step
 * with them. Each start handler raises busy, pauses the video poll, resets the shared counters,
 * sets the bar's range and then calls the rebuild, which returns only when it has ended. Meanwhile
 * the pump lets timer and cancel events in: the timer copies a shared counter to the bar, and
 * cancel raises TrackBuildAbort, which the handler reads and clears afterwards.
 */
#include "acquire/track_rebuild_forms.h"

#include "acquire/settings_file.h"
#include "figures/track_variant.h"
#include "platform/text/sj.h"
#include "store/file_utils.h"
#include "store/folders.h"
#include "store/race_queries.h"
#include "store/text_helpers.h"

namespace kelto {

using namespace kelto::literals;

namespace {

// Puts the controls back when the run ends, however it ends.
template <typename Restore>
class RunEnd {
 public:
  explicit RunEnd(Restore restore) : restore_(std::move(restore)) {}
  ~RunEnd() { restore_(); }
  // A copy would run the restore a second time when it is destroyed.
  RunEnd(const RunEnd&) = delete;
  RunEnd& operator=(const RunEnd&) = delete;

 private:
  Restore restore_;
};

void Call(const std::function<void(bool)>& hook, bool value) {
  if (hook) hook(value);
}

void Pump(const TrackRebuildOutside& outside) {
  if (outside.pump) outside.pump();
}

// Keeps the bar's range from being empty when there is nothing to count.
int AtLeastOne(int n) { return n < 1 ? 1 : n; }

}  // namespace

// ---- TfrBabaUpd -----------------------------------------------------------------------------------------

TrackRebuildAllForm::TrackRebuildAllForm() : caption("馬場データの再作成"_sj) {}

void TrackRebuildAllForm::btnStartClick() {
  // The pump can deliver another click while a run is going on; that click must not start a second
  // one.
  if (busy) return;
  busy = true;
  TrackBuildProgress = 0;
  Call(outside.video_poll, false);
  btnStart_enabled = btnClose_enabled = false;
  btnCancel_enabled = true;
  Timer1_running = true;
  {
    // The block closes before the abort test below, so the plain caption is restored first and the
    // cancel caption set afterwards stays visible. An exception passes through the same restore.
    const RunEnd end([this] {
      btnStart_enabled = btnClose_enabled = true;
      btnCancel_enabled = false;
      caption = "馬場データの再作成"_sj;
      Timer1_running = false;
      if (VideoPollEnabled) Call(outside.video_poll, true);
      busy = false;
    });
    bar_max = AtLeastOne(CountFinalRaces("", "", "", true));
    bar_position = 0;
    caption = "馬場データの再作成(馬場データ作成中)"_sj;
    Pump(outside);
    const TrackPumpScope pump(outside.pump);
    ReplaceAllTrackVariants();
  }
  if (TrackBuildAbort) {
    TrackBuildAbort = false;
    caption = "馬場データの再作成(馬場データの作成を中止しました)"_sj;
  } else {
    bar_position = TrackBuildProgress < bar_max ? TrackBuildProgress : bar_max;
    if (outside.message) outside.message("馬場データ再作成が終了しました"_sj, MessageIcon::kInformation);
  }
}

void TrackRebuildAllForm::btnCancelClick() { TrackBuildAbort = true; }

void TrackRebuildAllForm::Timer1Timer() { bar_position = TrackBuildProgress < bar_max ? TrackBuildProgress : bar_max; }

// ---- TfrBbUpdrg -----------------------------------------------------------------------------------------

TrackRebuildPeriodForm::TrackRebuildPeriodForm() : caption("期間内の馬場データ更新"_sj) {
  from_date = to_date = DateToYmd(Now());
}

void TrackRebuildPeriodForm::btnUpdClick() {
  if (busy) return;
  // As numbers, yyyymmdd values sort by date: 20240131 is less than 20240201. Equal dates pass and
  // mean a single day.
  if (StrToIntDef(to_date, 0) < StrToIntDef(from_date, 0)) {
    if (outside.message) outside.message("開始と終了の順序を正しく設定してください"_sj, MessageIcon::kInformation);
    return;
  }
  busy = true;
  TrackBuildProgress = 0;
  TrackBuildFileIndex = 0;
  Call(outside.video_poll, false);
  pickers_enabled = btnUpd_enabled = btnClose_enabled = false;
  btnCancel_enabled = true;
  Timer1_running = true;
  {
    const RunEnd end([this] {
      pickers_enabled = btnUpd_enabled = btnClose_enabled = true;
      btnCancel_enabled = false;
      caption = "期間内の馬場データ更新"_sj;
      Timer1_running = false;
      if (VideoPollEnabled) Call(outside.video_poll, true);
      busy = false;
    });
    std::vector<std::string> files;
    ListKindFiles(DataDir + "RA/", "RA", files, "*.*", true);
    // The range here is the number of RA files, so the timer follows TrackBuildFileIndex and not
    // TrackBuildProgress.
    bar_max = AtLeastOne(static_cast<int>(files.size()));
    bar_position = 0;
    caption = "期間内の馬場データ更新(馬場データ作成中)"_sj;
    Pump(outside);
    const TrackPumpScope pump(outside.pump);
    RebuildTrackVariantsForPeriod(from_date, to_date);
  }
  if (TrackBuildAbort) {
    TrackBuildAbort = false;
    caption = "期間内の馬場データ更新(馬場データの更新を中止しました)"_sj;
    return;
  }
  bar_position = bar_max;
  if (outside.message)
    outside.message(TrackBuildProgress <= 0 ? "該当する期間のデータはありません"_sj : "馬場データ更新が終了しました"_sj,
                    MessageIcon::kInformation);
}

void TrackRebuildPeriodForm::btnCancelClick() { TrackBuildAbort = true; }

void TrackRebuildPeriodForm::Timer1Timer() {
  bar_position = TrackBuildFileIndex < bar_max ? TrackBuildFileIndex : bar_max;
}

}  // namespace kelto
