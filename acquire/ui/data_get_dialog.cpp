/*
 * Binds a DataGetForm to the download dialog. Clicks and timer ticks go to the form's handlers,
 * which change its fields; ShowState then copies those fields into the widgets. The form reaches
 * the main window through hooks set in the constructor. The order is constructor, FormCreate, then
 * exec: FormCreate loads the form's state, and a failure there keeps the dialog from being shown.
 * Because ShowState writes to the same controls that report user input, the connections use
 * signals that its updates do not raise, or it blocks them.
 */
#include "acquire/ui/data_get_dialog.h"

#include <QAction>
#include <QDate>
#include <QDateEdit>
#include <QFrame>
#include <QGridLayout>
#include <QGroupBox>
#include <QHBoxLayout>
#include <QLabel>
#include <QListWidget>
#include <QMenu>
#include <QMenuBar>
#include <QProgressBar>
#include <QPushButton>
#include <QRadioButton>
#include <QVBoxLayout>

#include "acquire/ui/download_widgets.h"
#include "acquire/ui/hill_training_dialog.h"
#include "acquire/ui/record_time_dialog.h"
#include "platform/fs/files.h"
#include "platform/text/cp932.h"
#include "platform/text/sj.h"
#include "platform/ui/busy_window.h"
#include "platform/ui/fonts.h"
#include "platform/ui/mdi_frame.h"
#include "platform/ui/message_box.h"
#include "platform/ui/plain_text.h"
#include "platform/ui/qt_text.h"
#include "platform/ui/window_registry.h"
#include "store/text_helpers.h"

namespace kelto {

using namespace kelto::literals;
using namespace kelto::download_widgets;

namespace {

constexpr int kClientWidth = 560;

QString Q(std::string_view cp932) { return ToQString(cp932); }

// There is no default case, so a compiler can warn when a colour is added without a branch. Black,
// and a value outside the enumeration, both end at the last return.
QColor ColourOf(StatusColour colour) {
  switch (colour) {
    case StatusColour::kRed:
      return QColor(255, 0, 0);
    case StatusColour::kTeal:
      return QColor(0, 128, 128);
    case StatusColour::kBlue:
      return QColor(0, 0, 255);
    case StatusColour::kBlack:
      break;
  }
  return QColor(0, 0, 0);
}

// Indexed by the same row number as the form's rows and the four label arrays; a changed order
// here would put a caption beside another row's state.
constexpr std::string_view kRowNames[kStatusRowCount] = {"蓄積情報の登録"_sjv, "繁殖情報の登録"_sjv, "競争情報の登録"_sjv,
                                                         "補助情報の登録"_sjv, "馬場情報の登録"_sjv};

}  // namespace

TfrmDataGet::TfrmDataGet(JVLink& jvlink, QWidget* parent) : FormDialog(jvlink, parent) {
  setObjectName(QStringLiteral("frmDataGet"));
  setFont(ProgramFont("", 12));
  setWindowTitle(Q("JRA-VANデータ登録"_sjv));
  // Has to come before the hooks are bound and the height is taken: ShowState uses the widgets
  // created here, and sizeHint() measures their layout.
  BuildControls();
  setFixedWidth(kClientWidth);
  setFixedHeight(sizeHint().height());

  BindMessageAndPump(logic_.outside, this, [this] { ShowState(); }, [this] { Pump(); });
  // These hooks let the form act on the main window without knowing its class. Those that use
  // frmTop check it first, so they do nothing without a main window.
  logic_.outside.enable_main_menu = [](bool enable) { EnableMainMenu(enable); };
  logic_.outside.video_poll = [](bool running) {
    if (frmTop) frmTop->SetVideoPollRunning(running);
  };
  logic_.outside.refresh_race_list = [] { SendNotice(ProgramNotice::kRaceListRefresh); };
  logic_.outside.disable_record_time_item = [] {
    if (frmTop) frmTop->SetMenuItemEnabled("mnuRdinst", false);
  };

  if (frmTop) {
    const QRect top = frmTop->geometry();
    // Offset from the main window's corner: with that at (200, 50) the dialog opens at (300, 130).
    move(top.left() + 100, top.top() + 80);
  }
}

TfrmDataGet::~TfrmDataGet() = default;

void TfrmDataGet::BuildControls() {
  auto* root = new QVBoxLayout(this);
  root->setContentsMargins(10, 6, 10, 8);
  root->setSpacing(4);

  auto* menu_bar = new QMenuBar(this);
  QMenu* setup_menu = menu_bar->addMenu(Q("セットアップ(&S)"_sjv));
  mnuLockOff = setup_menu->addAction(Q("再セットアップ－ロック解除"_sjv));
  mnuLockOff->setObjectName(QStringLiteral("mnuLockOff"));
  mnuLockOff->setCheckable(true);
  // triggered comes from a user's choice and not from setChecked(), so ShowState can set the mark
  // without calling this handler again. Qt has already flipped the mark when the handler runs; the
  // form's value then replaces it.
  connect(mnuLockOff, &QAction::triggered, this, [this] { mnuLockOffClick(); });
  // Given to the layout as its menu bar, so its height is counted in the size hint.
  root->setMenuBar(menu_bar);

  AddBarRows(root, this, lblDownload, prgDownload, lblRead, prgJVRead);

  grpMode = new QGroupBox(Q("データ登録モード"_sjv), this);
  auto* mode_row = new QHBoxLayout(grpMode);
  mode_row->setContentsMargins(10, 4, 10, 6);
  rbtn_usual = new QRadioButton(Q("通常登録"_sjv), grpMode);
  rbtn_setup = new QRadioButton(Q("セットアップ"_sjv), grpMode);
  dtp_start_date = new QDateEdit(grpMode);
  grpMode->setObjectName(QStringLiteral("grpMode"));
  rbtn_usual->setObjectName(QStringLiteral("rbtn_usual"));
  rbtn_setup->setObjectName(QStringLiteral("rbtn_setup"));
  dtp_start_date->setObjectName(QStringLiteral("dtp_start_date"));
  dtp_start_date->setDisplayFormat(QStringLiteral("yyyy/MM/dd"));
  dtp_start_date->setCalendarPopup(true);
  // Dates before 1986-01-01 can be neither typed nor picked.
  dtp_start_date->setMinimumDate(QDate(1986, 1, 1));
  mode_row->addWidget(rbtn_usual);
  mode_row->addSpacing(12);
  mode_row->addWidget(rbtn_setup);
  mode_row->addSpacing(24);
  mode_row->addWidget(dtp_start_date);
  mode_row->addWidget(NewLabel(Q("以降のレースを登録"_sjv), grpMode));
  mode_row->addStretch(1);
  root->addWidget(grpMode);
  // clicked is not raised by setChecked(), so ShowState can update the radio buttons without
  // running these handlers.
  connect(rbtn_usual, &QRadioButton::clicked, this, [this] { rbtn_usualClick(); });
  connect(rbtn_setup, &QRadioButton::clicked, this, [this] { rbtn_setupClick(); });
  // Unlike clicked, dateChanged is raised by setDate() too, which is why ShowState blocks signals
  // around its own change. A date chosen by the user goes straight into the form without a redraw.
  connect(dtp_start_date, &QDateEdit::dateChanged, this,
          [this](const QDate& date) { logic_.start_date = YmdOfDate(date); });

  root->addWidget(NewLabel(Q("進捗状況"_sjv), this));
  auto* progress_frame = new QFrame(this);
  progress_frame->setFrameStyle(QFrame::Panel | QFrame::Sunken);
  auto* rows = new QGridLayout(progress_frame);
  rows->setContentsMargins(8, 4, 8, 4);
  rows->setHorizontalSpacing(8);
  rows->setVerticalSpacing(3);
  for (int row = 0; row < kStatusRowCount; ++row) {
    rows->addWidget(NewLabel(Q(kRowNames[row]), progress_frame), row, 0);
    lbl_STS[row] = NewLabel(progress_frame);
    lbl_STS[row]->setMinimumWidth(52);
    lbl_Start[row] = NewLabel(progress_frame);
    lbl_End[row] = NewLabel(progress_frame);
    lbl_Cnt[row] = NewLabel(progress_frame);
    lbl_STS[row]->setObjectName(QStringLiteral("lbl_STS%1").arg(row));
    lbl_Start[row]->setObjectName(QStringLiteral("lbl_Start%1").arg(row));
    lbl_End[row]->setObjectName(QStringLiteral("lbl_End%1").arg(row));
    lbl_Cnt[row]->setObjectName(QStringLiteral("lbl_Cnt%1").arg(row));
    lbl_Cnt[row]->setAlignment(Qt::AlignRight | Qt::AlignVCenter);
    lbl_Cnt[row]->setMinimumWidth(56);
    for (QLabel* label : {lbl_Start[row], lbl_End[row]}) {
      // A fixed-pitch font keeps the start and end texts of the rows aligned with one another.
      label->setFont(FixedPitchFont(12));
      label->setMinimumWidth(118);
    }
    rows->addWidget(lbl_STS[row], row, 1);
    rows->addWidget(lbl_Start[row], row, 2);
    rows->addWidget(NewLabel(QStringLiteral("->"), progress_frame), row, 3);
    rows->addWidget(lbl_End[row], row, 4);
    rows->addWidget(lbl_Cnt[row], row, 5);
    // The unit is shown just for the download groups, which come first; the rows after them have a
    // count without a unit.
    if (row < kDownloadGroupCount) rows->addWidget(NewLabel(QStringLiteral("File"), progress_frame), row, 6);
  }
  // Column 7 holds no widget and takes up the spare width, so the filled columns stay together on
  // the left.
  rows->setColumnStretch(7, 1);
  root->addWidget(progress_frame);

  lstmsg = new QListWidget(this);
  lstmsg->setObjectName(QStringLiteral("lstmsg"));
  lstmsg->setFixedHeight(76);
  root->addWidget(lstmsg);
  stxtRead = SunkenText(this);
  stxtExec = SunkenText(this);
  stxtRead->setObjectName(QStringLiteral("stxtRead"));
  stxtExec->setObjectName(QStringLiteral("stxtExec"));
  root->addWidget(stxtRead);
  root->addWidget(stxtExec);

  // With kSideBySide both buttons stay in view, so ShowState switches their enabled state and not
  // their visibility.
  AddStartCancelCloseRow(root, this, "登録開始"_sjv, "中断"_sjv, StartCancelPlace::kSideBySide, btnDataAdd, btnCancel,
                         btnClose, [this] { btnDataAddClick(); }, [this] { btnCancelClick(); }, [this] { btnCloseClick(); });
  btnDataAdd->setObjectName(QStringLiteral("btnDataAdd"));
  btnCancel->setObjectName(QStringLiteral("btnCancel"));
  btnClose->setObjectName(QStringLiteral("btnClose"));
  btnDataAdd->setToolTip(Q("JRA-VANからデータを登録します"_sjv));
  btnCancel->setToolTip(Q("登録処理を中断します（中断は現在処理中のファイルが終了次第）"_sjv));

  // Whether the timers run is decided by the form's two flags, which ShowState applies.
  tmrDownload = NewTimer(this, 100, [this] { tmrDownloadTimer(); });
  tmrBabaUpd = NewTimer(this, 1000, [this] { tmrBabaUpdTimer(); });
}

bool TfrmDataGet::FormCreate() {
  try {
    logic_.FormCreate();
  } catch (const FileError& error) {
    // The box is placed over the parent because this dialog has not been shown yet.
    ShowMessage(Utf8ToCp932(error.what()), MessageIcon::kError, MessageButtons::kOk, parentWidget());
    return false;
  }
  // Must follow the load, since until then the form does not hold the values from the settings.
  ShowState();
  return true;
}

void TfrmDataGet::ShowState() {
  const DataGetForm& s = logic_;
  ShowBar(lblDownload, prgDownload, s.prgDownload);
  ShowBar(lblRead, prgJVRead, s.prgJVRead);

  // While a run works only its cancel button takes input.
  grpMode->setEnabled(!s.busy);
  // Qt ignores setChecked(false) on the checked button of an exclusive group. When the form moves
  // from the first mode to the second, this call has no effect, and checking the second button on
  // the next line clears the first.
  rbtn_usual->setChecked(s.rbtn_usual_checked);
  rbtn_setup->setChecked(s.rbtn_setup_checked);
  // These flags are kept apart from the group box: while the box is disabled its children stay
  // grey, and when it is enabled again each control returns to its own flag.
  rbtn_usual->setEnabled(s.rbtn_usual_enabled);
  rbtn_setup->setEnabled(s.rbtn_setup_enabled);
  dtp_start_date->setEnabled(s.dtp_start_date_enabled);
  const QDate date = DateOfYmd(s.start_date);
  // Setting the date only when it differs avoids disturbing the field while the user is editing
  // it.
  if (dtp_start_date->date() != date) {
    // Without the blocker this change would come back through dateChanged and be written into the
    // form as if the user had made it.
    const QSignalBlocker block(dtp_start_date);
    dtp_start_date->setDate(date);
  }
  mnuLockOff->setEnabled(s.mnuLockOff_enabled);
  mnuLockOff->setChecked(s.mnuLockOff_checked);
  btnDataAdd->setEnabled(s.btnDataAdd_enabled);
  btnCancel->setEnabled(s.btnCancel_enabled);
  btnClose->setEnabled(s.btnClose_enabled);

  for (int row = 0; row < kStatusRowCount; ++row) {
    const DataGetRow& r = s.rows[row];
    SetTextIfChanged(lbl_STS[row], r.status);
    QPalette palette = lbl_STS[row]->palette();
    const QColor colour = ColourOf(r.colour);
    // The palette is replaced only when the colour differs, so frequent calls during a run do not
    // cause needless repaints.
    if (palette.color(QPalette::WindowText) != colour) {
      palette.setColor(QPalette::WindowText, colour);
      lbl_STS[row]->setPalette(palette);
    }
    SetTextIfChanged(lbl_Start[row], r.start);
    SetTextIfChanged(lbl_End[row], r.end);
    SetTextIfChanged(lbl_Cnt[row], r.count);
  }

  // Compares the count and the last line: going from 3 to 4 lines, or rewriting the third of 3,
  // rebuilds the list, but a change to an earlier line alone does not. The second test runs only
  // with equal counts, so count() > 0 also means that back() has an element to return.
  if (lstmsg->count() != static_cast<int>(s.lstmsg.size()) ||
      (lstmsg->count() > 0 && lstmsg->item(lstmsg->count() - 1)->text() != Q(s.lstmsg.back()))) {
    lstmsg->clear();
    for (const std::string& line : s.lstmsg) lstmsg->addItem(Q(line));
  }
  // Comes after the rebuild, because clearing the list loses its scroll position.
  if (s.lstmsg_scrolled_to_end && lstmsg->count() > 0) lstmsg->scrollToBottom();
  SetTextIfChanged(stxtRead, s.stxtRead);
  SetTextIfChanged(stxtExec, s.stxtExec);

  SetTimerRunning(tmrDownload, s.tmrDownload_running);
  SetTimerRunning(tmrBabaUpd, s.tmrBabaUpd_running);
}

// Goes through StartFormRun because this handler starts a run; the short handlers below call the
// form directly and redraw once.
void TfrmDataGet::btnDataAddClick() { StartFormRun(&DataGetForm::btnDataAddClick); }

void TfrmDataGet::rbtn_usualClick() {
  // The form may change more than the two buttons, for example the enabled state of the date, so
  // the whole state is redrawn.
  logic_.rbtn_usualClick();
  ShowState();
}

void TfrmDataGet::rbtn_setupClick() {
  logic_.rbtn_setupClick();
  ShowState();
}

void TfrmDataGet::mnuLockOffClick() {
  logic_.mnuLockOffClick();
  ShowState();
}

void TfrmDataGet::tmrBabaUpdTimer() {
  // The form can clear its running flag during this tick; the ShowState that follows then stops
  // the timer.
  logic_.tmrBabaUpdTimer();
  ShowState();
}

void ShowDataGetDialog(JVLink& jvlink, QWidget* parent) {
  TfrmDataGet dialog(jvlink, parent);
  // After a failed load the error has already been shown, so the dialog is destroyed without being
  // opened.
  if (!dialog.FormCreate()) return;
  dialog.exec();
}

void RegisterDataGetDialog(JVLink& jvlink) {
  RegisterModalDialog("TfrmDataGet", jvlink, &ShowDataGetDialog);
  // The single-purpose downloads of the same menu.
  RegisterRecordTimeDialog(jvlink);
  // One call to this function thus makes three dialogs available, so a caller need not register
  // the other two separately.
  RegisterHillTrainingDialog(jvlink);
}

}  // namespace kelto
