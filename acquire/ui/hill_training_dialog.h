#pragma once
// TfrHcAdd: the modal dialog "坂路調教データの追加" (menu "坂路調教データの追加(&H)"). Binds HcAddForm
// (acquire/hill_training_add.h) to its widgets: the start date, the note on the time it takes, the
// download and read rows with their bars, the list of opened data, the file and record in work, the three
// buttons and the 1 s timer.
//
// The dialog has a minimise button only. While a run works it is busy: a close request cancels the run and
// the dialog closes once the run has returned.

#include "acquire/hill_training_add.h"
#include "acquire/ui/form_dialog.h"

class QDateEdit;
class QLabel;
class QListWidget;
class QProgressBar;
class QPushButton;
class QTimer;

namespace kelto {

class TfrHcAdd : public FormDialog<HcAddForm> {
  Q_OBJECT

 public:
  explicit TfrHcAdd(JVLink& jvlink, QWidget* parent = nullptr);

  // Fills the dialog from the settings file. False when it must not be shown (the error has been shown).
  bool FormCreate();

  void btnStartClick();
  void ShowState() override;

  QDateEdit* dtp_start_date = nullptr;
  QLabel* lblDownload = nullptr;
  QProgressBar* prgDownload = nullptr;
  QLabel* lblRead = nullptr;
  QProgressBar* prgJVRead = nullptr;
  QListWidget* lstmsg = nullptr;
  QLabel* stxtRead = nullptr;
  QLabel* stxtExec = nullptr;
  QPushButton* btnStart = nullptr;
  QPushButton* btnCancel = nullptr;
  QPushButton* btnClose = nullptr;
  QTimer* tmrDownload = nullptr;

 private:
  void BuildControls();
};

// TfrmTop.mnuHcDtAddClick: creates the dialog, shows it modally when FormCreate succeeds, and releases it.
void ShowHillTrainingDialog(JVLink& jvlink, QWidget* parent = nullptr);
void RegisterHillTrainingDialog(JVLink& jvlink);

}  // namespace kelto
