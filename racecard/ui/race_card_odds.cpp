// TfrMain's odds page and bet panel, and the buttons that refresh the odds and the result: each binds
// its logic (racecard/odds_page.h, bet_panel.h, odds_refresh.h) to the controls.
#include "racecard/ui/race_card_window.h"

#include <QComboBox>
#include <QGroupBox>
#include <QPushButton>
#include <QRadioButton>
#include <QSignalBlocker>

#include "acquire/settings_file.h"
#include "platform/fs/files.h"
#include "platform/text/cp932.h"
#include "platform/text/sj.h"
#include "platform/ui/busy_window.h"
#include "platform/ui/grid_view.h"
#include "platform/ui/mdi_frame.h"
#include "platform/ui/message_box.h"
#include "platform/ui/qt_text.h"
#include "platform/ui/window_registry.h"
#include "racecard/card_interaction.h"
#include "racecard/odds_page.h"
#include "racecard/odds_refresh.h"
#include "racecard/race_list.h"
#include "racecard/ui/race_list_window.h"
#include "store/race_queries.h"
#include "store/text_helpers.h"
#include "store/window_handover.h"

namespace kelto {

using namespace kelto::literals;

// Lets the free function of the same name fill card_.odds, then fits the controls to it. The
// kelto:: prefix is needed, since inside the class the plain name finds this method. Three cases
// follow: odds hidden, a start time present, or neither, where the bet controls keep the
// visibility they had.
void TfrMain::InitOddsTab() {
  kelto::InitOddsTab(card_);
  // This compares the whole placeholder text, so "15:40" counts as having a start and "--：--" does
  // not.
  const bool has_start = card_.lbl_h_time != "--：--"_sjv;
  // The view shown decides about "オッズ更新" (a locked load's own rule comes after).
  if (has_start) SetOddsAndResultButtons(card_.odds.odds_get_enabled, card_.result_wanted);
  if (card_.odds.hidden) {
    // Brackets not drawn yet: neither odds nor suggested bets.
    SetOddsTabVisible(false);
    // SetOddsTabVisible hides this label together with the odds controls, although it sits below
    // the runner grid, so it has to be shown again afterwards.
    lbl_ave3f->show();
    for (QWidget* w : std::initializer_list<QWidget*>{lbl_Umaren, stgUmaren, lbl_Umatan1, stgUmatan1, lbl_Umatan2,
                                                      stgUmatan2, lbl_Renfuku, stgRenfuku, GroupBox1, rbtnPC, rbtnUS})
      w->hide();
    // With the suggested bets hidden, the silks page is the one brought to the front.
    pgcKaiFuku->setCurrentWidget(tbsFuku);
  } else if (has_start) {
    // The earlier call has just stored odds_get_enabled as odds_get_wanted, so this one leaves the
    // odds button as it is and switches the result button on. A card with a cancellation text
    // keeps the earlier choice.
    if (card_.lbl_Cancel.empty()) SetOddsAndResultButtons(card_.odds_get_wanted, true);
    for (QWidget* w : std::initializer_list<QWidget*>{lbl_Umaren, stgUmaren, lbl_Umatan1, stgUmatan1, lbl_Umatan2,
                                                      stgUmatan2, lbl_Renfuku, stgRenfuku, GroupBox1, rbtnPC, rbtnUS})
      w->show();
  }
  // The handler hangs on clicked, which setChecked does not emit, so no second SelectOddsKind runs
  // here.
  rdbTanfuku->setChecked(true);
  ShowOddsPage();
}

// Copies the view held in card_.odds to the controls and changes nothing in the card. Whoever
// picks another kind or axis updates card_ first and calls this afterwards.
void TfrMain::ShowOddsPage() {
  const RaceCard::OddsPage& odds = card_.odds;
  // While the brackets are not drawn the tab was hidden by InitOddsTab, and a redraw must not
  // bring it back.
  if (!odds.hidden) SetOddsTabVisible(card_.odds_tab_visible);
  // Clearing and refilling the list changes its current index several times; the blocker keeps
  // those steps from reaching the list's listeners until this method returns.
  QSignalBlocker block(cboTarget);
  cboTarget->clear();
  for (const std::string& item : odds.cboTarget) cboTarget->addItem(ToQString(item));
  // An index can be selected only once its item exists, so this comes after the items are added.
  cboTarget->setCurrentIndex(odds.cboTarget_index);
  stxtOddsDate->setText(ToQString(odds.stxtOddsDate));
  stxtKumi->setText(ToQString(odds.stxtKumi));
  // A new view starts without a chosen cell.
  for (GridView* view : {stgTanfuku, stgWakuren, stgOddsList}) {
    view->Refresh();
    view->ClearCurrentCell();
  }
}

// The labels are copied from card_, while the four grids read their cells straight from it through
// the pointers given in BuildMainPage and need no more than a refresh.
void TfrMain::ShowBetPanel() {
  lbl_Umaren->setText(ToQString(card_.lbl_Umaren));
  lbl_Umatan1->setText(ToQString(card_.lbl_Umatan1));
  lbl_Umatan2->setText(ToQString(card_.lbl_Umatan2));
  lbl_Renfuku->setText(ToQString(card_.lbl_Renfuku));
  for (GridView* view : {stgUmaren, stgUmatan1, stgUmatan2, stgRenfuku}) view->Refresh();
}

// Shared by the six kind buttons. After a read error the message comes first, and the page is then
// redrawn from whatever card_.odds holds, so controls and card still agree.
void TfrMain::ChooseOddsKind(std::string_view kind) {
  try {
    SelectOddsKind(card_, kind);
  } catch (const FileError& e) {
    ShowMessage(Utf8ToCp932(e.what()), MessageIcon::kError, MessageButtons::kOk, this);
  }
  // Another kind may allow or forbid a refresh, so the odds button is set anew; the result
  // button's wish is handed back unchanged.
  SetOddsAndResultButtons(card_.odds.odds_get_enabled, card_.result_wanted);
  ShowOddsPage();
}

void TfrMain::rdbTanfukuClick() { ChooseOddsKind(kOddsKindWinPlace); }
void TfrMain::rdbUmarenClick() { ChooseOddsKind(kOddsKindQuinella); }
void TfrMain::rdbUmatanClick() { ChooseOddsKind(kOddsKindExacta); }
void TfrMain::rdbWideClick() { ChooseOddsKind(kOddsKindWide); }
void TfrMain::rdbRenhukuClick() { ChooseOddsKind(kOddsKindTrio); }
void TfrMain::rdbRentanClick() { ChooseOddsKind(kOddsKindTrifecta); }

// Takes the same path as ChooseOddsKind. ShowOddsPage then rebuilds the list and selects
// cboTarget_index, so the card and not the click decides which entry ends up selected.
void TfrMain::cboTargetChange(int index) {
  try {
    SelectOddsAxis(card_, index);
  } catch (const FileError& e) {
    ShowMessage(Utf8ToCp932(e.what()), MessageIcon::kError, MessageButtons::kOk, this);
  }
  SetOddsAndResultButtons(card_.odds.odds_get_enabled, card_.result_wanted);
  ShowOddsPage();
}

void TfrMain::stgOddsListSelectCell(int col, int row) {
  // Row 0 and column 0 hold no combination, and lower values are no cell; for these the text shown
  // last stays.
  if (col < 1 || row < 1) return;
  DescribeOddsCell(card_, col, row);
  stxtKumi->setText(ToQString(card_.odds.stxtKumi));
}

void TfrMain::stgTanfukuDblClick(int col, int row) {
  // The table's rows are the runner grid's: its horse, jockey and US columns open what the runner grid's do.
  int runner_col = -1;
  // Just the column is translated. A double-click on column 4, row 3 becomes kRcName, row 3, and
  // goes through the runner grid's own handler.
  if (col == 3) runner_col = kRcUsMark;
  else if (col == 4) runner_col = kRcName;
  else if (col == 8) runner_col = kRcJockey;
  if (runner_col < 0 || row < 1) return;
  stgUmaListDblClick(runner_col, row);
}

// Without a JV-Link object there is nothing to fetch with, and the callers turn the empty result
// into a null pointer. The message callback captures this window, so the returned object must not
// outlive it.
std::optional<RealtimeFetch> TfrMain::MakeRealtimeFetch() {
  if (!jvlink_) return std::nullopt;
  return RealtimeFetch{*jvlink_,
                       [this](const std::string& text, MessageIcon icon) {
                         ShowMessage(text, icon, MessageButtons::kOk, this);
                       },
                       {}};
}

void TfrMain::btnOddsGetClick() {
  // The refresh re-evaluates through the shared runner table: not while another card's load fills it.
  if (load_pending_ || IsWindowBusy(this) || RaceCardFillBusy()) return;
  // The poll is stopped after the checks above, so a refused click does not interrupt it; the last
  // line starts it again.
  if (frmTop) frmTop->SetVideoPollRunning(false);
  std::optional<RealtimeFetch> fetch = MakeRealtimeFetch();
  // Points into the local optional, which stays alive to the end of the handler.
  RealtimeFetch* fetch_ptr = fetch ? &*fetch : nullptr;
  // Neither another kind or axis nor a second refresh can be chosen while card_ is being changed.
  for (QWidget* w : std::initializer_list<QWidget*>{btnOddsGet, btnResult, cboTarget, rdbTanfuku, rdbUmaren,
                                                    rdbUmatan, rdbWide, rdbRenhuku, rdbRentan})
    w->setEnabled(false);
  bool cancelled = false;
  try {
    // An error here skips the cancellation check as well, so cancelled stays false and the
    // ordinary redraw follows.
    RefreshOdds(card_, fetch_ptr);
    const CardRaceKey key = GetCardRaceKey();
    // Cancellation news is fetched before the stored state is asked, so the answer can include it.
    // The pointer is followed only when this check passes.
    if (RealtimeFetchAllowed(fetch_ptr))
      FetchRealtimeCancellation(*fetch_ptr, key.year, key.month_day, key.jyo_cd, key.race_num);
    cancelled = IsRaceCancelled(key.year, key.month_day, key.jyo_cd, key.race_num);
  } catch (const FileError& e) {
    ShowMessage(Utf8ToCp932(e.what()), MessageIcon::kError, MessageButtons::kOk, this);
  }
  // btnOddsGet and btnResult are left out because the next call decides their state.
  for (QWidget* w : std::initializer_list<QWidget*>{cboTarget, rdbTanfuku, rdbUmaren, rdbUmatan, rdbWide, rdbRenhuku,
                                                    rdbRentan})
    w->setEnabled(true);
  SetOddsAndResultButtons(card_.odds.odds_get_enabled, true);
  ShowGrids();
  ShowOddsPage();
  ShowBetPanel();
  // A cancelled race is loaded again. The mark and the buttons are set after LoadRace, because the
  // load writes the header and the buttons itself.
  if (cancelled) {
    CardFromRaceList = false;
    CardFromSpecialEntries = false;
    LoadRace();
    card_.lbl_Cancel = "<中止>"_sj;
    card_.cancel_shown = true;
    ShowHeader();
    SetOddsAndResultButtons(card_.odds_get_wanted, false);
    if (RaceListOpen)
      if (TfrRcSel* list = RaceListWindow()) list->RefreshLists();
  }
  // The marks are copied before the repaint, so the index grid is drawn with the same ones as the
  // runner grid.
  CopyMarksToGrid(card_.stgUmaList, card_.stgIdxList);
  for (GridView* view : {stgSubList1, stgSubList2, stgSubList3, stgIdxList}) view->Repaint();
  if (frmTop && VideoPollEnabled) frmTop->SetVideoPollRunning(true);
}

void TfrMain::btnResultClick() {
  // A blank date means that no race is on the card.
  if (TrimSpaces(card_.lbl_Date).empty()) return;
  if (load_pending_ || IsWindowBusy(this) || RaceCardFillBusy()) return;
  const CardPlacement at = Placement();
  // Leaves the card's position in the hand-over variables for the result window that may be opened
  // at the end.
  OpenerTop = at.card_top;
  OpenerLeft = at.card_left;
  std::optional<RealtimeFetch> fetch = MakeRealtimeFetch();
  ResultRefresh done;
  try {
    done = RefreshForResult(card_, fetch ? &*fetch : nullptr);
  } catch (const FileError& e) {
    ShowMessage(Utf8ToCp932(e.what()), MessageIcon::kError, MessageButtons::kOk, this);
    // After a failed refresh nothing is redrawn and no result window opens.
    return;
  }
  if (!done.was_final) {
    if (done.fetched && RaceListOpen)
      if (TfrRcSel* list = RaceListWindow()) list->RefreshLists();
    // Final odds switch the odds button off even if the view would allow a refresh: true && !true
    // gives false.
    SetOddsAndResultButtons(card_.odds.odds_get_enabled && !done.odds_final, card_.result_wanted);
    ShowHeader();
    ShowGrids();
    ShowOddsPage();
    ShowBetPanel();
  }
  // A pending result ends the click here, after the redraw but before the button font, the marks
  // and the result window.
  if (done.result_pending) return;
  if (done.regular_font) {
    QFont f = btnResult->font();
    f.setBold(false);
    btnResult->setFont(f);
  }
  CopyMarksToGrid(card_.stgUmaList, card_.stgIdxList);
  stgIdxList->Repaint();
  // A cancelled race gets its header and a disabled result button instead of a result window.
  if (done.cancelled) {
    ShowHeader();
    SetOddsAndResultButtons(card_.odds_get_wanted, false);
    return;
  }
  if (done.open_result_window && IsWindowClassRegistered(kResultFormName)) OpenRegisteredWindow(kResultFormName);
}

}  // namespace kelto
