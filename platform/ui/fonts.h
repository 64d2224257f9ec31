#pragma once
// The fonts the program asks for by their Windows names, mapped to the IPA fonts installed on Linux:
// "ＭＳ ゴシック" (fixed pitch) is IPAGothic, "ＭＳ Ｐゴシック" (proportional) and an empty name are
// IPAPGothic. Any other name is passed to Qt unchanged.
#include <QFont>
#include <QString>
#include <string>

namespace kelto {

inline const QString kFixedPitchFamily = QStringLiteral("IPAGothic");
inline const QString kProportionalFamily = QStringLiteral("IPAPGothic");

// Family for a font name given as CP932 bytes.
QString FontFamilyFor(const std::string& cp932_name);

// A font of that name with a size in pixels (the unit the windows' layouts use); a size of 0 or less
// keeps the family's default size.
QFont ProgramFont(const std::string& cp932_name, int pixel_size, bool bold = false);

// The fixed-pitch font ("ＭＳ ゴシック") at a size in pixels.
QFont FixedPitchFont(int pixel_size, bool bold = false);

}  // namespace kelto
