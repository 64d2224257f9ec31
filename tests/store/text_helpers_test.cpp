#include "store/text_helpers.h"

#include <gtest/gtest.h>

#include <charconv>
#include <clocale>
#include <cmath>
#include <cstdint>
#include <cstdio>
#include <limits>
#include <optional>
#include <random>
#include <string>
#include <vector>

#include "platform/text/cp932.h"
#include "platform/text/sj.h"
#include "store/cp932_find.h"

using namespace kelto;
using namespace kelto::literals;

namespace {

// ---- substrings and trimming ---------------------------------------------------------------------------

TEST(TextCopy, ClampsInsteadOfThrowing) {
  struct Case {
    std::string_view s;
    int from, len;
    std::string_view want;
  };
  const Case cases[] = {
      {"abcdef", 2, 3, "bcd"}, {"abcdef", 5, 10, "ef"}, {"abcdef", 7, 1, ""}, {"abcdef", 0, 2, "ab"},
      {"abcdef", -3, 2, "ab"}, {"abcdef", 2, 0, ""},    {"abcdef", 2, -1, ""}, {"", 1, 4, ""},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(std::string(c.s) + " " + std::to_string(c.from) + " " + std::to_string(c.len));
    EXPECT_EQ(Copy(c.s, c.from, c.len), c.want);
    EXPECT_EQ(CopyView(c.s, c.from, c.len), c.want);
  }
}

struct TrimCase {
  std::string in, left, right, both;
};

TEST(TextTrimSpaces, HalfAndFullWidthSpacesOnly) {
  const std::string fs = "　"_sj;
  const TrimCase cases[] = {
      {fs + "ab " + fs, "ab " + fs, fs + "ab", "ab"},
      {"  " + fs + " ", "", "", ""},
      {"", "", "", ""},
      {"\tab\t", "\tab\t", "\tab\t", "\tab\t"},
      {" \tab\t ", "\tab\t ", " \tab\t", "\tab\t"},
      {"a" + fs + "b", "a" + fs + "b", "a" + fs + "b", "a" + fs + "b"},
      // ＝ is 81 81: its trail byte and a following "@" look like a full-width space, but are not one.
      {"＝@"_sj, "＝@"_sj, "＝@"_sj, "＝@"_sj},
      {"＝@"_sj + fs, "＝@"_sj + fs, "＝@"_sj, "＝@"_sj},
      {"\x81", "\x81", "\x81", "\x81"},  // a lone lead byte is no space
      {"ab  ", "ab  ", "ab", "ab"},
      {"ア  "_sj, "ア  "_sj, "ア"_sj, "ア"_sj},
      // A lead byte takes the space after it as its trail: together they are one character, no space.
      {"ab\x81 ", "ab\x81 ", "ab\x81 ", "ab\x81 "},
      {"ab\x81  ", "ab\x81  ", "ab\x81 ", "ab\x81 "},
      {"東京優駿"_sj + fs + " ", "東京優駿"_sj + fs + " ", "東京優駿"_sj, "東京優駿"_sj},
      {"ソ＝"_sj + fs, "ソ＝"_sj + fs, "ソ＝"_sj, "ソ＝"_sj},
      {"\x81\x81\x81@ ", "\x81\x81\x81@ ", "\x81\x81", "\x81\x81"},
      {"x\x81\x81\x81@ ", "x\x81\x81\x81@ ", "x\x81\x81", "x\x81\x81"},
      // Long blank tails (a stored list field) end the same way, whatever stands before them.
      {"1" + std::string(40, ' '), "1" + std::string(40, ' '), "1", "1"},
      {std::string(17, ' '), "", "", ""},
      {"ab\x81" + std::string(17, ' '), "ab\x81" + std::string(17, ' '), "ab\x81 ", "ab\x81 "},
      {"馬"_sj + fs + std::string(9, ' ') + fs, "馬"_sj + fs + std::string(9, ' ') + fs, "馬"_sj, "馬"_sj},
      {fs + fs + "＝"_sj, "＝"_sj, fs + fs + "＝"_sj, "＝"_sj},
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(Cp932ToUtf8(c.in));
    EXPECT_EQ(TrimLeftSpaces(c.in), c.left);
    EXPECT_EQ(TrimRightSpaces(c.in), c.right);
    EXPECT_EQ(TrimSpaces(c.in), c.both);
    // The views give the same bytes, inside the text they were given.
    const std::string_view in(c.in);
    for (const std::string_view v : {TrimLeftSpacesView(in), TrimRightSpacesView(in), TrimSpacesView(in)})
      EXPECT_TRUE(v.empty() || (v.data() >= in.data() && v.data() + v.size() <= in.data() + in.size()));
    EXPECT_EQ(TrimLeftSpacesView(in), c.left);
    EXPECT_EQ(TrimRightSpacesView(in), c.right);
    EXPECT_EQ(TrimSpacesView(in), c.both);
  }
}

// Random texts of the bytes that decide a trim (half- and full-width spaces, lead bytes, "@", 40 after a
// lead byte in its trail, letters), against a walk over every character from the first byte.
TEST(TextTrimSpaces, RightTrimEqualsACharacterWalkFromTheStart) {
  const auto reference = [](std::string_view s) {
    std::size_t keep = 0;
    for (std::size_t i = 0; i < s.size();) {
      const std::size_t len = IsCp932LeadByte(static_cast<unsigned char>(s[i])) && i + 1 < s.size() ? 2 : 1;
      const bool space = (len == 1 && s[i] == ' ') || (len == 2 && s.substr(i, 2) == "\x81\x40");
      i += len;
      if (!space) keep = i;
    }
    return s.substr(0, keep);
  };
  const std::string pieces[] = {" ", "\x81\x40", "\x81\x40\x81\x40\x81\x40\x81\x40", "\x81", "@", "\x83\x4A", "\x81\x81", "A", "        "};
  std::uint32_t x = 7;
  const auto next = [&x](std::uint32_t n) {
    x = x * 1103515245u + 12345u;
    return (x >> 16) % n;
  };
  for (int round = 0; round < 3000; ++round) {
    std::string s;
    const std::uint32_t count = next(12);
    for (std::uint32_t i = 0; i < count; ++i) s += pieces[next(9)];
    ASSERT_EQ(TrimRightSpacesView(s), reference(s)) << round;
  }
}

TEST(TextTrim, RemovesControlBytesButNotTheFullWidthSpace) {
  const std::string fs = "　"_sj;
  EXPECT_EQ(Trim(std::string("\0\t ab \r\n", 8)), "ab");
  EXPECT_EQ(Trim(fs + "ab" + fs), fs + "ab" + fs);
  EXPECT_EQ(TrimLeft(" \tab "), "ab ");
  EXPECT_EQ(TrimRight(" ab\t "), " ab");
  EXPECT_EQ(Trim("   "), "");
  EXPECT_EQ(TrimView(std::string_view("\0\t ab \r\n", 8)), "ab");
  EXPECT_EQ(TrimView(fs + "ab" + fs), fs + "ab" + fs);
  EXPECT_EQ(TrimView(" \x01 "), "");
  EXPECT_EQ(TrimView(""), "");
}

// Stored fields end in long runs of spaces, which the trim passes over a word at a time: every length of
// run, with a control byte or a full-width space at any place in it, trims as byte by byte.
TEST(TextTrim, LongPaddingTrimsAsByteByByte) {
  const auto reference = [](std::string_view s) {
    std::size_t i = 0, n = s.size();
    while (i < n && static_cast<unsigned char>(s[i]) <= 0x20) ++i;
    while (n > i && static_cast<unsigned char>(s[n - 1]) <= 0x20) --n;
    return s.substr(i, n - i);
  };
  for (const std::string& head : {std::string(), std::string("ab"), std::string("  x y"), "　"_sj + "a"})
    for (std::size_t spaces = 0; spaces <= 24; ++spaces)
      for (std::size_t at = 0; at <= spaces; ++at)
        for (const std::string& odd : {std::string(), std::string("\t"), std::string("z"), "　"_sj}) {
          std::string s = head + std::string(spaces, ' ');
          s.insert(head.size() + at, odd);
          SCOPED_TRACE("head " + std::to_string(head.size()) + ", spaces " + std::to_string(spaces) + ", at " +
                       std::to_string(at) + ", odd " + std::to_string(odd.size()));
          EXPECT_EQ(TrimView(s), reference(s));
          EXPECT_EQ(Trim(s), std::string(reference(s)));
        }
}

TEST(TextPad, TrimsThenPadsAndNeverCuts) {
  EXPECT_EQ(PadRight("abc", 2), "abc");
  EXPECT_EQ(PadRight(" ab", 4), "ab  ");
  EXPECT_EQ(PadRight("ab", 0), "ab");
  EXPECT_EQ(PadRight(" ab ", -1), "ab");
  EXPECT_EQ(PadRight("", 3), "   ");
  EXPECT_EQ(PadRight("　馬"_sj, 5), "馬"_sj + "   ");  // a full-width character counts two bytes
  EXPECT_EQ(PadLeft("7", 3), "  7");
  EXPECT_EQ(PadLeft("1234", 3), "1234");
  EXPECT_EQ(PadLeft(" 馬 "_sj, 3), " "_sj + "馬"_sj);
  std::string out = "x";
  AppendPadRight(out, "　馬 "_sj, 4);
  EXPECT_EQ(out, "x"_sj + "馬"_sj + "  ");
}

TEST(TextLines, CrLfLfAndALoneCrEachEndALine) {
  struct Case {
    std::string_view text;
    std::vector<std::string> lines;
  } cases[] = {
      {"", {}},
      {std::string_view(), {}},  // no memory behind it at all
      {"a", {"a"}},
      {"a\r\nb\r\n", {"a", "b"}},
      {"a\nb", {"a", "b"}},
      {"a\rb\r", {"a", "b"}},
      {"a\r\rb", {"a", "", "b"}},
      {"a\n\r\nb", {"a", "", "b"}},
      {"a\n\rb", {"a", "", "b"}},
      {"\r\n", {""}},
      {"a\r\n\r\n", {"a", ""}},
      {"a\r", {"a"}},
      // Line ends of both kinds far apart, either first.
      {"a\nbb\nccc\rd\r\ne", {"a", "bb", "ccc", "d", "e"}},
      {"a\rbb\rccc\nd\n\r", {"a", "bb", "ccc", "d", ""}},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(testing::PrintToString(std::string(c.text)));
    std::vector<std::string> got;
    ForEachTextLine(c.text, [&](std::string_view line) { got.emplace_back(line); });
    EXPECT_EQ(got, c.lines);
  }
}

TEST(TextFindOnCharBoundary, MatchesStartOnCharactersOnly) {
  struct Case {
    std::string text, needle;
    std::size_t want;
  };
  const std::size_t none = std::string_view::npos;
  const Case cases[] = {
      {"abcabc", "ca", 2},
      {"abc", "", 0},
      {"", "", 0},
      {"", "a", none},
      {"ab", "abc", none},
      // The trail byte of ソ is "\": the backslash inside it is no match, the one after it is.
      {"ソ\\"_sj, "\\", 2},
      {"ソ"_sj, "\\", none},
      // ＝ is 81 81: "\x81@" inside "＝@" starts on its trail byte, the full-width space after it does not.
      {"＝@"_sj, "\x81@", none},
      {"＝@"_sj + "　"_sj, "　"_sj, 3},
      {"馬場馬"_sj, "馬"_sj, 0},
      {"場馬"_sj, "馬"_sj, 2},
      // Runs of 81: every other byte is a trail byte, so a match lands on the first boundary it fits.
      {"x\x81\x81\x81\x81", "\x81\x81", 1},
      {"\x81\x81\x81\x81", "\x81\x81", 0},
      {"\x81\x81\x81\x81", "\x81\x81\x81", 0},
      {"\x81\x81\x81\x81\x81", "\x81\x81\x81\x81", 0},
      {"a\x81\x81\x81\x81\x81", "\x81\x81\x81\x81", 1},
      {"\x81\x81" "a\x81\x81", "\x81" "a", none},
      {"a\x81", "\x81", 1},  // a lead byte cut off at the end is a character of its own
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(Cp932ToUtf8(c.text) + " / " + Cp932ToUtf8(c.needle));
    EXPECT_EQ(FindOnCharBoundary(c.text, c.needle), c.want);
    EXPECT_EQ(ContainsOnCharBoundary(c.text, c.needle), c.want != none);
  }
}

struct ReplaceCase {
  std::string text, from, to, want;
};

TEST(TextReplaceAll, LeftToRightWithoutOverlapOrRescan) {
  const ReplaceCase cases[] = {
      {"aaa", "aa", "b", "ba"},
      {"aa", "a", "aa", "aaaa"},
      {"abc", "", "x", "abc"},
      {"abcabc", "bc", "", "aa"},
      {"", "a", "b", ""},
      {"a\\b", "\\", "/", "a/b"},
      // The trail byte of ソ is "\": only the real backslash is replaced.
      {"ソ\\"_sj, "\\", "/", "ソ/"_sj},
      {"馬場馬"_sj, "馬"_sj, "う"_sj, "う場う"_sj},
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(Cp932ToUtf8(c.text));
    EXPECT_EQ(ReplaceAll(c.text, c.from, c.to), c.want);
  }
}

// ---- numbers --------------------------------------------------------------------------------------------

TEST(TextNumbers, IntegerReadingRule) {
  struct Case {
    const char* text;
    int want;
  };
  const Case cases[] = {
      {"12", 12},   {"  12", 12}, {"-7", -7},  {"+7", 7},      {"007", 7},          {"12 ", 99},
      {"1.0", 99},  {"", 99},     {" ", 99},   {"-", 99},      {"+", 99},           {"- 1", 99},
      {"0x1F", 99}, {"$1F", 99},  {"1e3", 99}, {"\t1", 99},    {"2147483647", 2147483647},
      {"-2147483648", std::numeric_limits<int>::min()},        {"2147483648", 99}, {"99999999999", 99},
  };
  for (const auto& c : cases) EXPECT_EQ(StrToIntDef(c.text, 99), c.want) << '"' << c.text << '"';
  int v = 5;
  EXPECT_FALSE(TryStrToInt("x", v));
  EXPECT_EQ(v, 5);
  EXPECT_TRUE(TryStrToInt(" -3", v));
  EXPECT_EQ(v, -3);
  EXPECT_EQ(StrToInt64Def("9223372036854775807", 0), std::numeric_limits<std::int64_t>::max());
  EXPECT_EQ(StrToInt64Def("-9223372036854775808", 0), std::numeric_limits<std::int64_t>::min());
  EXPECT_EQ(StrToInt64Def("9223372036854775808", -1), -1);
  EXPECT_EQ(StrToInt64Def("3000000000", 0), 3000000000LL);
}

// Random texts of spaces, signs, digits and other bytes, up to past the widest number, read as a plain
// rule (checked arithmetic in a wider type) reads them.
TEST(TextNumbers, IntegerReadingMatchesThePlainRuleOnRandomTexts) {
  const auto plain = [](std::string_view s, long long low, long long high, long long& out) {
    std::size_t i = 0;
    while (i < s.size() && s[i] == ' ') ++i;
    bool negative = false;
    if (i < s.size() && (s[i] == '+' || s[i] == '-')) negative = s[i++] == '-';
    if (i == s.size()) return false;
    __int128 value = 0;
    for (; i < s.size(); ++i) {
      if (s[i] < '0' || s[i] > '9') return false;
      value = value * 10 + (s[i] - '0');
      if (value > static_cast<__int128>(high) + 1) return false;
    }
    if (negative) value = -value;
    if (value < low || value > high) return false;
    out = static_cast<long long>(value);
    return true;
  };
  std::uint64_t seed = 12345;
  const auto next = [&seed] {
    seed = seed * 6364136223846793005ull + 1442695040888963407ull;
    return static_cast<unsigned>(seed >> 33);
  };
  const std::string alphabet = "0123456789999000  +-x.";
  for (int round = 0; round < 200000; ++round) {
    std::string text;
    const unsigned length = next() % 22;
    // Mostly digits after an optional head, as stored numbers are.
    for (unsigned k = 0; k < length; ++k)
      text += k < 2 || next() % 8 == 0 ? alphabet[next() % alphabet.size()] : static_cast<char>('0' + next() % 10);
    long long want = 0;
    const bool fits = plain(text, std::numeric_limits<int>::min(), std::numeric_limits<int>::max(), want);
    ASSERT_EQ(StrToIntDef(text, 77), fits ? want : 77) << '"' << text << '"';
    const bool fits64 = plain(text, std::numeric_limits<std::int64_t>::min(), std::numeric_limits<std::int64_t>::max(), want);
    ASSERT_EQ(StrToInt64Def(text, 77), fits64 ? want : 77) << '"' << text << '"';
  }
}

// Eight bytes of digits with now and then another byte (those next to the digits among them) read as one
// word as digit by digit.
TEST(TextNumbers, EightDigitsAtMatchesTheDigitByDigitReading) {
  std::uint64_t seed = 777;
  const auto next = [&seed] {
    seed = seed * 6364136223846793005ull + 1442695040888963407ull;
    return static_cast<unsigned>(seed >> 33);
  };
  const std::string others = std::string("/:+- \x80\xff\x00\xb0\x39", 10);
  for (int round = 0; round < 200000; ++round) {
    char bytes[8];
    for (char& b : bytes) b = next() % 12 == 0 ? others[next() % others.size()] : static_cast<char>('0' + next() % 10);
    std::optional<std::uint32_t> want = 0;
    for (char c : bytes) {
      if (c < '0' || c > '9') {
        want.reset();
        break;
      }
      *want = *want * 10 + static_cast<std::uint32_t>(c - '0');
    }
    ASSERT_EQ(EightDigitsAt(bytes), want) << std::string(bytes, 8);
  }
  EXPECT_EQ(EightDigitsAt("20240428"), 20240428u);
  EXPECT_EQ(EightDigitsAt("99999999"), 99999999u);
  EXPECT_EQ(EightDigitsAt("00000000"), 0u);
}

// The readers of fixed-width digits are the fast ways of StrToIntDef: for every text each of them reads, it
// gives what StrToIntDef gives, and it reads exactly the texts of its digits (nothing for blanks, a sign, a
// short text, another byte next to the digits, a full-width digit).
TEST(TextNumbers, FixedWidthDigitReadersReadAsStrToIntDef) {
  const std::string cases[] = {
      "", " ", "0", "7", "00", "01", "12", "99", " 1", "1 ", "+1", "-1", "+01", "-01", "1a", "a1", "/1", ":1",
      "**", "--", "****", "0428", "2024", " 428", "042 ", "-428", "20240428", "2024042", "2024 428", "+2024042",
      "202404280", "123456789", "1234567890", "2020100001", "99999999", "00000000", std::string("12\0", 3),
      "012003004005006007", "012003004005006 07", "012003004005006:07", "0120030040050060071234",
      "\x82\x4f\x82\x50", "12\x81\x40", "\x81\x40" "12"};
  const auto all_digits = [](std::string_view s) {
    for (char c : s)
      if (c < '0' || c > '9') return false;
    return true;
  };
  for (const std::string& s : cases) {
    SCOPED_TRACE('"' + s + '"');
    const int general = StrToIntDef(s, -999);
    int parsed = 0;
    EXPECT_EQ(general, TryStrToInt(s, parsed) ? parsed : -999);  // the usual field read in place
    EXPECT_EQ(FieldNumber(s, -999), general);

    const std::optional<int> plain = PlainDigits(s);
    EXPECT_EQ(plain.has_value(), !s.empty() && s.size() <= 9 && all_digits(s));
    if (plain) {
      EXPECT_EQ(*plain, general);
    }

    for (std::size_t width : {std::size_t{2}, std::size_t{4}, std::size_t{8}, std::size_t{10}}) {
      const std::optional<std::uint64_t> digits = DigitsOfWidth(s, width);
      EXPECT_EQ(digits.has_value(), s.size() == width && all_digits(s)) << width;
      if (digits) {
        EXPECT_EQ(*digits, static_cast<std::uint64_t>(StrToInt64Def(s, -1))) << width;
      }
      if (digits && width <= 9) {
        EXPECT_EQ(*digits, static_cast<std::uint64_t>(general)) << width;
      }
    }
    if (s.size() >= 8) {
      EXPECT_EQ(AllDigitsAt(s.data(), s.size()), all_digits(s));
    }
    if (s.size() == 8) {
      const std::optional<std::uint32_t> word = EightDigitsAt(s.data());
      EXPECT_EQ(word.has_value(), all_digits(s));
      if (word) {
        EXPECT_EQ(*word, static_cast<std::uint32_t>(general));
      }
    }
  }
}

TEST(TextNumbers, RealReadingRuleIgnoresTheProcessLocale) {
  // A locale with a decimal comma must not change how "." texts read (Qt may switch LC_NUMERIC).
  const std::string saved = std::setlocale(LC_NUMERIC, nullptr);
  std::setlocale(LC_NUMERIC, "de_DE.UTF-8");
  struct Case {
    const char* text;
    double want;
  };
  const Case cases[] = {{"1.5", 1.5},  {" -2.25", -2.25}, {"+3", 3},   {".5", 0.5},   {"5.", 5},
                        {"1e2", 100},  {"1.5E-1", 0.15},  {"1,5", -1}, {"1.5 ", -1},  {"", -1},
                        {".", -1},     {"e5", -1},        {"1e", -1},  {"inf", -1},   {"nan", -1},
                        {"0x10", -1},  {"1e999", -1},     {"-", -1}};
  for (const auto& c : cases) EXPECT_EQ(StrToFloatDef(c.text, -1), c.want) << '"' << c.text << '"';
  EXPECT_EQ(FormatFixed(1.5L, 1), "1.5");
  std::setlocale(LC_NUMERIC, saved.c_str());
}

TEST(TextNumbers, IntToStr) {
  EXPECT_EQ(IntToStr(0), "0");
  EXPECT_EQ(IntToStr(-42), "-42");
  EXPECT_EQ(IntToStr(std::numeric_limits<std::int64_t>::min()), "-9223372036854775808");
}

TEST(TextNumbers, ZeroPaddedNeverCuts) {
  struct Case {
    std::int64_t value;
    int width;
    const char* want;
  };
  const Case cases[] = {{0, 2, "00"},   {5, 2, "05"},  {10, 2, "10"},  {123, 2, "123"},           {-5, 2, "-5"},
                        {-5, 3, "0-5"}, {7, 0, "7"},   {7, -1, "7"},   {42, 10, "0000000042"}, {0, 1, "0"},
                        {std::numeric_limits<std::int64_t>::max(), 3, "9223372036854775807"}};
  for (const Case& c : cases) EXPECT_EQ(ZeroPadded(c.value, c.width), c.want) << c.value << " " << c.width;
  // The two-digit forms the lists wrote before: one padded only below 10 and above -1, one put a "0" before
  // anything below 10 (its callers pass hours, minutes, seconds and horse numbers, never below 0).
  for (int v = -120; v <= 120; ++v) {
    EXPECT_EQ(ZeroPadded(v, 2), v >= 0 && v < 10 ? "0" + IntToStr(v) : IntToStr(v)) << v;
    if (v >= 0) {
      EXPECT_EQ(ZeroPadded(v, 2), (v < 10 ? "0" : "") + IntToStr(v)) << v;
    }
  }
}

TEST(TextRoundOff, HalvesGoAwayFromZero) {
  struct Case {
    long double x;
    int want;
  };
  const Case cases[] = {{0.5L, 1},  {-0.5L, -1}, {1.4999L, 1}, {-1.5L, -2}, {2.5L, 3},  {-2.5L, -3},
                        {2.49L, 2}, {0.0L, 0},   {-0.4L, 0},   {1e12L, std::numeric_limits<int>::max()},
                        {-1e12L, std::numeric_limits<int>::min()}};
  for (const auto& c : cases) EXPECT_EQ(RoundOff(c.x), c.want) << static_cast<double>(c.x);
  // The largest double below one half must not round up through the addition.
  EXPECT_EQ(RoundOff(0.49999999999999994), 0);
  EXPECT_EQ(RoundOff64(5e12L + 0.5L), 5000000000001LL);
  EXPECT_EQ(RoundOff64(-5e12L - 0.5L), -5000000000001LL);
}

// The rounding reads the bits of the sum instead of switching the FPU's rounding mode: it must agree with
// std::trunc everywhere, at the clamps and on values whose fraction needs all 64 mantissa bits.
TEST(TextRoundOff, AgreesWithTruncatingTheSum) {
  const auto want_int = [](long double x) -> int {
    if (std::isnan(x)) return 0;
    const long double t = x >= 0 ? std::trunc(x + 0.5L) : std::trunc(x - 0.5L);
    if (t <= std::numeric_limits<int>::min()) return std::numeric_limits<int>::min();
    if (t >= std::numeric_limits<int>::max()) return std::numeric_limits<int>::max();
    return static_cast<int>(t);
  };
  const auto want_int64 = [](long double x) -> std::int64_t {
    if (std::isnan(x)) return 0;
    const long double t = x >= 0 ? std::trunc(x + 0.5L) : std::trunc(x - 0.5L);
    if (t <= static_cast<long double>(std::numeric_limits<std::int64_t>::min()))
      return std::numeric_limits<std::int64_t>::min();
    if (t >= static_cast<long double>(std::numeric_limits<std::int64_t>::max()))
      return std::numeric_limits<std::int64_t>::max();
    return static_cast<std::int64_t>(t);
  };
  const long double two31 = 2147483648.0L, two63 = 9223372036854775808.0L;
  std::vector<long double> xs = {0.0L, -0.0L, 1e-4950L, 0.25L, 0.75L, 1.0L, 123.456L, 1e9L, 3.5e9L,
                                 two31 - 0.5L, two31 - 1.5L, two31 - 0.25L, -two31 + 0.5L, -two31 - 0.5L,
                                 -two31 + 0.25L, two63 - 1.0L, two63 - 0.5L, -two63, -two63 + 1.0L, 4.5e18L,
                                 std::numeric_limits<long double>::infinity(),
                                 std::numeric_limits<long double>::quiet_NaN(), 1.0L / 3.0L};
  // Just below and above every half from 0.5 to 2^40 + 0.5, at a full-mantissa step.
  for (long double h = 0.5L; h < 1.2e12L; h = h * 2.0L + 0.5L)
    for (const long double x : {h, std::nextafter(h, 0.0L), std::nextafter(h, 2e12L)}) xs.push_back(x);
  const std::size_t n = xs.size();
  for (std::size_t i = 0; i < n; ++i) xs.push_back(-xs[i]);
  for (const long double x : xs) {
    EXPECT_EQ(RoundOff(x), want_int(x)) << static_cast<double>(x);
    EXPECT_EQ(RoundOff64(x), want_int64(x)) << static_cast<double>(x);
  }
}

TEST(TextRoundOff, ThePrecisionOfTheSumDecidesTheTie) {
  // 1.025f is slightly below 1.025. Evaluated in extended precision 20 * M + 90 stays below the tie ...
  const float m = 1.025f;
  EXPECT_EQ(RoundOff(20.0L * static_cast<long double>(m) + 90), 110);
  // ... while a float product already rounds to 20.5 (so the cast after a float multiply is too late) ...
  EXPECT_EQ(20.0f * m, 20.5f);
  EXPECT_EQ(RoundOff(static_cast<long double>(20.0f * m) + 90), 111);
  // ... and a sum rounded to a 32-bit float first lands on the tie and goes up.
  EXPECT_EQ(RoundOff(static_cast<float>(20.0L * static_cast<long double>(m) + 90)), 111);
}

TEST(TextFormatFixed, RoundsHalfAwayThenFormats) {
  struct Case {
    long double x;
    int decimals;
    const char* want;
  };
  const Case cases[] = {
      {0.0625L, 3, "0.063"}, {-0.0625L, 3, "-0.063"}, {2.5L, 0, "3"},    {-2.5L, 0, "-3"},  {0.125L, 2, "0.13"},
      {1.0L, 2, "1.00"},     {0.0L, 1, "0.0"},        {-0.04L, 1, "0.0"}, {12.345L, -1, "12"}, {9.999L, 2, "10.00"},
      {123456789.0L, 0, "123456789"}, {0.5L, 0, "1"}, {-0.0L, 0, "0"}, {1e20L, 1, "100000000000000000000.0"},
      // Either side of 2^63, where the whole number stops fitting a 64-bit integer.
      {9223372036854775807.0L, 0, "9223372036854775807"}, {-9223372036854775807.0L, 0, "-9223372036854775807"},
      {9223372036854775808.0L, 0, "9223372036854775808"}, {922337203685477580.7L, 1, "922337203685477580.7"},
      {18446744073709551616.0L, 0, "18446744073709551616"},
  };
  for (const auto& c : cases) EXPECT_EQ(FormatFixed(c.x, c.decimals), c.want) << static_cast<double>(c.x);
}

// Random numbers of every size and sign against the plain form of the rule: the scaled whole number rounded
// half away from zero, written out in full, its point placed (a leading "-" for a nonzero negative).
TEST(TextFormatFixed, RandomNumbersAsThePlainForm) {
  std::mt19937_64 random(2391);
  for (int n = 0; n < 20000; ++n) {
    const int decimals = static_cast<int>(random() % 7);
    const long double x = static_cast<long double>(static_cast<std::int64_t>(random() >> (random() % 64))) *
                          (random() % 2 ? 1 : -1) / std::pow(10.0L, static_cast<int>(random() % 12));
    long double scale = 1;
    for (int k = 0; k < decimals; ++k) scale *= 10;
    const long double product = x * scale;
    const long double scaled = product >= 0 ? std::trunc(product + 0.5L) : std::trunc(product - 0.5L);
    char buf[64];
    const auto [end, ec] = std::to_chars(buf, buf + sizeof buf, std::fabs(scaled), std::chars_format::fixed, 0);
    ASSERT_EQ(ec, std::errc());
    std::string digits(buf, end);
    if (digits.size() < static_cast<std::size_t>(decimals) + 1) digits.insert(0, decimals + 1 - digits.size(), '0');
    std::string want = scaled != 0 && scaled < 0 ? "-" : "";
    want += digits.substr(0, digits.size() - decimals);
    if (decimals > 0) want += "." + digits.substr(digits.size() - decimals);
    ASSERT_EQ(FormatFixed(x, decimals), want) << static_cast<double>(x) << " " << decimals;
  }
}

TEST(TextFormatThousands, GroupsDigits) {
  struct Case {
    const char* text;
    int decimals;
    const char* want;
  };
  const Case cases[] = {
      {"1234567", 0, "1,234,567"},
      {"123", 0, "123"},
      {"1000", 0, "1,000"},
      {"999999", 0, "999,999"},
      {"-1234567", 0, "-1,234,567"},
      {"  42", 0, "42"},
      {"abc", 0, "0"},
      {"", 0, "0"},
      {"1234.5", 0, "1,235"},
      {"-1234.5", 0, "-1,235"},
      {"0.4", 0, "0"},
      {"-0.4", 0, "0"},
      {"0.6", 0, "1"},
      {"1234.5678", 2, "1,234.57"},
      {"0.125", 2, "0.13"},
      {"7", 3, "7.000"},
      {"1e6", 0, "1,000,000"},
      // At most 15 significant digits, the 16th rounds away from zero.
      {"1234567890123455", 0, "1,234,567,890,123,460"},
      {"1234567890123445", 0, "1,234,567,890,123,450"},
      {"9999999999999999", 0, "10,000,000,000,000,000"},
      {"100000000000000000000", 0, "100,000,000,000,000,000,000"},
  };
  for (const auto& c : cases) EXPECT_EQ(FormatThousands(c.text, c.decimals), c.want) << '"' << c.text << '"';
}

TEST(TextDecimalTextToScaledInt, NoFloatingPointRounding) {
  struct Case {
    const char* text;
    int digits;
    std::int64_t want;
  };
  const Case cases[] = {
      {"12.3", 1, 123}, {"12", 1, 120},   {"12.35", 1, 123}, {"1.5", 2, 150}, {"-1.0", 1, 0},
      {"abc", 1, 0},    {"2.0", 1, 20},   {" 7.25 ", 1, 72}, {"", 1, 0},      {"0.3", 1, 3},
      {".5", 1, 5},     {"999.9", 1, 9999}, {"4.1", 0, 4},   {"1.15", 2, 115}, {"-0.0", 1, 0},
      {"12.3", -1, 12}, {"1e2", 1, 0},
  };
  for (const auto& c : cases) EXPECT_EQ(DecimalTextToScaledInt(c.text, c.digits), c.want) << '"' << c.text << '"';
}

// ---- times ----------------------------------------------------------------------------------------------

TEST(TextTimes, TimeToTenths) {
  struct Case {
    const char* text;
    int want;
  };
  const Case cases[] = {{"1343", 943}, {"0595", 595}, {"0000", 0}, {"2005", 1205}, {"995", 995},
                        {"    ", -60100}, {"", -100}, {"343", 343}, {"A343", -59657}, {"1ABC", 500},
                        {"  5", 5},    {"5 ", -100}, {"12345", 834}};
  for (const auto& c : cases) EXPECT_EQ(TimeToTenths(c.text), c.want) << '"' << c.text << '"';
  // Every four-digit time: the minutes digit and the seconds in tenths.
  for (int v = 0; v <= 9999; ++v) {
    char text[12];  // room for any int, so the compiler sees nothing cut
    std::snprintf(text, sizeof text, "%04d", v);
    ASSERT_EQ(TimeToTenths(text), v / 1000 * 600 + v % 1000) << text;
  }
}

TEST(TextTimes, TenthsText) {
  struct Case {
    const char* text;
    std::string want;
  };
  const Case cases[] = {{"0123", "12.3"}, {"125", "12.5"},      {"0523", "52.3"},     {"1234", "123.4"},
                        {"0005", "0.5"},  {"0000", "計不"_sj}, {"   ", "計不"_sj}, {"", "計不"_sj},
                        {"    ", "計不"_sj}, {"0120", "12.0"}};
  for (const auto& c : cases) EXPECT_EQ(TenthsText(c.text), c.want) << '"' << c.text << '"';
}

// The lists spelled these out with Copy: the helpers give the same bytes for every length of text.
TEST(TextTimes, DottedRaceTimeAndTenths) {
  EXPECT_EQ(DottedRaceTime("1343"), "1.34.3");
  EXPECT_EQ(DottedRaceTime(""), "..");
  EXPECT_EQ(DottedRaceTime("134"), "1.34.");
  EXPECT_EQ(DottedTenths("345"), "34.5");
  EXPECT_EQ(DottedTenths(""), ".");
  EXPECT_EQ(DottedTenths(" 55"), " 5.5");
  const std::string full = "1234567";
  for (std::size_t n = 0; n <= full.size(); ++n) {
    const std::string t = full.substr(0, n);
    EXPECT_EQ(DottedRaceTime(t), Copy(t, 1, 1) + "." + Copy(t, 2, 2) + "." + Copy(t, 4, 1)) << t;
    EXPECT_EQ(DottedTenths(t), Copy(t, 1, 2) + "." + Copy(t, 3, 1)) << t;
  }
}

// ---- dates ----------------------------------------------------------------------------------------------

DateTime FixedClock() { return DateTime{2024, 3, 9, 7, 5, 3}; }

TEST(TextDates, ClockIsInjectable) {
  SetClockForTests(&FixedClock);
  EXPECT_EQ(FormatDateTimeSep(Now(), "/"), "2024/03/09 07:05:03");
  SetClockForTests(nullptr);
  EXPECT_GE(Now().year, 2024);
}

TEST(TextDates, Formats) {
  const DateTime d{987, 1, 2, 13, 0, 59};
  EXPECT_EQ(FormatDateSep(d, ""), "09870102");
  EXPECT_EQ(FormatDateSep(d, "-"), "0987-01-02");
  EXPECT_EQ(FormatDateTimeSep(d, ""), "09870102 13:00:59");
  EXPECT_EQ(DateToYmd(DateTime{2023, 12, 31}), "20231231");
}

// The lists spelled the dotted date out as Copy(ymd, 1, 4) + "." + Copy(ymd, 5, 2) + "." + Copy(ymd, 7, 2),
// or year + "." + Copy(month_day, 1, 2) + "." + Copy(month_day, 3, 2): the helper gives what they gave,
// short, blank and overlong texts included.
TEST(TextDates, DottedDateAsTheListsSpelledItOut) {
  struct Case {
    std::string ymd, want;
  };
  const Case cases[] = {
      {"20240105", "2024.01.05"}, {"", ".."},           {"2024", "2024.."},          {"202401", "2024.01."},
      {"2024010", "2024.01.0"},   {"2", "2.."},         {"202401051", "2024.01.05"}, {"        ", "    .  .  "},
      {"2024 1 5", "2024. 1. 5"}, {"馬20240"_sj, "馬20.24.0"_sj},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE("[" + c.ymd + "]");
    EXPECT_EQ(DottedDate(c.ymd), c.want);
    EXPECT_EQ(DottedDate(c.ymd), Copy(c.ymd, 1, 4) + "." + Copy(c.ymd, 5, 2) + "." + Copy(c.ymd, 7, 2));
  }
  const std::string texts[] = {"", "2", "24", "2024", "20245", "0105", "01", "1", "010", "01050", "    "};
  for (const std::string& year : texts) {
    for (const std::string& month_day : texts) {
      SCOPED_TRACE("[" + year + "] [" + month_day + "]");
      EXPECT_EQ(DottedDate(year, month_day), year + "." + Copy(month_day, 1, 2) + "." + Copy(month_day, 3, 2));
      if (year.size() == 4) {
        EXPECT_EQ(DottedDate(year + month_day), DottedDate(year, month_day));
      }
    }
  }
  EXPECT_EQ(DottedDate("2024", "0105"), "2024.01.05");
  EXPECT_EQ(DottedDate("24", "0105"), "24.01.05");  // a short year is kept whole, not cut at four bytes
}

TEST(TextDates, ParseAndValidity) {
  DateTime d;
  ASSERT_TRUE(ParseYmd("20240229", d));
  EXPECT_EQ(d.year, 2024);
  EXPECT_EQ(d.month, 2);
  EXPECT_EQ(d.day, 29);
  for (const char* bad : {"20230229", "20241301", "20240100", "00000000", "        ", "", "2024011", "2024-1-1",
                          "202401011", " 2024010"})
    EXPECT_FALSE(ParseYmd(bad, d)) << '"' << bad << '"';
  EXPECT_TRUE(IsValidDate(2000, 2, 29));
  EXPECT_FALSE(IsValidDate(1900, 2, 29));
  EXPECT_FALSE(IsValidDate(2024, 4, 31));
}

TEST(TextDates, CivilDayArithmetic) {
  EXPECT_EQ(DaysFromCivil(1970, 1, 1), 0);
  EXPECT_EQ(DaysFromCivil(2000, 3, 1), 11017);
  EXPECT_EQ(DaysFromCivil(1969, 12, 31), -1);
  for (std::int64_t days : {-719162LL, -1LL, 0LL, 11016LL, 19782LL, 2932896LL}) {
    const DateTime d = CivilFromDays(days);
    EXPECT_EQ(DaysFromCivil(d.year, d.month, d.day), days);
  }
  const DateTime d = CivilFromDays(11016);
  EXPECT_EQ(DateToYmd(d), "20000229");

  struct Case {
    const char* ymd;
    int days;
    const char* want;
  };
  const Case cases[] = {{"20240228", 1, "20240229"}, {"20240229", 1, "20240301"}, {"20231231", 1, "20240101"},
                        {"20240101", -1, "20231231"}, {"20240315", 0, "20240315"}, {"20240101", 366, "20250101"},
                        {"20240230", 1, ""},          {"        ", 1, ""},         {"99991231", 1, ""},
                        {"00010101", -1, ""}};
  for (const auto& c : cases) EXPECT_EQ(AddDaysYmd(c.ymd, c.days), c.want) << c.ymd << " " << c.days;
}

TEST(TextDates, Weekdays) {
  EXPECT_EQ(WeekdayOfDate("20240309"), "土"_sj);
  EXPECT_EQ(WeekdayOfDate("20240310"), "日"_sj);
  EXPECT_EQ(WeekdayOfDate("20240311"), "月"_sj);
  EXPECT_EQ(WeekdayOfDate("19700101"), "木"_sj);
  EXPECT_EQ(WeekdayOfDate("19691231"), "水"_sj);
  EXPECT_EQ(WeekdayOfDate("2024 3 9"), "土"_sj);  // each piece is trimmed
  EXPECT_EQ(WeekdayOfDate("20240230"), "");
  EXPECT_EQ(WeekdayOfDate("        "), "");
  EXPECT_EQ(WeekdayOfDate(""), "");

  struct Case {
    std::string kanji;
    const char* want;
  };
  const Case cases[] = {{"月"_sj, "1"}, {"火"_sj, "2"}, {"水"_sj, "3"}, {"木"_sj, "4"}, {"金"_sj, "5"},
                        {"土"_sj, "6"}, {"日"_sj, "7"}, {"月曜"_sj, "0"}, {"", "0"},    {"x", "0"}};
  for (const auto& c : cases) EXPECT_EQ(WeekdayNumber(c.kanji), c.want) << Cp932ToUtf8(c.kanji);
}

// ---- names ----------------------------------------------------------------------------------------------

TEST(TextNames, CircledNumbers) {
  struct Case {
    std::string text;
    std::string want;
  };
  const Case cases[] = {{"01", "①"_sj},  {"05", "⑤"_sj},         {"０５"_sj, "⑤"_sj}, {" 20 ", "⑳"_sj},
                        {"20", "\x87\x53"}, {"5", "**"},             {"21", "**"},          {"00", "**"},
                        {"", "**"},         {"ab", "**"},            {"１"_sj, "**"},       {"-1", "**"}};
  for (const auto& c : cases) EXPECT_EQ(ToCircledNumber(c.text), c.want) << Cp932ToUtf8(c.text);
}

TEST(TextNames, NormalizeKana) {
  EXPECT_EQ(NormalizeKana("キャッツ"_sj), "キヤツツ"_sj);
  EXPECT_EQ(NormalizeKana("ｷｬｯﾂ"_sj), "キャッツ"_sj);  // widened after the replacement: the small letters stay
  EXPECT_EQ(NormalizeKana("ァィゥェォャュョッ"_sj), "アイウエオヤユヨツ"_sj);
  EXPECT_EQ(NormalizeKana("ｶﾞｯﾂ ABC"_sj), "ガッツ　ＡＢＣ"_sj);
  EXPECT_EQ(NormalizeKana("っ"_sj), "っ"_sj);  // hiragana stays
}

TEST(TextNames, NormalizeKanjiVariants) {
  EXPECT_EQ(NormalizeKanjiVariants("齋藤斎"_sj), "斉藤斉"_sj);
  EXPECT_EQ(NormalizeKanjiVariants("渡邊渡邉"_sj), "渡辺渡辺"_sj);
  EXPECT_EQ(NormalizeKanjiVariants("澤濱櫻"_sj), "沢浜桜"_sj);
  EXPECT_EQ(NormalizeKanjiVariants("田中"_sj), "田中"_sj);
}

TEST(TextNames, NormalizeJockeyName) {
  EXPECT_EQ(NormalizeJockeyName("カスペ"_sj), "カスペル"_sj);
  EXPECT_EQ(NormalizeJockeyName("ベルモ"_sj), "ベルモン"_sj);
  EXPECT_EQ(NormalizeJockeyName("ロドラ"_sj), "ロドラン"_sj);
  EXPECT_EQ(NormalizeJockeyName("カスペ "_sj), "カスペ "_sj);  // only an exact match
  EXPECT_EQ(NormalizeJockeyName("齋藤"_sj), "斉藤"_sj);
}

}  // namespace
