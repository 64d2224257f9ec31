#include "platform/ui/plain_text.h"

#include <QTextDocument>

#include "platform/ui/qt_text.h"

namespace kelto {

QLabel* NewLabel(QWidget* parent) { return NewLabel(QString(), parent); }

QLabel* NewLabel(const QString& text, QWidget* parent) {
  auto* label = new QLabel(parent);
  label->setTextFormat(Qt::PlainText);
  label->setText(text);
  return label;
}

void SetPlainToolTip(QWidget* widget, const QString& text) {
  // A tooltip has no plain-text mode of its own: the text goes in escaped, as markup that shows it as it is.
  widget->setToolTip(text.isEmpty() ? QString() : Qt::convertFromPlainText(text, Qt::WhiteSpacePre));
}

void SetPlainToolTip(QWidget* widget, std::string_view cp932) { SetPlainToolTip(widget, ToQString(cp932)); }

}  // namespace kelto
