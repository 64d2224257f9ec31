/*
 * Draws an oval track as a four-colour GIF and composes a matching Japanese text, both computed
 * from surface, distance and direction alone. The picture is painted into a buffer of one palette
 * index per byte, which the encoder turns into LZW codes. A bit packer collects those codes and
 * cuts them into the sub-blocks GIF requires. The text shares no state with the picture.
 */
#include "tools/course_picture.h"

#include <cmath>
#include <vector>

#include "platform/text/sj.h"
#include "store/text_helpers.h"

namespace kelto {

using namespace kelto::literals;

namespace {

// Codes of growing width, least significant bit first, in sub-blocks of at most 255 bytes.
class CodeWriter {
 public:
  // At most 7 bits wait between calls, so a 12-bit code brings the buffer to 19 bits, well within
  // its 32.
  void Write(int code, int width) {
    bits_ |= static_cast<std::uint32_t>(code) << count_;
    count_ += width;
    while (count_ >= 8) {
      bytes_ += static_cast<char>(bits_ & 0xFF);
      bits_ >>= 8;
      count_ -= 8;
    }
  }
  std::string Finish() {
    // The last partial byte goes out with zero upper bits.
    if (count_ > 0) bytes_ += static_cast<char>(bits_ & 0xFF);
    std::string out;
    // Each sub-block starts with its length: 600 bytes become blocks of 255, 255 and 90, then the
    // zero length that ends the data.
    for (std::size_t i = 0; i < bytes_.size(); i += 255) {
      const std::size_t n = std::min<std::size_t>(255, bytes_.size() - i);
      out += static_cast<char>(n);
      out += bytes_.substr(i, n);
    }
    out += '\0';
    return out;
  }

 private:
  std::uint32_t bits_ = 0;
  int count_ = 0;
  std::string bytes_;
};

void Put16(std::string& s, int v) {
  s += static_cast<char>(v & 0xFF);
  s += static_cast<char>((v >> 8) & 0xFF);
}

}  // namespace

// Expects width * height indexes in `pixels`, row by row from the top, and at least 12 bytes in
// `palette`.
std::string EncodeGif(int width, int height, const std::string& pixels, const std::string& palette) {
  std::string gif = "GIF89a";
  Put16(gif, width);
  Put16(gif, height);
  gif += static_cast<char>(0xF1);  // a global table of four colours
  gif += '\0';
  gif += '\0';
  gif += palette.substr(0, 12);
  gif += ',';
  Put16(gif, 0);
  Put16(gif, 0);
  Put16(gif, width);
  Put16(gif, height);
  gif += '\0';
  const int min_size = 2;
  gif += static_cast<char>(min_size);
  // LZW: a tree of codes, four children each.
  const int clear = 1 << min_size;
  // The child of code c for pixel v is at c * 4 + v. Zero can mean "none" because code 0 is a
  // single pixel, never a child.
  std::vector<int> next(4096 * 4, 0);
  int width_bits = min_size + 1;
  int max_code = clear + 1;
  CodeWriter out;
  out.Write(clear, width_bits);
  int current = -1;
  for (char c : pixels) {
    const int value = static_cast<unsigned char>(c) & 3;
    if (current < 0) {
      current = value;
      continue;
    }
    int& child = next[static_cast<std::size_t>(current * 4 + value)];
    if (child != 0) {
      current = child;
      continue;
    }
    out.Write(current, width_bits);
    child = ++max_code;
    // Code 8 no longer fits 3 bits, so its creation widens the codes that follow to 4.
    if (max_code >= (1 << width_bits)) ++width_bits;
    // Codes end at 12 bits. The clear code is still written at the old width, before table and
    // width start afresh.
    if (max_code == 4095) {
      out.Write(clear, width_bits);
      std::fill(next.begin(), next.end(), 0);
      width_bits = min_size + 1;
      max_code = clear + 1;
    }
    current = value;
  }
  // The run still being matched has not been written yet.
  if (current >= 0) out.Write(current, width_bits);
  out.Write(clear + 1, width_bits);
  gif += out.Finish();
  gif += ';';
  return gif;
}

std::string CoursePictureGif(bool turf, int kyori, bool left_handed) {
  const int w = 160, h = 96;
  std::string pixels(static_cast<std::size_t>(w * h), '\0');
  const double cx = w / 2.0, cy = h / 2.0;
  const double ax = 70, ay = 38, thick = 7;
  auto at = [&](int x, int y) -> char& { return pixels[static_cast<std::size_t>(y * w + x)]; };
  for (int y = 0; y < h; ++y)
    for (int x = 0; x < w; ++x) {
      const double dx = (x - cx) / ax, dy = (y - cy) / ay;
      const double outer = dx * dx + dy * dy;
      const double ix = (x - cx) / (ax - thick), iy = (y - cy) / (ay - thick);
      const double inner = ix * ix + iy * iy;
      if (outer <= 1.0 && inner >= 1.0) at(x, y) = 1;
      if (std::fabs(outer - 1.0) < 0.03) at(x, y) = 2;
    }
  // The finish post on the home straight, the start back round the course by the distance.
  const double lap = turf ? 1900.0 : 1600.0;
  const double finish = 1.9;  // radians, on the lower side
  const double direction = left_handed ? -1.0 : 1.0;
  // y grows downwards, so a rising angle runs clockwise on screen; a left-handed start therefore
  // lies at a larger angle than the finish. Whole laps drop out: 1600 m on dirt starts at the
  // finish, and both marks take colour 3.
  const double start = finish - direction * 2.0 * 3.14159265358979 * std::fmod(kyori, lap) / lap;
  for (double angle : {finish, start}) {
    const char colour = angle == finish ? 3 : 2;
    for (double r = 0.75; r <= 1.05; r += 0.01) {
      const int x = static_cast<int>(std::lround(cx + ax * r * std::cos(angle)));
      const int y = static_cast<int>(std::lround(cy + ay * r * std::sin(angle)));
      if (x >= 0 && x < w && y >= 0 && y < h) at(x, y) = colour;
    }
  }
  const std::string palette = turf ? std::string("\xC8\xE6\xC8\x2E\x8B\x2E\xFF\xFF\xFF\xDC\x14\x3C", 12)
                                   : std::string("\xE6\xDC\xC8\x8B\x5A\x2B\xFF\xFF\xFF\xDC\x14\x3C", 12);
  return EncodeGif(w, h, pixels, palette);
}

std::string CourseExplanation(const std::string& course_name, bool turf, int kyori, bool left_handed) {
  const int first_corner = 200 + (kyori * 37) % 400;
  // Turf 1600 gives 16 % 5 = 1, so 340 m; dirt stays at or below 370 and so never gets the
  // long-straight wording.
  const int straight = turf ? 300 + (kyori / 100 % 5) * 40 : 280 + (kyori / 100 % 4) * 30;
  std::string text = course_name + (turf ? "芝"_sj : "ダート"_sj) + IntToStr(kyori) + "m"_sj;
  text += left_handed ? "（左回り）："_sj : "（右回り）："_sj;
  text += "スタートから最初のコーナーまで約"_sj + IntToStr(first_corner) + "m。"_sj;
  text += "最後の直線は約"_sj + IntToStr(straight) + "m"_sj;
  text += straight >= 400 ? "と長く、差しも届く。"_sj : "で、先行馬が有利。"_sj;
  return text;
}

}  // namespace kelto
