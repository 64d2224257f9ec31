#pragma once
// TfrSbData: the sire and dam record window "種牡馬データ - " / "繁殖牝馬データ - " + name. Binds
// BreedingRecord (people/breeding_record.h) to its widgets: the header, the page control with "血統表" (the
// fourteen ancestor panels, each opening a further sire or dam window by double-click) and "産駒" (the
// offspring list, HorseListTab: built by "一覧取得" in sire mode, at creation in dam mode).
//
// Opened through the registry name "TfrSbData" after BreedingOpenKind, BreedingOpenNum, BreedingOpenName,
// BreedingOpenTop and BreedingOpenLeft are set; any number may be open, each in the 表示 menu. While its
// sire list runs the window is busy: a close request cancels the run and the window closes after it.
#include <QFrame>
#include <QWidget>
#include <array>

#include "people/breeding_record.h"

class QLabel;
class QPushButton;
class QTabWidget;

namespace kelto {

class HorseListTab;

// One ancestor panel: a coloured frame whose double-click (on it or any of its labels) opens the ancestor.
class PedigreePanelFrame : public QFrame {
  Q_OBJECT
 public:
  explicit PedigreePanelFrame(int index, QWidget* parent = nullptr);
  int index() const { return index_; }
  QLabel* name = nullptr;
  QLabel* english = nullptr;
  QLabel* details = nullptr;  // birth year, coat colour, origin
 signals:
  void doubleClicked(int index);

 protected:
  void mouseDoubleClickEvent(QMouseEvent* event) override;

 private:
  int index_;
};

class TfrSbData : public QWidget {
  Q_OBJECT

 public:
  explicit TfrSbData(QWidget* parent = nullptr);

  // Creation once the window sits in its frame: numbers the window, takes `handover`, fills the header and
  // the panels (and the dam list), sets the caption and adds the window to the 表示 menu.
  void FormCreate(const BreedingHandover& handover);

  BreedingRecord& record() { return record_; }
  HorseListTab* offspring() const { return offspring_; }
  PedigreePanelFrame* panel(int index) const { return panels_[static_cast<std::size_t>(index)]; }

  void PanelDblClick(int index);
  void btnUmDataClick();

  QLabel* lbl_frmID = nullptr;
  QLabel* lbl_mode = nullptr;
  QLabel* lbl_ktnum = nullptr;
  QLabel* lbl_ha_num = nullptr;
  QLabel* lbl_Uname = nullptr;
  QLabel* lbl_Uname_EN = nullptr;
  QLabel* lbl_Color = nullptr;
  QLabel* lbl_home = nullptr;
  QLabel* lbl_BYear = nullptr;
  QLabel* lbl_InYear = nullptr;
  QPushButton* btnUmData = nullptr;
  QPushButton* btnClose = nullptr;
  QTabWidget* PageControl1 = nullptr;
  QWidget* TabSheet1 = nullptr;

 protected:
  void closeEvent(QCloseEvent* event) override;
  void keyPressEvent(QKeyEvent* event) override;

 private:
  void BuildControls();
  void ShowPedigree();

  BreedingRecord record_;
  HorseListTab* offspring_ = nullptr;
  std::array<PedigreePanelFrame*, kPedigreePanels> panels_{};
  std::array<QLabel*, 2> import_captions_{};
};

// Registers "TfrSbData" in the window registry.
void RegisterBreedingWindow();

}  // namespace kelto
