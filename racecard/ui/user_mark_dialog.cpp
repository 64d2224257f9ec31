/*
 * Lets the user pick one runner's mark in a small fixed-size modal dialog. The constructor takes
 * one snapshot from OpenUserMarkDialog and builds labels, radios and position from it. The entry
 * button turns the checked radio back into a number and passes it with the same snapshot to
 * EnterUserMark, and the dialog closes as accepted only if that does not throw.
 */
#include "racecard/ui/user_mark_dialog.h"

#include <QGroupBox>
#include <QLabel>
#include <QPushButton>
#include <QRadioButton>

#include "platform/fs/files.h"
#include "platform/text/cp932.h"
#include "platform/text/sj.h"
#include "platform/ui/fonts.h"
#include "platform/ui/message_box.h"
#include "platform/ui/plain_text.h"
#include "platform/ui/qt_text.h"

namespace kelto {

using namespace kelto::literals;

TfrUserYoso::TfrUserYoso(QWidget* parent) : QDialog(parent) {
  setObjectName(QStringLiteral("frUserYoso"));
  setWindowTitle(ToQString("ユーザー予想の入力"_sj));
  setFont(ProgramFont("ＭＳ Ｐゴシック"_sj, 12));
  setFixedSize(403, 97);
  setModal(true);

  // Read once, before the widgets that show it. Saving reads the shared hand-over variables again,
  // so they must not change while the dialog is open.
  state_ = OpenUserMarkDialog();

  lbl_Unum = NewLabel(ToQString(state_.lbl_Unum), this);
  lbl_Unum->setObjectName(QStringLiteral("lbl_Unum"));
  lbl_Unum->setFont(ProgramFont("ＭＳ Ｐゴシック"_sj, 15, true));
  lbl_Unum->setGeometry(8, 6, 48, 20);
  lbl_Uname = NewLabel(ToQString(state_.lbl_Uname), this);
  lbl_Uname->setObjectName(QStringLiteral("lbl_Uname"));
  lbl_Uname->setFont(ProgramFont("ＭＳ Ｐゴシック"_sj, 15, true));
  lbl_Uname->setGeometry(60, 6, 330, 20);
  // Hidden: it only mirrors the no-save text, and the entry step reads state_ rather than this
  // label.
  lbltoku = NewLabel(ToQString(state_.lbltoku), this);
  lbltoku->setObjectName(QStringLiteral("lbltoku"));
  lbltoku->hide();

  GroupBox1 = new QGroupBox(ToQString("予想印"_sj), this);
  GroupBox1->setObjectName(QStringLiteral("GroupBox1"));
  GroupBox1->setGeometry(6, 30, 268, 60);
  const auto& marks = UserMarkTexts();
  for (int i = 0; i < 8; ++i) {
    // Eight radios for seven marks: indexes 0 to 6 take the mark texts, index 7 the "no mark"
    // caption.
    const std::string caption = i < kUserMarkKinds ? marks[static_cast<std::size_t>(i)] : "無印"_sj;
    rbtn[i] = new QRadioButton(GroupBox1);
    rbtn[i]->setObjectName(QStringLiteral("rbtn%1").arg(i + 1, 2, 10, QLatin1Char('0')));
    // The mark above its radio.
    auto* label = NewLabel(ToQString(caption), GroupBox1);
    label->setAlignment(Qt::AlignHCenter);
    // Each mark has a 32 pixel column: for i = 2 the label starts at 70 and the radio at 78, which
    // centres the radio under its mark.
    label->setGeometry(6 + 32 * i, 16, 32, 16);
    rbtn[i]->setGeometry(14 + 32 * i, 34, 18, 18);
    rbtn[i]->setEnabled(state_.radio_enabled[static_cast<std::size_t>(i)]);
    label->setEnabled(rbtn[i]->isEnabled());  // a taken mark shows greyed above its radio
  }
  // The selection counts from 1, the array from 0, so 8 checks rbtn[7].
  if (state_.selected >= 1 && state_.selected <= 8) rbtn[state_.selected - 1]->setChecked(true);

  btnEntry = new QPushButton(ToQString("印を入力"_sj), this);
  btnEntry->setObjectName(QStringLiteral("btnEntry"));
  btnEntry->setGeometry(284, 36, 110, 24);
  btnEntry->setDefault(true);
  btnCancel = new QPushButton(ToQString("キャンセル"_sj), this);
  btnCancel->setObjectName(QStringLiteral("btnCancel"));
  btnCancel->setGeometry(284, 66, 110, 24);
  connect(btnEntry, &QPushButton::clicked, this, [this] { btnEntryClick(); });
  connect(btnCancel, &QPushButton::clicked, this, [this] { btnCancelClick(); });  // Esc rejects as well

  move(state_.left, state_.top);
}

void TfrUserYoso::btnEntryClick() {
  // Stays 0 when no radio is checked, which EnterUserMark treats like radio 8: no mark.
  int radio = 0;
  for (int i = 0; i < 8; ++i)
    if (rbtn[i]->isChecked()) radio = i + 1;
  try {
    EnterUserMark(state_, radio);
  } catch (const FileError& e) {
    // The exception text is UTF-8 while the message box takes CP932. Returning without accept()
    // keeps the dialog open for another try.
    ShowMessage(Utf8ToCp932(e.what()), MessageIcon::kError, MessageButtons::kOk, this);
    return;
  }
  accept();
}

void TfrUserYoso::btnCancelClick() { reject(); }

bool RunUserMarkDialog(QWidget* parent) {
  TfrUserYoso dialog(parent);
  return dialog.exec() == QDialog::Accepted;
}

}  // namespace kelto
