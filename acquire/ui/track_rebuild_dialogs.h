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

class TfrBabaUpd : public RunDialog {
  Q_OBJECT

 public:
  explicit TfrBabaUpd(QWidget* parent = nullptr);
  TrackRebuildAllForm& logic() { return logic_; }
  void btnStartClick();
  void btnCancelClick();
  void Timer1Timer();
  void ShowState();

  QLabel* stxtMsg = nullptr;
  QProgressBar* ProgressBar1 = nullptr;
  QPushButton* btnStart = nullptr;
  QPushButton* btnCancel = nullptr;
  QPushButton* btnClose = nullptr;
  QTimer* Timer1 = nullptr;

  bool Running() const override { return logic_.busy; }
  void CancelRun() override { btnCancelClick(); }
  bool CloseEnabled() const override { return logic_.btnClose_enabled; }

 private:
  TrackRebuildAllForm logic_;
  ThrottledPump pump_;
};

class TfrBbUpdrg : public RunDialog {
  Q_OBJECT

 public:
  explicit TfrBbUpdrg(QWidget* parent = nullptr);
  TrackRebuildPeriodForm& logic() { return logic_; }
  void btnUpdClick();
  void btnCancelClick();
  void Timer1Timer();
  void ShowState();

  QDateEdit* dtpFrmDate = nullptr;
  QDateEdit* dtpToDate = nullptr;
  QProgressBar* ProgressBar1 = nullptr;
  QPushButton* btnUpd = nullptr;
  QPushButton* btnCancel = nullptr;
  QPushButton* btnClose = nullptr;
  QTimer* Timer1 = nullptr;

  bool Running() const override { return logic_.busy; }
  void CancelRun() override { btnCancelClick(); }
  bool CloseEnabled() const override { return logic_.btnClose_enabled; }

 private:
  TrackRebuildPeriodForm logic_;
  ThrottledPump pump_;
};

}  // namespace kelto
