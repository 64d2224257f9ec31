#pragma once
// TfrKshList "騎手一覧" and TfrChoList "調教師一覧": the jockey and trainer list windows. Bind PersonList
// (people/person_lists.h) to the status, region, name, condition and period choices, the fourteen header
// labels above the grid (a click sorts by that column, a second click reverses), the progress bar and
// the count. A build runs at creation and by "表示更新" under the program lock; a double-click on a name
// opens the person's record window (TfrKishu / TfrChokyo) through the registry.
#include <QLabel>
#include <QWidget>
#include <functional>
#include <vector>

#include "people/person_lists.h"
#include "platform/ui/progress.h"

class QCheckBox;
class QComboBox;
class QLineEdit;
class QProgressBar;
class QPushButton;
class QRadioButton;

namespace kelto {

class GridView;

class PersonListWindow : public QWidget {
  Q_OBJECT

 public:
  PersonListWindow(PersonKind kind, QWidget* parent = nullptr);

  // Numbers the window, runs the first build and adds the window to the 表示 menu.
  void FormCreate();

  PersonList& logic() { return logic_; }
  PersonListChoices Choices() const;

  void btnUpdateClick();
  void lbl_NameClick(const std::string& label_name);
  void GridDblClick(int col, int row);

  QCheckBox *chkGen = nullptr, *chkDel = nullptr, *chkEast = nullptr, *chkWest = nullptr, *chkLocal = nullptr,
            *chkKaigai = nullptr;
  QLineEdit* edtName = nullptr;
  QComboBox* cboJyo = nullptr;
  QRadioButton *rbtnHonnen = nullptr, *rbtnZennen = nullptr, *rbtnRuikei = nullptr;
  QPushButton *btnUpdate = nullptr, *btnClose = nullptr;
  QProgressBar* ProgressBar1 = nullptr;
  QLabel* stxtPickCnt = nullptr;
  QLabel *lbl_frmID = nullptr, *lbl_sort_fld = nullptr, *lbl_sort_mae = nullptr, *lbl_sort_jun = nullptr;
  std::vector<QLabel*> header_labels;  // in the order of PersonList::HeaderLabelNames()
  GridView* grid = nullptr;

 protected:
  void closeEvent(QCloseEvent* event) override;

 private:
  void BuildControls();
  void BuildList();
  void ShowState();
  void SetControlsEnabled(bool enabled);

  PersonList logic_;
  QtProgress progress_;
};

class TfrKshList : public PersonListWindow {
 public:
  explicit TfrKshList(QWidget* parent = nullptr) : PersonListWindow(PersonKind::kJockey, parent) {}
};
class TfrChoList : public PersonListWindow {
 public:
  explicit TfrChoList(QWidget* parent = nullptr) : PersonListWindow(PersonKind::kTrainer, parent) {}
};

void RegisterPersonListWindows();

}  // namespace kelto
