#include "platform/ui/fonts.h"

#include "platform/text/cp932.h"
#include "platform/text/sj.h"

namespace kelto {

using namespace kelto::literals;

QString FontFamilyFor(const std::string& cp932_name) {
  if (cp932_name.empty() || cp932_name == "ＭＳ Ｐゴシック"_sjv || cp932_name == "MS PGothic") return kProportionalFamily;
  if (cp932_name == "ＭＳ ゴシック"_sjv || cp932_name == "MS Gothic") return kFixedPitchFamily;
  const std::string utf8 = Cp932ToUtf8(cp932_name);
  return QString::fromUtf8(utf8.data(), static_cast<qsizetype>(utf8.size()));
}

QFont ProgramFont(const std::string& cp932_name, int pixel_size, bool bold) {
  QFont font(FontFamilyFor(cp932_name));
  if (font.family() == kFixedPitchFamily) font.setFixedPitch(true);
  if (pixel_size > 0) font.setPixelSize(pixel_size);
  font.setBold(bold);
  return font;
}

QFont FixedPitchFont(int pixel_size, bool bold) { return ProgramFont("ＭＳ ゴシック"_sj, pixel_size, bold); }

}  // namespace kelto
