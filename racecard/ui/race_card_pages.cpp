// TfrMain's pages beside the runner grid: the silks panel, 血統, 各成績, 変更情報 and 指数. Each page binds
// its logic (racecard/silks_page.h, pedigree_page.h, condition_records_page.h, changes_page.h,
// index_page.h) to its controls in its own functions.
#include <QDateEdit>
#include <QLabel>
#include <QMainWindow>
#include <QMdiSubWindow>
#include <QProgressBar>
#include <QPushButton>
#include <QRadioButton>
#include <QStatusBar>
#include <QTabWidget>

#include "acquire/settings_file.h"
#include "platform/fs/files.h"
#include "platform/text/cp932.h"
#include "platform/text/sj.h"
#include "platform/ui/busy_window.h"
#include "platform/ui/fonts.h"
#include "platform/ui/grid_view.h"
#include "platform/ui/mdi_frame.h"
#include "platform/ui/message_box.h"
#include "platform/ui/plain_text.h"
#include "platform/ui/progress.h"
#include "platform/ui/qt_text.h"
#include "platform/ui/window_registry.h"
#include "racecard/changes_page.h"
#include "racecard/condition_records_page.h"
#include "racecard/index_page.h"
#include "racecard/pedigree_page.h"
#include "racecard/silks_page.h"
#include "racecard/ui/race_card_window.h"
#include "racecard/ui/race_list_window.h"
#include "racecard/ui/user_mark_dialog.h"
#include "store/text_helpers.h"
#include "store/window_handover.h"

namespace kelto {

using namespace kelto::literals;

namespace {

// Gives a label its object name, place and font in one step. The text is CP932 and passes through
// ToQString, while the name is plain Latin-1.
QLabel* PageLabel(QWidget* parent, const char* name, std::string_view text, const QRect& geometry, int pixels,
                  bool bold = false) {
  auto* label = NewLabel(ToQString(text), parent);
  label->setObjectName(QString::fromLatin1(name));
  label->setGeometry(geometry);
  label->setFont(ProgramFont("ＭＳ Ｐゴシック"_sj, pixels, bold));
  return label;
}

// A white box for a before or after value.
QLabel* ValueBox(QWidget* parent, const char* name, const QRect& geometry, bool after) {
  // The value after a change is set apart twice, by bold type here and by red text below; both
  // boxes use 21 pixels.
  QLabel* label = PageLabel(parent, name, "", geometry, 21, after);
  // A label does not paint its own background by default, so without this the white set below
  // would not show.
  label->setAutoFillBackground(true);
  label->setAlignment(Qt::AlignCenter);
  label->setFrameShape(QFrame::Box);
  QPalette palette = label->palette();
  palette.setColor(QPalette::Window, Qt::white);
  palette.setColor(QPalette::WindowText, after ? QColor(255, 0, 0) : QColor(0, 0, 0));
  label->setPalette(palette);
  return label;
}

// The exception text is UTF-8 but the message box takes CP932, hence the conversion.
void ShowError(const FileError& e, QWidget* parent) {
  ShowMessage(Utf8ToCp932(e.what()), MessageIcon::kError, MessageButtons::kOk, parent);
}

// Buttons disabled for the length of a piece of work, each given back the state it had.
class ButtonsHeld {
 public:
  // Null entries are skipped, so a caller can write a condition straight into the list. A widget
  // should be listed once: a second entry would record the disabled state and restore that last.
  explicit ButtonsHeld(std::initializer_list<QWidget*> widgets) {
    for (QWidget* w : widgets) {
      if (!w) continue;
      // The state is read before the widget is disabled. isEnabled also reports false for a child
      // of a disabled parent, so a child listed after its parent is recorded as disabled.
      held_.push_back({w, w->isEnabled()});
      w->setEnabled(false);
    }
  }
  // Restores in list order. A widget destroyed in the meantime reads as null through its QPointer
  // and is passed over.
  ~ButtonsHeld() {
    for (auto& [w, enabled] : held_)
      if (w) w->setEnabled(enabled);
  }
  // A copy would restore the same widgets a second time.
  ButtonsHeld(const ButtonsHeld&) = delete;
  ButtonsHeld& operator=(const ButtonsHeld&) = delete;

 private:
  std::vector<std::pair<QPointer<QWidget>, bool>> held_;
};

}  // namespace

// Runs from BuildControls after the tabs and grids have been made, because the page builders
// place, connect and fill them.
void TfrMain::BuildCardPages() {
  BuildSilksPanel();
  BuildPedigreePage();
  BuildConditionRecordsPage();
  BuildChangesPage();
  BuildIndexPage();
}

// Draws what ShowGrids does not cover: the silks grid, the texts and visibility of the changes
// page, and the index page's sort state.
void TfrMain::ShowCardPages() {
  dgrFuku->Refresh();
  ShowChangesPage();
  ShowIndexSortState();
}

// Collects the positions of the main window and the card for the windows opened from it. Without a
// main window its two values keep their defaults.
CardPlacement TfrMain::Placement() const {
  CardPlacement at;
  if (frmTop) {
    at.main_top = frmTop->geometry().top();
    at.main_left = frmTop->geometry().left();
  }
  // Inside an MDI sub-window the card's own geometry is relative to that frame, so the frame is
  // measured instead; a free-standing card is measured directly.
  const QWidget* placed = SubWindowOf(this) ? static_cast<const QWidget*>(SubWindowOf(this)) : this;
  at.card_top = placed->geometry().top();
  at.card_left = placed->geometry().left();
  return at;
}

// The common end of the double-click handlers. They prepare the hand-over and return a form name;
// an empty name means that there is nothing to open.
void TfrMain::OpenFromPage(const std::string& form) {
  if (form.empty()) return;
  if (form == kUserMarkFormName) {
    // The mark dialog runs here instead of through the window registry. When it returns true, the
    // grids listed are redrawn.
    if (RunUserMarkDialog(this))
      for (GridView* view : {stgUmaList, stgIdxList, stgSubList1, stgSubList2, stgSubList3, stgTanfuku})
        view->Refresh();
    return;
  }
  // A form name without a registered window class is passed over without a message.
  if (IsWindowClassRegistered(form)) OpenRegisteredWindow(form);
  if (form == kHorseFormName) dgrFuku->Repaint();
}

// ---- the silks panel ------------------------------------------------------------------------------------

void TfrMain::BuildSilksPanel() {
  // BuildMainPage made this grid view without data, so its grid is attached here. It belongs to
  // card_, a member of the window.
  dgrFuku->SetGrid(&card_.dgrFuku);
  dgrFuku->setStatusTip(ToQString("勝負服をダブルクリックすると、該当馬の競争馬データ画面が開きます"_sj));
  dgrFuku->setHorizontalScrollBarPolicy(Qt::ScrollBarAlwaysOff);
  btnAllUpd->setStatusTip(ToQString("出走馬の勝負服画像を一括取得します"_sj));
  connect(btnAllUpd, &QPushButton::clicked, this, [this] { btnAllUpdClick(); });
  connect(dgrFuku, &GridView::cellDoubleClicked, this, [this](int col, int row) { dgrFukuDblClick(col, row); });
}

void TfrMain::btnAllUpdClick() {
  if (!jvlink_ || card_.dgrFuku.row_count() < 1 || load_pending_) return;
  BusyGuard busy(this);
  // Nothing has been changed up to this point, so a refused entry can simply return.
  if (!busy.entered()) return;
  // A cancel request left from earlier work would otherwise stop this fetch at once; the progress
  // object watches this flag.
  cancel_ = false;
  if (frmTop) frmTop->SetVideoPollRunning(false);
  TfrRcSel* list = RaceListOpen ? RaceListWindow() : nullptr;
  {
    // The inner block makes the buttons come back before the lines after it run. The race list's
    // controls are held too, but only if that window is open, and btnTgtMark only while visible.
    ButtonsHeld held{btnVtr, btnPdk, btnOddsGet, btnResult, btnTgtMark->isVisible() ? btnTgtMark : nullptr,
                     list ? list->btnDataGet : nullptr, list ? list->stgRcList : nullptr,
                     list ? list->dtpRcDate : nullptr, stgUmaList, pgcKaiFuku, btnAllUpd};
    QtProgress progress;
    progress.BindCancelFlag(&cancel_);
    try {
      FetchSilks(card_, *jvlink_, progress);
    } catch (const FileError& e) {
      ShowError(e, this);
    }
    // Both grids are repainted even after an error, so pictures fetched before it appear.
    dgrFuku->Repaint();
    stgSubList1->Repaint();
  }
  // The list, the grid, the panel and the button come back enabled whatever they were.
  if (list) {
    if (list->stgRcList) list->stgRcList->setEnabled(true);
    if (list->dtpRcDate) list->dtpRcDate->setEnabled(true);
  }
  stgUmaList->setEnabled(true);
  pgcKaiFuku->setEnabled(true);
  // This line is needed: btnAllUpd lies inside pgcKaiFuku and follows it in the held list, so it
  // was recorded as disabled and the restore leaves it that way.
  btnAllUpd->setEnabled(true);
  if (btnTgtMark->isVisible()) btnTgtMark->setEnabled(true);
  // The poll stopped above starts again only if polling is switched on.
  if (frmTop && VideoPollEnabled) frmTop->SetVideoPollRunning(true);
}

void TfrMain::dgrFukuDblClick(int col, int row) {
  OpenFromPage(PrepareSilksDoubleClick(card_, col, row, Placement()));
}

// ---- 血統 ---------------------------------------------------------------------------------------------------

void TfrMain::BuildPedigreePage() {
  // Without tracking Qt reports mouse moves only while a button is pressed, and the hint would not
  // follow the pointer.
  stgSubList1->setMouseTracking(true);
  connect(stgSubList1, &GridView::cellHovered, this, [this](int col, int row) { stgSubList1MouseMove(col, row); });
  connect(stgSubList1, &GridView::cellDoubleClicked, this,
          [this](int col, int row) { stgSubList1DblClick(col, row); });
}

void TfrMain::stgSubList1MouseMove(int col, int row) {
  const std::string hint = PedigreeHintText(card_.stgSubList1, col, row);
  // Moves within the same cell give the same text, so the status bar is rewritten only when the
  // hint differs from the last one.
  if (hint == sub_list1_hint_) return;
  sub_list1_hint_ = hint;
  stgSubList1->setStatusTip(ToQString(hint));
  if (frmTop) frmTop->statusBar()->showMessage(ToQString(hint));
}

void TfrMain::stgSubList1DblClick(int col, int row) {
  try {
    // Preparing may read files, so it stands inside the try together with the opening; after an
    // error no window opens.
    OpenFromPage(PreparePedigreeDoubleClick(card_, col, row, WindowCaption(this), Placement()));
  } catch (const FileError& e) {
    ShowError(e, this);
  }
}

// ---- 各成績 -------------------------------------------------------------------------------------------------

void TfrMain::BuildConditionRecordsPage() {
  btnGetJkn->setStatusTip(ToQString("各馬の条件別成績を取得します"_sj));
  prgKyori->setValue(0);
  connect(btnGetJkn, &QPushButton::clicked, this, [this] { btnGetJknClick(); });
  connect(stgSubList2, &GridView::cellDoubleClicked, this,
          [this](int col, int row) { stgSubList2DblClick(col, row); });
}

void TfrMain::btnGetJknClick() {
  if (load_pending_) return;
  BusyGuard busy(this);
  if (!busy.entered()) return;
  cancel_ = false;
  // This button is kept out of the held list and switched by hand, so it comes back enabled at the
  // end whatever happened in between.
  btnGetJkn->setEnabled(false);
  {
    // The lock takes the number FormCreate wrote into the hidden label, or 0 if the text is no
    // number. The block ends the lock before the button returns.
    UiLockGuard lock(StrToIntDef(FromQString(lbl_frmID->text()), 0));
    ButtonsHeld held{btnBkw, btnFrw, btnVtr, btnOddsGet, btnResult, btnClose,
                     btnTgtMark->isVisible() ? btnTgtMark : nullptr};
    // This work reports to the page's own bar, not to prgExec.
    QtProgress progress(prgKyori);
    progress.BindCancelFlag(&cancel_);
    try {
      FetchConditionRecords(card_, progress);
    } catch (const FileError& e) {
      ShowError(e, this);
    }
    // Refreshing after the catch shows the records read before an error or a cancel.
    stgSubList2->Refresh();
  }
  btnGetJkn->setEnabled(true);
}

void TfrMain::stgSubList2DblClick(int col, int row) {
  try {
    OpenFromPage(PrepareConditionRecordsDoubleClick(card_, col, row, WindowCaption(this), Placement()));
  } catch (const FileError& e) {
    ShowError(e, this);
  }
}

// ---- 変更情報 ----------------------------------------------------------------------------------------------

void TfrMain::BuildChangesPage() {
  // Children without a font of their own inherit this one.
  tbsChange->setFont(ProgramFont("ＭＳ Ｐゴシック"_sj, 21, true));
  lbl_Ch_HTime = PageLabel(tbsChange, "lbl_Ch_HTime", "発走時刻の変更"_sjv, QRect(16, 10, 200, 18), 15, true);
  // Each pair is laid out as box, arrow, box. The time's first box spans 16 to 166, the arrow
  // starts at 172 and the second box at 206; the course pair repeats this from 400.
  lblBfTime = ValueBox(tbsChange, "lblBfTime", QRect(16, 32, 150, 32), false);
  Label1 = PageLabel(tbsChange, "Label1", "→"_sjv, QRect(172, 32, 30, 32), 21, true);
  lblAfTime = ValueBox(tbsChange, "lblAfTime", QRect(206, 32, 150, 32), true);
  lbl_Ch_Crs = PageLabel(tbsChange, "lbl_Ch_Crs", "コースの変更"_sjv, QRect(400, 10, 200, 18), 15, true);
  lblBfCrs = ValueBox(tbsChange, "lblBfCrs", QRect(400, 32, 150, 32), false);
  Label2 = PageLabel(tbsChange, "Label2", "→"_sjv, QRect(556, 32, 30, 32), 21, true);
  lblAfCrs = ValueBox(tbsChange, "lblAfCrs", QRect(590, 32, 150, 32), true);
  lbl_Ch_Cancel = PageLabel(tbsChange, "lbl_Ch_Cancel", "出走取消・競争除外"_sjv, QRect(16, 84, 250, 18), 15, true);
  // Replaces the place given in BuildSubPages, where the grid began at the top of the page, and so
  // leaves room for the labels above it.
  stgCancel->setGeometry(16, 106, 310, 400);
  lbl_Ch_Jky = PageLabel(tbsChange, "lbl_Ch_Jky", "騎手の変更"_sjv, QRect(350, 84, 250, 18), 15, true);
  stgChange->setGeometry(350, 106, 410, 400);
  for (GridView* grid : {stgCancel, stgChange}) {
    grid->setVerticalScrollBarPolicy(Qt::ScrollBarAlwaysOn);
    grid->setHorizontalScrollBarPolicy(Qt::ScrollBarAlwaysOff);
  }
  connect(stgCancel, &GridView::cellDoubleClicked, this, [this](int col, int row) { stgCancelDblClick(col, row); });
  connect(stgChange, &GridView::cellDoubleClicked, this, [this](int col, int row) { stgChangeDblClick(col, row); });
  // Has to come last, since it writes to every label made above.
  ShowChangesPage();
}

// Takes texts and visibility from card_.changes. With shown false the whole page is blank,
// whatever texts the card holds.
void TfrMain::ShowChangesPage() {
  const RaceCard::ChangesPage& page = card_.changes;
  lblBfTime->setText(ToQString(page.lblBfTime));
  lblAfTime->setText(ToQString(page.lblAfTime));
  lblBfCrs->setText(ToQString(page.lblBfCrs));
  lblAfCrs->setText(ToQString(page.lblAfCrs));
  for (QWidget* w : std::initializer_list<QWidget*>{lbl_Ch_HTime, lbl_Ch_Crs, lbl_Ch_Cancel, lbl_Ch_Jky, lblBfTime,
                                                    lblBfCrs, stgCancel, stgChange})
    w->setVisible(page.shown);
  // The arrow and the second box need a new value as well as a shown page. With a new start time
  // but no new course, the time shows both boxes and the course just the first.
  const bool time_after = page.shown && !page.lblAfTime.empty();
  const bool course_after = page.shown && !page.lblAfCrs.empty();
  lblAfTime->setVisible(time_after);
  Label1->setVisible(time_after);
  lblAfCrs->setVisible(course_after);
  Label2->setVisible(course_after);
  for (GridView* grid : {stgCancel, stgChange}) {
    grid->Refresh();
    grid->ClearCurrentCell();  // no runner picked until the user picks one
  }
}

void TfrMain::stgCancelDblClick(int col, int row) {
  OpenFromPage(PrepareCancelDoubleClick(card_, col, row, Placement()));
}

void TfrMain::stgChangeDblClick(int col, int row) {
  try {
    OpenFromPage(PrepareChangeDoubleClick(card_, col, row, Placement()));
  } catch (const FileError& e) {
    ShowError(e, this);
  }
}

// ---- 指数 ---------------------------------------------------------------------------------------------------

void TfrMain::BuildIndexPage() {
  Label4 = PageLabel(tbsIdx, "Label4", "指数の集計："_sjv, QRect(6, 6, 80, 16), 12);
  // The two radio buttons move right from their first places, because the label takes the space
  // from 6 to 86.
  rdbAllCrs->setGeometry(90, 4, 90, 18);
  rdbTgtCrs->setGeometry(184, 4, 90, 18);
  lbl_SrCol = PageLabel(tbsIdx, "lbl_SrCol", "", QRect(0, 0, 10, 10), 12);
  // This label and the next are never shown by this page; they carry the sort column and direction
  // as text.
  lbl_SrCol->hide();
  lbl_SrAsc = PageLabel(tbsIdx, "lbl_SrAsc", "", QRect(0, 0, 10, 10), 12);
  lbl_SrAsc->hide();
  // Switching the pair emits toggled twice, once for the button going off. Acting on the one going
  // on gives a single refill.
  connect(rdbAllCrs, &QRadioButton::toggled, this, [this](bool on) {
    if (on) rdbAllCrsClick();
  });
  connect(rdbTgtCrs, &QRadioButton::toggled, this, [this](bool on) {
    if (on) rdbTgtCrsClick();
  });
  connect(stgIdxList, &GridView::headerDoubleClicked, this, [this](int col, int) { SortIndexList(col); });
  connect(stgIdxList, &GridView::cellDoubleClicked, this, [this](int col, int row) { stgIdxListDblClick(col, row); });
  ShowIndexSortState();
}

void TfrMain::ShowIndexSortState() {
  lbl_SrCol->setText(ToQString(card_.lbl_SrCol));
  lbl_SrAsc->setText(ToQString(card_.lbl_SrAsc));
}

void TfrMain::rdbAllCrsClick() {
  // toggled also fires when code sets the button. FormCreate and RunLoad lower the flag around
  // that, so just a user's switch refills the tab.
  if (IndexScopeArmed) RefillIndexTab("1");
}

void TfrMain::rdbTgtCrsClick() {
  if (IndexScopeArmed) RefillIndexTab("2");
}

// The scope is "1" for all tracks and "2" for the race's own. The sort labels are shown after the
// fill, so they match what it left in the card.
void TfrMain::RefillIndexTab(std::string_view scope) {
  FillIndexTab(card_, scope);
  stgIdxList->Refresh();
  ShowIndexSortState();
}

void TfrMain::SortIndexList(int col) {
  // The grid takes no input while its rows are being reordered.
  stgIdxList->setEnabled(false);
  // The prefix picks the free function; the plain name would call this method again without end.
  kelto::SortIndexList(card_, col);
  stgIdxList->Refresh();
  stgIdxList->setEnabled(true);
  ShowIndexSortState();
}

void TfrMain::stgIdxListDblClick(int col, int row) {
  try {
    OpenFromPage(PrepareIndexDoubleClick(card_, col, row, Placement()));
  } catch (const FileError& e) {
    ShowError(e, this);
  }
}

}  // namespace kelto
