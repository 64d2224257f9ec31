#pragma once
// TfrmRDinst: the modal dialog "レコードタイムデータの補完" (menu "レコードタイムデータの補完(&R)"). Binds
// RecordTimeForm (acquire/record_time_completion.h) to its widgets: the download and read rows with their
// bars, the file and record in work, "登録開始" and "登録中止" in one place, "閉じる" and the 1 s timer.
//
// The dialog has no title-bar buttons. While a run works it is busy: a close request cancels the run and
// the dialog closes once the run has returned.

#include "acquire/record_time_completion.h"
#include "acquire/ui/form_dialog.h"

class QLabel;
class QProgressBar;
class QPushButton;
class QTimer;

namespace kelto {

class TfrmRDinst : public FormDialog<RecordTimeForm> {
  Q_OBJECT

 public:
  explicit TfrmRDinst(JVLink& jvlink, QWidget* parent = nullptr);

  void btnStartClick();
  void ShowState() override;

  QLabel* lblDownload = nullptr;
  QProgressBar* prgDownload = nullptr;
  QLabel* lblRead = nullptr;
  QProgressBar* prgJVRead = nullptr;
  QLabel* stxtRead = nullptr;
  QLabel* stxtExec = nullptr;
  QPushButton* btnStart = nullptr;
  QPushButton* btnCancel = nullptr;
  QPushButton* btnClose = nullptr;
  QTimer* tmrDownload = nullptr;

 private:
  void BuildControls();
};

// TfrmTop.mnuRdinstClick: creates the dialog, shows it modally and releases it.
void ShowRecordTimeDialog(JVLink& jvlink, QWidget* parent = nullptr);
void RegisterRecordTimeDialog(JVLink& jvlink);

}  // namespace kelto
