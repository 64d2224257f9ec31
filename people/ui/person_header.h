#pragma once
// The header of the jockey and trainer record windows (TfrKishu, TfrChokyo): title with reading,
// affiliation, data date, birth and licence, the career / this year / last year rows of flat and jump
// placings and the three latest graded wins, laid out at the top of the window and filled from a
// PersonProfile (people/person_profile.h). Every label has the object name the windows give it.
#include <QLabel>
#include <functional>
#include <string>
#include <string_view>
#include <vector>

#include "people/person_profile.h"

class QComboBox;
class QKeyEvent;
class QTabWidget;

namespace kelto {

class GridView;
class Grid;

class PersonHeader {
 public:
  // Builds the labels on `window`; the title label is named `title_name` (lbl_Kname / lbl_Cname). The
  // header takes the window's top 218 pixels.
  void Build(QWidget* window, const char* title_name);
  void Show(const PersonProfile& profile);

  QLabel* title = nullptr;
  QLabel* lbl_Shozoku = nullptr;
  QLabel* lbl_MakeDate = nullptr;
  QLabel* lbl_bd_yr = nullptr;
  QLabel* lbl_bd_mt = nullptr;
  QLabel* lbl_bd_dy = nullptr;
  QLabel* lbl_ish_yr = nullptr;
  QLabel* lbl_del_kbn = nullptr;
  QLabel* lbl_Hon_Year = nullptr;
  QLabel* lbl_Zen_Year = nullptr;
  QLabel* stxtGrdWin1 = nullptr;
  QLabel* stxtGrdWin2 = nullptr;
  QLabel* stxtGrdWin3 = nullptr;

 private:
  // One row of a period block: its caption label and the eight value labels named prefix + 1, 2, 3, _gai,
  // _sum, Sho, Ren, San.
  void BuildPeriodRow(const char* caption_name, std::string_view caption, const std::string& prefix, int y);
  void ShowPeriodRow(const std::string& prefix, const PeriodBlockTexts& texts);

  QWidget* window_ = nullptr;
  std::vector<QLabel*> licence_labels_;
};

// The page control pgcChList under the header (tabs at the bottom) with its first page "条件別成績": the
// period box cboCond and the condition grid stgChaList over `grid`. A period chosen in the box calls
// `on_period` with its index. The windows add their other pages to pgcChList.
class ConditionPage {
 public:
  void Build(QWidget* window, const Grid* grid, std::function<void(int period)> on_period);
  // The period items, the first one selected without calling on_period.
  void FillPeriods(const std::vector<std::string>& items);
  // Esc closes the window from the period box, the condition grid or when no control has the focus.
  bool EscapeCloses(QWidget* window) const;
  // A key pressed in `window`: Esc where it closes the window closes it and returns true.
  bool CloseOnEscape(QWidget* window, const QKeyEvent* event) const;
  // The condition table of the chosen period, filled by `show` (the record's ShowConditionTable); a store
  // file that cannot be read is shown in a message box over `window`.
  void ShowChosenPeriod(QWidget* window, const std::function<void(int period)>& show);

  QTabWidget* pgcChList = nullptr;
  QWidget* TabSheet1 = nullptr;
  QComboBox* cboCond = nullptr;
  GridView* stgChaList = nullptr;
};

}  // namespace kelto
