#pragma once
// The 血統表 and 兄弟 pages of the horse window (TfrUmaRes): PedigreePage shows records/horse_pedigree.h's 14
// panels (pne01 .. pne14), SiblingsPage its sibling grid (stgUmaList). Each lives inside a page of the
// window's page control and opens its record windows through the registry, placed by `place_of`'s window.
#include <QFrame>
#include <QWidget>
#include <array>
#include <functional>

#include "records/horse_pedigree.h"

class QLabel;

namespace kelto {

class GridView;

class PedigreePage : public QWidget {
 public:
  // `place_of` is the window whose Top and Left the opened windows are placed by.
  PedigreePage(QWidget* place_of, QWidget* parent);

  // Fills the panels for `ketto_num` (ShowPedigree). FileError from the store goes to the caller.
  void ShowPedigree(std::string_view ketto_num);
  const Pedigree& pedigree() const { return pedigree_; }
  // A double-click on panel 1 to 14.
  void PanelDblClick(int panel);

  std::array<QFrame*, kPedigreePanels> panels{};
  std::array<QLabel*, kPedigreePanels> lbl_nm{};
  std::array<QLabel*, kPedigreePanels> lbl_byr{};
  std::array<QLabel*, kPedigreePanels> lbl_ktn{};  // hidden
  std::array<QLabel*, 6> lbl_en{};
  std::array<QLabel*, 6> lbl_iro{};
  std::array<QLabel*, 2> lbl_san{};
  QLabel* lbl_ha_num = nullptr;  // hidden

 private:
  QWidget* place_of_;
  Pedigree pedigree_;
};

class SiblingsPage : public QWidget {
 public:
  SiblingsPage(QWidget* place_of, QWidget* parent);

  // Fills the grid (Siblings::ShowSiblings). FileError from the store goes to the caller.
  void ShowSiblings(std::string_view ketto_num, const Pedigree& pedigree, int current_year);
  Siblings& logic() { return logic_; }
  void stgUmaListDblClick(int col, int row);
  void SortSiblings(int col);

  GridView* stgUmaList = nullptr;
  QLabel* lbl_ClNum = nullptr;
  QLabel* lbl_SrtAsc = nullptr;

 private:
  void ShowSortState();
  QWidget* place_of_;
  Siblings logic_;
};

}  // namespace kelto
