/*
 * Converts both ways through UTF-8, passing explicit lengths, so a text holding a zero byte is not
 * cut short there.
 */
#include "platform/ui/qt_text.h"

#include <QByteArray>

#include "platform/text/cp932.h"

namespace kelto {

QString ToQString(std::string_view cp932) {
  const std::string utf8 = Cp932ToUtf8(cp932);
  return QString::fromUtf8(utf8.data(), static_cast<qsizetype>(utf8.size()));
}

std::string FromQString(const QString& text, bool* ok) {
  const QByteArray utf8 = text.toUtf8();
  return Utf8ToCp932(std::string_view(utf8.constData(), static_cast<std::size_t>(utf8.size())), ok);
}

}  // namespace kelto
