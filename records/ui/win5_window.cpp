/*
 * Shows one WIN5 day and fetches fresh data for it. Win5View holds the state; ShowView copies it
 * into the widgets after opening and after a fetch, so handlers change logic_ first and then call
 * ShowView. A fetch marks the window busy and disables the other child windows until it ends, and
 * meanwhile double-clicks are ignored and a close is deferred.
 */
#include "records/ui/win5_window.h"

#include <QCloseEvent>
#include <QCoreApplication>
#include <QListWidget>

#include "acquire/settings_file.h"
#include "platform/fs/files.h"
#include "platform/text/cp932.h"
#include "platform/ui/busy_window.h"
#include "platform/ui/grid_view.h"
#include "platform/ui/mdi_frame.h"
#include "platform/ui/message_box.h"
#include "platform/ui/race_video_popup.h"
#include "platform/ui/window_registry.h"
#include "racecard/ui/race_card_window.h"
#include "racecard/ui/race_list_window.h"
#include "platform/ui/record_widgets.h"
#include "platform/ui/list_window_frame.h"
#include "store/text_helpers.h"
#include "store/window_handover.h"

namespace kelto {

using namespace kelto::literals;
using namespace kelto::record_ui;

TfrWinF::TfrWinF(QWidget* parent) : QWidget(parent) {
  setObjectName(QStringLiteral("frWinF"));
  setFont(ProgramFont("ＭＳ Ｐゴシック"_sj, 12));
  stxtRDate = MakeLabel(this, "stxtRDate", QRect(8, 8, 80, 20));
  MakeLabel(this, nullptr, QRect(100, 8, 80, 20), "WIN5発売票数"_sjv);
  stxtWF_Hyo = MakeLabel(this, "stxtWF_Hyo", QRect(182, 8, 110, 20));
  stxtWF_Hyo->setAlignment(Qt::AlignRight | Qt::AlignVCenter);
  btnGetWF = MakeButton(this, "btnGetWF", "WIN5情報取得"_sjv, QRect(480, 4, 120, 26));
  btnGetWF->setToolTip(
      ToQString("WIN5情報を取得します（予想のため、オッズ情報(対象レース)と開催情報も併せて取得）"_sj));
  stgRcList = new GridView(this);
  stgRcList->setObjectName(QStringLiteral("stgRcList"));
  stgRcList->SetRowSelect(false);
  stgRcList->SetGrid(&logic_.stgRcList);
  stgRcList->setGeometry(8, 36, 598, 135);
  lstResult = new QListWidget(this);
  lstResult->setObjectName(QStringLiteral("lstResult"));
  lstResult->setFont(ProgramFont("ＭＳ ゴシック"_sj, 12));
  lstResult->setGeometry(8, 176, 598, 130);
  lblRDate = HiddenLabel(this, "lblRDate");
  lbl_frmID = HiddenLabel(this, "lbl_frmID");

  connect(btnGetWF, &QPushButton::clicked, this, [this] { btnGetWFClick(); });
  connect(stgRcList, &GridView::cellDoubleClicked, this, [this](int col, int row) { stgRcListDblClick(col, row); });
  connect(stgRcList, &GridView::cellRightClicked, this,
          [this](int col, int row, QPoint pos) { stgRcListMouseDown(col, row, pos); });
}

// The one place where logic_ reaches the labels, button and lists. The button state comes from
// logic_.btnGetWF, so enabling the button directly would last just until the next call.
void TfrWinF::ShowView() {
  SetText(lblRDate, logic_.lblRDate);
  SetText(stxtRDate, logic_.stxtRDate);
  SetText(stxtWF_Hyo, logic_.stxtWF_Hyo);
  btnGetWF->setEnabled(logic_.btnGetWF);
  stgRcList->Refresh();
  // The lines are added anew on each call; without clearing they would pile up after a fetch.
  lstResult->clear();
  for (const std::string& line : logic_.lstResult) lstResult->addItem(ToQString(line));
}

void TfrWinF::FormCreate() {
  lbl_frmID->setText(QString::number(list_window::NumberWindow(this)));
  std::string race_list_date;
  // Stays empty when no race list is open. A date left in Win5OpenDate takes precedence over it
  // inside Open.
  if (TfrRcSel* list = RaceListWindow()) race_list_date = FormatDateSep(list->logic().date(), "");
  // The error is caught here so that the steps below still run: the race list gets its button back
  // and the lock is released.
  try {
    logic_.Open(race_list_date);
  } catch (const FileError& error) {
    ShowFileError(error, this);
  }
  // Open sets the caption before it fills the grid, so the title names the day even when reading
  // the records fails.
  SetWindowCaption(this, logic_.caption);
  ShowView();
  if (RaceListOpen) {
    if (TfrRcSel* list = RaceListWindow()) {
      list->btnWin5->setEnabled(true);
      list->setEnabled(true);
    }
  }
  EnableUIByCaption("", true);
  AddWindowMenuItem(this);
}

void TfrWinF::btnGetWFClick() {
  JVLink* jvlink = frmTop ? frmTop->jvlink() : nullptr;
  if (!jvlink) return;
  // Held until the handler returns; stgRcListDblClick and closeEvent test this busy state.
  BusyGuard busy(this);
  if (!busy.entered()) return;
  btnGetWF->setEnabled(false);
  // Lets Qt paint the disabled button before the fetch occupies this thread.
  QCoreApplication::processEvents();
  DisableOtherChildrenByName(objectName().toStdString());
  RealtimeFetch fetch{*jvlink, [this](const std::string& text, MessageIcon icon) {
                        ShowMessage(text, icon, MessageButtons::kOk, this);
                      }, {}};
  try {
    // FetchDay calls this back for each leg that is not final yet. A race may be open in several
    // cards, and each of them is reloaded with both origin flags cleared first.
    logic_.FetchDay(fetch, UpdateMode, [](const CardRaceKey& race) {
      for (TfrMain* card : OpenCardsOfRace(race)) {
        CardFromRaceList = false;
        CardFromSpecialEntries = false;
        card->ReloadAfterDayFetch(true, false);
      }
    });
  } catch (const FileError& error) {
    ShowFileError(error, this);
  }
  ShowView();
  EnableUIByCaption("", true);
}

void TfrWinF::stgRcListDblClick(int col, int row) {
  // During a fetch the grid is about to be refilled, so a row must not be used to open something.
  if (IsWindowBusy(this)) return;
  const QPoint place = WindowPlace(this);
  OpenerTop = place.y();
  OpenerLeft = place.x();
  const Win5Open open = logic_.OpenFromCell(col, row);
  if (open.form_name.empty() || !IsWindowClassRegistered(open.form_name)) return;
  // The others are disabled before the new window is created and enabled once the call returns.
  // The check above has already returned for cells that open nothing, so the pair stays balanced.
  if (open.lock_others) EnableUIByCaption(WindowCaption(this), false);
  OpenRegisteredWindow(open.form_name, this);
  if (open.lock_others) EnableUIByCaption(WindowCaption(this), true);
}

void TfrWinF::stgRcListMouseDown(int col, int row, const QPoint& global_pos) {
  const auto [key, label] = logic_.PopupFor(col, row);
  if (key.empty() || !RaceVideoPopupHook) return;
  RaceVideoPopupHook(this, key, label, global_pos);
}

void TfrWinF::closeEvent(QCloseEvent* event) {
  // When the close is deferred nothing may be cleared, since the running fetch still works on
  // logic_.
  if (DeferCloseIfBusy(this, event)) return;
  logic_.Clear();
  stgRcList->Refresh();
  EnableUIByCaption("", true);
  event->accept();
}

void RegisterWin5Window() { RegisterListWindow<TfrWinF>("TfrWinF", "frWinF", QRect(50, 50, 630, 350)); }

}  // namespace kelto
