/*
 * Checks CP932 conversion byte by byte: literals, the codec to and from UTF-8 and UTF-16, and
 * cutting to a byte width.
 */
#include <gtest/gtest.h>

#include "platform/text/cp932.h"
#include "platform/text/sj.h"

using namespace kelto;
using namespace kelto::literals;

TEST(Cp932Literal, YieldsCp932Bytes) {
  // The last character's second byte is 5C, the same value as an ASCII backslash.
  EXPECT_EQ("出馬表"_sj, std::string("\x8F\x6F\x94\x6E\x95\x5C"));
  EXPECT_EQ("ａ　Ａ"_sj, std::string("\x82\x81\x81\x40\x82\x60"));
  EXPECT_EQ("ｶﾞ"_sj, std::string("\xB6\xDE"));  // half-width katakana: one byte each
  EXPECT_EQ("～"_sj, std::string("\x81\x60"));   // U+FF5E, the Microsoft mapping
  EXPECT_EQ("A\\B"_sj, std::string("A\\B"));
  static_assert("◎"_sjv == std::string_view("\x81\x9D"));
}

TEST(Cp932Codec, RoundTripsThroughUtf8) {
  const std::string cp = "東京優駿（日本ダービー）"_sj;
  EXPECT_EQ(Utf8ToCp932(Cp932ToUtf8(cp)), cp);
  EXPECT_EQ(Cp932ToUtf8("\x5C"), "\\");
  EXPECT_EQ(Cp932ToUtf8("\x81\x60"), "\xEF\xBD\x9E");
}

TEST(Cp932Codec, BadInputIsReplacedNotThrown) {
  bool ok = true;
  // The literal is split because b is a hex digit and would otherwise extend the \x80 escape.
  EXPECT_EQ(Utf8ToCp932("a\xF0\x9F\x98\x80" "b", &ok), "a?b");  // emoji: not in CP932
  EXPECT_FALSE(ok);
  EXPECT_EQ(Cp932ToUtf8("a\xA0" "b"), "a\xEF\xBF\xBD" "b");
}

TEST(Cp932Codec, Utf16Source) {
  // Starts false so that the check below proves the call sets it.
  bool ok = false;
  EXPECT_EQ(Utf16ToCp932(u"RA出馬", &ok), "RA" + "出馬"_sj);
  EXPECT_TRUE(ok);
  EXPECT_EQ(Cp932ToUtf16("RA"_sj + "出馬"_sj + "\x5C\x81\x60"), u"RA出馬\\\uFF5E");
  EXPECT_EQ(Cp932ToUtf16("a\xA0" "b"), u"a\uFFFDb");
}

TEST(Cp932Codec, CutToWidthKeepsCharacters) {
  const std::string s = "Aあい"_sj;  // 1 + 2 + 2 bytes
  // The second character needs bytes 2 and 3, so a width of 2 drops it whole.
  EXPECT_EQ(CutToWidth(s, 2), "A");
  EXPECT_EQ(CutToWidth(s, 3), "Aあ"_sj);
  EXPECT_EQ(CutToWidth(s, 10), s);
}
