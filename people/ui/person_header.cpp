/*
 * Lays out and fills the upper part of a person's record window, and manages the tab page with the
 * condition table below it. PersonHeader::Build creates the labels as children of the window, and
 * Show later writes a profile into them, finding the cells of the period rows by object name.
 * ConditionPage::Build connects the period box to the window's callback, FillPeriods loads the box
 * without triggering it, and ShowChosenPeriod fills and redraws the grid. Build has to run first
 * in both classes, since the other methods use the pointers it sets.
 */
#include "people/ui/person_header.h"

#include <QComboBox>
#include <QKeyEvent>
#include <QTabWidget>

#include "platform/fs/files.h"
#include "platform/ui/busy_window.h"
#include "platform/ui/fonts.h"
#include "platform/ui/grid_view.h"
#include "platform/ui/mdi_frame.h"
#include "platform/ui/record_widgets.h"

namespace kelto {

using namespace kelto::literals;
using record_ui::MakeLabel;
using record_ui::SetText;

namespace {

// The labels to the right of a year are placed relative to this width, so changing it shifts them
// along. With 32, the birth year starts at 58, its unit at 90, the month at 104 and the day at
// 134.
constexpr int kYearWidth = 32;

}  // namespace

void PersonHeader::Build(QWidget* window, const char* title_name) {
  window_ = window;
  title = MakeLabel(window_, title_name, QRect(8, 4, 270, 18), "", 14, true);
  lbl_Shozoku = MakeLabel(window_, "lbl_Shozoku", QRect(280, 6, 100, 16));
  lbl_MakeDate = MakeLabel(window_, "lbl_MakeDate", QRect(382, 6, 128, 16));

  // A year label holds four digits (and "****").
  MakeLabel(window_, "Label2", QRect(8, 24, 50, 16), "生年月日"_sjv);
  lbl_bd_yr = MakeLabel(window_, "lbl_bd_yr", QRect(58, 24, kYearWidth, 16));
  MakeLabel(window_, nullptr, QRect(58 + kYearWidth, 24, 14, 16), "年"_sjv);
  lbl_bd_mt = MakeLabel(window_, "lbl_bd_mt", QRect(72 + kYearWidth, 24, 16, 16));
  MakeLabel(window_, nullptr, QRect(88 + kYearWidth, 24, 14, 16), "月"_sjv);
  lbl_bd_dy = MakeLabel(window_, "lbl_bd_dy", QRect(102 + kYearWidth, 24, 16, 16));
  MakeLabel(window_, nullptr, QRect(118 + kYearWidth, 24, 14, 16), "日"_sjv);
  // The braced list is evaluated from left to right, and the assignments inside it set lbl_ish_yr
  // and lbl_del_kbn on the way. All six labels are collected so that Show can hide or show the
  // whole licence part, captions and brackets included.
  licence_labels_ = {MakeLabel(window_, "lbl_ish_cap", QRect(180, 24, 50, 16), "免許交付"_sjv),
                     lbl_ish_yr = MakeLabel(window_, "lbl_ish_yr", QRect(230, 24, kYearWidth, 16)),
                     MakeLabel(window_, "lbl_ish_cap2", QRect(230 + kYearWidth, 24, 14, 16), "年"_sjv),
                     MakeLabel(window_, "lbl_del_cap", QRect(246 + kYearWidth, 24, 6, 16), "["),
                     lbl_del_kbn = MakeLabel(window_, "lbl_del_kbn", QRect(252 + kYearWidth, 24, 26, 16)),
                     MakeLabel(window_, "lbl_del_cap2", QRect(278 + kYearWidth, 24, 8, 16), "]")};

  MakeLabel(window_, nullptr, QRect(8, 42, 60, 16), "（通算）"_sjv, 12, true);
  // The prefixes given here must be the ones Show passes to ShowPeriodRow; a mismatch raises no
  // error, the cells just stay empty.
  BuildPeriodRow("Label1", "平地"_sjv, "lbl_Hira", 56);
  BuildPeriodRow("Label7", "障害"_sjv, "lbl_Sho", 70);
  lbl_Hon_Year = MakeLabel(window_, "lbl_Hon_Year", QRect(8, 86, 80, 16), "", 12, true);
  BuildPeriodRow("Label10", "平地"_sjv, "lbl_Hon_Hira", 100);
  BuildPeriodRow("Label25", "障害"_sjv, "lbl_Hon_Sho", 114);
  lbl_Zen_Year = MakeLabel(window_, "lbl_Zen_Year", QRect(8, 130, 80, 16), "", 12, true);
  BuildPeriodRow("Label36", "平地"_sjv, "lbl_Zen_Hira", 144);
  BuildPeriodRow("Label47", "障害"_sjv, "lbl_Zen_Sho", 158);

  MakeLabel(window_, nullptr, QRect(8, 176, 70, 16), "（重賞勝）"_sjv, 12, true);
  // The graded win lines use a fixed-pitch font, so that text padded with spaces lines up between
  // the three rows.
  const auto graded = [this](const char* name, int y) {
    QLabel* l = MakeLabel(window_, name, QRect(78, y, 430, 14));
    l->setFont(FixedPitchFont(12));
    return l;
  };
  stxtGrdWin1 = graded("stxtGrdWin1", 176);
  stxtGrdWin2 = graded("stxtGrdWin2", 190);
  stxtGrdWin3 = graded("stxtGrdWin3", 204);

}

void PersonHeader::BuildPeriodRow(const char* caption_name, std::string_view caption, const std::string& prefix, int y) {
  MakeLabel(window_, caption_name, QRect(16, y, 30, 14), caption);
  struct Piece {
    const char* suffix;  // empty: a separator
    const char* text;
    int width;
  };
  // The pieces are set side by side from x = 48, each starting where the last one ended: "1" at
  // 48, the dash at 80, "2" at 86, and so on until "San" ends at 472. A new or wider piece moves
  // all those after it.
  static constexpr Piece kPieces[] = {{"1", "", 32},    {"", "-", 6},    {"2", "", 32},    {"", "-", 6},
                                      {"3", "", 32},    {"", "-", 6},    {"_gai", "", 36}, {"", "[", 6},
                                      {"_sum", "", 40}, {"", "]", 12},   {"Sho", "", 72},  {"Ren", "", 72},
                                      {"San", "", 72}};
  int x = 48;
  for (const Piece& p : kPieces) {
    // Only pieces with a suffix get an object name; the separators keep their fixed text and
    // cannot be looked up.
    if (*p.suffix) {
      const std::string name = prefix + p.suffix;
      QLabel* l = MakeLabel(window_, name.c_str(), QRect(x, y, p.width, 14));
      // The width decides the alignment: the counts, at most 40 wide, are set to the right against
      // their separators, while the three 72-wide cells keep the label's default.
      if (p.width <= 40) l->setAlignment(Qt::AlignRight | Qt::AlignVCenter);
    } else {
      MakeLabel(window_, nullptr, QRect(x, y, p.width, 14), p.text)->setAlignment(Qt::AlignCenter);
    }
    x += p.width;
  }
}

// Looks up each label by its full name, for example "lbl_Hira" + "_sum" = "lbl_Hira_sum", among
// all descendants of the window. These names must therefore stay unique within it. A label that is
// not found is skipped.
void PersonHeader::ShowPeriodRow(const std::string& prefix, const PeriodBlockTexts& t) {
  const std::pair<const char*, const std::string*> cells[] = {
      {"1", &t.first},      {"2", &t.second},      {"3", &t.third},       {"_gai", &t.out},
      {"_sum", &t.total},   {"Sho", &t.win_rate},  {"Ren", &t.top2_rate}, {"San", &t.top3_rate}};
  for (const auto& [suffix, text] : cells)
    if (auto* l = window_->findChild<QLabel*>(QString::fromLatin1((prefix + suffix).c_str()))) SetText(l, *text);
}

void PersonHeader::Show(const PersonProfile& p) {
  SetText(title, p.lbl_Kname);
  SetText(lbl_Shozoku, p.lbl_Shozoku);
  SetText(lbl_MakeDate, p.lbl_MakeDate);
  SetText(lbl_bd_yr, p.lbl_bd_yr);
  SetText(lbl_bd_mt, p.lbl_bd_mt);
  SetText(lbl_bd_dy, p.lbl_bd_dy);
  SetText(lbl_ish_yr, p.lbl_ish_yr);
  SetText(lbl_del_kbn, p.lbl_del_kbn);
  // The licence texts are set above even when the group is hidden; visibility alone decides
  // whether they are seen.
  for (QLabel* l : licence_labels_) l->setVisible(p.licence_visible);
  ShowPeriodRow("lbl_Hira", p.career_flat);
  ShowPeriodRow("lbl_Sho", p.career_jump);
  SetText(lbl_Hon_Year, p.lbl_Hon_Year);
  ShowPeriodRow("lbl_Hon_Hira", p.this_flat);
  ShowPeriodRow("lbl_Hon_Sho", p.this_jump);
  SetText(lbl_Zen_Year, p.lbl_Zen_Year);
  ShowPeriodRow("lbl_Zen_Hira", p.last_flat);
  ShowPeriodRow("lbl_Zen_Sho", p.last_jump);
  SetText(stxtGrdWin1, p.stxtGrdWin1);
  SetText(stxtGrdWin2, p.stxtGrdWin2);
  SetText(stxtGrdWin3, p.stxtGrdWin3);
}

// The pages are created without a parent, and addTab makes the tab widget their owner.
void ConditionPage::Build(QWidget* window, const Grid* grid, std::function<void(int period)> on_period) {
  pgcChList = new QTabWidget(window);
  pgcChList->setObjectName(QStringLiteral("pgcChList"));
  pgcChList->setTabPosition(QTabWidget::South);
  pgcChList->setGeometry(8, 221, 489, 321);
  TabSheet1 = new QWidget;
  TabSheet1->setObjectName(QStringLiteral("TabSheet1"));
  pgcChList->addTab(TabSheet1, ToQString("条件別成績"_sj));
  MakeLabel(TabSheet1, "Label3", QRect(8, 8, 80, 16), "条件別成績"_sjv, 12, true);
  cboCond = new QComboBox(TabSheet1);
  cboCond->setObjectName(QStringLiteral("cboCond"));
  cboCond->setGeometry(96, 5, 130, 22);
  stgChaList = new GridView(TabSheet1);
  stgChaList->setObjectName(QStringLiteral("stgChaList"));
  stgChaList->SetRowSelect(false);
  stgChaList->SetGrid(grid);
  stgChaList->setGeometry(8, 32, 453, 257);
  // Having the window as context ends the connection when the window is destroyed. The signal also
  // fires for changes made by code and passes -1 when the box becomes empty, so the callback can
  // receive -1 unless signals are blocked.
  QObject::connect(cboCond, &QComboBox::currentIndexChanged, window, std::move(on_period));
}

void ConditionPage::FillPeriods(const std::vector<std::string>& items) {
  // Without the blocker, clear would report -1 and the first addItem 0, each running the callback
  // on a half-filled box. As nothing is reported, the caller has to show the first period itself.
  const QSignalBlocker block(cboCond);
  cboCond->clear();
  for (const std::string& item : items) cboCond->addItem(ToQString(item));
  if (cboCond->count() > 0) cboCond->setCurrentIndex(0);
}

bool ConditionPage::EscapeCloses(QWidget* window) const {
  QWidget* focus = window->focusWidget();
  // The last test covers focus on a child widget inside the grid. Focus elsewhere, such as on the
  // tab bar or a control of another page, gives false.
  return !focus || focus == window || focus == cboCond || focus == stgChaList || stgChaList->isAncestorOf(focus);
}

bool ConditionPage::CloseOnEscape(QWidget* window, const QKeyEvent* event) const {
  // False means the key was not used, so the caller can pass the event on to its base class.
  if (event->key() != Qt::Key_Escape || !EscapeCloses(window)) return false;
  CloseWindow(window);
  return true;
}

void ConditionPage::ShowChosenPeriod(QWidget* window, const std::function<void(int period)>& show) {
  try {
    show(cboCond->currentIndex());
  } catch (const FileError& error) {
    record_ui::ShowFileError(error, window);
  }
  // Runs after a failed read too, so that the view matches whatever the grid data then holds. With
  // an empty box, show is called with -1.
  stgChaList->Refresh();
}

}  // namespace kelto
