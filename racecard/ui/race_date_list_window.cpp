/*
 * Lets the user pick one race day from a year box and a grid, and passes it back to the window
 * that opened the dialog. The constructor builds the widgets and binds the grid to
 * logic_.stgRcDateList; FormCreate has to run next, before exec, to load the data. From then on
 * logic_ changes the rows and the window calls Refresh to show them. A pick goes through
 * logic_.PickRaceDate, which decides whether the dialog closes.
 */
#include "racecard/ui/race_date_list_window.h"

#include <QComboBox>
#include <QPushButton>

#include "platform/fs/files.h"
#include "platform/text/cp932.h"
#include "platform/text/sj.h"
#include "platform/ui/fonts.h"
#include "platform/ui/grid_view.h"
#include "platform/ui/message_box.h"
#include "platform/ui/qt_text.h"

namespace kelto {

using namespace kelto::literals;

TfrmDtList::TfrmDtList(QWidget* parent) : QDialog(parent) {
  setObjectName(QStringLiteral("frmDtList"));
  setWindowTitle(ToQString("開催日付（中央競馬）"_sj));
  setFont(ProgramFont("ＭＳ Ｐゴシック"_sj, 12));
  setModal(true);
  setFixedSize(636, 452);

  cboYear = new QComboBox(this);
  cboYear->setObjectName(QStringLiteral("cboYear"));
  cboYear->setFont(ProgramFont("ＭＳ Ｐゴシック"_sj, 12, true));
  cboYear->setEditable(false);
  cboYear->setGeometry(8, 8, 80, 22);

  btnClose = new QPushButton(ToQString("閉じる"_sj), this);
  btnClose->setObjectName(QStringLiteral("btnClose"));
  btnClose->setGeometry(548, 7, 80, 24);
  btnClose->setAutoDefault(false);

  stgRcDateList = new GridView(this);
  stgRcDateList->setObjectName(QStringLiteral("stgRcDateList"));
  stgRcDateList->setGeometry(8, 38, 620, 406);
  stgRcDateList->SetRowSelect(true);
  stgRcDateList->setHorizontalScrollBarPolicy(Qt::ScrollBarAlwaysOff);
  stgRcDateList->setVerticalScrollBarPolicy(Qt::ScrollBarAlwaysOn);
  stgRcDateList->SetGrid(&logic_.stgRcDateList);

  connect(cboYear, &QComboBox::currentIndexChanged, this, [this](int) { cboYearChange(); });
  connect(btnClose, &QPushButton::clicked, this, [this] { btnCloseClick(); });
  connect(stgRcDateList, &GridView::cellDoubleClicked, this, [this](int, int) { PickRaceDate(); });
  connect(stgRcDateList, &GridView::enterPressed, this, [this](int, int) { PickRaceDate(); });
}

TfrmDtList::~TfrmDtList() = default;

void TfrmDtList::FormCreate() {
  // The signals are already connected, and clear, addItem and setCurrentIndex can emit
  // currentIndexChanged. Without this flag cboYearChange would overwrite logic_.year_index with
  // the box's passing index, and the year chosen by Load would be lost.
  created_ = false;
  if (QWidget* list = parentWidget()) move(list->mapToGlobal(QPoint(200, 60)));
  const DateTime picked = RaceDatePicker ? RaceDatePicker->PickedDate() : Now();
  int start_row = -1;
  try {
    start_row = logic_.Load(picked);
  } catch (const FileError& error) {
    ShowMessage(Utf8ToCp932(error.what()), MessageIcon::kError, MessageButtons::kOk, this);
  }
  cboYear->clear();
  for (const std::string& year : logic_.years) cboYear->addItem(ToQString(year));
  cboYear->setCurrentIndex(logic_.year_index);
  stgRcDateList->Refresh();
  // Row 0 is the heading, so days start at row 1. After a failed Load start_row is still -1 and no
  // row is selected here.
  if (start_row > 0) {
    stgRcDateList->SetCurrentCell(kDtMonthDay, start_row);
    stgRcDateList->SetTopRow(start_row);
  }
  created_ = true;
}

void TfrmDtList::cboYearChange() {
  if (!created_) return;
  logic_.year_index = cboYear->currentIndex();
  try {
    logic_.FillRaceDateList(FromQString(cboYear->currentText()));
  } catch (const FileError& error) {
    ShowMessage(Utf8ToCp932(error.what()), MessageIcon::kError, MessageButtons::kOk, this);
  }
  stgRcDateList->Refresh();
  if (logic_.stgRcDateList.row_count() > 1) {
    stgRcDateList->SetCurrentCell(kDtMonthDay, 1);
    stgRcDateList->SetTopRow(1);
  }
}

void TfrmDtList::PickRaceDate() {
  if (logic_.PickRaceDate(stgRcDateList->CurrentRow())) accept();
}

void TfrmDtList::btnCloseClick() { reject(); }

void TfrmDtList::done(int result) {
  // QDialog sends both accept and reject through done, so the pointer is dropped on either way
  // out, after logic_.PickRaceDate has finished with it.
  RaceDatePicker = nullptr;
  QDialog::done(result);
}

void ShowRaceDateList(QWidget* owner) {
  TfrmDtList dialog(owner);
  dialog.FormCreate();
  dialog.exec();
  RaceDatePicker = nullptr;
}

}  // namespace kelto
