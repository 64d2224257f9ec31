#pragma once
// Small stateless text, number and date helpers shared by the whole program.
// Every text is CP932 bytes; positions are 1-based and count bytes (a full-width character takes two).
// Nothing here throws: a text that is not a number takes the default the caller names.
#include <algorithm>
#include <bit>
#include <cstdint>
#include <cstring>
#include <functional>
#include <optional>
#include <string>
#include <string_view>

namespace kelto {

// ---- substrings and trimming ---------------------------------------------------------------------------

// Bytes from..from+len-1 (1-based) of s; shorter or empty past the end, never throws. from < 1 counts from 1.
std::string Copy(std::string_view s, int from, int len);
// The same bytes as a view into s (valid while s's bytes are), for callers that only compare or convert.
// Inline: the figure routines take a hundred fields per runner this way.
inline std::string_view CopyView(std::string_view s, int from, int len) {
  if (len <= 0) return {};
  const std::size_t start = from < 1 ? 0 : static_cast<std::size_t>(from) - 1;
  if (start >= s.size()) return {};
  // start < s.size(): the view is made without substr's check, so that callers keep it inline
  return std::string_view(s.data() + start, std::min(static_cast<std::size_t>(len), s.size() - start));
}

// Half-width spaces (0x20) and full-width spaces (81 40) at the start / end / both ends. A full-width space
// counts only as a character of its own: the trail byte 0x81 of a two-byte character followed by "@" stays.
// Tabs and other control bytes stay.
std::string TrimLeftSpaces(std::string_view s);
std::string TrimRightSpaces(std::string_view s);
std::string TrimSpaces(std::string_view s);
// The same trims as views into s (no copy; valid while s's bytes are).
std::string_view TrimLeftSpacesView(std::string_view s);
std::string_view TrimRightSpacesView(std::string_view s);
std::string_view TrimSpacesView(std::string_view s);

// The standard trim: removes bytes 0x00-0x20 at both ends (the full-width space stays).
std::string Trim(std::string_view s);
std::string TrimLeft(std::string_view s);
std::string TrimRight(std::string_view s);
// The standard trim as a view into s.
std::string_view TrimView(std::string_view s);

// Calls `fn` with every line of `text`, without its line end. CR LF, LF and a lone CR each end a line (files
// edited by hand on any system read alike); a last line without a line end counts, an empty text has none.
void ForEachTextLine(std::string_view text, const std::function<void(std::string_view)>& fn);

// TrimSpaces, then spaces appended (PadRight) or put in front (PadLeft) up to width bytes; never cuts.
std::string PadRight(std::string_view s, int width);
std::string PadLeft(std::string_view s, int width);
// PadRight(s, width) appended to out, without a string of its own.
void AppendPadRight(std::string& out, std::string_view s, int width);
// AppendPadRight of a text that has no spaces at either end already (no trim).
void AppendPadded(std::string& out, std::string_view trimmed, std::size_t width);

// Every occurrence of old_pattern, left to right, without overlap; inserted text is not searched again.
// Matches start on character boundaries, never at the trail byte of a two-byte character. An empty
// old_pattern leaves the text unchanged.
std::string ReplaceAll(std::string_view text, std::string_view old_pattern, std::string_view new_pattern);

// Whether two texts hold the same bytes, compared byte by byte: for the short codes compared in the hot
// loops (a grade, a kind, a surface), where a known length unrolls to a few compares instead of a call.
inline bool SameText(std::string_view a, std::string_view b) {
  if (a.size() != b.size()) return false;
  for (std::size_t i = 0; i < a.size(); ++i)
    if (a[i] != b[i]) return false;
  return true;
}

// ---- numbers --------------------------------------------------------------------------------------------
//
// The readers of fixed-width digits below are the one home of the fast ways the program reads its stored
// numbers (dates, codes, counts, places): inline, without a call, for the loops that read many fields. Each
// gives what the general reading (StrToIntDef) gives for the texts it reads, and nullopt for any other.

namespace text_detail {
// Whether each of the eight bytes of `word` (the first byte lowest) is a decimal digit: '0'-'9' have the high
// half 3 and stay below ':' with 6 added (a byte that could carry fails the first test).
inline bool EightDigitBytes(std::uint64_t word) {
  constexpr std::uint64_t kHigh = 0xF0F0F0F0F0F0F0F0ull, kThrees = 0x3030303030303030ull;
  return (word & kHigh) == kThrees && ((word + 0x0606060606060606ull) & kHigh) == kThrees;
}
}  // namespace text_detail

// The eight bytes at `bytes` as a number when each is a decimal digit (the first the most significant);
// nullopt otherwise. Read as one word: for the keys that are looked up by the hundred thousand (a day file's
// dates).
inline std::optional<std::uint32_t> EightDigitsAt(const char* bytes) {
  std::uint64_t word = 0;
  std::memcpy(&word, bytes, sizeof word);
  if constexpr (std::endian::native == std::endian::big) word = __builtin_bswap64(word);  // first byte lowest
  if (!text_detail::EightDigitBytes(word)) return std::nullopt;
  constexpr std::uint64_t kThrees = 0x3030303030303030ull;
  word -= kThrees;
  word = (word * 10 + (word >> 8)) & 0x00FF00FF00FF00FFull;    // pairs of digits
  word = (word * 100 + (word >> 16)) & 0x0000FFFF0000FFFFull;  // fours
  return static_cast<std::uint32_t>((word * 10000 + (word >> 32)) & 0xFFFFFFFFull);
}

// Whether the `n` (eight or more) bytes at `bytes` are all decimal digits, tested eight at a time.
inline bool AllDigitsAt(const char* bytes, std::size_t n) {
  const auto eight_at = [bytes](std::size_t at) {
    std::uint64_t word = 0;
    std::memcpy(&word, bytes + at, sizeof word);
    return text_detail::EightDigitBytes(word);  // the order of the bytes does not matter here
  };
  for (std::size_t at = 0; at + 8 <= n; at += 8)
    if (!eight_at(at)) return false;
  return n % 8 == 0 || eight_at(n - 8);  // the last eight again
}

// A text of exactly `width` decimal digits as a number; nullopt for any other text (widths up to 19). Eight
// digits (a date) are read as one word; the others digit by digit, without a branch per digit.
inline std::optional<std::uint64_t> DigitsOfWidth(std::string_view text, std::size_t width) {
  if (text.size() != width) return std::nullopt;
  if (width == 8) {
    const std::optional<std::uint32_t> date = EightDigitsAt(text.data());
    if (!date) return std::nullopt;
    return *date;
  }
  std::uint64_t number = 0;
  bool digits = true;
  for (char c : text) {
    const unsigned digit = static_cast<unsigned char>(c) - unsigned{'0'};
    digits &= digit <= 9;
    number = number * 10 + digit;  // a byte that is no digit only makes a number that is not returned
  }
  if (!digits) return std::nullopt;
  return number;
}

// A text of one to nine decimal digits and nothing else (the usual stored field) as its number; nullopt for
// any other text (empty, blanks, a sign, a marker, ten digits or more).
inline std::optional<int> PlainDigits(std::string_view text) {
  if (text.empty() || text.size() > 9) return std::nullopt;
  int value = 0;
  for (char c : text) {
    const unsigned digit = static_cast<unsigned char>(c) - unsigned{'0'};
    if (digit > 9) return std::nullopt;
    value = value * 10 + static_cast<int>(digit);
  }
  return value;
}

// "Read as a number": optional leading spaces, optional sign, decimal digits, nothing after.
// Otherwise `def`. Out-of-range values also give `def`.
int StrToIntDef(std::string_view s, int def);

// StrToIntDef(s, def) for the loops that read many stored fields: the usual field (PlainDigits) is read
// inline, any other text by StrToIntDef.
inline int FieldNumber(std::string_view s, int def) {
  if (const std::optional<int> value = PlainDigits(s)) return *value;
  return StrToIntDef(s, def);
}
std::int64_t StrToInt64Def(std::string_view s, std::int64_t def);
// True and the value when s reads as an integer by the rule above.
bool TryStrToInt(std::string_view s, int& out);
// A real number with "." only (C locale, never the process locale): optional leading spaces, sign, digits,
// optional fraction and exponent, nothing after. Otherwise `def`.
double StrToFloatDef(std::string_view s, double def);
bool TryStrToFloat(std::string_view s, double& out);

// Decimal text of an integer (no locale).
std::string IntToStr(std::int64_t v);
// IntToStr(v) with "0" put in front up to `width` bytes; never cut ("1234" to width 2 stays whole). The
// zeros go in front of a minus sign too (-5 to width 3 gives "0-5"): callers pass counts and clock values.
std::string ZeroPadded(std::int64_t v, int width);

// Half away from zero: X + 0.5 (or X - 0.5 below 0) truncated toward zero. Callers pick the precision
// of X (float, double or long double) as their rule says.
int RoundOff(long double x);
std::int64_t RoundOff64(long double x);

// x written with exactly `decimals` fraction digits, rounded half away from zero first (never via printf
// rounding). FormatFixed(0.0625, 3) == "0.063".
std::string FormatFixed(long double x, int decimals);

// NumberText read as a real number (0 when not a number) with "," between groups of three integer digits,
// exactly `decimals` fraction digits, at most 15 significant digits, leading "-" when negative.
std::string FormatThousands(std::string_view number_text, int decimals);

// Value of a decimal text times 10^digits, without floating-point rounding (see the header of each rule):
// negative or non-number gives 0; the fraction is cut or filled to `digits` characters.
std::int64_t DecimalTextToScaledInt(std::string_view text, int digits);

// ---- times ----------------------------------------------------------------------------------------------

// A race time M SS T (1343 = 1:34.3) as tenths of a second. Blank times give negative results
// (four spaces -60100, empty -100); callers treat those as missing.
int TimeToTenths(std::string_view time_text);

// Tenths written as "A.B" ("0123" -> "12.3"); "0.0" and blank times give "計不".
std::string TenthsText(std::string_view tenths);

// A stored race time M SS T written "1.34.3" (characters 1, 2-3 and 4), and a stored three-digit value in
// tenths (a furlong time, a weight) written "34.5" (characters 1-2 and 3). The characters are shown as
// they stand, shorter or empty where the text ends: "" gives ".." and ".".
std::string DottedRaceTime(std::string_view time_text);
std::string DottedTenths(std::string_view tenths_text);

// ---- dates ----------------------------------------------------------------------------------------------

struct DateTime {
  int year = 0, month = 0, day = 0, hour = 0, minute = 0, second = 0;
};

// The program's clock. Tests replace it with SetClockForTests; nullptr restores the system clock.
DateTime Now();
void SetClockForTests(DateTime (*clock)());

// YYYY<sep>MM<sep>DD (year at least four digits).
std::string FormatDateSep(const DateTime& d, std::string_view separator);
// FormatDateSep, a space, then hh:nn:ss.
std::string FormatDateTimeSep(const DateTime& d, std::string_view separator);
// YYYYMMDD.
std::string DateToYmd(const DateTime& d);

// "yyyy.mm.dd" of a YYYYMMDD text as its bytes stand: characters 1-4, ".", 5-6, ".", 7-8, each shorter or
// empty where the text ends ("" gives ".."). Nothing is checked: lists show a stored date as it is.
std::string DottedDate(std::string_view ymd);
// The same of a year and a MonthDay (MMDD): the whole year, ".", characters 1-2 of month_day, ".", 3-4.
std::string DottedDate(std::string_view year, std::string_view month_day);

// Civil-day arithmetic on YYYYMMDD texts. ParseYmd is false for a blank or impossible date.
bool ParseYmd(std::string_view ymd, DateTime& out);
bool IsValidDate(int year, int month, int day);
// Days from 1970-01-01 (proleptic Gregorian); valid dates only.
std::int64_t DaysFromCivil(int year, int month, int day);
DateTime CivilFromDays(std::int64_t days);
// YYYYMMDD of ymd shifted by `days`; "" when ymd is not a valid date.
std::string AddDaysYmd(std::string_view ymd, int days);

// Weekday kanji (月 火 水 木 金 土 日) of YYYYMMDD; "" for a text that is not a valid date.
std::string WeekdayOfDate(std::string_view ymd);
// 月 "1" ... 日 "7"; anything else "0".
std::string WeekdayNumber(std::string_view kanji);

// ---- names ----------------------------------------------------------------------------------------------

// ToHalfWidth then standard trim; "01".."20" give the circled numbers (87 40 .. 87 53), anything else "**".
std::string ToCircledNumber(std::string_view s);
// Small full-width katakana to large (ッ→ツ ...), then ToFullWidth of the whole text.
std::string NormalizeKana(std::string_view s);
// 邊→辺, 邉→辺, 澤→沢, 濱→浜, 齋→斉, 斎→斉, 櫻→桜, in this order.
std::string NormalizeKanjiVariants(std::string_view s);
// Three truncated local jockey short names to their full forms, then NormalizeKanjiVariants.
std::string NormalizeJockeyName(std::string_view name);

}  // namespace kelto
