/*
 * Builds the widgets of one sire or dam record once, then copies what BreedingRecord loaded into
 * them. FormCreate is the entry: it has record_ take the hand-over, then ShowPedigree and the
 * offspring page paint the result, even after a read error. Double-clicks and buttons go the other
 * way: record_ prepares a further hand-over, and the registry then opens a window that takes it.
 * Closing, by button, Esc or frame, ends in closeEvent, which puts it off while an offspring run
 * is busy.
 */
#include "people/ui/breeding_window.h"

#include <QCloseEvent>
#include <QKeyEvent>
#include <QMdiSubWindow>
#include <QPointer>
#include <QPushButton>
#include <QTabWidget>

#include "people/ui/horse_list_tab.h"
#include "platform/fs/files.h"
#include "platform/ui/busy_window.h"
#include "platform/ui/grid_view.h"
#include "platform/ui/mdi_frame.h"
#include "platform/ui/record_widgets.h"
#include "platform/ui/window_registry.h"
#include "platform/ui/list_window_frame.h"
#include "store/text_helpers.h"
#include "store/window_handover.h"

namespace kelto {

using namespace kelto::literals;
using record_ui::MakeButton;
using record_ui::MakeLabel;
using record_ui::SetText;

namespace {

// The width is also used inside the window: the page control is kWindowWidth - 16 = 763 wide, so
// both change together.
constexpr int kWindowWidth = 779;
constexpr int kWindowHeight = 475;

// Generation of panel `index` (0-13): 1 for pne01-02, 2 for pne03-06, 3 for pne07-14.
int Generation(int index) { return index < 2 ? 1 : index < 6 ? 2 : 3; }

// Every generation fills the same 320 pixels of height (2 x 160, 4 x 80, 8 x 40), which keeps
// parents level with their descendants' half of the table. Columns are 240 wide with a gap of 4.
// Index 7 is generation 3 with first = 6 and height 40, so it lands at x = 4 + 2 * 244 = 492, y =
// 4 + 1 * 40 = 44.
QRect PanelRect(int index) {
  const int generation = Generation(index);
  const int first = generation == 1 ? 0 : generation == 2 ? 2 : 6;
  const int height = generation == 1 ? 160 : generation == 2 ? 80 : 40;
  return QRect(4 + (generation - 1) * 244, 4 + (index - first) * height, 240, height);
}

}  // namespace

// The index decides place, object name and colour: even panels take the male colour, odd ones the
// female colour. Label positions depend on the panel height, so a change in PanelRect has to be
// matched here. In the 40-pixel panels the name covers 2 to 20 and the details 20 to 36, which
// leaves no room for the English name.
PedigreePanelFrame::PedigreePanelFrame(int index, QWidget* parent) : QFrame(parent), index_(index) {
  setObjectName(QString::asprintf("pne%02d", index + 1));
  setFrameShape(QFrame::Box);
  // A child widget does not fill its background by default, so without this the palette colour set
  // below would not show.
  setAutoFillBackground(true);
  QPalette p = palette();
  p.setColor(QPalette::Window, QColor(QRgb(index % 2 == 0 ? kMalePanelColor : kFemalePanelColor)));
  setPalette(p);
  setGeometry(PanelRect(index));
  const int generation = Generation(index);
  name = MakeLabel(this, QString::asprintf("lbl_nm%02d", index + 1).toLatin1().constData(),
                   QRect(6, generation == 3 ? 2 : 6, 228, 18), "", generation == 3 ? 12 : 14, true);
  english = MakeLabel(this, nullptr, QRect(6, 26, 228, 16));
  details = MakeLabel(this, nullptr, QRect(6, generation == 3 ? 20 : generation == 2 ? 46 : 50, 228,
                                           generation == 1 ? 60 : 16));
  details->setAlignment(Qt::AlignLeft | Qt::AlignTop);
  // The label still exists in the third generation, so ShowPedigree can set all three texts on
  // every panel without a check.
  english->setVisible(generation < 3);
  // The labels let the double-click through to the panel.
  for (QLabel* l : {name, english, details}) l->setAttribute(Qt::WA_TransparentForMouseEvents);
}

// Only the index travels in the signal; the window looks up the ancestor in record_. Accepting the
// event keeps it from going on to the parent page.
void PedigreePanelFrame::mouseDoubleClickEvent(QMouseEvent* event) {
  emit doubleClicked(index_);
  event->accept();
}

TfrSbData::TfrSbData(QWidget* parent) : QWidget(parent) {
  setObjectName(QStringLiteral("frSbData"));
  setFont(ProgramFont("ＭＳ Ｐゴシック"_sj, 12));
  BuildControls();
  // BuildControls has created offspring_ by now, so the handler has a page to cancel from the
  // moment it is registered.
  SetCancelHandler(this, [this] { offspring_->CancelScan(); });
}

// The pages are bound to record_ while it is still empty; texts arrive later through FormCreate.
void TfrSbData::BuildControls() {
  lbl_frmID = MakeLabel(this, "lbl_frmID", QRect(0, 0, 10, 10));
  lbl_mode = MakeLabel(this, "lbl_mode", QRect(0, 0, 10, 10));
  lbl_ktnum = MakeLabel(this, "lbl_ktnum", QRect(0, 0, 10, 10));
  for (QLabel* hidden : {lbl_frmID, lbl_mode, lbl_ktnum}) hidden->hide();

  lbl_Uname = MakeLabel(this, "lbl_Uname", QRect(8, 4, 300, 22), "", 16, true);
  lbl_Uname_EN = MakeLabel(this, "lbl_Uname_EN", QRect(8, 28, 300, 16));
  lbl_ha_num = MakeLabel(this, "lbl_ha_num", QRect(660, 4, 100, 16));
  lbl_ha_num->setAlignment(Qt::AlignRight | Qt::AlignVCenter);
  lbl_Color = MakeLabel(this, "lbl_Color", QRect(320, 8, 50, 16));
  MakeLabel(this, nullptr, QRect(376, 8, 28, 16), "産地"_sjv);
  lbl_home = MakeLabel(this, "lbl_home", QRect(404, 8, 110, 16));
  MakeLabel(this, nullptr, QRect(320, 28, 28, 16), "生年"_sjv);
  lbl_BYear = MakeLabel(this, "lbl_BYear", QRect(348, 28, 30, 16));
  MakeLabel(this, nullptr, QRect(378, 28, 14, 16), "年"_sjv);
  import_captions_[0] = MakeLabel(this, "lbl_InCap", QRect(404, 28, 28, 16), "輸入"_sjv);
  lbl_InYear = MakeLabel(this, "lbl_InYear", QRect(432, 28, 30, 16));
  import_captions_[1] = MakeLabel(this, "lbl_InCap2", QRect(462, 28, 14, 16), "年"_sjv);
  // Stays hidden until ShowPedigree finds record_.racing_record set.
  btnUmData = MakeButton(this, "btnUmData", "競争馬データを開く"_sjv, QRect(520, 24, 120, 24));
  btnUmData->hide();
  btnClose = MakeButton(this, "btnClose", "閉じる"_sjv, QRect(680, 24, 80, 24));

  PageControl1 = new QTabWidget(this);
  PageControl1->setObjectName(QStringLiteral("PageControl1"));
  PageControl1->setGeometry(4, 52, kWindowWidth - 16, 370);
  TabSheet1 = new QWidget;
  TabSheet1->setObjectName(QStringLiteral("TabSheet1"));
  PageControl1->addTab(TabSheet1, ToQString("血統表"_sj));
  for (int i = 0; i < kPedigreePanels; ++i) {
    auto* frame = new PedigreePanelFrame(i, TabSheet1);
    panels_[static_cast<std::size_t>(i)] = frame;
    connect(frame, &PedigreePanelFrame::doubleClicked, this, [this](int index) { PanelDblClick(index); });
  }
  // The page works on record_.offspring itself and not on a copy. The order of these three boxes
  // is also the order of the states passed to the run below, so a box inserted here shifts the
  // indices used there.
  offspring_ = new HorseListTab(record_.offspring, this,
                                {{"chkGen", "現役"_sj, true}, {"chkDel", "抹消"_sj, true}, {"chkNon", "未登録"_sj, true}});
  offspring_->setObjectName(QStringLiteral("TabSheet2"));
  PageControl1->addTab(offspring_, ToQString("産駒"_sj));
  // c[0], c[1] and c[2] are the ticks of chkGen, chkDel and chkNon. The second function is asked
  // at each click, so it sees the record as loaded by then.
  offspring_->SetRun(
      [this](int from_age, int to_age, const std::vector<bool>& c, Progress& progress) {
        return record_.ListSireOffspring(from_age, to_age, HorseStateFilter{c[0], c[1], c[2]}, progress);
      },
      [this] { return record_.CanListOffspring(); });
  // SetBusy disables both buttons for the length of a run and enables them again afterwards. Esc
  // depends on this too, since keyPressEvent tests btnClose.
  offspring_->AddScanDisabled(btnClose);
  offspring_->AddScanDisabled(btnUmData);

  connect(btnUmData, &QPushButton::clicked, this, [this] { btnUmDataClick(); });
  connect(btnClose, &QPushButton::clicked, this, [this] { CloseWindow(this); });
}

// The window gets its number first, because the number belongs to the tag by which a later list
// run locks the program. A FileError does not end creation: the window still appears with whatever
// record_ holds.
void TfrSbData::FormCreate(const BreedingHandover& handover) {
  lbl_frmID->setText(QString::number(list_window::NumberWindow(this)));
  PageControl1->setCurrentWidget(TabSheet1);
  try {
    record_.Open(handover);
  } catch (const FileError& error) {
    // Open may have thrown before it set a caption, so one is made from the hand-over. Any kind
    // other than the sire one gets the dam prefix.
    record_.caption = (handover.kind == "種牡馬"_sj ? "種牡馬データ - "_sj : "繁殖牝馬データ - "_sj) + handover.name;
    record_ui::ShowFileError(error, this);
  }
  // In dam mode the controls vanish and the grid takes their space. The rows then come from Open
  // and not from a run, so ShowList below is what brings them on screen.
  offspring_->SetListControlsVisible(record_.sire_mode());
  ShowPedigree();
  offspring_->ShowList();
  SetWindowCaption(this, record_.caption);
  AddWindowMenuItem(this);
}

// Copies the whole record each time, empty strings included, so no text of an earlier state is
// left behind.
void TfrSbData::ShowPedigree() {
  SetText(lbl_mode, record_.lbl_mode);
  SetText(lbl_ha_num, record_.lbl_ha_num);
  SetText(lbl_ktnum, record_.lbl_ktnum);
  SetText(lbl_Uname, record_.lbl_Uname);
  SetText(lbl_Uname_EN, record_.lbl_Uname_EN);
  SetText(lbl_Color, record_.lbl_Color);
  SetText(lbl_home, record_.lbl_home);
  SetText(lbl_BYear, record_.lbl_BYear);
  SetText(lbl_InYear, record_.lbl_InYear);
  lbl_InYear->setVisible(record_.import_year_visible);
  // The two captions around the year follow its visibility; otherwise they would stand alone
  // beside an empty space.
  for (QLabel* l : import_captions_) l->setVisible(record_.import_year_visible);
  for (int i = 0; i < kPedigreePanels; ++i) {
    const PedigreePanel& p = record_.panels[static_cast<std::size_t>(i)];
    PedigreePanelFrame* frame = panels_[static_cast<std::size_t>(i)];
    SetText(frame->name, p.name);
    SetText(frame->english, p.english);
    // Details are up to two lines: year and coat, parted by two spaces only when both exist, then
    // the origin. Year 1998 with a coat gives "1998年生", two spaces and the coat. With only an
    // origin the text starts with the line break, so the origin keeps its place on the second
    // line.
    std::string details = p.birth_year.empty() ? std::string() : p.birth_year + "年生"_sj;
    if (!p.coat.empty()) details += (details.empty() ? "" : "  ") + p.coat;
    if (!p.origin.empty()) details += "\n"_sj + "産地 "_sj + p.origin;
    SetText(frame->details, details);
  }
  btnUmData->setVisible(record_.racing_record);
}

// The record stores the hand-over before the registry opens the window, because the new window
// reads it while it is being created. False means nothing was handed over, so nothing opens. The
// place is passed as top, then left, hence y before x.
void TfrSbData::PanelDblClick(int index) {
  const QPoint place = record_ui::WindowPlace(this);
  if (!record_.OpenBreedingHorseRecord(index, place.y(), place.x())) return;
  if (IsWindowClassRegistered("TfrSbData")) OpenRegisteredWindow("TfrSbData");
}

void TfrSbData::btnUmDataClick() {
  const QPoint place = record_ui::WindowPlace(this);
  if (!record_.OpenRacingRecord(place.y(), place.x())) return;
  if (IsWindowClassRegistered("TfrUmaRes")) OpenRegisteredWindow("TfrUmaRes");
}

// During a list run btnClose is disabled, so Esc falls through to QWidget and the window stays
// open.
void TfrSbData::keyPressEvent(QKeyEvent* event) {
  // "閉じる" is the window's cancel button: Esc closes.
  if (event->key() == Qt::Key_Escape && btnClose->isEnabled()) {
    CloseWindow(this);
    return;
  }
  QWidget::keyPressEvent(event);
}

// A deferred close must leave before ClearRows, as the run is still writing to the same list.
void TfrSbData::closeEvent(QCloseEvent* event) {
  if (DeferCloseIfBusy(this, event)) return;
  offspring_->ClearRows();
  EnableUIByCaption("", true);
  event->accept();
}

// The factory runs at each opening, so TakeBreedingHandover reads the variables set for that
// window and not those present at registration.
void RegisterBreedingWindow() {
  RegisterWindowClass("TfrSbData", [](QWidget* owner) {
    return record_ui::ShowRecordWindow<TfrSbData>(owner, TakeBreedingHandover(), "frSbData", kWindowWidth, kWindowHeight);
  });
}

}  // namespace kelto
