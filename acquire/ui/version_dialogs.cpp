/*
 * Builds the update dialog and the version dialog in code and runs the version check whose
 * question can lead to the update dialog. The update dialog keeps its data in logic_: FormCreate
 * and btnDownloadClick let logic_ do the request inside a wait window, then ShowState copies its
 * fields and button flags to the widgets. Text is therefore changed in logic_ first, since the
 * next ShowState overwrites whatever the labels hold. A caller constructs the dialog, calls
 * FormCreate, and shows it only when that returns true.
 */
#include "acquire/ui/version_dialogs.h"

#include <QCoreApplication>
#include <QDateTime>
#include <QFileInfo>
#include <QFormLayout>
#include <QGuiApplication>
#include <QHBoxLayout>
#include <QLabel>
#include <QPainter>
#include <QPixmap>
#include <QPushButton>
#include <QScreen>
#include <QStandardPaths>
#include <QVBoxLayout>

#include "acquire/settings_file.h"
#include "acquire/ui/dialog_support.h"
#include "platform/text/sj.h"
#include "platform/ui/fonts.h"
#include "platform/ui/mdi_frame.h"
#include "platform/ui/plain_text.h"
#include "platform/ui/window_registry.h"

namespace kelto {

using namespace kelto::literals;

namespace {

// The modification time of the program file, yyyy-MM-dd HH:mm:ss.
std::string ProgramFileTime() {
  // The time is the file's local modification time; when it cannot be read, the invalid QDateTime
  // gives an empty string.
  const QFileInfo program(QCoreApplication::applicationFilePath());
  return FromQString(program.lastModified().toString(QStringLiteral("yyyy-MM-dd HH:mm:ss")));
}

// The program's picture: a small emblem drawn here (there is no picture file to ship).
QPixmap ProgramPicture() {
  QPixmap pixmap(48, 48);
  // A new pixmap has undefined content, so it is cleared before drawing; the corners outside the
  // rounded square stay transparent.
  pixmap.fill(Qt::transparent);
  QPainter p(&pixmap);
  p.setRenderHint(QPainter::Antialiasing);
  p.setBrush(QColor(0, 96, 64));
  p.setPen(Qt::NoPen);
  p.drawRoundedRect(2, 2, 44, 44, 8, 8);
  // The pen was off so that the square has no outline; drawText uses the pen, so it must be set
  // again before the letters.
  p.setPen(Qt::white);
  QFont font = p.font();
  font.setBold(true);
  // A size in pixels keeps the letters in proportion to the 48-pixel picture whatever the screen's
  // resolution.
  font.setPixelSize(22);
  p.setFont(font);
  p.drawText(QRect(2, 2, 44, 44), Qt::AlignCenter, QStringLiteral("K2"));
  return pixmap;
}

}  // namespace

// ---- TfrNvDwn -------------------------------------------------------------------------------------------

TfrNvDwn::TfrNvDwn(QWidget* parent) : QDialog(parent) {
  setObjectName(QStringLiteral("frNvDwn"));
  // With CustomizeWindowHint only the hints named here apply, so the title bar has no close
  // button.
  setWindowFlags(Qt::Dialog | Qt::CustomizeWindowHint | Qt::WindowTitleHint);
  setModal(true);
  setFont(ProgramFont("", 12));
  setWindowTitle(Q("KELTO2の最新版をダウンロード"_sjv));
  // The path is UTF-8, as toStdString gives it, and matches the installer name, which logic_
  // converts from CP932 to UTF-8 before joining the two.
  desktop_folder = QStandardPaths::writableLocation(QStandardPaths::DesktopLocation).toStdString();

  auto* root = new QVBoxLayout(this);
  root->setContentsMargins(16, 12, 16, 12);
  auto* now = new QHBoxLayout;
  stxtNowVer = NewLabel(this);
  stxtNowUpd = NewLabel(this);
  stxtNowVer->setObjectName(QStringLiteral("stxtNowVer"));
  stxtNowUpd->setObjectName(QStringLiteral("stxtNowUpd"));
  now->addWidget(NewLabel(Q("KELTO2 の現在バージョン："_sjv), this));
  now->addWidget(stxtNowVer);
  now->addSpacing(24);
  now->addWidget(NewLabel(Q("更新日時："_sjv), this));
  now->addWidget(stxtNowUpd);
  now->addStretch(1);
  root->addLayout(now);
  auto* latest = new QHBoxLayout;
  stxtNewVer = NewLabel(this);
  stxtNewUpd = NewLabel(this);
  stxtNewVer->setObjectName(QStringLiteral("stxtNewVer"));
  stxtNewUpd->setObjectName(QStringLiteral("stxtNewUpd"));
  latest->addWidget(NewLabel(Q("KELTO2 の最新バージョン："_sjv), this));
  latest->addWidget(stxtNewVer);
  latest->addSpacing(24);
  latest->addWidget(NewLabel(Q("更新日時："_sjv), this));
  latest->addWidget(stxtNewUpd);
  latest->addStretch(1);
  root->addLayout(latest);
  auto* size = new QHBoxLayout;
  stxtSize = NewLabel(this);
  stxtSize->setObjectName(QStringLiteral("stxtSize"));
  size->addWidget(NewLabel(Q("ダウンロードするファイルのサイズ(MB)："_sjv), this));
  size->addWidget(stxtSize);
  size->addStretch(1);
  root->addLayout(size);
  // This label is in no layout and stays hidden; it only mirrors the installer name. The download
  // takes the name from logic_.stxtFname, so changing the label's text has no effect on it.
  stxtFname = NewLabel(this);
  stxtFname->setObjectName(QStringLiteral("stxtFname"));
  stxtFname->hide();
  stxtMsg = NewLabel(this);
  stxtMsg->setObjectName(QStringLiteral("stxtMsg"));
  stxtMsg->setFont(ProgramFont("", 12, true));
  QPalette red = stxtMsg->palette();
  // WindowText is the palette role a label draws its text with.
  red.setColor(QPalette::WindowText, QColor(255, 0, 0));
  stxtMsg->setPalette(red);
  root->addStretch(1);
  root->addWidget(stxtMsg);
  auto* buttons = new QHBoxLayout;
  btnDownload = new QPushButton(Q("最新版をダウンロード(デスクトップに保存)"_sjv), this);
  btnDownload->setDefault(true);
  btnClose = new QPushButton(Q("閉じる"_sjv), this);
  btnDownload->setObjectName(QStringLiteral("btnDownload"));
  btnClose->setObjectName(QStringLiteral("btnClose"));
  buttons->addStretch(1);
  buttons->addWidget(btnDownload);
  buttons->addWidget(btnClose);
  root->addLayout(buttons);
  connect(btnDownload, &QPushButton::clicked, this, [this] { btnDownloadClick(); });
  connect(btnClose, &QPushButton::clicked, this, [this] { done(QDialog::Rejected); });
  setFixedSize(582, 231);
  if (frmTop) move(frmTop->geometry().left() + 100, frmTop->geometry().top() + 80);
  // Before any request logic_ holds its defaults, so the dialog starts with the program's own
  // version, the download button off and the close button on.
  ShowState();
}

// A failed connection or an unusable site still gives true, with the reason in stxtMsg and the
// download button left off.
bool TfrNvDwn::FormCreate() {
  // The dialog is not shown yet: the wait window centres on the window that opens it.
  bool opened = false;
  RunRequestShowingFileErrors(parentWidget() ? parentWidget() : this, "サポートサイトに接続しています…"_sj,
                              [&](Progress& wait) { opened = logic_.FormCreate(ProgramFileTime(), wait); });
  ShowState();
  return opened;
}

void TfrNvDwn::ShowState() {
  stxtNowVer->setText(Q(logic_.stxtNowVer));
  stxtNowUpd->setText(Q(logic_.stxtNowUpd));
  stxtNewVer->setText(Q(logic_.stxtNewVer));
  stxtNewUpd->setText(Q(logic_.stxtNewUpd));
  stxtSize->setText(Q(logic_.stxtSize));
  stxtFname->setText(Q(logic_.stxtFname));
  QString msg = Q(logic_.stxtMsg);
  msg.replace(QStringLiteral("\r\n"), QStringLiteral("\n"));  // a status of several lines, as a message box shows it
  stxtMsg->setText(msg);
  btnDownload->setEnabled(logic_.btnDownload_enabled);
  btnClose->setEnabled(logic_.btnClose_enabled);
}

void TfrNvDwn::btnDownloadClick() {
  // The request pumps events while it waits, so a click could arrive during the download. The
  // flags logic_ clears reach the widgets only through ShowState after the request, hence both
  // buttons are switched off here directly.
  btnDownload->setEnabled(false);
  btnClose->setEnabled(false);
  DialogOutcome out;
  RunRequestShowingFileErrors(this, "最新版をダウンロードしています…"_sj,
                              [&](Progress& wait) { out = logic_.btnDownloadClick(desktop_folder, wait); });
  // The buttons are brought back before the message appears. logic_ sets both flags to true again
  // as soon as the answer is in, before it checks the hash or writes the file.
  ShowState();
  ShowOutcome(out, this);
  // close is set only once the installer is saved; after a refusal, a failed download or a cancel
  // the dialog stays open for another try.
  if (out.close) done(QDialog::Accepted);
}

// ---- TfrVerInfo -----------------------------------------------------------------------------------------

TfrVerInfo::TfrVerInfo(QWidget* parent) : QDialog(parent) {
  setObjectName(QStringLiteral("frVerInfo"));
  setWindowFlags(Qt::Dialog | Qt::CustomizeWindowHint | Qt::WindowTitleHint | Qt::MSWindowsFixedSizeDialogHint);
  setModal(true);
  setFont(ProgramFont("", 12));
  setWindowTitle(Q("バージョン情報"_sjv));
  auto* root = new QVBoxLayout(this);
  root->setContentsMargins(14, 12, 14, 10);
  auto* top = new QHBoxLayout;
  auto* picture = NewLabel(this);
  picture->setPixmap(ProgramPicture());
  top->addWidget(picture, 0, Qt::AlignTop);
  auto* texts = new QVBoxLayout;
  stxtAppTitle = NewLabel(QStringLiteral("KELTO2 for JRA-VAN Data Lab."), this);
  stxtAppTitle->setFont(ProgramFont("", 13, true));
  // This is the same constant IsNewerVersion compares the site's version with, so the window and
  // the check agree.
  stxtAppVer = NewLabel(QStringLiteral("Version ") + Q(kProgramVersion), this);
  stxtAppTitle->setObjectName(QStringLiteral("stxtAppTitle"));
  stxtAppVer->setObjectName(QStringLiteral("stxtAppVer"));
  texts->addWidget(stxtAppTitle);
  texts->addWidget(stxtAppVer);
  auto* form = new QFormLayout;
  // This date is fixed text, not read from any data, so it changes only by editing it here.
  stxtStdVer = NewLabel(Q("2021/05/03 版"_sjv), this);
  // The pieces are read by position: "1234" would show as 12.3.4, and a piece that is no number
  // counts as 0.
  stxtJVver = NewLabel(Q(JVLinkVersionDisplay(JVLinkVersion)), this);
  stxtStdVer->setObjectName(QStringLiteral("stxtStdVer"));
  stxtJVver->setObjectName(QStringLiteral("stxtJVver"));
  form->addRow(Q("基準タイム"_sjv), stxtStdVer);
  form->addRow(QStringLiteral("JV-Link Ver."), stxtJVver);
  texts->addLayout(form);
  top->addLayout(texts, 1);
  root->addLayout(top);
  btnOK = new QPushButton(QStringLiteral("OK"), this);
  btnOK->setObjectName(QStringLiteral("btnOK"));
  btnOK->setDefault(true);
  auto* row = new QHBoxLayout;
  row->addStretch(1);
  row->addWidget(btnOK);
  row->addStretch(1);
  root->addLayout(row);
  connect(btnOK, &QPushButton::clicked, this, [this] { done(QDialog::Accepted); });
  setFixedSize(305, 164);
  // width() and height() are right only after setFixedSize. On a 1920 x 1080 screen at the origin
  // the centre is (959, 539), less (152, 82), which puts the corner at (807, 457).
  if (QScreen* screen = QGuiApplication::primaryScreen())
    move(screen->geometry().center() - QPoint(width() / 2, height() / 2));
}

// ---- the version check ----------------------------------------------------------------------------------

void CheckNewVersion(QWidget* owner) {
  std::string question;
  RunRequestShowingFileErrors(owner, "", [&](Progress& wait) { question = NewVersionQuestion(wait); });
  // An empty question covers an unusable site, a failed or cancelled fetch and a version that is
  // not newer, so these cases all end without a message.
  if (question.empty()) return;
  // The notes read for the question are not handed on; the dialog's FormCreate fetches them again.
  if (ShowMessage(question, MessageIcon::kQuestion, MessageButtons::kYesNo, owner) == MessageResult::kYes)
    OpenRegisteredWindow("TfrNvDwn", owner);
}

}  // namespace kelto
