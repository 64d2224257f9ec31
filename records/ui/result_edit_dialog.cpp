/*
 * Edits five short text fields of one stored race line in a modal dialog. The constructor builds
 * the controls, then reads the hand-over once into form_ and fills them from it. Saving copies the
 * five edits back into form_ and passes the whole form on, so the fields shown as labels travel
 * with it unchanged. The dialog closes as accepted after a successful save; a failed one leaves it
 * open with the typed text still there.
 */
#include "records/ui/result_edit_dialog.h"

#include <QLabel>
#include <QLineEdit>
#include <QPushButton>

#include "platform/fs/files.h"
#include "platform/text/cp932.h"
#include "platform/text/sj.h"
#include "platform/ui/fonts.h"
#include "platform/ui/message_box.h"
#include "platform/ui/plain_text.h"
#include "platform/ui/qt_text.h"
#include "platform/ui/record_widgets.h"
#include "platform/ui/window_registry.h"

namespace kelto {

using namespace kelto::literals;
using record_ui::HiddenLabel;
using record_ui::MakeButton;
using record_ui::MakeLabel;

namespace {

// The length limit counts characters, not bytes. The input method is switched off so that
// keystrokes land directly as Latin characters.
QLineEdit* MakeEdit(QWidget* parent, const char* name, int max_length, const QRect& geometry) {
  auto* edit = new QLineEdit(parent);
  edit->setObjectName(QString::fromLatin1(name));
  edit->setMaxLength(max_length);
  edit->setGeometry(geometry);
  edit->setAttribute(Qt::WA_InputMethodEnabled, false);
  edit->setInputMethodHints(Qt::ImhPreferLatin | Qt::ImhNoPredictiveText);
  return edit;
}

}  // namespace

TfrUdtEdit::TfrUdtEdit(QWidget* parent) : QDialog(parent) {
  setObjectName(QStringLiteral("frUdtEdit"));
  setWindowTitle(ToQString("レースデータ編集"_sjv));
  // The title bar is requested without a system menu or close button, which leaves the two buttons
  // and Esc as ways out.
  setWindowFlags(Qt::Dialog | Qt::CustomizeWindowHint | Qt::WindowTitleHint);
  setFont(ProgramFont("ＭＳ Ｐゴシック"_sj, 12));
  setFixedSize(396, 150);

  MakeLabel(this, "Label1", QRect(8, 6, 70, 16), "日付"_sjv);
  MakeLabel(this, "Label2", QRect(84, 6, 50, 16), "競馬場"_sjv);
  MakeLabel(this, "Label3", QRect(140, 6, 40, 16), "レース"_sjv);
  Label4 = MakeLabel(this, "Label4", QRect(186, 6, 120, 16));
  MakeLabel(this, "Label5", QRect(312, 6, 70, 16), "騎手名"_sjv);
  stxtRDate = MakeLabel(this, "stxtRDate", QRect(8, 24, 70, 20));
  stxtCrs = MakeLabel(this, "stxtCrs", QRect(84, 24, 50, 20));
  stxtRnum = MakeLabel(this, "stxtRnum", QRect(140, 24, 40, 20));
  stxtRName = MakeLabel(this, "stxtRName", QRect(186, 24, 120, 20));
  stxtKishu = MakeLabel(this, "stxtKishu", QRect(312, 24, 76, 20));
  for (QLabel* field : {stxtRDate, stxtCrs, stxtRnum, stxtRName, stxtKishu}) {
    field->setFrameStyle(QFrame::Panel | QFrame::Sunken);
  }
  MakeLabel(this, "Label6", QRect(8, 54, 100, 16), "位置"_sjv);
  edtPos2 = MakeEdit(this, "edtPos2", 2, QRect(8, 72, 30, 22));
  edtPos3 = MakeEdit(this, "edtPos3", 2, QRect(42, 72, 30, 22));
  edtPos4 = MakeEdit(this, "edtPos4", 2, QRect(76, 72, 30, 22));
  MakeLabel(this, "Label7", QRect(140, 54, 80, 16), "上がり"_sjv);
  // The time is split around the fixed point label: 34.5 is "34" in edtLH and "5" in edtLH2, hence
  // the limits of 2 and 1.
  edtLH = MakeEdit(this, "edtLH", 2, QRect(140, 72, 30, 22));
  Label8 = MakeLabel(this, "Label8", QRect(172, 76, 12, 16), "．"_sjv);
  edtLH2 = MakeEdit(this, "edtLH2", 1, QRect(186, 72, 22, 22));
  lbl_ktn = HiddenLabel(this, "lbl_ktn");
  btnEdit = MakeButton(this, "btnEdit", "編集"_sjv, QRect(220, 112, 80, 28));
  btnCancel = MakeButton(this, "btnCancel", "Cancel", QRect(308, 112, 80, 28));
  connect(btnEdit, &QPushButton::clicked, this, [this] { btnEditClick(); });
  connect(btnCancel, &QPushButton::clicked, this, [this] { btnCancelClick(); });

  // Has to follow the creation of the controls, since the lines below write into them. The
  // dialog's position also comes from the hand-over.
  form_ = UdtEditFromHandover();
  move(form_.left, form_.top);
  Label4->setText(ToQString(form_.Label4));
  stxtRDate->setText(ToQString(form_.stxtRDate));
  stxtCrs->setText(ToQString(form_.stxtCrs));
  stxtRnum->setText(ToQString(form_.stxtRnum));
  stxtRName->setText(ToQString(form_.stxtRName));
  stxtKishu->setText(ToQString(form_.stxtKishu));
  lbl_ktn->setText(ToQString(form_.lbl_ktn));
  edtPos2->setText(ToQString(form_.edtPos2));
  edtPos3->setText(ToQString(form_.edtPos3));
  edtPos4->setText(ToQString(form_.edtPos4));
  edtLH->setText(ToQString(form_.edtLH));
  edtLH2->setText(ToQString(form_.edtLH2));
}

bool TfrUdtEdit::SaveEdit() {
  // Texts are taken over as typed, empty ones included. form_ keeps these values even when the
  // save below fails, and the next try overwrites them.
  form_.edtPos2 = FromQString(edtPos2->text());
  form_.edtPos3 = FromQString(edtPos3->text());
  form_.edtPos4 = FromQString(edtPos4->text());
  form_.edtLH = FromQString(edtLH->text());
  form_.edtLH2 = FromQString(edtLH2->text());
  // Holds no value until SaveUdtEdit returns. The catch branch leaves the method, so the test
  // below does not read it unset.
  UdtSaveOutcome outcome;
  try {
    outcome = SaveUdtEdit(form_);
  } catch (const FileError& e) {
    ShowMessage(Utf8ToCp932(e.what()), MessageIcon::kError, MessageButtons::kOk, this);
    return false;
  }
  // Any other outcome means nothing was stored without a file error, so it gets a warning and the
  // user can correct the entry.
  if (outcome == UdtSaveOutcome::kSaved) return true;
  ShowMessage(UdtNothingStoredMessage(), MessageIcon::kWarning, MessageButtons::kOk, this);
  return false;
}

void TfrUdtEdit::btnEditClick() {
  if (SaveEdit()) accept();
}

void TfrUdtEdit::btnCancelClick() { reject(); }

bool RunResultEditDialog(QWidget* parent) {
  // The dialog lives on the stack and is gone when this returns; the caller learns the result from
  // the bool.
  TfrUdtEdit dialog(parent);
  return dialog.exec() == QDialog::Accepted;
}

void RegisterResultEditDialog() {
  RegisterWindowClass("TfrUdtEdit", [](QWidget* owner) -> QWidget* {
    // The modal run is over before the factory returns, so there is no window left to hand back.
    RunResultEditDialog(owner);
    return nullptr;
  });
}

}  // namespace kelto
