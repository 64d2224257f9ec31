#include "platform/text/width.h"

#include <array>
#include <cstdint>

#include "platform/text/cp932.h"
#include "platform/text/sj.h"

namespace kelto {
namespace {

using namespace kelto::literals;

// Full-width forms of 0x20..0x7E in code order, two bytes each. The codes are those glibc iconv "CP932" gives
// for U+3000 and U+FF01..U+FF5E (so " and ' widen to FA 57 / FA 56, \ to 81 5F and ~ to 81 60).
// In three rows of 32 codes (0x20.., 0x40.., 0x60..).
constexpr std::string_view kAsciiFull[3] = {
    "　！＂＃＄％＆＇（）＊＋，－．／０１２３４５６７８９：；＜＝＞？"_sjv,
    "＠ＡＢＣＤＥＦＧＨＩＪＫＬＭＮＯＰＱＲＳＴＵＶＷＸＹＺ［＼］＾＿"_sjv,
    "｀ａｂｃｄｅｆｇｈｉｊｋｌｍｎｏｐｑｒｓｔｕｖｗｘｙｚ｛｜｝～"_sjv,
};
static_assert(kAsciiFull[0].size() == 32 * 2 && kAsciiFull[1].size() == 32 * 2 && kAsciiFull[2].size() == 31 * 2);

// Full-width forms of the half-width katakana block A1..DF in code order: the punctuation and small letters
// of A1..B0, then the rest.
constexpr std::string_view kKanaFullA1 = "。「」、・ヲァィゥェォャュョッー"_sjv;
constexpr std::string_view kKanaFullB1 =
    "アイウエオカキクケコサシスセソタチツテトナニヌネノハヒフヘホマミムメモヤユヨラリルレロワン゛゜"_sjv;
static_assert(kKanaFullA1.size() == 16 * 2 && kKanaFullB1.size() == 47 * 2);

// Voiced forms of ｶ..ﾄ (B6..C4) and ﾊ..ﾎ (CA..CE), semi-voiced forms of ﾊ..ﾎ; ｳﾞ is ヴ.
constexpr std::string_view kVoicedKaToTo = "ガギグゲゴザジズゼゾダヂヅデド"_sjv;
constexpr std::string_view kVoicedHaToHo = "バビブベボ"_sjv;
constexpr std::string_view kSemiVoicedHaToHo = "パピプペポ"_sjv;
constexpr std::string_view kVu = "ヴ"_sjv;
static_assert(kVoicedKaToTo.size() == 15 * 2 && kVoicedHaToHo.size() == 5 * 2 && kSemiVoicedHaToHo.size() == 5 * 2);

// Full-width characters that narrow without a way back: the NEC-selected duplicates of ＂ and ＇, and the
// full-width yen sign, whose half-width form in CP932 is 0x5C.
constexpr std::string_view kNarrowOnlyFull = "\xEE\xFC\xEE\xFB\x81\x8F";
constexpr std::string_view kNarrowOnlyHalf = "\"'\\";

constexpr unsigned char kVoicedMark = 0xDE;
constexpr unsigned char kSemiVoicedMark = 0xDF;

std::uint16_t Code(std::string_view two, std::size_t at) {
  return static_cast<std::uint16_t>(static_cast<unsigned char>(two[at]) << 8 | static_cast<unsigned char>(two[at + 1]));
}

struct Tables {
  // Half-width byte -> full-width code (0 = none).
  std::array<std::uint16_t, 256> full_of{};
  std::array<std::uint16_t, 256> voiced_of{};
  std::array<std::uint16_t, 256> semi_voiced_of{};
  // Full-width code -> half-width bytes (one byte 0x00XX, two bytes first << 8 | second; 0 = none), by lead
  // byte: every narrowed character has its lead in 81..83, EE or FA.
  std::array<std::array<std::uint16_t, 256>, 5> half_of{};

  static int LeadSlot(unsigned char lead) {
    switch (lead) {
      case 0x81: return 0;
      case 0x82: return 1;
      case 0x83: return 2;
      case 0xEE: return 3;
      case 0xFA: return 4;
      default: return -1;
    }
  }
  std::uint16_t& HalfSlot(std::uint16_t full) {
    return half_of[static_cast<std::size_t>(LeadSlot(static_cast<unsigned char>(full >> 8)))][full & 0xFF];
  }
  std::uint16_t HalfOf(unsigned char lead, unsigned char trail) const {
    const int slot = LeadSlot(lead);
    return slot < 0 ? 0 : half_of[static_cast<std::size_t>(slot)][trail];
  }

  Tables() {
    for (unsigned b = 0x20; b <= 0x7E; ++b) {
      const std::uint16_t full = Code(kAsciiFull[(b - 0x20) / 32], (b - 0x20) % 32 * 2);
      full_of[b] = full;
      HalfSlot(full) = static_cast<std::uint16_t>(b);
    }
    for (unsigned b = 0xA1; b <= 0xDF; ++b) {
      const std::uint16_t full = b < 0xB1 ? Code(kKanaFullA1, (b - 0xA1) * 2) : Code(kKanaFullB1, (b - 0xB1) * 2);
      full_of[b] = full;
      HalfSlot(full) = static_cast<std::uint16_t>(b);
    }
    auto voiced = [&](unsigned first_half, std::string_view fulls, unsigned char mark,
                      std::array<std::uint16_t, 256>& into) {
      for (std::size_t k = 0; k * 2 < fulls.size(); ++k) {
        const std::uint16_t full = Code(fulls, k * 2);
        into[first_half + k] = full;
        HalfSlot(full) = static_cast<std::uint16_t>((first_half + k) << 8 | mark);
      }
    };
    voiced(0xB6, kVoicedKaToTo, kVoicedMark, voiced_of);
    voiced(0xCA, kVoicedHaToHo, kVoicedMark, voiced_of);
    voiced(0xCA, kSemiVoicedHaToHo, kSemiVoicedMark, semi_voiced_of);
    voiced(0xB3, kVu, kVoicedMark, voiced_of);
    for (std::size_t k = 0; k < kNarrowOnlyHalf.size(); ++k)
      HalfSlot(Code(kNarrowOnlyFull, k * 2)) = static_cast<unsigned char>(kNarrowOnlyHalf[k]);
  }
};

const Tables& GetTables() {
  static const Tables tables;
  return tables;
}

void AppendCode(std::string& out, std::uint16_t code) {
  if (code > 0xFF) out.push_back(static_cast<char>(code >> 8));
  out.push_back(static_cast<char>(code & 0xFF));
}

}  // namespace

std::string ToHalfWidth(std::string_view s) {
  const Tables& t = GetTables();
  std::string out;
  out.reserve(s.size());
  for (std::size_t i = 0; i < s.size();) {
    const auto b = static_cast<unsigned char>(s[i]);
    if (IsCp932LeadByte(b) && i + 1 < s.size()) {
      const std::uint16_t half = t.HalfOf(b, static_cast<unsigned char>(s[i + 1]));
      if (half != 0) AppendCode(out, half);
      else out.append(s.substr(i, 2));
      i += 2;
    } else {
      out.push_back(static_cast<char>(b));
      ++i;
    }
  }
  return out;
}

std::string ToFullWidth(std::string_view s) {
  const Tables& t = GetTables();
  std::string out;
  out.reserve(s.size() * 2);
  for (std::size_t i = 0; i < s.size();) {
    const auto b = static_cast<unsigned char>(s[i]);
    if (IsCp932LeadByte(b) && i + 1 < s.size()) {
      out.append(s.substr(i, 2));
      i += 2;
      continue;
    }
    if (i + 1 < s.size()) {
      const auto mark = static_cast<unsigned char>(s[i + 1]);
      const std::uint16_t joined = mark == kVoicedMark       ? t.voiced_of[b]
                                   : mark == kSemiVoicedMark ? t.semi_voiced_of[b]
                                                             : 0;
      if (joined != 0) {
        AppendCode(out, joined);
        i += 2;
        continue;
      }
    }
    if (t.full_of[b] != 0) AppendCode(out, t.full_of[b]);
    else out.push_back(static_cast<char>(b));
    ++i;
  }
  return out;
}

}  // namespace kelto
