#pragma once
// The one door between the program's CP932 text and Qt's QString.
#include <QString>
#include <string>
#include <string_view>

namespace kelto {

// CP932 -> QString. Bytes that are not CP932 show as U+FFFD.
QString ToQString(std::string_view cp932);
// QString -> CP932. A character outside CP932 becomes "?" (and *ok is set false when given).
std::string FromQString(const QString& text, bool* ok = nullptr);

}  // namespace kelto
