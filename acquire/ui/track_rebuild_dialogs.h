#pragma once
// TfrBabaUpd ("馬場データの再作成") and TfrBbUpdrg ("期間内の馬場データ更新"): the modal rebuild dialogs of the
// 更新 menu, binding TrackRebuildAllForm and TrackRebuildPeriodForm (acquire/track_rebuild_forms.h). No
// title-bar buttons; while a rebuild runs only the cancel button takes input and a close request cancels
// the run first.
#include "acquire/track_rebuild_forms.h"
#include "acquire/ui/dialog_support.h"
#include "acquire/ui/run_dialog.h"

class QDateEdit;
class QLabel;
class QProgressBar;
class QPushButton;
class QTimer;

namespace kelto {

// What both dialogs share: the bar, the cancel and close buttons, the 1 s timer (running from creation)
// and the pump, bound to the fields both forms have.
template <typename Form>
class TrackRebuildDialog : public RunDialog {
 public:
  Form& logic() { return logic_; }
  void btnCancelClick();
  void Timer1Timer();
  // Shows the form's state; each dialog adds its own controls.
  virtual void ShowState();

  bool Running() const override { return logic_.busy; }
  void CancelRun() override { btnCancelClick(); }
  bool CloseEnabled() const override { return logic_.btnClose_enabled; }

  QProgressBar* ProgressBar1 = nullptr;
  QPushButton* btnCancel = nullptr;
  QPushButton* btnClose = nullptr;
  QTimer* Timer1 = nullptr;

 protected:
  explicit TrackRebuildDialog(QWidget* parent);
  // Called last by each dialog's constructor: the timer, the pump, the first state, the size and place.
  void FinishCreate();
  // A run handler of the form under the busy guard; a file error is shown.
  void RunClick(void (Form::*handler)());

  Form logic_;
  ThrottledPump pump_;
};

class TfrBabaUpd : public TrackRebuildDialog<TrackRebuildAllForm> {
  Q_OBJECT

 public:
  explicit TfrBabaUpd(QWidget* parent = nullptr);
  void btnStartClick() { RunClick(&TrackRebuildAllForm::btnStartClick); }
  void ShowState() override;

  QLabel* stxtMsg = nullptr;
  QPushButton* btnStart = nullptr;
};

class TfrBbUpdrg : public TrackRebuildDialog<TrackRebuildPeriodForm> {
  Q_OBJECT

 public:
  explicit TfrBbUpdrg(QWidget* parent = nullptr);
  void btnUpdClick() { RunClick(&TrackRebuildPeriodForm::btnUpdClick); }
  void ShowState() override;

  QDateEdit* dtpFrmDate = nullptr;
  QDateEdit* dtpToDate = nullptr;
  QPushButton* btnUpd = nullptr;
};

}  // namespace kelto
