/*
 * Turns a message request into a modal Qt box and the pressed button back into a MessageResult. A
 * hook, when set, answers in place of the box, so no window appears. Otherwise the text is
 * converted, the button set picks both the buttons and the one that closing the box stands for,
 * and the call blocks until the user answers.
 */
#include "platform/ui/message_box.h"

#include <QApplication>
#include <QMessageBox>

#include "platform/ui/qt_text.h"

namespace kelto {

namespace {
// Built on first use, so it exists whichever file's static initialisers run first. An empty
// function means the real box.
MessageHook& Hook() {
  static MessageHook hook;
  return hook;
}

QMessageBox::Icon ToQtIcon(MessageIcon icon) {
  switch (icon) {
    case MessageIcon::kInformation: return QMessageBox::Information;
    case MessageIcon::kWarning: return QMessageBox::Warning;
    case MessageIcon::kError: return QMessageBox::Critical;
    case MessageIcon::kQuestion: return QMessageBox::Question;
    case MessageIcon::kNone: break;
  }
  return QMessageBox::NoIcon;
}
}  // namespace

void SetMessageHookForTests(MessageHook hook) { Hook() = std::move(hook); }

MessageResult ShowMessage(std::string_view text, MessageIcon icon, MessageButtons buttons, QWidget* parent) {
  // The hook gets the CP932 text as passed, CR LF included; the parent is not handed on.
  if (Hook()) return Hook()(std::string(text), icon, buttons);

  QString shown = ToQString(text);
  shown.replace(QStringLiteral("\r\n"), QStringLiteral("\n"));
  QMessageBox box(ToQtIcon(icon), ToQString(kMessageCaption), shown, QMessageBox::NoButton,
                  parent ? parent : QApplication::activeWindow());
  QMessageBox::StandardButton escape = QMessageBox::Ok;
  switch (buttons) {
    case MessageButtons::kOk:
      box.setStandardButtons(QMessageBox::Ok);
      break;
    case MessageButtons::kOkCancel:
      box.setStandardButtons(QMessageBox::Ok | QMessageBox::Cancel);
      escape = QMessageBox::Cancel;
      break;
    case MessageButtons::kYesNo:
      box.setStandardButtons(QMessageBox::Yes | QMessageBox::No);
      escape = QMessageBox::No;
      break;
    case MessageButtons::kYesNoCancel:
      box.setStandardButtons(QMessageBox::Yes | QMessageBox::No | QMessageBox::Cancel);
      escape = QMessageBox::Cancel;
      break;
  }
  // Has to follow setStandardButtons: the escape button is looked up among the buttons the box
  // already holds.
  box.setEscapeButton(escape);
  // The text often holds stored or downloaded text (a race name, a file name): never markup.
  box.setTextFormat(Qt::PlainText);
  const int pressed = box.exec();
  switch (pressed) {
    case QMessageBox::Ok: return MessageResult::kOk;
    case QMessageBox::Yes: return MessageResult::kYes;
    case QMessageBox::No: return MessageResult::kNo;
    case QMessageBox::Cancel: return MessageResult::kCancel;
    default: break;
  }
  // Reached when exec returns none of the four buttons; the answer then matches the escape button,
  // so kYesNo gives kNo.
  switch (buttons) {
    case MessageButtons::kOk: return MessageResult::kOk;
    case MessageButtons::kYesNo: return MessageResult::kNo;
    default: return MessageResult::kCancel;
  }
}

}  // namespace kelto
