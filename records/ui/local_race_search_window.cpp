/*
 * Finds horses by the start of their name, gathers them into the runner list of a local race,
 * saves or loads that list as a race file and opens a race card from it. The state and the work
 * live in logic_, while the widgets show it and take input. An edit makes one round: ReadFields
 * copies the widgets into logic_, logic_ changes, and ShowAll writes the result back. The selected
 * runner travels apart from that, from the grid's selection signal into logic_.lblUidx. Horse,
 * jockey, trainer and card windows open by registered name and take their input from global
 * variables set just before the call. The search and the card fill each run under a BusyGuard with
 * a progress bar.
 */
#include "records/ui/local_race_search_window.h"

#include <QCheckBox>
#include <QCloseEvent>
#include <QComboBox>
#include <QDateEdit>
#include <QLabel>
#include <QLineEdit>
#include <QListWidget>
#include <QMdiSubWindow>
#include <QPointer>
#include <QProgressBar>
#include <QPushButton>
#include <QShortcut>
#include <memory>
#include <optional>
#include <stdexcept>

#include "platform/fs/files.h"
#include "platform/text/cp932.h"
#include "platform/text/sj.h"
#include "platform/ui/busy_window.h"
#include "platform/ui/file_dialog.h"
#include "platform/ui/fonts.h"
#include "platform/ui/grid_view.h"
#include "platform/ui/list_window_frame.h"
#include "platform/ui/mdi_frame.h"
#include "platform/ui/message_box.h"
#include "platform/ui/plain_text.h"
#include "platform/ui/progress.h"
#include "platform/ui/qt_text.h"
#include "platform/ui/record_widgets.h"
#include "platform/ui/save_file_dialog.h"
#include "platform/ui/window_registry.h"
#include "racecard/race_list.h"
#include "racecard/ui/race_card_window.h"
#include "records/local_race_card.h"
#include "records/ui/runner_editor_dialog.h"
#include "store/file_utils.h"
#include "store/folders.h"
#include "store/person_masters.h"
#include "store/window_handover.h"

namespace kelto {

using namespace kelto::literals;
using record_ui::MakeButton;
using record_ui::MakeLabel;

namespace {

// Wider than the 660 of the original layout: the candidate list shows a whole item (45 bytes of the
// fixed-pitch font, 270 px) beside its scroll bar, and the runner grid its six columns (327 px) beside
// its scroll bar, so neither needs a horizontal scroll bar.
constexpr int kWindowWidth = 700;
// Both sizes are those of the outer frame. BuildControls takes off 8 and 30 for the contents,
// which gives 692 x 410; the widgets reach to x 684 and y 370, so a control moved further out
// needs a larger frame.
constexpr int kWindowHeight = 440;

}  // namespace

// The number is taken before the controls exist and written to lbl_frmID only after BuildControls
// has made that label. The final ShowAll(true) puts the starting values of logic_ into the race
// fields, so the widgets and logic_ agree before the first ReadFields.
TfrSrch::TfrSrch(QWidget* parent) : QWidget(parent) {
  setObjectName(QStringLiteral("frSrch"));
  setWindowTitle(ToQString("地方重賞予想"_sj));
  setFont(ProgramFont("ＭＳ Ｐゴシック"_sj, 12));
  const int number = list_window::NumberWindow(this);
  BuildControls();
  lbl_frmID->setText(QString::number(number));
  // The handler only raises a flag. btnSrchClick binds the same flag to its progress object, which
  // is how a cancel reaches the running search.
  SetCancelHandler(this, [this] { cancel_ = true; });
  ShowAll(true);
}

TfrSrch::~TfrSrch() = default;

// Creates the widgets at fixed positions first and connects them last, so the fills and defaults
// set here do not run a handler. The object names match the member names.
void TfrSrch::BuildControls() {
  resize(kWindowWidth - 8, kWindowHeight - 30);
  MakeLabel(this, nullptr, QRect(8, 10, 30, 20), "馬名"_sjv);
  edtHsName = new QLineEdit(this);
  edtHsName->setObjectName(QStringLiteral("edtHsName"));
  edtHsName->setGeometry(40, 8, 130, 22);
  edtHsName->setMaxLength(18);
  cboAge = new QComboBox(this);
  cboAge->setObjectName(QStringLiteral("cboAge"));
  cboAge->setGeometry(176, 8, 48, 22);
  for (const std::string& a : LocalRaceSearch::AgeItems()) cboAge->addItem(ToQString(a));
  chkMishu = new QCheckBox(ToQString("簡易"_sj), this);
  chkMishu->setObjectName(QStringLiteral("chkMishu"));
  chkMishu->setGeometry(230, 10, 60, 20);
  chkMishu->setChecked(true);
  chkMishu->setToolTip(ToQString("チェックを付けると、簡易検索に設定されます"_sj));
  btnSrch = MakeButton(this, "btnSrch", "検索"_sjv, QRect(8, 36, 60, 24));
  lblNum = MakeLabel(this, "lblNum", QRect(230, 40, 44, 18), "0");
  lblNum->setAlignment(Qt::AlignRight | Qt::AlignVCenter);
  MakeLabel(this, nullptr, QRect(278, 40, 20, 18), "頭"_sjv);
  lstSchResult = new QListWidget(this);
  lstSchResult->setObjectName(QStringLiteral("lstSchResult"));
  lstSchResult->setGeometry(8, 66, 294, 270);
  lstSchResult->setFont(ProgramFont("ＭＳ ゴシック"_sj, 12));
  ProgressBar1 = new QProgressBar(this);
  ProgressBar1->setObjectName(QStringLiteral("ProgressBar1"));
  ProgressBar1->setGeometry(8, 342, 294, 14);
  ProgressBar1->setTextVisible(false);

  dtpRaceDate = new QDateEdit(this);
  dtpRaceDate->setObjectName(QStringLiteral("dtpRaceDate"));
  dtpRaceDate->setDisplayFormat(QStringLiteral("yyyy/MM/dd"));
  dtpRaceDate->setCalendarPopup(true);
  dtpRaceDate->setGeometry(340, 8, 100, 22);
  MakeLabel(this, nullptr, QRect(446, 10, 26, 20), "場名"_sjv);
  edtTName = new QLineEdit(this);
  edtTName->setObjectName(QStringLiteral("edtTName"));
  edtTName->setGeometry(474, 8, 40, 22);
  edtTName->setMaxLength(2);
  MakeLabel(this, nullptr, QRect(522, 10, 26, 20), "距離"_sjv);
  cboDist = new QComboBox(this);
  cboDist->setObjectName(QStringLiteral("cboDist"));
  // The distance, like the runner number and the weight below, may be typed as well as picked.
  // ReadFields therefore takes currentText and not an index, and the text need not be one of the
  // items.
  cboDist->setEditable(true);
  cboDist->setGeometry(550, 8, 80, 22);
  for (const std::string& d : LocalRaceSearch::DistanceItems()) cboDist->addItem(ToQString(d));
  MakeLabel(this, nullptr, QRect(340, 38, 50, 20), "レース名"_sjv);
  edtRName = new QLineEdit(this);
  edtRName->setObjectName(QStringLiteral("edtRName"));
  edtRName->setGeometry(392, 36, 226, 22);
  cboNum = new QComboBox(this);
  cboNum->setObjectName(QStringLiteral("cboNum"));
  cboNum->setEditable(true);
  cboNum->setGeometry(340, 64, 60, 22);
  cboWgt = new QComboBox(this);
  cboWgt->setObjectName(QStringLiteral("cboWgt"));
  cboWgt->setEditable(true);
  cboWgt->setGeometry(406, 64, 60, 22);
  for (const std::string& w : LocalRaceSearch::WeightItems()) cboWgt->addItem(ToQString(w));
  cboWgt->setCurrentText(QStringLiteral("55.0"));

  btnAdd = MakeButton(this, "btnAdd", "->", QRect(308, 150, 28, 26), "候補馬一覧で指定した馬を出走馬一覧に追加します"_sjv);
  btnRmv = MakeButton(this, "btnRmv", "<-", QRect(308, 184, 28, 26), "指定馬を出走馬一覧から取り除きます"_sjv);
  stgUmaList = new GridView(this);
  stgUmaList->setObjectName(QStringLiteral("stgUmaList"));
  stgUmaList->setGeometry(340, 92, 344, 244);
  stgUmaList->SetRowSelect(true);
  // The view is given the address of the grid inside logic_, not filled cell by cell. Changes made
  // by logic_ or by the runner editor appear after a Refresh, and the grid must stay at this
  // address as long as the view uses it.
  stgUmaList->SetGrid(&logic_.stgUmaList);
  btnUp = MakeButton(this, "btnUp", "↑"_sjv, QRect(472, 64, 28, 22), "上の馬と順序を入れ替えます"_sjv);
  btnDown = MakeButton(this, "btnDown", "↓"_sjv, QRect(504, 64, 28, 22), "下の馬と順序を入れ替えます"_sjv);
  btnJogai = MakeButton(this, "btnJogai", "除"_sjv, QRect(624, 36, 28, 22),
                        "指定馬を除外に設定します（除外馬に再度設定で元に戻ります）"_sjv);
  btnTori = MakeButton(this, "btnTori", "消"_sjv, QRect(656, 36, 28, 22),
                       "指定馬を取消に設定します（取消馬に再度設定で元に戻ります）"_sjv);
  btnKsCh = MakeButton(this, "btnKsCh", "出走馬編集"_sjv, QRect(564, 64, 120, 22),
                       "右の一覧で指定した馬の斤量・騎手・調教師を編集する画面を開きます"_sjv);
  btnLoad = MakeButton(this, "btnLoad", "OPEN", QRect(340, 344, 56, 26), "レースデータを出走馬一覧に読み込みます"_sjv);
  btnSave = MakeButton(this, "btnSave", "SAVE", QRect(400, 344, 56, 26), "出走馬一覧をレースファイルに保存します"_sjv);
  btnClear = MakeButton(this, "btnClear", "CLR", QRect(460, 344, 46, 26), "出走馬一覧およびレース情報をクリアします"_sjv);
  btnEntry = MakeButton(this, "btnEntry", "出馬表を開く"_sjv, QRect(510, 344, 100, 26));
  btnClose = MakeButton(this, "btnClose", "閉じる"_sjv, QRect(624, 344, 60, 26));
  lblUidx = NewLabel(QStringLiteral("0"), this);
  lblUidx->setObjectName(QStringLiteral("lblUidx"));
  lblUidx->hide();
  lbl_frmID = NewLabel(this);
  lbl_frmID->setObjectName(QStringLiteral("lbl_frmID"));
  lbl_frmID->hide();

  auto* escape = new QShortcut(QKeySequence(Qt::Key_Escape), this);
  // Limits Escape to the time when the focus is in this window or one of its children. With the
  // wider default context, Escape pressed in another child of the same main window could reach
  // this one too.
  escape->setContext(Qt::WidgetWithChildrenShortcut);
  connect(escape, &QShortcut::activated, btnClose, &QPushButton::click);
  connect(btnSrch, &QPushButton::clicked, this, [this] { btnSrchClick(); });
  // Return in the name field starts the same search as the button. The field stays enabled during
  // a search, and a second start is turned away by the BusyGuard in btnSrchClick.
  connect(edtHsName, &QLineEdit::returnPressed, this, [this] { btnSrchClick(); });
  connect(lstSchResult, &QListWidget::itemDoubleClicked, this, [this] { lstSchResultDblClick(); });
  connect(btnAdd, &QPushButton::clicked, this, [this] { btnAddClick(); });
  connect(btnRmv, &QPushButton::clicked, this, [this] { btnRmvClick(); });
  connect(btnUp, &QPushButton::clicked, this, [this] { btnUpClick(); });
  connect(btnDown, &QPushButton::clicked, this, [this] { btnDownClick(); });
  connect(btnJogai, &QPushButton::clicked, this, [this] { btnJogaiClick(); });
  connect(btnTori, &QPushButton::clicked, this, [this] { btnToriClick(); });
  connect(btnClear, &QPushButton::clicked, this, [this] { btnClearClick(); });
  connect(btnKsCh, &QPushButton::clicked, this, [this] { btnKsChClick(); });
  connect(btnLoad, &QPushButton::clicked, this, [this] { btnLoadClick(); });
  connect(btnSave, &QPushButton::clicked, this, [this] { btnSaveClick(); });
  connect(btnEntry, &QPushButton::clicked, this, [this] { btnEntryClick(); });
  connect(btnClose, &QPushButton::clicked, this, [this] { CloseWindow(this); });
  connect(stgUmaList, &GridView::currentCellChanged, this, [this](int, int row) {
    // Row 0 is the heading and runners start at row 1, so a heading or no selection leaves the
    // last chosen runner in place. The hidden label mirrors the number held by logic_.
    if (row > 0) {
      logic_.lblUidx = row;
      lblUidx->setText(QString::number(row));
    }
  });
  connect(stgUmaList, &GridView::cellDoubleClicked, this, [this](int col, int row) { stgUmaListDblClick(col, row); });
}

// Copies the input widgets into logic_, and has to run before logic_ acts on them. The selected
// runner is not read here because the selection signal keeps lblUidx up to date. With no candidate
// selected, currentRow gives -1, so candidate_index can be -1.
void TfrSrch::ReadFields() {
  const QDate d = dtpRaceDate->date();
  logic_.race_date = DateTime{d.year(), d.month(), d.day()};
  logic_.edtTName = FromQString(edtTName->text());
  logic_.cboDist = FromQString(cboDist->currentText());
  logic_.edtRName = FromQString(edtRName->text());
  logic_.cboNum_text = FromQString(cboNum->currentText());
  logic_.cboWgt_text = FromQString(cboWgt->currentText());
  logic_.cboAge_text = FromQString(cboAge->currentText());
  logic_.simple_search = chkMishu->isChecked();
  logic_.candidate_index = lstSchResult->currentRow();
}

// Writes logic_ back to the widgets. The date, venue, distance and race name are set only when
// race_fields is true, which is for the first display, a clear and a load; other edits leave them
// alone. The weight, age and simple-search controls are not written here at all, so they keep what
// the user chose.
void TfrSrch::ShowAll(bool race_fields) {
  if (race_fields) {
    dtpRaceDate->setDate(QDate(logic_.race_date.year, logic_.race_date.month, logic_.race_date.day));
    edtTName->setText(ToQString(logic_.edtTName));
    cboDist->setCurrentText(ToQString(logic_.cboDist));
    edtRName->setText(ToQString(logic_.edtRName));
  }
  {
    const QSignalBlocker block(cboNum);
    cboNum->clear();
    for (const std::string& n : logic_.cboNum) cboNum->addItem(ToQString(n));
    // The text is set after the items because clearing and refilling the box changes its edit
    // text; set earlier, the runner number would be lost.
    cboNum->setCurrentText(ToQString(logic_.cboNum_text));
  }
  // The list is rebuilt only when the counts differ, which spares a long list on each runner edit.
  // The test does not see changed names: going from 20 candidates to 20 others would keep the old
  // items. Code that replaces the candidates must clear the widget first, as btnSrchClick does.
  if (lstSchResult->count() != static_cast<int>(logic_.candidates.size())) {
    lstSchResult->clear();
    for (const std::string& c : logic_.candidates) lstSchResult->addItem(ToQString(c));
  }
  // A rebuilt list has lost its selection, so it is restored from logic_; -1 selects nothing.
  lstSchResult->setCurrentRow(logic_.candidate_index);
  lblNum->setText(QString::number(logic_.candidates.size()));
  // With its signals blocked, the grid cannot write a passing selection into logic_.lblUidx during
  // the refresh. The value is still needed below to select the right row again.
  const QSignalBlocker block(stgUmaList);
  stgUmaList->Refresh();
  lblUidx->setText(QString::number(logic_.lblUidx));
  // 0 means that no runner is selected; row 0 is the heading and must not become the current row.
  if (logic_.lblUidx > 0) stgUmaList->SetCurrentCell(1, logic_.lblUidx);
}

// Locks the controls that would start other work or change the search input while a search runs.
// btnClose is not among them, so a close can still be requested during a search.
void TfrSrch::SetSearchControlsEnabled(bool enabled) {
  for (QWidget* w : std::initializer_list<QWidget*>{lstSchResult, btnSrch, btnLoad, btnSave, btnKsCh, chkMishu, btnAdd,
                                                    btnRmv, cboNum, cboWgt, cboAge, btnEntry})
    w->setEnabled(enabled);
}

// An empty or blank name ends here without touching the current result. Otherwise the busy state
// is entered first, so a nested call returns before it could reset the flag or the list of the
// search already running.
void TfrSrch::btnSrchClick() {
  const std::string prefix = TrimSpaces(FromQString(edtHsName->text()));
  if (prefix.empty()) return;
  BusyGuard busy(this);
  if (!busy.entered()) return;
  ReadFields();
  // A cancel from an earlier search would still be set here and would be passed to the new one
  // through the bound flag.
  cancel_ = false;
  SetSearchControlsEnabled(false);
  // Emptying the widget also makes ShowAll rebuild it when the new result has as many candidates
  // as the old one.
  lstSchResult->clear();
  lblNum->setText(QStringLiteral("0"));
  QtProgress progress(ProgressBar1);
  progress.BindCancelFlag(&cancel_);
  std::string error;
  try {
    logic_.SearchCandidates(prefix, progress);
  } catch (const FileError& e) {
    // The error is only kept here, so that the controls are enabled again and the list is shown
    // before the message box waits for the user.
    error = Utf8ToCp932(e.what());
  }
  SetSearchControlsEnabled(true);
  ShowAll();
  // After a cancel the error is dropped, as the user has already given up the search and may be
  // closing the window.
  if (!error.empty() && !cancel_) ShowMessage(error, MessageIcon::kError, MessageButtons::kOk, this);
}

// Opens the horse window for the selected candidate. The kind "地方" goes with LocalCandidateList
// and an index counted from 0, while stgUmaListDblClick uses "地方２" with the runner grid and a row
// counted from 1.
void TfrSrch::lstSchResultDblClick() {
  const int index = lstSchResult->currentRow();
  if (index < 0 || logic_.candidates.empty() || !IsWindowClassRegistered("TfrUmaRes")) return;
  // Inside the main window the position belongs to the MDI frame around this widget; a
  // free-standing window has no such frame and uses its own position.
  QWidget* frame = SubWindowOf(this) ? static_cast<QWidget*>(SubWindowOf(this)) : this;
  OpenerTop = frame->y();
  OpenerLeft = frame->x();
  HorseOpenKind = "地方"_sj;
  LocalCandidateList = &logic_.candidates;
  LocalCardRow = index;
  OpenRegisteredWindow("TfrUmaRes", this);
  // The pointer leads into this window's own list, so it is withdrawn as soon as the opening call
  // returns. The opened window has to take what it needs during that call.
  LocalCandidateList = nullptr;
}

// AddRunner answers with a message when it cannot add the horse and with an empty string when it
// has; on a message the display is left as it is.
void TfrSrch::btnAddClick() {
  ReadFields();
  const std::string message = logic_.AddRunner();
  if (!message.empty()) {
    ShowMessage(message, MessageIcon::kInformation, MessageButtons::kOk, this);
    return;
  }
  ShowAll();
}

void TfrSrch::btnRmvClick() {
  ReadFields();
  logic_.RemoveRunner();
  ShowAll();
}

void TfrSrch::btnUpClick() {
  ReadFields();
  // true moves the runner up, false in btnDownClick moves it down.
  logic_.MoveRunner(true);
  ShowAll();
}

void TfrSrch::btnDownClick() {
  ReadFields();
  logic_.MoveRunner(false);
  ShowAll();
}

void TfrSrch::btnJogaiClick() {
  ReadFields();
  // true stands for excluded (除外), false in btnToriClick for scratched (取消).
  logic_.ToggleStatus(true);
  ShowAll();
}

void TfrSrch::btnToriClick() {
  ReadFields();
  logic_.ToggleStatus(false);
  ShowAll();
}

void TfrSrch::btnClearClick() {
  ReadFields();
  logic_.ClearList();
  // The race fields are included because the clear covers the race data as well as the runners.
  ShowAll(true);
}

void TfrSrch::btnKsChClick() {
  if (logic_.ListEmpty()) return;
  // Without a selected runner the editor starts at the first one, which exists because the empty
  // list was turned away above.
  const int row = logic_.lblUidx > 0 ? logic_.lblUidx : 1;
  QWidget* frame = SubWindowOf(this) ? static_cast<QWidget*>(SubWindowOf(this)) : this;
  // The editor is a dialog placed on the screen, so the main window's position is added to that of
  // the frame: with the main window at y 100 and the frame at 10, OpenerTop becomes 110. Without a
  // main window, 0 is added.
  OpenerTop = (frmTop ? frmTop->y() : 0) + frame->y();
  OpenerLeft = (frmTop ? frmTop->x() : 0) + frame->x();
  std::unique_ptr<TfrChjEdt> editor;
  try {
    // The editor gets the grid itself and not a copy, so its changes are in logic_ without a step
    // to bring them back; ShowAll only has to redraw them.
    editor = std::make_unique<TfrChjEdt>(&logic_.stgUmaList, row, this);
  } catch (const FileError& e) {  // a stored person file or a user list cannot be read: nothing opens
    ShowMessage(Utf8ToCp932(e.what()), MessageIcon::kError, MessageButtons::kOk, this);
    return;
  }
  editor->exec();
  // The user may have moved to another runner in the editor, so its last row becomes the selection
  // that ShowAll restores.
  logic_.lblUidx = editor->CurrentRow();
  ReadFields();
  ShowAll();
}

// Opens the horse, jockey or trainer window according to the column clicked; other columns do
// nothing. The row argument only rules out the heading, and the runner itself comes from lblUidx,
// which the selection signal has set.
void TfrSrch::stgUmaListDblClick(int col, int row) {
  if (row < 1 || logic_.ListEmpty() || logic_.lblUidx == 0) return;
  QWidget* frame = SubWindowOf(this) ? static_cast<QWidget*>(SubWindowOf(this)) : this;
  OpenerTop = frame->y();
  OpenerLeft = frame->x();
  const Grid& g = logic_.stgUmaList;
  const int r = logic_.lblUidx;
  std::string form;
  if (col == kLrName) {
    HorseOpenKind = "地方２"_sj;
    form = "TfrUmaRes";
  } else if (col == kLrJockey) {
    const std::string code = TrimSpaces(g.Cell(kLrJockeyCode, r));
    // A code above 0 is looked up directly. A blank, non-numeric or zero code gives 0 and falls
    // back to the short name in the grid, so a runner entered without a code can still be found.
    // When neither gives a record, no window opens. The trainer branch works the same way.
    const std::string line = StrToIntDef(code, 0) > 0 ? FindKSRecord(code) : FindJockeyByShortName(g.Cell(kLrJockey, r));
    if (line.empty()) return;
    JockeyOpenKind = "地方"_sj;
    form = "TfrKishu";
  } else if (col == kLrTrainer) {
    const std::string code = TrimSpaces(g.Cell(kLrTrainerCode, r));
    const std::string line =
        StrToIntDef(code, 0) > 0 ? FindCHRecord(code) : FindTrainerByShortName(g.Cell(kLrTrainer, r));
    if (line.empty()) return;
    TrainerOpenKind = "地方"_sj;
    form = "TfrChokyo";
  } else {
    return;
  }
  if (!IsWindowClassRegistered(form)) return;
  // The grid is lent to the opened window only for the length of the call, as with
  // LocalCandidateList above.
  LocalCardGrid = &logic_.stgUmaList;
  LocalCardRow = r;
  OpenRegisteredWindow(form, this);
  LocalCardGrid = nullptr;
}

namespace {

// [RACE_FILE] dir, file (the open dialog's) and sfile (the save dialog's) after a load or save; a failure
// is said, and the load or save stands.
void RememberRaceFile(const std::string& path, QWidget* window) {
  try {
    RememberChosenFile("RACE_FILE", "dir", "file", path);
    RememberChosenFile("RACE_FILE", "dir", "sfile", path);
  } catch (const FileError& e) {
    ShowMessage(NotRememberedMessage(e), MessageIcon::kWarning, MessageButtons::kOk, window);
  }
}

}  // namespace

// Reads the fields first so that input not yet passed to logic_ is saved too. The result tells
// whether the file was written; a failure to remember its path is reported separately and still
// returns true.
bool TfrSrch::SaveFile(const std::string& path) {
  ReadFields();
  try {
    WriteFileAtomic(path, logic_.LocalRaceFileText());
  } catch (const FileError& e) {
    ShowMessage(Utf8ToCp932(e.what()), MessageIcon::kError, MessageButtons::kOk, this);
    return false;
  }
  RememberRaceFile(path, this);
  return true;
}

// Returns false, with the message shown, when the file is missing, unreadable or refused by the
// parser. Skipped lines bring only a warning: the rest is applied and the result is true.
bool TfrSrch::LoadFile(const std::string& path) {
  try {
    const std::optional<std::string> text = ReadFileIfExists(path, kMaxLocalRaceFileBytes);
    // The message is converted to UTF-8 because the handler below turns the whole text back into
    // CP932, and the path from the dialog is UTF-8 already.
    if (!text) throw std::runtime_error(Cp932ToUtf8("レースファイルが見つかりません: "_sj) + path);
    // The whole file is parsed before the window changes.
    const LocalRaceFile file = ParseLocalRaceFile(*text);
    // Brings the inputs the file may not replace, such as the selected candidate, up to date in
    // logic_; otherwise ShowAll would put an older selection back.
    ReadFields();
    logic_.ApplyLocalRaceFile(file);
    ShowAll(true);
    RememberRaceFile(path, this);
    if (const std::string skipped = SkippedLinesMessage(file); !skipped.empty())
      ShowMessage(skipped, MessageIcon::kWarning, MessageButtons::kOk, this);
  } catch (const FileError& e) {
    ShowMessage(Utf8ToCp932(e.what()), MessageIcon::kError, MessageButtons::kOk, this);
    return false;
  } catch (const std::runtime_error& e) {
    ShowMessage(Utf8ToCp932(e.what()), MessageIcon::kError, MessageButtons::kOk, this);
    return false;
  }
  return true;
}

namespace {

// The type of both dialogs: its own text names the pattern already, so Qt's copy of it is hidden; the
// pattern still lists only ".rfl" files.
QString RaceFileFilter() { return ToQString("rflファイル（*.rfl）"_sj) + QStringLiteral(" (*.rfl)"); }

// Where a race-file dialog opens: [RACE_FILE] dir with the file `file_key` names proposed (file for the
// open dialog, sfile for the save dialog); AppDir when that folder is gone. nullopt, with the error shown,
// when the settings file cannot be read.
std::optional<ChosenFileStart> RaceFileStart(std::string_view file_key, QWidget* window) {
  try {
    return RecallChosenFile("RACE_FILE", "dir", file_key);
  } catch (const FileError& e) {
    ShowMessage(Utf8ToCp932(e.what()), MessageIcon::kError, MessageButtons::kOk, window);
    return std::nullopt;
  }
}

// Asks through `dialog` (made in the start folder) with the start's file proposed: the name chosen, or ""
// when cancelled.
std::string AskRaceFile(FileDialog& dialog, const ChosenFileStart& start) {
  if (!start.file.empty()) dialog.selectFile(QString::fromStdString(start.file));
  dialog.setOption(QFileDialog::HideNameFilterDetails);
  if (dialog.exec() != QDialog::Accepted || dialog.selectedFiles().isEmpty()) return "";
  return dialog.selectedFiles().front().toStdString();
}

}  // namespace

void TfrSrch::btnLoadClick() {
  const std::optional<ChosenFileStart> start = RaceFileStart("file", this);
  if (!start) return;
  OpenFileDialog dialog(this, QString(), QString::fromStdString(start->folder), RaceFileFilter());
  dialog.setObjectName(QStringLiteral("opdSchOpen"));
  const std::string path = AskRaceFile(dialog, *start);
  // LoadFile shows its own errors, so its result is not needed here; an empty path means that the
  // dialog was cancelled.
  if (!path.empty()) LoadFile(path);
}

void TfrSrch::btnSaveClick() {
  const std::optional<ChosenFileStart> start = RaceFileStart("sfile", this);
  if (!start) return;
  SaveFileDialog dialog(this, QString(), QString::fromStdString(start->folder), RaceFileFilter());
  dialog.setObjectName(QStringLiteral("opdSchSave"));
  // A name typed without an extension gets one: "abc" is saved as "abc.rfl", which the filter of
  // the open dialog lists.
  dialog.setDefaultSuffix(QStringLiteral("rfl"));
  const std::string path = AskRaceFile(dialog, *start);
  if (!path.empty()) SaveFile(path);
}

// Opens a race card window and fills it from the runner list. Returns null when there are no
// runners, the distance is blank, another fill is running, or the card could not be opened or was
// closed during the fill.
TfrMain* TfrSrch::btnEntryClick() {
  CardFromRaceList = false;
  CardFromSpecialEntries = false;
  ReadFields();
  if (logic_.ListEmpty() || TrimSpaces(logic_.cboDist).empty()) return nullptr;
  if (RaceCardFillBusy()) return nullptr;  // another card fills the shared runner table now
  // Tells the card where its data comes from, so it is set before the window is created and stays
  // set through the fill. Both ways out from here have to reset it, or the next card would be
  // taken for one from this search.
  CardFromLocalSearch = true;
  // The fill reports progress and the card may be closed and deleted in the meantime. The QPointer
  // then becomes null, which is why card is tested again before each later use.
  QPointer<TfrMain> card(qobject_cast<TfrMain*>(OpenRegisteredWindow(kRaceCardFormName, nullptr)));
  if (!card) {
    CardFromLocalSearch = false;
    return nullptr;
  }
  ClearRaceHeader(card->card());
  bool completed = false;
  std::string error;
  {
    // The turn, the busy state and the progress object last only for this block. They are released
    // before the caption is set and before an error box waits for the user, so other cards can be
    // filled by then.
    RaceCardFillTurn turn;
    BusyGuard busy(card);
    QtProgress progress(card->prgExec);
    card->stgUmaList->setEnabled(false);
    card->pgcKaiFuku->hide();
    try {
      completed = OpenLocalRaceCard(card->card(), logic_, logic_.RunnerCount(), progress);
    } catch (const FileError& e) {
      error = Utf8ToCp932(e.what());
    }
    if (card) card->stgUmaList->setEnabled(true);
  }
  CardFromLocalSearch = false;
  if (!card) return nullptr;
  // The card is shown after a failed or stopped fill as well, with whatever had been filled in; an
  // error message follows on top of it.
  card->ShowLocalCard(LocalRaceCardCaption(card->card()));
  if (!error.empty()) ShowMessage(error, MessageIcon::kError, MessageButtons::kOk, card);
  (void)completed;
  return card.data();
}

void TfrSrch::closeEvent(QCloseEvent* event) {
  // During a search the close is put off and the event is left to that call; otherwise the window
  // closes at once, without asking about an unsaved list.
  if (DeferCloseIfBusy(this, event)) return;
  event->accept();
}

// ---- opening --------------------------------------------------------------------------------------------

TfrSrch* OpenLocalRaceSearch(QWidget* owner) {
  // Created without a parent because its place is decided next: inside an MDI frame when there is
  // one, otherwise as a window of its own that deletes itself on closing.
  auto* window = new TfrSrch();
  if (QMdiSubWindow* sub = CreateMdiChild(window, "frSrch")) {
    sub->setGeometry(10, 10, kWindowWidth, kWindowHeight);
    // The flags leave out the minimize and maximize buttons, which suits the fixed layout. Qt
    // hides a widget when its flags change, so show has to come after this.
    sub->setWindowFlags(Qt::SubWindow | Qt::WindowSystemMenuHint | Qt::WindowTitleHint);
    sub->show();
  } else {
    window->setAttribute(Qt::WA_DeleteOnClose);
    window->move(10, 10);
    window->show();
  }
  if (owner) SetWindowOwner(window, owner);
  AddWindowMenuItem(window);
  return window;
}

// Makes the window available by name. Each opening through the registry creates a new window, so
// several searches can be open, each with its own logic_.
void RegisterLocalRaceSearchWindow() {
  RegisterWindowClass("TfrSrch", [](QWidget* owner) -> QWidget* { return OpenLocalRaceSearch(owner); });
}

}  // namespace kelto
