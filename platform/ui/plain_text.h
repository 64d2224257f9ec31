#pragma once
// Much of what the windows show comes from the store, a download or the user (race and horse names,
// owners' silks descriptions, file names), and Qt would take such a text for markup when it looks like
// some ("<b>...", "<font ...>"): a race name holding "<b>" would show bold and hide the rest. Every label
// and tooltip is therefore made here and shows its text as it stands; message boxes do the same
// (platform/ui/message_box.h).
#include <QLabel>
#include <QString>
#include <string_view>

namespace kelto {

// A label that shows its text as plain text, whatever it holds.
QLabel* NewLabel(QWidget* parent);
QLabel* NewLabel(const QString& text, QWidget* parent);

// `text` as the widget's tooltip, as it stands (line breaks kept); an empty text removes the tooltip.
void SetPlainToolTip(QWidget* widget, const QString& text);
// The same for a CP932 text.
void SetPlainToolTip(QWidget* widget, std::string_view cp932);

}  // namespace kelto
