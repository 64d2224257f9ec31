#pragma once
// What the list and search windows share: the window's number and the sort state kept in hidden labels,
// the heading sort of the shown list, the locked run of a store search, the close button with Escape as its
// key, and the opening in the main window's area with the first fill. The columns themselves (headings,
// widths, sorts) are the logic's table (store/grid_columns.h).
#include <QKeySequence>
#include <QLabel>
#include <QPointer>
#include <QPushButton>
#include <QShortcut>
#include <QString>
#include <string>

#include "platform/base/window_counter.h"
#include "platform/fs/files.h"
#include "platform/ui/grid_view.h"
#include "platform/ui/mdi_frame.h"
#include "platform/ui/record_widgets.h"

namespace kelto::list_window {

// The hidden labels of a list window: its number, the sort column and whether the sort is ascending.
struct HiddenState {
  QLabel*& frmID;
  QLabel*& ClNum;
  QLabel*& SrtAsc;
};

// Numbers `window` with the next window number (its tag).
inline int NumberWindow(QWidget* window) {
  ++WindowCounter;
  SetWindowTag(window, WindowCounter);
  return WindowCounter;
}

// The names of the two hidden sort labels and the texts the direction label takes. The record lists keep
// these; the owner, breeder and sire lists have their own (kSrtSortLabels).
struct SortLabels {
  const char* column = "lbl_ClNum";
  const char* ascending = "lbl_SrtAsc";
  const char* ascending_text = "TRUE";
  const char* descending_text = "FALSE";
};
inline constexpr SortLabels kSrtSortLabels{"lbl_srtcol", "lbl_srtasc", "true", "false"};

inline void AddHiddenLabels(QWidget* window, HiddenState labels, const SortLabels& names = {}) {
  labels.frmID = record_ui::HiddenLabel(window, "lbl_frmID");
  labels.ClNum = record_ui::HiddenLabel(window, names.column);
  labels.SrtAsc = record_ui::HiddenLabel(window, names.ascending);
}

// The sort state into its labels: the column's number and, for the direction, the texts `texts` gives.
inline void ShowSortState(int col, bool ascending, QLabel* ClNum, QLabel* SrtAsc, const SortLabels& texts = {}) {
  ClNum->setText(QString::number(col));
  SrtAsc->setText(QString::fromLatin1(ascending ? texts.ascending_text : texts.descending_text));
}

template <typename Logic>
void ShowSortState(const Logic& logic, QLabel* ClNum, QLabel* SrtAsc, const SortLabels& texts = {}) {
  ShowSortState(logic.sort.col, logic.sort.ascending, ClNum, SrtAsc, texts);
}

// A header double-click: the logic sorts by `col` from the state the labels keep, and the labels take the new
// state.
template <typename Logic>
void SortByColumn(Logic& logic, QLabel* ClNum, QLabel* SrtAsc, int col) {
  logic.sort = {ClNum->text().toInt(), SrtAsc->text() == QStringLiteral("TRUE")};
  logic.SortByColumn(col);
  ShowSortState(logic, ClNum, SrtAsc);
}

// A heading double-click: the list is disabled while `sort` reorders its grid, then shown afresh.
template <typename Sort>
void SortShownList(GridView* list, Sort sort) {
  list->setEnabled(false);
  sort();
  list->Refresh();
  list->setEnabled(true);
}

// The locked part of a store search or list build: `set_searching(true)` shows the searching state while
// `run` scans with the window locked, a store file that cannot be read is reported, `show` puts up the
// results and `set_searching(false)` ends the searching state.
template <typename SetSearching, typename Run, typename Show>
void RunLocked(QWidget* window, SetSearching set_searching, Run run, Show show) {
  UiLockGuard lock(WindowTag(window), true);
  set_searching(true);
  try {
    run();
  } catch (const FileError& error) {
    record_ui::ShowFileError(error, window);
  }
  show();
  set_searching(false);
}

// A search that fills `list`: RunLocked, then the list, its count label (`count_text`, read once the run
// has returned) and the sort state (`show_sort`) shown afresh.
template <typename SetSearching, typename Run, typename ShowSort>
void RunListSearch(QWidget* window, SetSearching set_searching, Run run, GridView* list, QLabel* count,
                   const std::string& count_text, ShowSort show_sort) {
  RunLocked(window, set_searching, run, [&] {
    list->Refresh();
    record_ui::SetText(count, count_text);
    show_sort();
  });
}

// "閉じる" at `geometry`, calling `on_click`; Escape anywhere in the window clicks it while it is enabled.
template <typename OnClick>
QPushButton* CloseButton(QWidget* window, const QRect& geometry, OnClick on_click) {
  using namespace kelto::literals;
  QPushButton* close = record_ui::MakeButton(window, "btnClose", "閉じる"_sjv, geometry);
  auto* escape = new QShortcut(QKeySequence(Qt::Key_Escape), window);
  escape->setContext(Qt::WidgetWithChildrenShortcut);
  QObject::connect(close, &QPushButton::clicked, window, on_click);
  QObject::connect(escape, &QShortcut::activated, window, [close] {
    if (close->isEnabled()) close->click();
  });
  return close;
}

// Puts a new list window into the main window's area at (10, 10), owned by `owner` when given, with its
// Window-menu item, then runs its first fill. Returns the window (nullptr when it was closed meanwhile).
template <typename W, typename FirstFill>
W* OpenListWindow(W* list, const char* base_name, int width, int height, QWidget* owner, FirstFill first_fill) {
  record_ui::ShowChild(list, base_name, 10, 10, width, height);
  if (owner) SetWindowOwner(list, owner);
  AddWindowMenuItem(list);
  QPointer<W> alive(list);
  first_fill(*list);
  return alive.data();
}

}  // namespace kelto::list_window
