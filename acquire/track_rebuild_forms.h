#pragma once
// The two track-variant rebuild dialogs as plain data: TfrBabaUpd ("馬場データの再作成") rebuilds every
// stored variant, TfrBbUpdrg ("期間内の馬場データ更新") those of the races of a period. They run the rebuilds
// of figures/track_variant.h and talk to them through TrackBuildAbort, TrackBuildProgress and
// TrackBuildFileIndex; the Qt dialogs in acquire/ui/track_rebuild_dialogs.h show these fields.
//
// What lies outside (the event pump, the main window's video poll, message boxes) is reached through the
// `outside` hooks; an empty hook does nothing.
#include <functional>
#include <string>

#include "platform/base/message_icon.h"

namespace kelto {

struct TrackRebuildOutside {
  std::function<void()> pump;                  // pending events: the 1 s timer and the cancel button
  std::function<void(bool running)> video_poll;  // the main window's race-video poll timer
  std::function<void(const std::string& text, MessageIcon icon)> message;
};

class TrackRebuildAllForm {
 public:
  TrackRebuildAllForm();

  std::string caption;
  bool btnStart_enabled = true;
  bool btnCancel_enabled = false;
  bool btnClose_enabled = true;
  bool Timer1_running = true;
  int bar_max = 1;
  int bar_position = 0;
  bool busy = false;  // a run is in progress: the dialog must not close
  TrackRebuildOutside outside;

  // Rebuilds every variant as a new set that takes the place of the earlier one whole once complete
  // (ReplaceAllTrackVariants: a cancel keeps the earlier set); the caption tells how the run ended. FileError
  // ends the run with the controls back as after any run.
  void btnStartClick();
  void btnCancelClick();
  void Timer1Timer();
};

class TrackRebuildPeriodForm {
 public:
  TrackRebuildPeriodForm();

  std::string caption;
  std::string from_date, to_date;  // dtpFrmDate, dtpToDate as yyyymmdd (today at creation)
  bool pickers_enabled = true;
  bool btnUpd_enabled = true;
  bool btnCancel_enabled = false;
  bool btnClose_enabled = true;
  bool Timer1_running = true;
  int bar_max = 1;
  int bar_position = 0;
  bool busy = false;
  TrackRebuildOutside outside;

  // Rebuilds the variants of the final races dated from_date to to_date; the others stay as they are.
  void btnUpdClick();
  void btnCancelClick();
  void Timer1Timer();
};

}  // namespace kelto
