/*
 * Shows the program's options on three tabs and passes each user action to a logic object, whose
 * state ShowState copies back into the controls. FormCreate loads the options and must succeed
 * before the dialog is run; most handlers return at once while no options are loaded. File errors
 * raised by the logic are caught and shown here, so they do not escape into Qt's event handling.
 * The close button, Escape and a close event meet in btnCloseClick, where a flag keeps the closing
 * step from running twice. A spin box for rates, which steps faster the longer it is held, serves
 * the two colour thresholds.
 */
#include "acquire/ui/settings_dialog.h"

#include <QAbstractItemView>
#include <QApplication>
#include <QCheckBox>
#include <QCloseEvent>
#include <QDateTime>
#include <QGroupBox>
#include <QHBoxLayout>
#include <QHeaderView>
#include <QKeyEvent>
#include <QLabel>
#include <QLineEdit>
#include <QMouseEvent>
#include <QPushButton>
#include <QRadioButton>
#include <QScreen>
#include <QTabWidget>
#include <QVBoxLayout>
#include <algorithm>

#include "acquire/settings_file.h"
#include "acquire/ui/download_widgets.h"
#include "platform/fs/files.h"
#include "platform/text/cp932.h"
#include "platform/text/sj.h"
#include "platform/ui/file_dialog.h"
#include "platform/ui/fonts.h"
#include "platform/ui/mdi_frame.h"
#include "platform/ui/message_box.h"
#include "platform/ui/plain_text.h"
#include "platform/ui/qt_text.h"
#include "platform/ui/window_registry.h"
#include "store/cp932_find.h"

namespace kelto {

using namespace kelto::literals;

namespace {

// The fixed client size, which FormCreate also uses to centre the dialog.
constexpr int kClientWidth = 531;
constexpr int kClientHeight = 400;

QString Q(std::string_view cp932) { return ToQString(cp932); }

QLabel* Heading(std::string_view cp932, QWidget* parent) { return NewLabel(Q(cp932), parent); }

// What a heading introduces is set in a little from the tab's left edge.
QHBoxLayout* Indented(QWidget* block) {
  // Created without a parent; the layout it is added to takes ownership.
  auto* row = new QHBoxLayout;
  row->addSpacing(12);
  row->addWidget(block, 1);
  return row;
}
QHBoxLayout* Indented(QLayout* block) {
  auto* row = new QHBoxLayout;
  row->addSpacing(12);
  row->addLayout(block, 1);
  return row;
}

// Disk paths are UTF-8; Qt's file dialogs speak QString.
QString DiskToQ(const std::string& path) { return QString::fromUtf8(path.data(), static_cast<qsizetype>(path.size())); }
// The length comes from the UTF-8 bytes, not from the QString: "馬.csv" has 5 characters but 7
// bytes.
std::string QToDisk(const QString& path) {
  const QByteArray utf8 = path.toUtf8();
  return std::string(utf8.constData(), static_cast<std::size_t>(utf8.size()));
}

// The error's text is UTF-8, while ShowMessage takes CP932.
void ShowFileError(const FileError& error, QWidget* parent) {
  ShowMessage(Utf8ToCp932(error.what()), MessageIcon::kError, MessageButtons::kOk, parent);
}

}  // namespace

// ---- RateUpDown -------------------------------------------------------------------------------------------

RateUpDown::RateUpDown(QWidget* parent) : QSpinBox(parent) {
  // The value counts thousandths, so 0 to 1000 stands for 0.000 to 1.000 and a single step is
  // 0.001.
  setRange(0, 1000);
  setSingleStep(1);
  setWrapping(false);
  setAccelerated(false);  // our own acceleration below
  lineEdit()->setReadOnly(true);
  setAlignment(Qt::AlignRight);
}

QString RateUpDown::textFromValue(int value) const { return Q(RateThresholdText(value)); }

// The field is read-only; the text only ever comes from textFromValue, "0.250" meaning 250.
int RateUpDown::valueFromText(const QString& text) const {
  // Dropping the point turns "0.250" into "0250", read in base 10 as 250, and "1.000" into 1000. A
  // text that is no number leaves the current value as it is.
  QString digits = text;
  digits.remove(QLatin1Char('.'));
  bool ok = false;
  const int v = digits.toInt(&ok);
  return ok ? std::clamp(v, minimum(), maximum()) : value();
}

// The base class expects a plain integer and would not take a text such as "0.250". The field
// cannot be typed in, so there is nothing to refuse.
QValidator::State RateUpDown::validate(QString&, int&) const { return QValidator::Acceptable; }

// Multiplies the steps by a factor that depends on how long the button or key has been held; with
// nothing held the time counts as 0. The sign of `steps` keeps the direction, and the base class
// stops at the ends of the range: a factor of 10 turns -1 into -10, which takes a value of 5 to 0.
void RateUpDown::stepBy(int steps) {
  const qint64 now = QDateTime::currentMSecsSinceEpoch();
  const long long held = held_since_ms_ < 0 ? 0 : now - held_since_ms_;
  QSpinBox::stepBy(steps * RateStepWhileHeld(held));
}

void RateUpDown::mousePressEvent(QMouseEvent* event) {
  // Stamped before the base class handles the press, because that call makes the first step and
  // stepBy reads the stamp.
  if (event->button() == Qt::LeftButton) held_since_ms_ = QDateTime::currentMSecsSinceEpoch();
  QSpinBox::mousePressEvent(event);
}

void RateUpDown::mouseReleaseEvent(QMouseEvent* event) {
  held_since_ms_ = -1;
  QSpinBox::mouseReleaseEvent(event);
}

void RateUpDown::keyPressEvent(QKeyEvent* event) {
  // Auto-repeat sends further presses while the key stays down. Only the first one may set the
  // stamp, or the held time would keep falling back to about 0 and the steps would never grow.
  if (!event->isAutoRepeat()) held_since_ms_ = QDateTime::currentMSecsSinceEpoch();
  QSpinBox::keyPressEvent(event);
}

void RateUpDown::keyReleaseEvent(QKeyEvent* event) {
  // A repeating key can also send releases marked as auto-repeat; these do not end the hold.
  if (!event->isAutoRepeat()) held_since_ms_ = -1;
  QSpinBox::keyReleaseEvent(event);
}

// ---- TfrOption --------------------------------------------------------------------------------------------

TfrOption::TfrOption(JVLink& jvlink, QWidget* parent) : QDialog(parent), jvlink_(jvlink) {
  setObjectName(QStringLiteral("frOption"));
  // Fixed border, no title-bar buttons.
  setWindowFlags(Qt::Dialog | Qt::CustomizeWindowHint | Qt::WindowTitleHint);
  setModal(true);
  setFont(ProgramFont("", 12));
  BuildControls();
  setFixedSize(kClientWidth, kClientHeight);
}

void TfrOption::BuildControls() {
  auto* root = new QVBoxLayout(this);
  root->setContentsMargins(6, 6, 6, 6);
  root->setSpacing(6);
  tabs = new QTabWidget(this);
  tabs->setObjectName(QStringLiteral("tabs"));
  // The tab labels stand along the bottom edge.
  tabs->setTabPosition(QTabWidget::South);
  root->addWidget(tabs, 1);
  tabs->addTab(BuildMainTab(), Q("本体関連"_sjv));
  tabs->addTab(BuildPredictTab(), Q("予想関連"_sjv));
  tabs->addTab(BuildOtherTab(), Q("その他"_sjv));
  root->addLayout(BuildCloseRow());
  // Comes last, since connecting needs the controls that the calls above have created.
  ConnectControls();
}

QWidget* TfrOption::BuildMainTab() {
  auto* main_tab = new QWidget(tabs);
  auto* main_layout = new QVBoxLayout(main_tab);
  main_layout->setContentsMargins(10, 6, 10, 6);
  main_layout->setSpacing(3);
  main_layout->addWidget(Heading("<JRAレーシングビュアー関連の設定>"_sjv, main_tab));
  chkOptRViewer = new QCheckBox(Q("JRAレーシングビュアーを利用する"_sjv), main_tab);
  chkOptRVTimer = new QCheckBox(Q("動画(レース・パドック)の公開状況を自動取得"_sjv), main_tab);
  chkOptRViewer->setObjectName(QStringLiteral("chkOptRViewer"));
  chkOptRVTimer->setObjectName(QStringLiteral("chkOptRVTimer"));
  auto* viewer_row = new QHBoxLayout;
  viewer_row->addSpacing(12);
  viewer_row->addWidget(chkOptRViewer);
  viewer_row->addSpacing(16);
  viewer_row->addWidget(chkOptRVTimer);
  viewer_row->addStretch(1);
  main_layout->addLayout(viewer_row);

  main_layout->addWidget(Heading("<出馬表関連の設定>"_sjv, main_tab));
  grpKako = new QGroupBox(Q("過去走の背景色"_sjv), main_tab);
  auto* kako_layout = new QVBoxLayout(grpKako);
  kako_layout->setContentsMargins(8, 2, 8, 4);
  kako_layout->setSpacing(1);
  // The three radio buttons share the group box as parent, which makes Qt keep them exclusive
  // among themselves and apart from radio buttons elsewhere in the dialog.
  rdb_kako0 = new QRadioButton(Q("背景色を付けない"_sjv), grpKako);
  rdb_kako1 = new QRadioButton(Q("着順が１着から３着の場合、背景色を色分け <芝ダ障の区別なし>"_sjv), grpKako);
  rdb_kako2 = new QRadioButton(Q("着順が１着から３着の場合、背景色を色分け <当該レースと同じ馬場に限定>"_sjv), grpKako);
  grpKako->setObjectName(QStringLiteral("grpKako"));
  rdb_kako0->setObjectName(QStringLiteral("rdb_kako0"));
  rdb_kako1->setObjectName(QStringLiteral("rdb_kako1"));
  rdb_kako2->setObjectName(QStringLiteral("rdb_kako2"));
  kako_layout->addWidget(rdb_kako0);
  kako_layout->addWidget(rdb_kako1);
  kako_layout->addWidget(rdb_kako2);
  main_layout->addLayout(Indented(grpKako));
  main_layout->addLayout(Indented(BuildRateBlock(main_tab)));

  main_layout->addWidget(Heading("<勝負服画像関連の設定>"_sjv, main_tab));
  chkOptFukuAltupd = new QCheckBox(Q("競走馬データを開く時に、当該馬の勝負服画像を自動取得"_sjv), main_tab);
  chkOptFukuAltupd->setObjectName(QStringLiteral("chkOptFukuAltupd"));
  main_layout->addLayout(Indented(chkOptFukuAltupd));

  main_layout->addWidget(Heading("<バージョン確認の設定>"_sjv, main_tab));
  chkOptNewVer = new QCheckBox(Q("KELTO2の新しいバージョンが公開されているか、起動時に確認する"_sjv), main_tab);
  chkOptNewVer->setObjectName(QStringLiteral("chkOptNewVer"));
  main_layout->addLayout(Indented(chkOptNewVer));
  main_layout->addStretch(1);
  return main_tab;
}

// Returns a layout without a parent, which the caller must add to its own. The controls in it
// already belong to `main_tab`.
QLayout* TfrOption::BuildRateBlock(QWidget* main_tab) {
  auto* rate_block = new QVBoxLayout;
  rate_block->setSpacing(2);
  rate_block->addWidget(NewLabel(Q("各成績の背景色（0.000～1.000） ※0.000 に設定で背景色を付けない"_sjv), main_tab));
  auto* rate_row = new QHBoxLayout;
  upd_ren = new RateUpDown(main_tab);
  upd_fuk = new RateUpDown(main_tab);
  upd_ren->setObjectName(QStringLiteral("upd_ren"));
  upd_fuk->setObjectName(QStringLiteral("upd_fuk"));
  upd_ren->setFixedWidth(70);
  upd_fuk->setFixedWidth(70);
  rate_row->addWidget(NewLabel(Q("連対率"_sjv), main_tab));
  rate_row->addWidget(upd_ren);
  rate_row->addSpacing(16);
  rate_row->addWidget(NewLabel(Q("複勝率"_sjv), main_tab));
  rate_row->addWidget(upd_fuk);
  rate_row->addSpacing(16);
  auto* note = new QVBoxLayout;
  note->setSpacing(0);
  note->addWidget(NewLabel(Q("設定値を超えると背景色が変わりますが、"_sjv), main_tab));
  note->addWidget(NewLabel(Q("優先順位は 連対率（黄色）、複勝率（水色）"_sjv), main_tab));
  rate_row->addLayout(note);
  rate_row->addStretch(1);
  rate_block->addLayout(rate_row);
  return rate_block;
}

QWidget* TfrOption::BuildPredictTab() {
  auto* predict_tab = new QWidget(tabs);
  auto* predict_layout = new QVBoxLayout(predict_tab);
  predict_layout->setContentsMargins(10, 6, 10, 6);
  predict_layout->setSpacing(4);
  predict_layout->addWidget(Heading("<KELTO2予想オプション>"_sjv, predict_tab));
  chkOptOdds = new QCheckBox(Q("オッズを予想の条件に組み込む"_sjv), predict_tab);
  grpOdds = new QGroupBox(Q("オッズ予想"_sjv), predict_tab);
  auto* odds_layout = new QHBoxLayout(grpOdds);
  odds_layout->setContentsMargins(8, 2, 8, 4);
  // A group box of their own keeps these two exclusive, independently of the past-run colours.
  rdbOdds1 = new QRadioButton(Q("回収率重視"_sjv), grpOdds);
  rdbOdds2 = new QRadioButton(Q("的中率重視"_sjv), grpOdds);
  chkOptOdds->setObjectName(QStringLiteral("chkOptOdds"));
  grpOdds->setObjectName(QStringLiteral("grpOdds"));
  rdbOdds1->setObjectName(QStringLiteral("rdbOdds1"));
  rdbOdds2->setObjectName(QStringLiteral("rdbOdds2"));
  odds_layout->addWidget(rdbOdds1);
  odds_layout->addSpacing(20);
  odds_layout->addWidget(rdbOdds2);
  odds_layout->addStretch(1);
  chkOptWgt = new QCheckBox(Q("馬体重を予想の条件に組み込む"_sjv), predict_tab);
  chkOptCon = new QCheckBox(Q("道悪補正を予想に適用する"_sjv), predict_tab);
  chkOptWgt->setObjectName(QStringLiteral("chkOptWgt"));
  chkOptCon->setObjectName(QStringLiteral("chkOptCon"));
  auto* options = new QVBoxLayout;
  options->setSpacing(4);
  options->addWidget(chkOptOdds);
  auto* odds_row = new QHBoxLayout;
  odds_row->addSpacing(20);
  odds_row->addWidget(grpOdds);
  odds_row->addStretch(1);
  options->addLayout(odds_row);
  options->addWidget(chkOptWgt);
  options->addWidget(chkOptCon);
  predict_layout->addLayout(Indented(options));
  predict_layout->addSpacing(8);

  predict_layout->addWidget(Heading("<地方馬場データ>"_sjv, predict_tab));
  lblErr = NewLabel(predict_tab);
  lblMsg = NewLabel(predict_tab);
  lblErr->setObjectName(QStringLiteral("lblErr"));
  lblMsg->setObjectName(QStringLiteral("lblMsg"));
  // Works on a copy of the label's palette, so only the text colour changes. WindowText is the
  // role a label draws its text with.
  QPalette red = lblErr->palette();
  red.setColor(QPalette::WindowText, Qt::red);
  lblErr->setPalette(red);
  lblMsg->setPalette(red);
  stxtChFileName = new QLineEdit(predict_tab);
  // Read-only: the path changes through the file dialog of the button beside it, then ShowState
  // fills it in.
  stxtChFileName->setReadOnly(true);
  btnRef = new QPushButton(Q("参照"_sjv), predict_tab);
  stxtChFileName->setObjectName(QStringLiteral("stxtChFileName"));
  btnRef->setObjectName(QStringLiteral("btnRef"));
  auto* file_block = new QVBoxLayout;
  file_block->setSpacing(2);
  file_block->addWidget(lblErr);
  file_block->addWidget(lblMsg);
  auto* file_row = new QHBoxLayout;
  file_row->addWidget(stxtChFileName, 1);
  file_row->addWidget(btnRef);
  file_block->addLayout(file_row);
  predict_layout->addLayout(Indented(file_block));
  predict_layout->addStretch(1);
  return predict_tab;
}

QWidget* TfrOption::BuildOtherTab() {
  auto* other_tab = new QWidget(tabs);
  auto* other_layout = new QVBoxLayout(other_tab);
  other_layout->setContentsMargins(10, 6, 10, 6);
  other_layout->setSpacing(4);
  other_layout->addWidget(Heading("<ファイル出力関連>"_sjv, other_tab));
  stxtTgtOutFld = new QLineEdit(other_tab);
  // As with the file on the other tab, the folder is picked with the button and not typed.
  stxtTgtOutFld->setReadOnly(true);
  btnTgtMrkRef = new QPushButton(Q("参照"_sjv), other_tab);
  stxtTgtOutFld->setObjectName(QStringLiteral("stxtTgtOutFld"));
  btnTgtMrkRef->setObjectName(QStringLiteral("btnTgtMrkRef"));
  auto* mark_block = new QVBoxLayout;
  mark_block->setSpacing(2);
  mark_block->addWidget(NewLabel(Q("TARGET馬印データの保存先"_sjv), other_tab));
  auto* mark_row = new QHBoxLayout;
  mark_row->addWidget(stxtTgtOutFld, 1);
  mark_row->addWidget(btnTgtMrkRef);
  mark_block->addLayout(mark_row);
  other_layout->addLayout(Indented(mark_block));
  other_layout->addStretch(1);
  return other_tab;
}

QLayout* TfrOption::BuildCloseRow() {
  btnClose = new QPushButton(Q("閉じる"_sjv), this);
  btnClose->setObjectName(QStringLiteral("btnClose"));
  QFont bold = btnClose->font();
  bold.setBold(true);
  btnClose->setFont(bold);
  // Enter presses this button, which closes the dialog in the same way as a click.
  btnClose->setDefault(true);
  btnClose->setAutoDefault(true);
  btnClose->setMinimumWidth(90);
  auto* bottom = new QHBoxLayout;
  bottom->addStretch(1);
  bottom->addWidget(btnClose);
  return bottom;
}

void TfrOption::ConnectControls() {
  // User actions only: filling the controls emits none of these.
  connect(chkOptRViewer, &QCheckBox::clicked, this, [this] { chkOptRViewerClick(); });
  connect(chkOptRVTimer, &QCheckBox::clicked, this, [this] { chkOptRVTimerClick(); });
  connect(chkOptOdds, &QCheckBox::clicked, this, [this] { chkOptOddsClick(); });
  connect(rdbOdds1, &QRadioButton::clicked, this, [this] { rdbOdds1Click(); });
  connect(rdbOdds2, &QRadioButton::clicked, this, [this] { rdbOdds2Click(); });
  connect(chkOptWgt, &QCheckBox::clicked, this, [this] { chkOptWgtClick(); });
  connect(chkOptCon, &QCheckBox::clicked, this, [this] { chkOptConClick(); });
  connect(btnRef, &QPushButton::clicked, this, [this] { btnRefClick(); });
  connect(chkOptFukuAltupd, &QCheckBox::clicked, this, [this] { chkOptFukuAltupdClick(); });
  connect(rdb_kako0, &QRadioButton::clicked, this, [this] { rdb_kako0Click(); });
  connect(rdb_kako1, &QRadioButton::clicked, this, [this] { rdb_kako1Click(); });
  connect(rdb_kako2, &QRadioButton::clicked, this, [this] { rdb_kako2Click(); });
  connect(btnTgtMrkRef, &QPushButton::clicked, this, [this] { btnTgtMrkRefClick(); });
  connect(chkOptNewVer, &QCheckBox::clicked, this, [this] { chkOptNewVerClick(); });
  connect(btnClose, &QPushButton::clicked, this, [this] { btnCloseClick(); });
  // Unlike `clicked`, valueChanged is also emitted when code sets the value, which is why
  // ShowState blocks the signals of both spin boxes. The overload is named because some Qt
  // versions have a second valueChanged that carries a text.
  connect(upd_ren, qOverload<int>(&QSpinBox::valueChanged), this, [this] { upd_renClick(); });
  connect(upd_fuk, qOverload<int>(&QSpinBox::valueChanged), this, [this] { upd_fukClick(); });
}

bool TfrOption::FormCreate() {
  // Centred on the screen.
  if (const QScreen* screen = QGuiApplication::primaryScreen()) {
    const QRect area = screen->availableGeometry();
    // Half the client size is taken off the centre: a free area of 1920 x 1040 at the origin has
    // its centre at (959, 519), which puts the dialog at (694, 319).
    move(area.center() - QPoint(kClientWidth / 2, kClientHeight / 2));
  }
  setWindowTitle(Q("KELTO2の本体設定"_sjv));
  try {
    // There are two ways to fail: false leads to the message about a missing settings file, a
    // FileError to its own text. Both boxes belong to the parent, as this dialog is not visible
    // yet, and after either one the caller must not show it.
    if (!logic_.FormCreate(jvlink_)) {
      ShowMessage(MissingSettingsFileMessage(), MessageIcon::kError, MessageButtons::kOk, parentWidget());
      return false;
    }
  } catch (const FileError& error) {
    ShowFileError(error, parentWidget());
    return false;
  }
  ShowState();
  tabs->setCurrentIndex(0);
  return true;
}

// Copies the logic's state into the controls. It is safe to call after any action, because
// setChecked emits no `clicked` and the spin boxes are blocked, so no handler is set off by it.
void TfrOption::ShowState() {
  const SettingsDialogState& s = logic_.state();
  chkOptRViewer->setChecked(s.chkOptRViewer_checked);
  chkOptRViewer->setEnabled(s.chkOptRViewer_enabled);
  chkOptRVTimer->setChecked(s.chkOptRVTimer_checked);
  chkOptRVTimer->setEnabled(s.chkOptRVTimer_enabled);
  QRadioButton* kako[] = {rdb_kako0, rdb_kako1, rdb_kako2};
  // A stored value outside 0 to 2, such as 3 or -1, selects the first radio button instead of
  // reading past the array. The state itself is left as it is.
  kako[s.past_run_colour >= 0 && s.past_run_colour <= 2 ? s.past_run_colour : 0]->setChecked(true);
  {
    // Without the blockers, setValue would call upd_renClick and upd_fukClick as if the user had
    // changed the rates. They end with this block.
    const QSignalBlocker block_ren(upd_ren);
    const QSignalBlocker block_fuk(upd_fuk);
    upd_ren->setValue(s.upd_ren);
    upd_fuk->setValue(s.upd_fuk);
  }
  chkOptFukuAltupd->setChecked(s.chkOptFukuAltupd_checked);
  chkOptNewVer->setChecked(s.chkOptNewVer_checked);
  chkOptOdds->setChecked(s.chkOptOdds_checked);
  rdbOdds1->setEnabled(s.odds_radios_enabled);
  rdbOdds2->setEnabled(s.odds_radios_enabled);
  (s.rdbOdds2_checked ? rdbOdds2 : rdbOdds1)->setChecked(true);
  chkOptWgt->setChecked(s.chkOptWgt_checked);
  chkOptCon->setChecked(s.chkOptCon_checked);
  stxtChFileName->setText(Q(s.stxtChFileName));
  lblErr->setText(Q(s.lblErr));
  lblMsg->setText(Q(s.lblMsg));
  stxtTgtOutFld->setText(Q(s.stxtTgtOutFld));
}

// Runs a handler and shows a FileError as a message over this dialog; other exceptions pass
// through. The caller carries on after a failure, so a ShowState that follows sets the controls
// back to what the logic holds.
template <typename F>
void TfrOption::Guarded(F&& handler) {
  try {
    handler();
  } catch (const FileError& error) {
    ShowFileError(error, this);
  }
}

// Announces the changed video settings, then starts or stops the main window's polling to match.
// The logic must have taken the new setting before this is called.
void TfrOption::ApplyVideoSettings() {
  SendNotice(ProgramNotice::kVideoSettingsChanged);
  if (frmTop) frmTop->SetVideoPollRunning(SettingsDialogLogic::PollTimerWanted());
}

void TfrOption::chkOptRViewerClick() {
  if (!logic_.options_loaded()) return;
  // When `clicked` arrives the box has already changed, so isChecked gives the new state.
  Guarded([&] { logic_.chkOptRViewerClick(chkOptRViewer->isChecked()); });
  ShowState();
  ApplyVideoSettings();
}

void TfrOption::chkOptRVTimerClick() {
  if (!logic_.options_loaded()) return;
  Guarded([&] { logic_.chkOptRVTimerClick(chkOptRVTimer->isChecked()); });
  ShowState();
  // Only the polling is adjusted here; the notice that ApplyVideoSettings sends is left out.
  if (frmTop) frmTop->SetVideoPollRunning(SettingsDialogLogic::PollTimerWanted());
}

void TfrOption::chkOptOddsClick() {
  if (!logic_.options_loaded()) return;
  std::string message;
  Guarded([&] { message = logic_.chkOptOddsClick(chkOptOdds->isChecked()); });
  ShowState();
  // The message is empty when the logic returned none or a FileError cut the handler short. The
  // text is then chosen from the box, which ShowState has just set to the logic's state, so it
  // describes the option as it really stands.
  if (message.empty()) message = PredictionOptionMessage(PredictionOption::kOdds, chkOptOdds->isChecked());
  ShowMessage(message, MessageIcon::kWarning, MessageButtons::kOk, this);
}

// Takes the same path as chkOptOddsClick: pass on, show the state, then report.
void TfrOption::chkOptWgtClick() {
  if (!logic_.options_loaded()) return;
  std::string message;
  Guarded([&] { message = logic_.chkOptWgtClick(chkOptWgt->isChecked()); });
  ShowState();
  if (message.empty()) message = PredictionOptionMessage(PredictionOption::kBodyWeight, chkOptWgt->isChecked());
  ShowMessage(message, MessageIcon::kWarning, MessageButtons::kOk, this);
}

void TfrOption::chkOptConClick() {
  if (!logic_.options_loaded()) return;
  std::string message;
  Guarded([&] { message = logic_.chkOptConClick(chkOptCon->isChecked()); });
  ShowState();
  // Read after ShowState, so the box gives the logic's state and not merely the click.
  if (message.empty()) message = PredictionOptionMessage(PredictionOption::kGoing, chkOptCon->isChecked());
  ShowMessage(message, MessageIcon::kWarning, MessageButtons::kOk, this);
}

void TfrOption::rdbOdds1Click() {
  if (!logic_.options_loaded()) return;
  // Qt has already moved the mark between the two radio buttons, and no other control is
  // refreshed.
  Guarded([&] { logic_.rdbOdds1Click(); });
}

void TfrOption::rdbOdds2Click() {
  if (!logic_.options_loaded()) return;
  Guarded([&] { logic_.rdbOdds2Click(); });
}

void TfrOption::chkOptFukuAltupdClick() {
  if (!logic_.options_loaded()) return;
  Guarded([&] { logic_.chkOptFukuAltupdClick(chkOptFukuAltupd->isChecked()); });
}

void TfrOption::rdb_kako0Click() {
  if (!logic_.options_loaded()) return;
  Guarded([&] { logic_.rdb_kako0Click(); });
  // Comes after the logic has the new choice, so that open windows repaint with it.
  RefreshOpenCards();
}

void TfrOption::rdb_kako1Click() {
  if (!logic_.options_loaded()) return;
  Guarded([&] { logic_.rdb_kako1Click(); });
  RefreshOpenCards();
}

void TfrOption::rdb_kako2Click() {
  if (!logic_.options_loaded()) return;
  Guarded([&] { logic_.rdb_kako2Click(); });
  RefreshOpenCards();
}

// Passes the rate in thousandths, 0.250 as 250, at every change of value, so a held arrow calls
// this step after step.
void TfrOption::upd_renClick() { logic_.upd_renClick(upd_ren->value()); }

void TfrOption::upd_fukClick() { logic_.upd_fukClick(upd_fuk->value()); }

void TfrOption::chkOptNewVerClick() {
  if (!logic_.options_loaded()) return;
  Guarded([&] { logic_.chkOptNewVerClick(chkOptNewVer->isChecked()); });
}

void TfrOption::btnRefClick() {
  QString start;
  // If this fails, `start` stays empty and the dialog still opens.
  Guarded([&] { start = DiskToQ(logic_.btnRefStart()); });
  // Shows the logic's file name again before the dialog opens, in case btnRefStart has changed it.
  stxtChFileName->setText(Q(logic_.state().stxtChFileName));
  // The type's own text names its pattern: Qt's copy of it is hidden, and only ".csv" files are listed.
  OpenFileDialog dialog(this, QString(), start, Q("csvファイル（*.csv） (*.csv)"_sjv));
  dialog.setObjectName(QStringLiteral("opdChFile"));
  dialog.setOption(QFileDialog::HideNameFilterDetails);
  if (dialog.exec() != QDialog::Accepted || dialog.selectedFiles().isEmpty()) return;  // cancelled: nothing changes
  const QString chosen = dialog.selectedFiles().front();
  const std::string path = QToDisk(chosen);
  // A path that does not exist is dropped without a message, and the former choice stays.
  if (!FileExists(path)) return;
  Guarded([&] { logic_.TrackVariantFileChosen(path); });
  ShowState();
}

void TfrOption::btnTgtMrkRefClick() {
  const QString start = DiskToQ(logic_.btnTgtMrkRefStart());
  FolderDialog dialog(this, Q("馬印データの保存先"_sjv), start);
  if (dialog.exec() != QDialog::Accepted || dialog.selectedFiles().isEmpty()) return;  // cancelled: nothing changes
  const QString chosen = dialog.selectedFiles().front();
  // The logic receives the folder as a UTF-8 path; ShowState then shows whatever it has kept.
  Guarded([&] { logic_.MarkFolderChosen(QToDisk(chosen)); });
  ShowState();
}

void TfrOption::btnCloseClick() {
  // Guards against a second pass, so the logic's closing step runs at most once. The flag is not
  // reset, as each opening builds a new dialog.
  if (closing_) return;
  closing_ = true;
  // A FileError is shown, but the dialog closes all the same.
  if (logic_.options_loaded()) Guarded([&] { logic_.btnCloseClick(); });
  QDialog::accept();
}

// Escape closes like the button: the closing step runs and the result is Accepted, as there is no
// way to cancel.
void TfrOption::reject() { btnCloseClick(); }

void TfrOption::closeEvent(QCloseEvent* event) {
  // Runs the closing step, which hides the dialog, before the base class sees the event. When no
  // options are loaded, the base class calls reject for a visible dialog and so arrives at
  // btnCloseClick too.
  if (!closing_ && logic_.options_loaded()) btnCloseClick();
  QDialog::closeEvent(event);
}

// Repaints the item views in each main-window child whose caption contains "出馬表" and returns how
// many there were, 0 without a main window.
int TfrOption::RefreshOpenCards() {
  if (!frmTop) return 0;
  int repainted = 0;
  for (QWidget* window : frmTop->ChildWindows()) {
    // The caption is CP932, where the second byte of one character can equal the first byte of
    // another; matching on character boundaries avoids false hits.
    if (!window || !ContainsOnCharBoundary(WindowCaption(window), "出馬表"_sjv)) continue;
    for (QAbstractItemView* view : window->findChildren<QAbstractItemView*>()) {
      // Headings are item views as well, so the search finds them along with the grid: a table
      // with two headings yields three views, of which one counts.
      if (qobject_cast<QHeaderView*>(view)) continue;  // the grid's own headings
      // An item view draws its cells on the viewport, so that is the widget to update. The
      // painting itself follows later, from the event loop.
      view->viewport()->update();
      ++repainted;
    }
  }
  return repainted;
}

void RunSettingsDialog(JVLink& jvlink, QWidget* parent) {
  // Lives on the stack: exec returns once the dialog is closed, and the dialog is destroyed on
  // leaving.
  TfrOption dialog(jvlink, parent);
  if (!dialog.FormCreate()) return;
  dialog.exec();
}

// The registered opener refers to `jvlink` and does not own it, so it must stay alive for later
// openings.
void RegisterSettingsDialog(JVLink& jvlink) {
  download_widgets::RegisterModalDialog("TfrOption", jvlink, &RunSettingsDialog);
}

}  // namespace kelto
