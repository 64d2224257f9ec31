/*
 * Shows a race's track-variant values in RW and LS columns and takes an adjustment pair for
 * updating them. Typed text goes straight into logic_, the load and update handlers run there, and
 * ShowState copies the result back to the widgets. The constructor loads no values, so FormCreate
 * has to run before the dialog is shown. Keys typed into the two input fields pass through
 * eventFilter first.
 */
#include "acquire/ui/track_adjust_dialog.h"

#include <QFrame>
#include <QGridLayout>
#include <QHBoxLayout>
#include <QKeyEvent>
#include <QLabel>
#include <QLineEdit>
#include <QPushButton>
#include <QVBoxLayout>

#include "acquire/ui/dialog_support.h"
#include "platform/text/sj.h"
#include "platform/ui/fonts.h"
#include "platform/ui/plain_text.h"

namespace kelto {

using namespace kelto::literals;

namespace {

QLabel* ValueBox(QWidget* parent) {
  auto* label = NewLabel(parent);
  label->setFrameStyle(QFrame::Panel | QFrame::Sunken);
  label->setAlignment(Qt::AlignCenter);
  label->setMinimumWidth(56);
  label->setFont(FixedPitchFont(13));
  return label;
}

}  // namespace

TfrBbAdj::TfrBbAdj(QWidget* parent) : QDialog(parent) {
  setObjectName(QStringLiteral("frBbAdj"));
  setWindowFlags(Qt::Dialog | Qt::CustomizeWindowHint | Qt::WindowTitleHint);
  setModal(true);
  setFont(ProgramFont("", 12));
  setWindowTitle(Q("馬場調整（有効値は -99 から +199 まで）"_sjv));
  auto* root = new QVBoxLayout(this);
  root->setContentsMargins(14, 12, 14, 12);
  auto* grid = new QGridLayout;
  grid->setHorizontalSpacing(10);
  grid->addWidget(NewLabel(Q("RW馬場"_sjv), this), 0, 1, Qt::AlignCenter);
  grid->addWidget(NewLabel(Q("LS馬場"_sjv), this), 0, 2, Qt::AlignCenter);
  // rw and ls point at the dialog's own label fields, so the loop both creates each box and stores
  // it in the member that ShowState fills later.
  struct Row {
    std::string_view name, hint;
    QLabel** rw;
    QLabel** ls;
  } rows[] = {{"未調整"_sjv, "調整を加えていない場合の値です"_sjv, &stxtFsRw, &stxtFsLs},
              {"調整前"_sjv, "馬場調整の画面を開いた時点で馬場データに設定されていた値です"_sjv, &stxtBfRw, &stxtBfLs},
              {"現在値"_sjv, "現時点で馬場データに設定されている値です"_sjv, &stxtNwRw, &stxtNwLs}};
  // Row 0 holds the column headings; the three value rows take 1 to 3, which leaves r at 4 for the
  // adjustment row.
  int r = 1;
  for (const Row& row : rows) {
    auto* name = NewLabel(Q(row.name), this);
    name->setStatusTip(Q(row.hint));
    grid->addWidget(name, r, 0);
    *row.rw = ValueBox(this);
    *row.ls = ValueBox(this);
    grid->addWidget(*row.rw, r, 1);
    grid->addWidget(*row.ls, r, 2);
    ++r;
  }
  stxtFsRw->setObjectName(QStringLiteral("stxtFsRw"));
  stxtFsLs->setObjectName(QStringLiteral("stxtFsLs"));
  stxtBfRw->setObjectName(QStringLiteral("stxtBfRw"));
  stxtBfLs->setObjectName(QStringLiteral("stxtBfLs"));
  stxtNwRw->setObjectName(QStringLiteral("stxtNwRw"));
  stxtNwLs->setObjectName(QStringLiteral("stxtNwLs"));
  auto* adjust = NewLabel(Q("調整値"_sjv), this);
  adjust->setStatusTip(Q("更新ボタンをクリックする前に入力してください（＋や頭のゼロは省略可）"_sjv));
  grid->addWidget(adjust, r, 0);
  edtAdRw = new QLineEdit(this);
  edtAdLs = new QLineEdit(this);
  edtAdRw->setObjectName(QStringLiteral("edtAdRw"));
  edtAdLs->setObjectName(QStringLiteral("edtAdLs"));
  for (QLineEdit* e : {edtAdRw, edtAdLs}) {
    e->setMaxLength(3);
    e->setAlignment(Qt::AlignCenter);
    e->setMaximumWidth(64);
    e->setAttribute(Qt::WA_InputMethodEnabled, false);
    e->installEventFilter(this);
  }
  grid->addWidget(edtAdRw, r, 1);
  grid->addWidget(edtAdLs, r, 2);
  grid->addWidget(NewLabel(QStringLiteral("(+199 ") + Q("～"_sjv) + QStringLiteral(" -99)"), this), r, 3);
  root->addLayout(grid);
  auto* buttons = new QHBoxLayout;
  btnUpd = new QPushButton(Q("更新"_sjv), this);
  btnUpd->setStatusTip(Q("調整値の内容で馬場データを更新します"_sjv));
  btnClose = new QPushButton(Q("閉じる"_sjv), this);
  btnUpd->setObjectName(QStringLiteral("btnUpd"));
  btnClose->setObjectName(QStringLiteral("btnClose"));
  // QDialog makes its push buttons auto-default, and Enter could then press one of them.
  for (QPushButton* b : {btnUpd, btnClose}) b->setAutoDefault(false);
  buttons->addStretch(1);
  buttons->addWidget(btnUpd);
  buttons->addWidget(btnClose);
  root->addLayout(buttons);
  connect(btnUpd, &QPushButton::clicked, this, [this] { btnUpdClick(); });
  connect(btnClose, &QPushButton::clicked, this, [this] { done(QDialog::Rejected); });
  // textEdited fires for typing but not for setText, so ShowState can fill the fields without
  // writing back into logic_.
  connect(edtAdRw, &QLineEdit::textEdited, this, [this](const QString& t) { logic_.edtAdRw = FromQString(t); });
  connect(edtAdLs, &QLineEdit::textEdited, this, [this](const QString& t) { logic_.edtAdLs = FromQString(t); });
  if (parent) move(parent->mapToGlobal(QPoint(0, 0)) + QPoint(110, 50));
}

// Loads the race into the form and shows it. A file error appears over the parent because this
// dialog is not on screen yet; out then keeps its default value.
void TfrBbAdj::FormCreate() {
  DialogOutcome out;
  RunShowingFileErrors(parentWidget(), [&] { out = logic_.FormCreate(); });
  ShowState();
  ShowOutcome(out, this);
}

void TfrBbAdj::ShowState() {
  setWindowTitle(Q(logic_.caption));
  stxtFsRw->setText(Q(logic_.stxtFsRw));
  stxtFsLs->setText(Q(logic_.stxtFsLs));
  stxtBfRw->setText(Q(logic_.stxtBfRw));
  stxtBfLs->setText(Q(logic_.stxtBfLs));
  stxtNwRw->setText(Q(logic_.stxtNwRw));
  stxtNwLs->setText(Q(logic_.stxtNwLs));
  // Setting the same text again would still move the cursor to the end, so an unchanged field is
  // left alone.
  if (FromQString(edtAdRw->text()) != logic_.edtAdRw) edtAdRw->setText(Q(logic_.edtAdRw));
  if (FromQString(edtAdLs->text()) != logic_.edtAdLs) edtAdLs->setText(Q(logic_.edtAdLs));
  btnUpd->setEnabled(logic_.btnUpd_enabled);
}

// Runs the update in the form, which names through focus the field to return to. The focus moves
// last, after the new state and the message have been shown.
void TfrBbAdj::btnUpdClick() {
  TrackAdjustForm::Focus focus = TrackAdjustForm::Focus::kNone;
  DialogOutcome out;
  RunShowingFileErrors(this, [&] { out = logic_.btnUpdClick(&focus); });
  ShowState();
  ShowOutcome(out, this);
  if (focus == TrackAdjustForm::Focus::kRw) edtAdRw->setFocus();
  if (focus == TrackAdjustForm::Focus::kLs) edtAdLs->setFocus();
}

bool TfrBbAdj::eventFilter(QObject* watched, QEvent* event) {
  if ((watched == edtAdRw || watched == edtAdLs) && event->type() == QEvent::KeyPress) {
    auto* key = static_cast<QKeyEvent*>(event);
    // Enter moves on from RW to LS and then to the buttons. It is consumed here, so the dialog
    // does not handle it as well.
    if (key->key() == Qt::Key_Return || key->key() == Qt::Key_Enter) {
      focusNextChild();
      return true;
    }
    const QString text = key->text();
    if (text.isEmpty()) return false;  // arrows, delete and the like move the cursor as usual
    // The range test comes before the cast because char keeps one byte: a full-width 5 is U+FF15
    // and would be cut to 0x15. Such characters, and text longer than one character, are
    // swallowed.
    if (text.size() == 1 && text[0].unicode() < 0x80 && TrackAdjustForm::KeyPasses(static_cast<char>(text[0].unicode())))
      return false;
    return true;
  }
  return QDialog::eventFilter(watched, event);
}

}  // namespace kelto
