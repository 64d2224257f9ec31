/*
 * Mirrors a DataConvForm in widgets and holds no conversion logic of its own. The constructor
 * builds the controls first and then binds the form's hooks, because those hooks call ShowState,
 * which uses the widgets. A click on the start button goes to the form through StartFormRun;
 * during the run the form calls back to redraw and to let events through. ShowState copies the
 * form's fields outward, so a change made directly to a widget is lost at the next call.
 */
#include "acquire/ui/data_conv_dialog.h"

#include <QGuiApplication>
#include <QLabel>
#include <QPlainTextEdit>
#include <QProgressBar>
#include <QPushButton>
#include <QScreen>
#include <QScrollBar>
#include <QVBoxLayout>

#include "acquire/ui/download_widgets.h"
#include "platform/text/sj.h"
#include "platform/ui/busy_window.h"
#include "platform/ui/fonts.h"
#include "platform/ui/mdi_frame.h"
#include "platform/ui/message_box.h"
#include "platform/ui/plain_text.h"
#include "platform/ui/window_registry.h"

namespace kelto {

using namespace kelto::literals;
using namespace kelto::download_widgets;

namespace {
constexpr int kClientWidth = 480;
constexpr int kLogHeight = 260;
}  // namespace

TfrmDataConv::TfrmDataConv(JVLink& jvlink, QWidget* parent) : FormDialog(jvlink, parent) {
  setObjectName(QStringLiteral("frmDataConv"));
  setFont(ProgramFont("", 12));
  setWindowTitle(ToQString("新形式データの変換処理 (KELTO2)"_sjv));
  BuildControls();
  // The width is fixed first, then the height is taken from the finished layout, whose log has a
  // fixed height of its own.
  setFixedWidth(kClientWidth);
  setFixedHeight(sizeHint().height());

  BindMessageAndPump(logic_.outside, this, [this] { ShowState(); }, [this] { Pump(); });
  // Without a screen the dialog keeps its default place. On an available area of 1920 x 1040 at
  // the origin the centre is (959, 519), so a dialog of 480 x 400 moves to (719, 319).
  if (const QScreen* screen = QGuiApplication::primaryScreen()) {
    const QRect area = screen->availableGeometry();
    move(area.center() - QPoint(width() / 2, height() / 2));
  }
  ShowState();
}

void TfrmDataConv::BuildControls() {
  auto* root = new QVBoxLayout(this);
  root->setContentsMargins(10, 8, 10, 8);
  root->setSpacing(4);
  Label1 = NewLabel(this);
  Label2 = NewLabel(this);
  Label1->setObjectName(QStringLiteral("Label1"));
  Label2->setObjectName(QStringLiteral("Label2"));
  root->addWidget(Label1);
  root->addWidget(Label2);

  mem_Msg = new QPlainTextEdit(this);
  mem_Msg->setObjectName(QStringLiteral("mem_Msg"));
  mem_Msg->setReadOnly(true);
  mem_Msg->setVerticalScrollBarPolicy(Qt::ScrollBarAlwaysOn);
  // Long log lines scroll sideways instead of wrapping, so one entry takes one row.
  mem_Msg->setLineWrapMode(QPlainTextEdit::NoWrap);
  mem_Msg->setFixedHeight(kLogHeight);
  root->addWidget(mem_Msg);

  pgb_DataDone = new QProgressBar(this);
  pgb_FileExc = new QProgressBar(this);
  for (QProgressBar* bar : {pgb_DataDone, pgb_FileExc}) {
    bar->setTextVisible(false);
    bar->setFixedHeight(16);
    root->addWidget(bar);
  }

  // With kShared the start and cancel buttons use the same place, so the form's two visibility
  // flags decide which of them is seen.
  AddStartCancelCloseRow(root, this, "データ変換"_sjv, "処理中止"_sjv, StartCancelPlace::kShared, btnExec, btnCancel,
                         btnClose, [this] { btnExecClick(); }, [this] { btnCancelClick(); }, [this] { btnCloseClick(); });
  btnExec->setObjectName(QStringLiteral("btnExec"));
  btnCancel->setObjectName(QStringLiteral("btnCancel"));
  btnClose->setObjectName(QStringLiteral("btnClose"));
}

void TfrmDataConv::ShowState() {
  const DataConvForm& s = logic_;
  SetTextIfChanged(Label1, s.Label1);
  SetTextIfChanged(Label2, s.Label2);
  const QString colour = s.labels_blue ? QStringLiteral("color: blue;") : QStringLiteral("color: red;");
  // Setting a style sheet makes Qt restyle the widget even when the text is the same, so it is
  // compared first.
  if (Label2->styleSheet() != colour) Label2->setStyleSheet(colour);
  // Label1 is either blue or in the default colour; the red of Label2 is not passed on to it.
  const QString first = s.labels_blue ? colour : QString();
  if (Label1->styleSheet() != first) Label1->setStyleSheet(first);
  // The log only grows during a run; each new line scrolls it to the end.
  if (s.mem_Msg.size() < shown_lines_) {
    // A log shorter than what is shown means the form has started it afresh, so the widget is
    // emptied and refilled from the first line.
    mem_Msg->clear();
    shown_lines_ = 0;
  }
  // Appends just the new tail: with 3 lines shown and 5 in the log, entries 3 and 4 are added and
  // the counter ends at 5. Lines already shown are not compared again.
  for (; shown_lines_ < s.mem_Msg.size(); ++shown_lines_) mem_Msg->appendPlainText(ToQString(s.mem_Msg[shown_lines_]));
  mem_Msg->verticalScrollBar()->setValue(mem_Msg->verticalScrollBar()->maximum());
  ShowBarOnly(pgb_DataDone, s.pgb_DataDone);
  ShowBarOnly(pgb_FileExc, s.pgb_FileExc);
  btnExec->setVisible(s.btnExec_visible);
  btnExec->setEnabled(s.btnExec_enabled);
  btnCancel->setVisible(s.btnCancel_visible);
  btnClose->setEnabled(s.btnClose_enabled);
}

void TfrmDataConv::btnExecClick() { StartFormRun(&DataConvForm::btnExecClick); }

void ShowDataConvDialog(JVLink& jvlink, QWidget* parent) {
  // The dialog lives on the stack, so its widgets are destroyed as soon as exec() returns.
  TfrmDataConv dialog(jvlink, parent);
  dialog.exec();
}

void RegisterDataConvDialog(JVLink& jvlink) {
  // Hands over a function, not a dialog, so no window is built until this one is opened.
  RegisterModalDialog("TfrmDataConv", jvlink, &ShowDataConvDialog);
}

}  // namespace kelto
