#pragma once
// Racing silks drawn from an owner's colour description, as the data control's stand-in makes them.
//
// The picture is kSilksSize x kSilksSize pixels, a 24-bit uncompressed Windows bitmap (BMP): a shirt
// with its body in the middle and a sleeve on each side, on white. The same description always gives the
// same bytes.
//
// A description (CP932, blanks around it ignored) has one to three parts separated by "，" ("、" and ","
// also separate):
//   1. the body colour                               白
//   2. a body pattern: colour + pattern name         赤一本輪
//   3. the sleeves, one of                           青袖 | 袖青 | 袖黄二本輪 | 青袖黄二本輪
// A two-part description is body + pattern, or body + sleeves when the second part holds "袖". Sleeves
// without a colour of their own take the body colour.
// Colours: 白 黒 赤 青 黄 緑 桃 水色 (水) 紫 薄紫 茶 海老 (えび) 鼠 (ねずみ) 橙 紺 灰 金 銀.
// Body patterns: 一本輪 二本輪 三本輪 帯 山形一本輪 山形二本輪 山形 菱山形 鋸歯形 襷 十字襷 縦縞 横縞
// 格子 菱形 玉霰 星散 銭形散 蛇目 (蛇目形); sleeve patterns: the same names.
// Anything else (an empty text, an unknown colour or pattern, a fourth part) cannot be drawn.
#include <optional>
#include <string>
#include <string_view>

namespace kelto {

inline constexpr int kSilksSize = 50;

// The BMP file bytes of the silks, or nullopt when the description cannot be drawn.
std::optional<std::string> DrawSilksBitmap(std::string_view description);

// The picture left in place of silks that cannot be drawn (grey, crossed out); a valid BMP of the same size.
std::string SilksPlaceholderBitmap();

}  // namespace kelto
