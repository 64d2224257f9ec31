/*
 * Turns a CP932 silks description into the bytes of an uncompressed 24-bit BMP. Parse splits the
 * text at separators and fills two layers, body and sleeves, each a base colour with an optional
 * pattern in a second colour. DrawSilksBitmap paints those layers onto a canvas, where InPattern
 * decides pixel by pixel which colour applies, and EncodeBmp writes the canvas out. Text that does
 * not match the grammar completely yields no image, and SilksPlaceholderBitmap supplies a picture
 * that needs no description. Nothing is kept between calls; the name tables are constant.
 */
#include "platform/jvlink/silks_bitmap.h"

#include <array>
#include <cstdint>
#include <cstdlib>
#include <vector>

#include "platform/text/cp932.h"
#include "platform/text/sj.h"

namespace kelto {
namespace {

using namespace kelto::literals;

struct Rgb {
  std::uint8_t r, g, b;
  bool operator==(const Rgb&) const = default;
};

struct NamedColour {
  std::string_view name;
  Rgb rgb;
};

// Longer names first where one name begins with another (薄紫 / 紫 do not, 水色 / 水 do).
const NamedColour kColours[] = {
    {"水色"_sjv, {110, 196, 240}}, {"薄紫"_sjv, {190, 160, 220}}, {"海老"_sjv, {122, 24, 44}},
    {"ねずみ"_sjv, {150, 150, 150}}, {"えび"_sjv, {122, 24, 44}},  {"白"_sjv, {255, 255, 255}},
    {"黒"_sjv, {16, 16, 16}},        {"赤"_sjv, {218, 0, 24}},      {"青"_sjv, {0, 64, 200}},
    {"黄"_sjv, {255, 214, 0}},       {"緑"_sjv, {0, 136, 64}},      {"桃"_sjv, {255, 150, 180}},
    {"水"_sjv, {110, 196, 240}},     {"紫"_sjv, {112, 40, 148}},    {"茶"_sjv, {128, 76, 30}},
    {"鼠"_sjv, {150, 150, 150}},     {"橙"_sjv, {255, 136, 0}},     {"紺"_sjv, {20, 32, 96}},
    {"灰"_sjv, {128, 128, 128}},     {"金"_sjv, {212, 175, 55}},    {"銀"_sjv, {192, 192, 200}},
};

enum class Style {
  kPlain,
  kBand1,
  kBand2,
  kBand3,
  kWideBand,
  kChevron,
  kChevron2,
  kChevronRepeat,
  kSawtooth,
  kSash,
  kCrossSash,
  kVStripes,
  kHStripes,
  kCheck,
  kDiamonds,
  kDots,
  kStars,
  kCoins,
  kRing,
};

struct NamedStyle {
  std::string_view name;
  Style style;
};

// Looked up by whole-string comparison, so order does not matter here, unlike the colour table: 山形
// cannot shadow 山形一本輪.
const NamedStyle kStyles[] = {
    {"一本輪"_sjv, Style::kBand1},       {"二本輪"_sjv, Style::kBand2},
    {"三本輪"_sjv, Style::kBand3},       {"帯"_sjv, Style::kWideBand},
    {"山形一本輪"_sjv, Style::kChevron}, {"山形二本輪"_sjv, Style::kChevron2},
    {"山形"_sjv, Style::kChevron},       {"菱山形"_sjv, Style::kChevronRepeat},
    {"鋸歯形"_sjv, Style::kSawtooth},    {"襷"_sjv, Style::kSash},
    {"十字襷"_sjv, Style::kCrossSash},   {"縦縞"_sjv, Style::kVStripes},
    {"横縞"_sjv, Style::kHStripes},      {"格子"_sjv, Style::kCheck},
    {"菱形"_sjv, Style::kDiamonds},      {"玉霰"_sjv, Style::kDots},
    {"星散"_sjv, Style::kStars},         {"銭形散"_sjv, Style::kCoins},
    {"蛇目"_sjv, Style::kRing},          {"蛇目形"_sjv, Style::kRing},
};

// Compared with one character at a time, so this has to stay a single CP932 character; a longer
// word would never match.
constexpr std::string_view kSleeveWord = "袖"_sjv;

// With kPlain the pattern colour is never drawn, so its zero default does not show.
struct Layer {
  Rgb colour{};
  Style style = Style::kPlain;
  Rgb pattern_colour{};
};

struct Silks {
  Layer body;
  Layer sleeves;
};

// Splits CP932 text into characters so that a byte pair is never cut or matched across a boundary.
std::vector<std::string_view> Characters(std::string_view s);

bool HasSleeveWord(std::string_view s) {
  for (std::string_view c : Characters(s))
    if (c == kSleeveWord) return true;
  return false;
}

std::vector<std::string_view> Characters(std::string_view s) {
  std::vector<std::string_view> out;
  std::size_t i = 0;
  while (i < s.size()) {
    // A lead byte that ends the text has no partner and counts as a one-byte character, so the
    // view stays inside s and the loop still advances.
    std::size_t len = IsCp932LeadByte(static_cast<unsigned char>(s[i])) && i + 1 < s.size() ? 2 : 1;
    out.push_back(s.substr(i, len));
    i += len;
  }
  return out;
}

// 81 40 is the full-width space.
bool IsBlank(std::string_view c) { return c == " " || c == "\t" || c == "\x81\x40"; }
// 81 43 is the full-width comma and 81 41 the ideographic one.
bool IsSeparator(std::string_view c) { return c == "," || c == "\x81\x43" || c == "\x81\x41"; }

// Parts between separators, each without surrounding blanks. Blanks inside a part are dropped too: the
// stored text is padded and sometimes spaced by hand.
std::vector<std::string> SplitParts(std::string_view description) {
  // Starts with one part, so n separators give n + 1 parts. Empty text gives one empty part and a
  // trailing separator an empty last one; Parse rejects both.
  std::vector<std::string> parts(1);
  for (std::string_view c : Characters(description)) {
    if (IsSeparator(c)) parts.emplace_back();
    else if (!IsBlank(c)) parts.back().append(c);
  }
  return parts;
}

// Takes a colour name off the front of s.
std::optional<Rgb> TakeColour(std::string_view& s) {
  // The first match wins, which is why the table order matters: were 水 tried before 水色, the 色 left
  // over would make the callers reject the text. Without a match s is left untouched.
  for (const NamedColour& c : kColours) {
    if (s.substr(0, c.name.size()) == c.name) {
      s.remove_prefix(c.name.size());
      return c.rgb;
    }
  }
  return std::nullopt;
}

std::optional<Style> StyleNamed(std::string_view s) {
  for (const NamedStyle& n : kStyles)
    if (s == n.name) return n.style;
  return std::nullopt;
}

// "<colour><pattern>" into a layer over `base`.
bool ParsePattern(std::string_view s, Layer& layer) {
  auto colour = TakeColour(s);
  if (!colour) return false;
  auto style = StyleNamed(s);
  if (!style) return false;
  // Written only once both names are known, so a failed parse leaves the layer as it was. The base
  // colour is not touched; the caller has set it.
  layer.style = *style;
  layer.pattern_colour = *colour;
  return true;
}

// "<colour>袖", "袖<colour>", "袖<colour><pattern>", "<colour>袖<colour><pattern>".
bool ParseSleeves(std::string_view s, Layer& sleeves) {
  // Byte offset of the first sleeve word, found by whole characters.
  std::size_t at = std::string_view::npos;
  std::size_t pos = 0;
  for (std::string_view c : Characters(s)) {
    if (c == kSleeveWord) {
      at = pos;
      break;
    }
    pos += c.size();
  }
  if (at == std::string_view::npos) return false;
  std::string_view before = s.substr(0, at);
  std::string_view after = s.substr(at + kSleeveWord.size());
  if (!before.empty()) {
    // The text before the sleeve word must be exactly one colour; anything left over rejects it.
    auto colour = TakeColour(before);
    if (!colour || !before.empty()) return false;
    sleeves.colour = *colour;
  }
  // Nothing after the word: the sleeves keep the colour set so far, which for a bare 袖 is the body
  // colour given by Parse.
  if (after.empty()) return true;
  std::string_view rest = after;
  auto colour = TakeColour(rest);
  if (!colour) return false;
  if (rest.empty()) {  // 袖<colour>: sleeves of that colour
    // A colour on both sides with no pattern, as in 赤袖白, would name two base colours and is
    // refused.
    if (!before.empty()) return false;
    sleeves.colour = *colour;
    return true;
  }
  // Passes `after`, not `rest`, because ParsePattern takes the colour off itself. 赤袖白一本輪 gives red
  // sleeves with one white band; 袖白一本輪 puts the band on the body colour.
  return ParsePattern(after, sleeves);
}

std::optional<Silks> Parse(std::string_view description) {
  std::vector<std::string> parts = SplitParts(description);
  if (parts.size() > 3) return std::nullopt;
  for (const std::string& p : parts)
    if (p.empty()) return std::nullopt;
  Silks silks;
  std::string_view body = parts[0];
  auto body_colour = TakeColour(body);
  if (!body_colour || !body.empty()) return std::nullopt;
  silks.body.colour = *body_colour;
  // Sleeves follow the body colour unless the sleeve part names its own.
  silks.sleeves.colour = *body_colour;
  if (parts.size() == 2) {
    // With two parts the second may describe either layer; the sleeve word decides. With three the
    // order is fixed: body pattern, then sleeves, as in 青，白一本輪，赤袖.
    const bool sleeves = HasSleeveWord(parts[1]);
    if (sleeves ? !ParseSleeves(parts[1], silks.sleeves) : !ParsePattern(parts[1], silks.body)) return std::nullopt;
  } else if (parts.size() == 3) {
    if (!ParsePattern(parts[1], silks.body)) return std::nullopt;
    if (!ParseSleeves(parts[2], silks.sleeves)) return std::nullopt;
  }
  return silks;
}

// Whether pixel (u, v) of a w x h region belongs to the pattern. Integer arithmetic only, so every build
// draws the same pixels.
bool InPattern(Style style, int u, int v, int w, int h) {
  // Doubled so that an even width needs no half pixels: for w = 24 the two middle columns give 1
  // and the outer ones 23.
  const int du = std::abs(2 * u - (w - 1));  // twice the distance from the centre column
  switch (style) {
    case Style::kPlain: return false;
    // Band limits are percentages of the height, so body and sleeves share them: h = 43 gives rows
    // 18 to 24, h = 20 rows 8 to 11.
    case Style::kBand1: return v * 100 >= h * 40 && v * 100 < h * 58;
    case Style::kBand2:
      return (v * 100 >= h * 24 && v * 100 < h * 38) || (v * 100 >= h * 56 && v * 100 < h * 70);
    case Style::kBand3:
      return (v * 100 >= h * 18 && v * 100 < h * 28) || (v * 100 >= h * 44 && v * 100 < h * 54) ||
             (v * 100 >= h * 70 && v * 100 < h * 80);
    case Style::kWideBand: return v * 100 >= h * 34 && v * 100 < h * 66;
    case Style::kChevron: {
      // On the body (w = 24, h = 43) the centre line is at row 23 in the middle and row 14 at the
      // sides.
      const int centre = h * 55 / 100 - du * 2 / 5;  // a V pointing down
      return std::abs(v - centre) <= 2;
    }
    case Style::kChevron2: {
      const int upper = h * 42 / 100 - du * 2 / 5;
      const int lower = h * 70 / 100 - du * 2 / 5;
      return std::abs(v - upper) <= 1 || std::abs(v - lower) <= 1;
    }
    case Style::kChevronRepeat: return ((v + du * 2 / 5) % 9) < 3;
    case Style::kSawtooth: {
      const int phase = u % 8;
      // Runs 0 1 2 3 4 3 2 1 over eight columns, making a zigzag about the middle of the region.
      const int tooth = phase < 4 ? phase : 8 - phase;
      return std::abs(v - (h / 2 - 2 + tooth)) <= 1;
    }
    // u * h equals v * w on the diagonal from top left to bottom right; the tolerance sets the
    // width of the sash.
    case Style::kSash: return std::abs(u * h - v * w) <= 3 * (w + h) / 2;
    case Style::kCrossSash:
      return std::abs(u * h - v * w) <= (w + h) && std::abs((w - 1 - u) * h - v * w) <= (w + h);
    case Style::kVStripes: return (u / 3) % 2 == 1;
    case Style::kHStripes: return (v / 3) % 2 == 1;
    case Style::kCheck: return u % 6 < 2 || v % 6 < 2;
    case Style::kDiamonds: return std::abs(u % 8 - 4) + std::abs(v % 8 - 4) <= 2;
    case Style::kDots: {
      // Every second six-row band is shifted by half a cell, which staggers the dots.
      const int shift = (v / 6) % 2 == 1 ? 3 : 0;
      const int cu = (u + shift) % 6 - 2;
      const int cv = v % 6 - 2;
      return cu * cu + cv * cv <= 2;
    }
    case Style::kStars: {
      const int cu = u % 8 - 3;
      const int cv = v % 8 - 3;
      return (cu == 0 && std::abs(cv) <= 2) || (cv == 0 && std::abs(cu) <= 2);
    }
    case Style::kCoins: {
      const int cu = u % 9 - 4;
      const int cv = v % 9 - 4;
      const int r2 = cu * cu + cv * cv;
      return r2 >= 4 && r2 <= 9;
    }
    case Style::kRing: {
      const int cu = 2 * u - (w - 1);
      const int cv = 2 * v - (h - 1);
      const int r2 = cu * cu + cv * cv;  // four times the squared distance
      // The radii are on the same doubled scale as cu and cv: w = 24 gives 9 and 16, so 4.5 and 8
      // pixels. Both come from the width, which keeps the ring round in a tall region.
      const int inner = w * 2 / 5;
      const int outer = w * 7 / 10;
      return r2 >= inner * inner && r2 <= outer * outer;
    }
  }
  return false;
}

using Canvas = std::array<std::array<Rgb, kSilksSize>, kSilksSize>;  // [y][x], y down

struct Region {
  int x0, y0, w, h;
};

// The three regions abut without overlapping (columns 2 to 12, 13 to 36, 37 to 47), so paint order
// does not matter. Paint does not clip: the canvas must hold column 47 and row 48.
constexpr Region kBody{13, 6, 24, 43};
constexpr Region kLeftSleeve{2, 6, 11, 20};
constexpr Region kRightSleeve{37, 6, 11, 20};
constexpr Rgb kWhite{255, 255, 255};
constexpr Rgb kOutline{64, 64, 64};

void Paint(Canvas& canvas, const Region& r, const Layer& layer) {
  for (int v = 0; v < r.h; ++v) {
    for (int u = 0; u < r.w; ++u) {
      const bool edge = u == 0 || v == 0 || u == r.w - 1 || v == r.h - 1;
      // Pattern coordinates are local to the region, so both sleeves get the identical picture,
      // not a mirrored one. The outline then overrides the pattern on the border.
      Rgb c = InPattern(layer.style, u, v, r.w, r.h) ? layer.pattern_colour : layer.colour;
      if (edge) c = kOutline;
      canvas[r.y0 + v][r.x0 + u] = c;
    }
  }
}

void Fill(Canvas& canvas, Rgb colour) {
  for (auto& row : canvas) row.fill(colour);
}

// Shifts out the lowest byte first, giving the little-endian fields BMP requires whatever the
// host's byte order.
void PutLe(std::string& out, std::uint32_t value, int bytes) {
  for (int i = 0; i < bytes; ++i) out.push_back(static_cast<char>((value >> (8 * i)) & 0xFF));
}

std::string EncodeBmp(const Canvas& canvas) {
  // BMP rows are padded to a multiple of four bytes; 150 bytes of pixels, for example, would be
  // stored as 152.
  const std::uint32_t row_bytes = (kSilksSize * 3 + 3) / 4 * 4;
  const std::uint32_t pixel_bytes = row_bytes * kSilksSize;
  std::string out;
  // 54 is the 14-byte file header plus the 40-byte info header, and so also the pixel offset
  // written below.
  out.reserve(54 + pixel_bytes);
  out += "BM";
  PutLe(out, 54 + pixel_bytes, 4);
  PutLe(out, 0, 4);   // reserved
  PutLe(out, 54, 4);  // offset of the pixels
  PutLe(out, 40, 4);  // BITMAPINFOHEADER
  PutLe(out, kSilksSize, 4);
  PutLe(out, kSilksSize, 4);  // positive height: rows stored bottom-up
  PutLe(out, 1, 2);           // planes
  PutLe(out, 24, 2);          // bits per pixel
  PutLe(out, 0, 4);           // no compression
  PutLe(out, pixel_bytes, 4);
  PutLe(out, 2835, 4);  // 72 dpi
  PutLe(out, 2835, 4);
  // Palette colours used and important; both zero, as 24-bit pixels have no palette.
  PutLe(out, 0, 4);
  PutLe(out, 0, 4);
  for (int y = kSilksSize - 1; y >= 0; --y) {
    for (int x = 0; x < kSilksSize; ++x) {
      const Rgb& c = canvas[y][x];
      // BMP stores each pixel as blue, green, red.
      out.push_back(static_cast<char>(c.b));
      out.push_back(static_cast<char>(c.g));
      out.push_back(static_cast<char>(c.r));
    }
    for (std::uint32_t pad = kSilksSize * 3; pad < row_bytes; ++pad) out.push_back('\0');
  }
  return out;
}

}  // namespace

std::optional<std::string> DrawSilksBitmap(std::string_view description) {
  auto silks = Parse(description);
  if (!silks) return std::nullopt;
  Canvas canvas;
  // Rgb has no default values, so the canvas is indeterminate until filled; this has to come
  // before painting.
  Fill(canvas, kWhite);
  Paint(canvas, kLeftSleeve, silks->sleeves);
  Paint(canvas, kRightSleeve, silks->sleeves);
  Paint(canvas, kBody, silks->body);
  return EncodeBmp(canvas);
}

std::string SilksPlaceholderBitmap() {
  Canvas canvas;
  Fill(canvas, Rgb{200, 200, 200});
  for (int i = 0; i < kSilksSize; ++i) {
    canvas[i][i] = Rgb{120, 120, 120};
    canvas[i][kSilksSize - 1 - i] = Rgb{120, 120, 120};
    // Set after the diagonals in each pass, so the corners end up in the outline colour.
    canvas[0][i] = canvas[kSilksSize - 1][i] = canvas[i][0] = canvas[i][kSilksSize - 1] = kOutline;
  }
  return EncodeBmp(canvas);
}

}  // namespace kelto
