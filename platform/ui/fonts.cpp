/*
 * Turns CP932 font names into Qt families, with the Gothic names, full-width or ASCII, replaced by
 * the IPA ones, and builds fonts from them sized in pixels.
 */
#include "platform/ui/fonts.h"

#include "platform/text/sj.h"
#include "platform/ui/qt_text.h"

namespace kelto {

using namespace kelto::literals;

QString FontFamilyFor(const std::string& cp932_name) {
  if (cp932_name.empty() || cp932_name == "ＭＳ Ｐゴシック"_sjv || cp932_name == "MS PGothic") return kProportionalFamily;
  if (cp932_name == "ＭＳ ゴシック"_sjv || cp932_name == "MS Gothic") return kFixedPitchFamily;
  return ToQString(cp932_name);
}

QFont ProgramFont(const std::string& cp932_name, int pixel_size, bool bold) {
  QFont font(FontFamilyFor(cp932_name));
  // Tested on the resulting family, so both spellings of the fixed-pitch name get the hint.
  if (font.family() == kFixedPitchFamily) font.setFixedPitch(true);
  if (pixel_size > 0) font.setPixelSize(pixel_size);
  font.setBold(bold);
  return font;
}

QFont FixedPitchFont(int pixel_size, bool bold) { return ProgramFont("ＭＳ ゴシック"_sj, pixel_size, bold); }

}  // namespace kelto
