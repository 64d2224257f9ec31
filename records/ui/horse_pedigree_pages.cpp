/*
 * Shows a horse's ancestors as a chart of panels and its siblings as a sortable grid, for use as
 * pages inside another window. Each page keeps the data of its last Show call, and later
 * double-clicks work from that copy. The sibling page needs the dam's number and birth year, so a
 * filled Pedigree has to be passed to it. Both pages take the opener position from place_of_ and
 * not from themselves.
 */
#include "records/ui/horse_pedigree_pages.h"

#include <QLabel>
#include <QMouseEvent>

#include "platform/ui/grid_view.h"
#include "platform/ui/plain_text.h"
#include "platform/ui/record_widgets.h"
#include "platform/ui/window_registry.h"
#include "records/ui/horse_record_summary_panel.h"
#include "store/text_helpers.h"

namespace kelto {

using namespace kelto::literals;
using record_ui::MakeLabel;
using record_ui::SetText;

namespace {

// A panel whose double-click (on it or on any of its labels, which pass the click on) calls back.
class PedigreePanelFrame : public QFrame {
 public:
  PedigreePanelFrame(QWidget* parent, std::function<void()> on_double_click)
      : QFrame(parent), on_double_click_(std::move(on_double_click)) {}

 protected:
  void mouseDoubleClickEvent(QMouseEvent* event) override {
    on_double_click_();
    // Accepting the event stops Qt from passing the double-click on to the page behind the panel.
    event->accept();
  }

 private:
  std::function<void()> on_double_click_;
};

// Panels are numbered from 1 and stand in three columns by generation. Panels 1-2 and 3-6 fill 320
// pixels each, at 160 and 80 apiece, so a parent lines up with its own parents. Panel 5 starts at
// 8 + 2 * 80 = 168, panel 10 at 8 + 3 * 40 = 128.
QRect PanelRect(int panel) {
  if (panel <= 2) return QRect(8, 8 + (panel - 1) * 160, 240, 160);
  if (panel <= 6) return QRect(248, 8 + (panel - 3) * 80, 240, 80);
  return QRect(488, 8 + (panel - 7) * 40, 240, 40);
}

// An empty name means the double-click has no target; a name without a registered window is
// ignored too.
void OpenIfRegistered(const std::string& form_name) {
  if (!form_name.empty() && IsWindowClassRegistered(form_name)) OpenRegisteredWindow(form_name);
}

}  // namespace

PedigreePage::PedigreePage(QWidget* place_of, QWidget* parent) : QWidget(parent), place_of_(place_of) {
  setObjectName(QStringLiteral("pnlPedigree"));
  for (int i = 1; i <= kPedigreePanels; ++i) {
    // Object names come in two forms: panel 1 has "lbl_nm01" with two digits but "lbl_byr1" with
    // one.
    const std::string n2 = (i < 10 ? "0" : "") + IntToStr(i);
    const std::string n1 = IntToStr(i);
    auto* panel = new PedigreePanelFrame(this, [this, i] { PanelDblClick(i); });
    panel->setObjectName(QString::fromStdString("pne" + n2));
    panel->setGeometry(PanelRect(i));
    panel->setFrameShape(QFrame::Box);
    panel->setAutoFillBackground(true);
    QPalette pal = panel->palette();
    pal.setColor(QPalette::Window, QColor::fromRgb(PedigreePanelColor(i)));
    panel->setPalette(pal);
    // The panel number counts from 1 and the arrays from 0, hence the shift here and for the
    // labels below.
    panels[i - 1] = panel;
    const int h = PanelRect(i).height();
    // Name, English name, year and coat, origin: spread over the panel's height.
    const int top = h >= 160 ? 40 : h >= 80 ? 6 : 2;
    const int step = h >= 80 ? 18 : 18;
    lbl_nm[i - 1] = MakeLabel(panel, ("lbl_nm" + n2).c_str(), QRect(6, top, 228, 18), {}, 13, true);
    // In a 160-pixel panel the lines start at 40, 58, 76 and 94; in an 80-pixel one at 6, 24 and
    // 42. A 40-pixel panel has room for two, at 2 and 20, so it goes without the English name.
    int y = top + step;
    if (i <= 6) {
      lbl_en[i - 1] = MakeLabel(panel, ("lbl_en" + n2).c_str(), QRect(6, y, 228, 16));
      y += step;
    }
    lbl_byr[i - 1] = MakeLabel(panel, ("lbl_byr" + n1).c_str(), QRect(6, y, 60, 16));
    if (i <= 6) lbl_iro[i - 1] = MakeLabel(panel, ("lbl_iro" + n1).c_str(), QRect(70, y, 80, 16));
    if (i <= 2) lbl_san[i - 1] = MakeLabel(panel, ("lbl_san" + n1).c_str(), QRect(6, y + step, 228, 16));
    // Keeps the breeding number as hidden text; it takes no space in the layout.
    lbl_ktn[i - 1] = MakeLabel(panel, ("lbl_ktn" + n1).c_str(), QRect(0, 0, 0, 0));
    lbl_ktn[i - 1]->hide();
  }
  lbl_ha_num = MakeLabel(this, "lbl_ha_num", QRect(0, 0, 0, 0));
  lbl_ha_num->hide();
}

void PedigreePage::ShowPedigree(std::string_view ketto_num) {
  // The prefix is needed because the member function of the same name would otherwise hide the
  // free one.
  pedigree_ = kelto::ShowPedigree(ketto_num);
  for (int i = 0; i < kPedigreePanels; ++i) {
    const PedigreePanel& p = pedigree_.panels[i];
    SetText(lbl_nm[i], p.name);
    SetText(lbl_byr[i], p.birth_year);
    SetText(lbl_ktn[i], p.breeding_num);
    // These limits must match those in the constructor: English name and coat labels are created
    // for the first six panels and origin labels for the first two.
    if (i < 6) {
      SetText(lbl_en[i], p.name_eng);
      SetText(lbl_iro[i], p.coat);
    }
    if (i < 2) SetText(lbl_san[i], p.origin);
    // The tip repeats the name, so one too long for its label can still be read in full.
    SetPlainToolTip(lbl_nm[i], lbl_nm[i]->text());
  }
  SetText(lbl_ha_num, pedigree_.dam_num());
  // Ancestors that raced here are shown navy and bold.
  for (int i = 0; i < kPedigreePanels; ++i)
    if (!pedigree_.panels[i].ketto_num.empty()) MarkStoredHorseLabel(lbl_nm[i], pedigree_.panels[i].ketto_num);
}

void PedigreePage::PanelDblClick(int panel) {
  const QPoint place = record_ui::WindowPlace(place_of_);
  OpenIfRegistered(PreparePedigreeDoubleClick(pedigree_, panel, place.y(), place.x()));
}

SiblingsPage::SiblingsPage(QWidget* place_of, QWidget* parent) : QWidget(parent), place_of_(place_of) {
  setObjectName(QStringLiteral("pnlSiblings"));
  stgUmaList = new GridView(this);
  stgUmaList->setObjectName(QStringLiteral("stgUmaList"));
  stgUmaList->SetRowSelect(false);
  stgUmaList->SetGrid(&logic_.stgUmaList);
  stgUmaList->setGeometry(8, 8, 732, 321);
  // Without tracking, Qt reports mouse moves only while a button is held, and the hover hints
  // would not follow the pointer.
  stgUmaList->setMouseTracking(true);
  lbl_ClNum = MakeLabel(this, "lbl_ClNum", QRect(0, 0, 0, 0));
  lbl_ClNum->hide();
  lbl_SrtAsc = MakeLabel(this, "lbl_SrtAsc", QRect(0, 0, 0, 0));
  lbl_SrtAsc->hide();
  connect(stgUmaList, &GridView::cellDoubleClicked, this, [this](int col, int row) { stgUmaListDblClick(col, row); });
  connect(stgUmaList, &GridView::headerDoubleClicked, this, [this](int col, int) { SortSiblings(col); });
  // The hint is looked up again for the cell under the pointer and set as the status tip of the
  // whole grid.
  connect(stgUmaList, &GridView::cellHovered, this,
          [this](int col, int row) { stgUmaList->setStatusTip(ToQString(logic_.HintAt(col, row))); });
  ShowSortState();
}

// The labels are updated after the logic has run, because they show the sort state it leaves
// behind.
void SiblingsPage::ShowSiblings(std::string_view ketto_num, const Pedigree& pedigree, int current_year) {
  logic_.ShowSiblings(ketto_num, pedigree.dam_num(), pedigree.dam_birth_year(), current_year);
  stgUmaList->Refresh();
  ShowSortState();
}

void SiblingsPage::ShowSortState() {
  lbl_ClNum->setText(QString::fromStdString(SortColumnText(logic_.sort)));
  lbl_SrtAsc->setText(QString::fromStdString(SortAscendingText(logic_.sort)));
}

void SiblingsPage::SortSiblings(int col) {
  // The grid takes no input while its rows are being reordered and is enabled again once the view
  // is refreshed.
  stgUmaList->setEnabled(false);
  logic_.SortSiblings(col);
  stgUmaList->Refresh();
  stgUmaList->setEnabled(true);
  ShowSortState();
}

void SiblingsPage::stgUmaListDblClick(int col, int row) {
  const QPoint place = record_ui::WindowPlace(place_of_);
  OpenIfRegistered(logic_.PrepareDoubleClick(col, row, place.y(), place.x()));
}

}  // namespace kelto
