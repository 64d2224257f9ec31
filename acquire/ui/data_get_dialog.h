#pragma once
// TfrmDataGet: the modal download dialog "JRA-VANデータ登録" (menu "JRA-VANからデータ追加(&J)"). Binds
// DataGetForm (acquire/data_get.h) to its widgets: the download and read rows with their bars, the mode
// box with the start date, the five status rows, the list of opened requests, the two texts of the
// file and record in work, the three buttons, the "セットアップ(&S)" menu and the two timers.
//
// The dialog has no title-bar buttons. While a run works it is busy: a close request (the window manager,
// the main window shutting down) cancels the run, and the dialog closes once the run has returned.
#include <QPointer>

#include "acquire/data_get.h"
#include "acquire/ui/form_dialog.h"

class QAction;
class QDateEdit;
class QGroupBox;
class QLabel;
class QListWidget;
class QProgressBar;
class QPushButton;
class QRadioButton;
class QTimer;

namespace kelto {

class JVLink;

class TfrmDataGet : public FormDialog<DataGetForm> {
  Q_OBJECT

 public:
  explicit TfrmDataGet(JVLink& jvlink, QWidget* parent = nullptr);
  ~TfrmDataGet() override;

  // Fills the dialog from the settings file. False when it must not be shown (the error has been shown).
  bool FormCreate();

  // Handlers (the controls call them; tests may too).
  void btnDataAddClick();
  void rbtn_usualClick();
  void rbtn_setupClick();
  void mnuLockOffClick();
  void tmrBabaUpdTimer();

  // Shows the logic's state in the widgets.
  void ShowState() override;

  QLabel* lblDownload = nullptr;
  QProgressBar* prgDownload = nullptr;
  QLabel* lblRead = nullptr;
  QProgressBar* prgJVRead = nullptr;
  QGroupBox* grpMode = nullptr;
  QRadioButton* rbtn_usual = nullptr;
  QRadioButton* rbtn_setup = nullptr;
  QDateEdit* dtp_start_date = nullptr;
  // Status rows in run order (蓄積, 繁殖, 競争, 補助, 馬場): status, start, end, count.
  QLabel* lbl_STS[kStatusRowCount] = {};
  QLabel* lbl_Start[kStatusRowCount] = {};
  QLabel* lbl_End[kStatusRowCount] = {};
  QLabel* lbl_Cnt[kStatusRowCount] = {};
  QListWidget* lstmsg = nullptr;
  QLabel* stxtRead = nullptr;
  QLabel* stxtExec = nullptr;
  QPushButton* btnDataAdd = nullptr;
  QPushButton* btnCancel = nullptr;
  QPushButton* btnClose = nullptr;
  QAction* mnuLockOff = nullptr;
  QTimer* tmrDownload = nullptr;
  QTimer* tmrBabaUpd = nullptr;

 private:
  void BuildControls();
};

// TfrmTop.mnuSetUpClick: creates the dialog, shows it modally when FormCreate succeeds, and releases it.
void ShowDataGetDialog(JVLink& jvlink, QWidget* parent = nullptr);

// Registers "TfrmDataGet" in the window registry (the main window's "JRA-VANからデータ追加(&J)" opens it),
// and beside it "TfrmRDinst" and "TfrHcAdd" of the same menu.
void RegisterDataGetDialog(JVLink& jvlink);

}  // namespace kelto
