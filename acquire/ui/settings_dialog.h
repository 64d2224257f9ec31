#pragma once
// TfrOption: the modal settings dialog "KELTO2の本体設定" (menu "本体設定(&S)"). Binds SettingsDialogLogic
// (acquire/settings_edit.h) to its widgets. Beyond the logic it shows the messages, runs the file and folder
// browsers, tells the open windows that the video settings changed (ProgramNotice::kVideoSettingsChanged),
// starts or stops the main window's race-video poll, and repaints the open race cards when the past-run
// colouring changes.
//
// The dialog has no title-bar buttons; every way out (the "閉じる" button, Esc, a close request of the
// window manager) goes through btnCloseClick, so the two rate thresholds are always written.
#include <QDialog>
#include <QSpinBox>

#include "acquire/settings_edit.h"

class QCheckBox;
class QGroupBox;
class QLabel;
class QLineEdit;
class QPushButton;
class QRadioButton;
class QTabWidget;

namespace kelto {

class JVLink;

// The up-down beside a rate threshold: shows the threshold as "0.000" to "1.000" and accelerates while
// held (RateStepWhileHeld).
class RateUpDown : public QSpinBox {
  Q_OBJECT
 public:
  explicit RateUpDown(QWidget* parent = nullptr);
  void stepBy(int steps) override;

 protected:
  QString textFromValue(int value) const override;
  int valueFromText(const QString& text) const override;
  QValidator::State validate(QString& text, int& pos) const override;
  void mousePressEvent(QMouseEvent* event) override;
  void mouseReleaseEvent(QMouseEvent* event) override;
  void keyPressEvent(QKeyEvent* event) override;
  void keyReleaseEvent(QKeyEvent* event) override;

 private:
  qint64 held_since_ms_ = -1;  // when the current press began (-1: not held)
};

class TfrOption : public QDialog {
  Q_OBJECT

 public:
  explicit TfrOption(JVLink& jvlink, QWidget* parent = nullptr);

  // Fills the dialog. False when it must not be shown: the settings file is missing (the message has been
  // shown) or cannot be read or written (the error has been shown).
  bool FormCreate();

  SettingsDialogLogic& logic() { return logic_; }

  // Handlers (the controls' clicks call them; tests may too).
  void chkOptRViewerClick();
  void chkOptRVTimerClick();
  void chkOptOddsClick();
  void rdbOdds1Click();
  void rdbOdds2Click();
  void chkOptWgtClick();
  void chkOptConClick();
  void btnRefClick();
  void chkOptFukuAltupdClick();
  void rdb_kako0Click();
  void rdb_kako1Click();
  void rdb_kako2Click();
  void upd_renClick();
  void upd_fukClick();
  void btnTgtMrkRefClick();
  void chkOptNewVerClick();
  void btnCloseClick();
  // Repaints the grids of every open child window whose caption contains "出馬表"; returns how many
  // grids it asked to repaint.
  static int RefreshOpenCards();

  QTabWidget* tabs = nullptr;
  QCheckBox* chkOptRViewer = nullptr;
  QCheckBox* chkOptRVTimer = nullptr;
  QGroupBox* grpKako = nullptr;
  QRadioButton* rdb_kako0 = nullptr;
  QRadioButton* rdb_kako1 = nullptr;
  QRadioButton* rdb_kako2 = nullptr;
  RateUpDown* upd_ren = nullptr;  // with the threshold text (stxtRenRate) in its field
  RateUpDown* upd_fuk = nullptr;  // with stxtFukRate
  QCheckBox* chkOptFukuAltupd = nullptr;
  QCheckBox* chkOptNewVer = nullptr;
  QCheckBox* chkOptOdds = nullptr;
  QGroupBox* grpOdds = nullptr;
  QRadioButton* rdbOdds1 = nullptr;
  QRadioButton* rdbOdds2 = nullptr;
  QCheckBox* chkOptWgt = nullptr;
  QCheckBox* chkOptCon = nullptr;
  QLabel* lblErr = nullptr;
  QLabel* lblMsg = nullptr;
  QLineEdit* stxtChFileName = nullptr;
  QPushButton* btnRef = nullptr;
  QLineEdit* stxtTgtOutFld = nullptr;
  QPushButton* btnTgtMrkRef = nullptr;
  QPushButton* btnClose = nullptr;

 public slots:
  void reject() override;

 protected:
  void closeEvent(QCloseEvent* event) override;

 private:
  // The controls, tab by tab in the order of the tab chain, then their signals.
  void BuildControls();
  QWidget* BuildMainTab();
  QLayout* BuildRateBlock(QWidget* main_tab);
  QWidget* BuildPredictTab();
  QWidget* BuildOtherTab();
  QLayout* BuildCloseRow();
  void ConnectControls();
  // Shows the logic's state in the widgets.
  void ShowState();
  // Runs a handler of the logic; a FileError is shown in a message box.
  template <typename F>
  void Guarded(F&& handler);
  void ApplyVideoSettings();

  JVLink& jvlink_;
  SettingsDialogLogic logic_;
  bool closing_ = false;
};

// TfrmTop.mnuOptWndClick: creates the dialog, shows it modally when FormCreate succeeds, and releases it.
void RunSettingsDialog(JVLink& jvlink, QWidget* parent = nullptr);

// Registers "TfrOption" in the window registry (the main window's "本体設定(&S)" opens it from there).
void RegisterSettingsDialog(JVLink& jvlink);

}  // namespace kelto
