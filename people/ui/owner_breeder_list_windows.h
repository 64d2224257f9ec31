#pragma once
// TfrBnList "馬主一覧" and TfrBrList "生産者一覧": the owner and breeder list windows. Bind OwnerBreederList
// (people/owner_breeder_lists.h) to the period choice ("本年" / "通算"), the exclusion check box, the
// grid and the count. A build runs at creation and by "表示更新" (under the program lock); a header
// double-click sorts; a double-click on a name opens TfrBnData / TfrBrData through the registry.
#include <QWidget>

#include "people/owner_breeder_lists.h"

class QCheckBox;
class QLabel;
class QPushButton;
class QRadioButton;

namespace kelto {

class GridView;

class OwnerBreederListWindow : public QWidget {
  Q_OBJECT

 public:
  OwnerBreederListWindow(OwnerBreederKind kind, QWidget* parent = nullptr);

  // Numbers the window, adds it to the 表示 menu and runs the first build.
  void FormCreate();

  OwnerBreederList& logic() { return logic_; }

  void btnUpdClick();
  void GridDblClick(int col, int row);
  void GridHeaderDblClick(int col);

  QRadioButton *rdbHon = nullptr, *rdbAll = nullptr;
  QCheckBox* chkR0Del = nullptr;
  QPushButton *btnUpd = nullptr, *btnClose = nullptr;
  QLabel* stxtBnCnt = nullptr;
  QLabel *lbl_frmID = nullptr, *lbl_srtcol = nullptr, *lbl_srtasc = nullptr;
  GridView* grid = nullptr;

 protected:
  void closeEvent(QCloseEvent* event) override;
  void resizeEvent(QResizeEvent* event) override;

 private:
  void BuildList();
  void ShowState();

  OwnerBreederList logic_;
  QLabel* unit_ = nullptr;
};

class TfrBnList : public OwnerBreederListWindow {
 public:
  explicit TfrBnList(QWidget* parent = nullptr) : OwnerBreederListWindow(OwnerBreederKind::kOwner, parent) {}
};
class TfrBrList : public OwnerBreederListWindow {
 public:
  explicit TfrBrList(QWidget* parent = nullptr) : OwnerBreederListWindow(OwnerBreederKind::kBreeder, parent) {}
};

void RegisterOwnerBreederListWindows();

}  // namespace kelto
