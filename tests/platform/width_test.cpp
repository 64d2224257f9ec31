/*
 * Checks the conversion of CP932 text between half-width and full-width forms, in both directions.
 * A table of pairs and two sweeps over the single-byte ranges cover what must come back unchanged;
 * the other tests cover what stays as it is, what only narrows, and damaged or long input. Texts
 * are compared as CP932 bytes, and turned into UTF-8 for failure messages and for the check
 * against Unicode.
 */
#include <gtest/gtest.h>

#include <string>

#include "platform/text/cp932.h"
#include "platform/text/sj.h"
#include "platform/text/width.h"

using namespace kelto;
using namespace kelto::literals;

namespace {

// Lengths differ between the sides: "ｶﾞ" is two one-byte characters, "ガ" a single two-byte one.
struct WidthPair {
  std::string half;
  std::string full;
};

// Pairs that must map both ways.
const WidthPair kRoundTrips[] = {
    {" ", "　"_sj},
    {"Az09", "Ａｚ０９"_sj},
    {"!#$%&()*+,-./:;<=>?@[]^_`{|}", "！＃＄％＆（）＊＋，－．／：；＜＝＞？＠［］＾＿｀｛｜｝"_sj},
    {"\\~", "\x81\x5F\x81\x60"},          // ＼ and ～ (U+FF3C, U+FF5E)
    {"\"'", "\xFA\x57\xFA\x56"},          // ＂ and ＇ as glibc iconv writes them
    {"ｶﾞ"_sj, "ガ"_sj},
    {"ｳﾞ"_sj, "ヴ"_sj},
    {"ﾊﾟ"_sj, "パ"_sj},
    {"ﾎﾞﾎﾟ"_sj, "ボポ"_sj},
    {"ﾄﾞ"_sj, "ド"_sj},
    {"ｯ"_sj, "ッ"_sj},
    {"ｧｨｩｪｫｬｭｮ"_sj, "ァィゥェォャュョ"_sj},
    {"ｦﾝ"_sj, "ヲン"_sj},
    {"｡｢｣､･ｰﾞﾟ"_sj, "。「」、・ー゛゜"_sj},
    {"ｷｬｯﾂ"_sj, "キャッツ"_sj},
};

TEST(WidthMapping, RoundTrips) {
  for (const auto& p : kRoundTrips) {
    SCOPED_TRACE(Cp932ToUtf8(p.full));
    EXPECT_EQ(ToFullWidth(p.half), p.full);
    EXPECT_EQ(ToHalfWidth(p.full), p.half);
  }
}

// The space is left out, as its wide form U+3000 doesn't follow the formula.
TEST(WidthMapping, AsciiWidensToTheUnicodeFullWidthForms) {
  // Checked through iconv, independently of the tables: U+FF01 + (c - 0x21).
  for (int c = 0x21; c <= 0x7E; ++c) {
    const std::string full = ToFullWidth(std::string(1, static_cast<char>(c)));
    ASSERT_EQ(full.size(), 2u) << c;
    // For "A" (0x41) this gives 0xFF01 + 0x20 = U+FF21, in UTF-8 the bytes EF BC A1.
    const char32_t cp = 0xFF01 + static_cast<char32_t>(c - 0x21);
    const std::string utf8{static_cast<char>(0xE0 | (cp >> 12)), static_cast<char>(0x80 | ((cp >> 6) & 0x3F)),
                           static_cast<char>(0x80 | (cp & 0x3F))};
    EXPECT_EQ(Cp932ToUtf8(full), utf8) << c;
    EXPECT_EQ(ToHalfWidth(full), std::string(1, static_cast<char>(c)));
  }
}

TEST(WidthMapping, EveryHalfWidthKanaWidensAndComesBack) {
  // These are the 63 one-byte kana codes of CP932, with the punctuation and the two voicing marks
  // on their own.
  for (int b = 0xA1; b <= 0xDF; ++b) {
    const std::string half(1, static_cast<char>(b));
    const std::string full = ToFullWidth(half);
    ASSERT_EQ(full.size(), 2u) << b;
    EXPECT_EQ(ToHalfWidth(full), half) << b;
  }
}

TEST(WidthMapping, KanjiHiraganaAndUnmappedKatakanaStay) {
  for (const std::string& s : {"出馬表"_sj, "がぱ"_sj, "ヵヶヮヰヱ"_sj, "①"_sj, "◎○▲"_sj}) {
    EXPECT_EQ(ToHalfWidth(s), s) << Cp932ToUtf8(s);
    EXPECT_EQ(ToFullWidth(s), s) << Cp932ToUtf8(s);
  }
}

// The text has to be walked by character, not by byte, or the second byte of 表 would be widened as
// a backslash and the character torn apart.
TEST(WidthMapping, TrailBytesInTheAsciiRangeAreNotWidened) {
  // ソ (83 5C) and 表 (95 5C) carry "\" as their second byte; ポ is 83 7C with "|".
  const std::string s = "ソ表ポ"_sj;
  EXPECT_EQ(ToFullWidth(s), s);
  EXPECT_EQ(ToHalfWidth(s), "ｿ"_sj + "表"_sj + "ﾎﾟ"_sj);
}

// A mark joins the kana before it only if that very combination exists: ｶ has ガ but no form with
// ﾟ, and a mark at the start or after a letter has nothing to join.
TEST(WidthMapping, MarksWithoutAVoicedFormStaySeparate) {
  EXPECT_EQ(ToFullWidth("ｱﾞ"_sj), "ア゛"_sj);
  EXPECT_EQ(ToFullWidth("ﾜﾞ"_sj), "ワ゛"_sj);
  EXPECT_EQ(ToFullWidth("ｶﾟ"_sj), "カ゜"_sj);
  EXPECT_EQ(ToFullWidth("ﾞｶ"_sj), "゛カ"_sj);
  EXPECT_EQ(ToFullWidth("Aﾞ"_sj), "Ａ゛"_sj);
}

// Several wide codes narrow to one character, and widening picks just one of them: a backslash
// becomes ＼, so ￥ doesn't come back.
TEST(WidthMapping, NarrowOnlyForms) {
  EXPECT_EQ(ToHalfWidth("\xEE\xFC\xEE\xFB"), "\"'");  // NEC-selected ＂ ＇
  EXPECT_EQ(ToHalfWidth("￥"_sj), "\\");
}

TEST(WidthMapping, ControlBytesLoneLeadBytesAndLongTextsPassThrough) {
  EXPECT_EQ(ToFullWidth("\t\n"), "\t\n");
  EXPECT_EQ(ToHalfWidth("\t\n"), "\t\n");
  // A lead byte at the end of the text has no second byte and is copied as it stands.
  EXPECT_EQ(ToFullWidth("A\x83"), "Ａ"_sj + "\x83");
  EXPECT_EQ(ToHalfWidth("Ａ"_sj + "\x82"), "A\x82");
  EXPECT_EQ(ToFullWidth(""), "");
  // No 255-byte limit: a long text converts whole.
  const std::string long_half(400, '7');
  const std::string long_full = ToFullWidth(long_half);
  EXPECT_EQ(long_full.size(), 800u);
  EXPECT_EQ(ToHalfWidth(long_full), long_half);
}

}  // namespace
