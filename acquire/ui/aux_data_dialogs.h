#pragma once
// The two auxiliary-data builds of the 更新 menu as modal dialogs:
//   TfrmSmbDtMk "新馬予想用補助データ作成": the newcomer statistics of a range of years
//     (acquire/newcomer_stats_build.h);
//   TfrmSDmk "種牡馬成績の補助データを作成": the SD lines of every stored final runner and the marker
//     sdmkfin.dat (acquire/sire_aux_build.h); also opened by the sire ranking's "補助D作成".
// While a build runs only its cancel button takes input; a close request cancels the run first.
#include "acquire/ui/run_dialog.h"
#include "platform/ui/progress.h"

class QComboBox;
class QLabel;
class QProgressBar;
class QPushButton;

namespace kelto {

class TfrmSmbDtMk : public RunDialog {
  Q_OBJECT

 public:
  explicit TfrmSmbDtMk(QWidget* parent = nullptr);
  // Fills both year lists (the error message when the data folder is missing).
  void FormCreate();
  void Button1Click();
  void btnCancelClick() { cancelled_ = true; }
  bool Running() const override { return busy_; }
  void CancelRun() override { btnCancelClick(); }

  QComboBox* cboFromYear = nullptr;
  QComboBox* cboToYear = nullptr;
  QLabel* lblProgress = nullptr;
  QProgressBar* pgbYear = nullptr;
  QProgressBar* pgbFile = nullptr;
  QPushButton* Button1 = nullptr;
  QPushButton* btnCancel = nullptr;
  QPushButton* btnClose = nullptr;

 private:
  void SetRunning(bool running);
  bool cancelled_ = false;
  bool busy_ = false;
};

class TfrmSDmk : public RunDialog {
  Q_OBJECT

 public:
  explicit TfrmSDmk(QWidget* parent = nullptr);
  void FormCreate();
  void btnStartClick();
  void btnCancelClick() { cancelled_ = true; }
  bool Running() const override { return busy_; }
  void CancelRun() override { btnCancelClick(); }

  QLabel* lbl_fin = nullptr;
  QLabel* lbl_sum = nullptr;
  QProgressBar* ProgressBar1 = nullptr;
  QLabel* lblmsg = nullptr;
  QLabel* lblmsg2 = nullptr;
  QPushButton* btnStart = nullptr;
  QPushButton* btnCancel = nullptr;
  QPushButton* btnClose = nullptr;

 private:
  bool cancelled_ = false;
  bool busy_ = false;
};

}  // namespace kelto
