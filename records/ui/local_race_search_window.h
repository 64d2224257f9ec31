#pragma once
// TfrSrch: the local graded race window "地方重賞予想". Binds LocalRaceSearch (records/local_race_search.h)
// to its widgets: the candidate search, the runner grid and its buttons, OPEN / SAVE of a ".rfl" file and
// "出馬表を開く", which opens a race card filled from the runner list (records/local_race_card.h).
//
// An MDI child created anew by every click on the menu item (registry name "TfrSrch"). While it searches
// it is busy: a close request stops the search and the window closes once the loop has returned; a second
// search is ignored meanwhile. The local card it opens is busy while it fills, takes its turn at the shared
// runner table like a card load (nothing is done while another card fills it), and is owned by the
// application. The horse, jockey and trainer windows it opens are owned by it and close with it.
#include <QWidget>
#include <string>

#include "records/local_race_search.h"

class QCheckBox;
class QComboBox;
class QDateEdit;
class QLabel;
class QLineEdit;
class QListWidget;
class QProgressBar;
class QPushButton;

namespace kelto {

class GridView;
class TfrMain;

class TfrSrch : public QWidget {
  Q_OBJECT

 public:
  explicit TfrSrch(QWidget* parent = nullptr);
  ~TfrSrch() override;

  LocalRaceSearch& logic() { return logic_; }

  // Handlers.
  void btnSrchClick();
  void lstSchResultDblClick();
  void btnAddClick();
  void btnRmvClick();
  void btnUpClick();
  void btnDownClick();
  void btnJogaiClick();
  void btnToriClick();
  void btnClearClick();
  void btnKsChClick();
  void stgUmaListDblClick(int col, int row);
  // OPEN / SAVE with the file chosen (the buttons ask for it first). Errors are shown in a message box.
  bool LoadFile(const std::string& path);
  bool SaveFile(const std::string& path);
  void btnLoadClick();
  void btnSaveClick();
  // "出馬表を開く": the card opened (nullptr when nothing was opened).
  TfrMain* btnEntryClick();

  QLineEdit* edtHsName = nullptr;
  QComboBox* cboAge = nullptr;
  QCheckBox* chkMishu = nullptr;
  QPushButton* btnSrch = nullptr;
  QListWidget* lstSchResult = nullptr;
  QLabel* lblNum = nullptr;
  QProgressBar* ProgressBar1 = nullptr;
  QDateEdit* dtpRaceDate = nullptr;
  QLineEdit* edtTName = nullptr;
  QComboBox* cboDist = nullptr;
  QLineEdit* edtRName = nullptr;
  QComboBox* cboNum = nullptr;
  QComboBox* cboWgt = nullptr;
  QPushButton *btnAdd = nullptr, *btnRmv = nullptr, *btnUp = nullptr, *btnDown = nullptr;
  QPushButton *btnJogai = nullptr, *btnTori = nullptr, *btnKsCh = nullptr, *btnLoad = nullptr, *btnSave = nullptr;
  QPushButton *btnClear = nullptr, *btnEntry = nullptr, *btnClose = nullptr;
  GridView* stgUmaList = nullptr;
  QLabel* lblUidx = nullptr;
  QLabel* lbl_frmID = nullptr;

 protected:
  void closeEvent(QCloseEvent* event) override;

 private:
  void BuildControls();
  // Widgets -> logic (race fields, combos) and logic -> widgets (the race fields only when asked: the
  // widgets hold what the user typed).
  void ReadFields();
  void ShowAll(bool race_fields = false);
  void SetSearchControlsEnabled(bool enabled);

  LocalRaceSearch logic_;
  bool cancel_ = false;
};

TfrSrch* OpenLocalRaceSearch(QWidget* owner = nullptr);
// Registers "TfrSrch".
void RegisterLocalRaceSearchWindow();

}  // namespace kelto
