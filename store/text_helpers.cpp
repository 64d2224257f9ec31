#include "store/text_helpers.h"

#include <algorithm>
#include <atomic>
#include <cfloat>
#include <charconv>
#include <cmath>
#include <cstring>
#include <ctime>
#include <limits>
#include <system_error>

#include "platform/text/cp932.h"
#include "platform/text/sj.h"
#include "platform/text/width.h"

namespace kelto {

using namespace kelto::literals;

namespace {

constexpr std::string_view kFullWidthSpace = "\x81\x40";

// Bytes of the character starting at i: two for a lead byte with its trail, otherwise one (a lead byte cut off
// at the end of the text counts as one byte).
std::size_t CharLen(std::string_view s, std::size_t i) {
  return IsCp932LeadByte(static_cast<unsigned char>(s[i])) && i + 1 < s.size() ? 2 : 1;
}

bool IsAsciiDigit(char c) { return c >= '0' && c <= '9'; }

// "Read as a number": leading half-width spaces, an optional sign, then decimal digits up to the end; false
// otherwise or when the value does not fit Int. The magnitude is read unsigned so the most negative value
// still reads.
template <typename Int>
bool ParseInteger(std::string_view s, Int& out) {
  std::size_t i = 0;
  const std::size_t n = s.size();
  while (i < n && s[i] == ' ') ++i;
  bool negative = false;
  if (i < n && (s[i] == '+' || s[i] == '-')) {
    negative = s[i] == '-';
    ++i;
  }
  if (i == n) return false;
  using Unsigned = std::make_unsigned_t<Int>;
  Unsigned magnitude = 0;
  if (n - i <= static_cast<std::size_t>(std::numeric_limits<Int>::digits10)) {
    // So few digits cannot overflow (the usual stored field): read without the checks.
    for (; i < n; ++i) {
      const unsigned digit = static_cast<unsigned char>(s[i]) - static_cast<unsigned>('0');
      if (digit > 9) return false;
      magnitude = static_cast<Unsigned>(magnitude * 10u + digit);
    }
  }
  for (; i < n; ++i) {
    const unsigned digit = static_cast<unsigned char>(s[i]) - static_cast<unsigned>('0');
    if (digit > 9) return false;
    if (__builtin_mul_overflow(magnitude, Unsigned(10), &magnitude) ||
        __builtin_add_overflow(magnitude, Unsigned(digit), &magnitude))
      return false;
  }
  const Unsigned limit = negative ? Unsigned(std::numeric_limits<Int>::max()) + 1u
                                  : Unsigned(std::numeric_limits<Int>::max());
  if (magnitude > limit) return false;
  out = negative ? static_cast<Int>(Unsigned(0) - magnitude) : static_cast<Int>(magnitude);
  return true;
}

// Rounds to the nearest integer with halves away from zero, in long double, as a whole number.
long double RoundAway(long double x) { return x >= 0 ? std::trunc(x + 0.5L) : std::trunc(x - 0.5L); }

// A long double strictly inside the int64 range cut toward zero. On x87 a plain conversion switches the FPU's
// rounding mode twice, which stalls the pipeline on every call; the rounding here reads the 64-bit mantissa
// and the exponent instead, which gives the same whole number.
std::int64_t TruncateToInt64(long double r) {
#if LDBL_MANT_DIG == 64 && (defined(__x86_64__) || defined(__i386__))
  std::uint64_t mantissa = 0;  // the integer bit is explicit
  std::uint16_t sign_exponent = 0;
  std::memcpy(&mantissa, &r, 8);
  std::memcpy(&sign_exponent, reinterpret_cast<const unsigned char*>(&r) + 8, 2);
  const int exponent = (sign_exponent & 0x7fff) - 16383;
  if (exponent < 0) return 0;  // |r| < 1, zero and subnormals included
  const std::uint64_t magnitude = mantissa >> (63 - exponent);  // exponent <= 62 inside the range
  return (sign_exponent & 0x8000) ? -static_cast<std::int64_t>(magnitude) : static_cast<std::int64_t>(magnitude);
#else
  return static_cast<std::int64_t>(r);
#endif
}

// RoundAway, then clamped to Int (NaN gives 0). Comparing the sum before cutting gives the same clamps: a
// sum inside the range cuts to a value inside it.
template <typename Int>
Int RoundOffTo(long double x) {
  if (std::isnan(x)) return 0;
  const long double r = x >= 0 ? x + 0.5L : x - 0.5L;
  if (r <= static_cast<long double>(std::numeric_limits<Int>::min())) return std::numeric_limits<Int>::min();
  if (r >= static_cast<long double>(std::numeric_limits<Int>::max())) return std::numeric_limits<Int>::max();
  return static_cast<Int>(TruncateToInt64(r));
}

// Adds one to a string of decimal digits ("999" -> "1000").
void IncrementDigits(std::string& digits) {
  for (std::size_t k = digits.size(); k-- > 0;) {
    if (digits[k] != '9') {
      ++digits[k];
      return;
    }
    digits[k] = '0';
  }
  digits.insert(digits.begin(), '1');
}

// Rounds the decimal digit string to `keep` leading digits, halves away from zero. The result may grow by one
// digit on a carry; keep == 0 gives "1" or "".
void RoundDigits(std::string& digits, std::size_t keep) {
  if (digits.size() <= keep) return;
  const bool up = digits[keep] >= '5';
  digits.resize(keep);
  if (up) IncrementDigits(digits);
}

// Puts the decimal point into a non-negative integer digit string scaled by 10^decimals, with the sign.
std::string PlaceDecimals(std::string digits, int decimals, bool negative, bool group_thousands) {
  const std::size_t first = digits.find_first_not_of('0');
  digits = first == std::string::npos ? std::string() : digits.substr(first);
  const bool zero = digits.empty();
  const auto dec = static_cast<std::size_t>(decimals);
  if (digits.size() < dec + 1) digits.insert(0, dec + 1 - digits.size(), '0');
  std::string whole = digits.substr(0, digits.size() - dec);
  if (group_thousands) {
    std::string grouped;
    for (std::size_t k = 0; k < whole.size(); ++k) {
      if (k > 0 && (whole.size() - k) % 3 == 0) grouped.push_back(',');
      grouped.push_back(whole[k]);
    }
    whole.swap(grouped);
  }
  std::string out = negative && !zero ? "-" : "";
  out += whole;
  if (dec > 0) {
    out.push_back('.');
    out.append(digits, digits.size() - dec, dec);
  }
  return out;
}

std::string TwoDigits(int v) {
  std::string s = IntToStr(v);
  if (v >= 0 && s.size() < 2) s.insert(0, 2 - s.size(), '0');
  return s;
}

std::string FourDigits(int v) {
  std::string s = IntToStr(v < 0 ? -static_cast<std::int64_t>(v) : v);
  if (s.size() < 4) s.insert(0, 4 - s.size(), '0');
  return v < 0 ? "-" + s : s;
}

// A time of three bytes or less has lost its leading zero.
std::string WithLeadingZero(std::string_view time_text) {
  std::string t;
  t.reserve(time_text.size() + 1);
  if (time_text.size() <= 3) t.push_back('0');
  t.append(time_text);
  return t;
}

constexpr std::string_view kWeekdays = "月火水木金土日"_sjv;  // Monday first, two bytes each

DateTime SystemClock() {
  const std::time_t t = std::time(nullptr);
  std::tm tm{};
  localtime_r(&t, &tm);
  return DateTime{tm.tm_year + 1900, tm.tm_mon + 1, tm.tm_mday, tm.tm_hour, tm.tm_min, tm.tm_sec};
}

std::atomic<DateTime (*)()> g_clock{nullptr};

}  // namespace

// ---- substrings and trimming ---------------------------------------------------------------------------

std::string Copy(std::string_view s, int from, int len) { return std::string(CopyView(s, from, len)); }

std::string_view TrimLeftSpacesView(std::string_view s) {
  std::size_t i = 0;
  const std::size_t n = s.size();
  if (n == 0 || (s[0] != ' ' && s[0] != kFullWidthSpace[0])) return s;
  for (;;) {
    while (i + 8 <= n && std::memcmp(s.data() + i, "        ", 8) == 0) i += 8;
    while (i < n && s[i] == ' ') ++i;
    if (i + 1 < n && s[i] == kFullWidthSpace[0] && s[i + 1] == kFullWidthSpace[1]) {
      i += 2;
      continue;
    }
    return s.substr(i);
  }
}

// Walks the characters, so a trailing 81 40 only counts when it is a character of its own and not the trail
// byte 0x81 of one character followed by "@".
std::string_view TrimRightSpacesView(std::string_view s) {
  // 0x20 is never the first byte of a two-byte character, so the half-width spaces at the end are
  // characters of their own, except one right after a lead byte, which the walk below takes as its pair.
  // Long blank tails (a stored list field) go eight bytes at a time.
  std::size_t n = s.size();
  // Only a text that ends in 0x20 or in the 0x40 of 81 40 has anything to lose.
  if (n == 0 || (s[n - 1] != ' ' && s[n - 1] != 0x40)) return s;
  constexpr std::uint64_t kEightSpaces = 0x2020202020202020ull;
  while (n >= 8) {
    std::uint64_t word;
    std::memcpy(&word, s.data() + n - 8, 8);
    if (word != kEightSpaces) break;
    n -= 8;
  }
  while (n > 0 && s[n - 1] == ' ') --n;
  // A byte that can neither lead a two-byte character, nor be a half-width space, nor end a full-width one
  // ends a character that is no space: the walk starts right after the last such byte.
  // Names are padded with full-width spaces: both walks take four of them (81 40 81 40 81 40 81 40) at a
  // time, whose bytes the byte-wise walk back would pass and the walk forward take as four spaces.
  static constexpr char kFourWideSpaces[] = "\x81\x40\x81\x40\x81\x40\x81\x40";
  std::size_t start = n;
  while (start > 0) {
    if (start >= 8 && std::memcmp(s.data() + start - 8, kFourWideSpaces, 8) == 0) {
      start -= 8;
      continue;
    }
    const unsigned char c = static_cast<unsigned char>(s[start - 1]);
    if (!IsCp932LeadByte(c) && c != ' ' && c != 0x40) break;
    --start;
  }
  std::size_t keep = start;
  for (std::size_t i = start; i < n;) {
    if (i + 8 <= n && std::memcmp(s.data() + i, kFourWideSpaces, 8) == 0) {
      i += 8;
      continue;
    }
    const std::size_t len = CharLen(s, i);
    const bool space = (len == 1 && s[i] == ' ') || (len == 2 && s.substr(i, 2) == kFullWidthSpace);
    i += len;
    if (!space) keep = i;
  }
  return s.substr(0, keep);
}

std::string_view TrimSpacesView(std::string_view s) {
  // Only a half-width space or the lead byte of a full-width one starts a text with anything to trim, and
  // only a half-width space or the 0x40 of a full-width one ends one.
  if (s.empty() || (s.front() != ' ' && static_cast<unsigned char>(s.front()) != 0x81 && s.back() != ' ' &&
                    s.back() != 0x40))
    return s;
  return TrimRightSpacesView(TrimLeftSpacesView(s));
}

std::string TrimLeftSpaces(std::string_view s) { return std::string(TrimLeftSpacesView(s)); }
std::string TrimRightSpaces(std::string_view s) { return std::string(TrimRightSpacesView(s)); }
std::string TrimSpaces(std::string_view s) { return std::string(TrimSpacesView(s)); }

std::string TrimLeft(std::string_view s) {
  std::size_t i = 0;
  while (i < s.size() && static_cast<unsigned char>(s[i]) <= 0x20) ++i;
  return std::string(s.substr(i));
}

std::string TrimRight(std::string_view s) {
  std::size_t n = s.size();
  while (n > 0 && static_cast<unsigned char>(s[n - 1]) <= 0x20) --n;
  return std::string(s.substr(0, n));
}

std::string_view TrimView(std::string_view s) {
  std::size_t i = 0;
  while (i < s.size() && static_cast<unsigned char>(s[i]) <= 0x20) ++i;
  std::size_t n = s.size();
  while (n > i && static_cast<unsigned char>(s[n - 1]) <= 0x20) --n;
  return s.substr(i, n - i);
}

std::string Trim(std::string_view s) { return std::string(TrimView(s)); }

void AppendPadded(std::string& out, std::string_view trimmed, std::size_t width) {
  out.append(trimmed);
  if (trimmed.size() < width) out.append(width - trimmed.size(), ' ');
}

void AppendPadRight(std::string& out, std::string_view s, int width) {
  AppendPadded(out, TrimSpacesView(s), width > 0 ? static_cast<std::size_t>(width) : 0);
}

std::string PadRight(std::string_view s, int width) {
  std::string out;
  out.reserve(std::max(static_cast<std::size_t>(std::max(width, 0)), s.size()));
  AppendPadRight(out, s, width);
  return out;
}

std::string PadLeft(std::string_view s, int width) {
  const std::string_view text = TrimSpacesView(s);
  std::string out;
  if (width > 0 && text.size() < static_cast<std::size_t>(width))
    out.assign(static_cast<std::size_t>(width) - text.size(), ' ');
  out.append(text);
  return out;
}

// Matches start on character boundaries only: a pattern must not match the trail byte of a two-byte
// character (the trail of ソ is "\", the trail of ＝ followed by "@" looks like a full-width space).
std::string ReplaceAll(std::string_view text, std::string_view old_pattern, std::string_view new_pattern) {
  if (old_pattern.empty()) return std::string(text);
  std::string out;
  out.reserve(text.size());
  for (std::size_t i = 0; i < text.size();) {
    if (text.compare(i, old_pattern.size(), old_pattern) == 0) {
      out.append(new_pattern);
      i += old_pattern.size();
    } else {
      const std::size_t len = CharLen(text, i);
      out.append(text.substr(i, len));
      i += len;
    }
  }
  return out;
}

// ---- numbers --------------------------------------------------------------------------------------------

bool TryStrToInt(std::string_view s, int& out) { return ParseInteger(s, out); }

int StrToIntDef(std::string_view s, int def) {
  // The usual stored field, one to nine digits, read in place, and so is a signed one (a margin "+003");
  // anything else takes the general reading.
  if (!s.empty() && s.size() <= 9) {
    int value = 0;
    std::size_t i = 0;
    for (; i < s.size() && IsAsciiDigit(s[i]); ++i) value = value * 10 + (s[i] - '0');
    if (i == s.size()) return value;
  }
  if (s.size() >= 2 && s.size() <= 10 && (s[0] == '-' || s[0] == '+')) {
    int value = 0;
    std::size_t i = 1;
    for (; i < s.size() && IsAsciiDigit(s[i]); ++i) value = value * 10 + (s[i] - '0');
    if (i == s.size()) return s[0] == '-' ? -value : value;
  }
  int v = 0;
  return ParseInteger(s, v) ? v : def;
}

std::int64_t StrToInt64Def(std::string_view s, std::int64_t def) {
  std::int64_t v = 0;
  return ParseInteger(s, v) ? v : def;
}

bool TryStrToFloat(std::string_view s, double& out) {
  std::size_t i = 0;
  while (i < s.size() && s[i] == ' ') ++i;
  const std::size_t start = i;
  if (i < s.size() && (s[i] == '+' || s[i] == '-')) ++i;
  const std::size_t number = i;  // from_chars takes no "+"
  std::size_t digits = 0;
  while (i < s.size() && IsAsciiDigit(s[i])) ++i, ++digits;
  if (i < s.size() && s[i] == '.') {
    ++i;
    while (i < s.size() && IsAsciiDigit(s[i])) ++i, ++digits;
  }
  if (digits == 0) return false;
  if (i < s.size() && (s[i] == 'e' || s[i] == 'E')) {
    ++i;
    if (i < s.size() && (s[i] == '+' || s[i] == '-')) ++i;
    std::size_t exponent_digits = 0;
    while (i < s.size() && IsAsciiDigit(s[i])) ++i, ++exponent_digits;
    if (exponent_digits == 0) return false;
  }
  if (i != s.size()) return false;
  double v = 0;
  const auto [end, ec] = std::from_chars(s.data() + number, s.data() + s.size(), v);
  if (ec != std::errc() || end != s.data() + s.size()) return false;
  out = s[start] == '-' ? -v : v;
  return true;
}

double StrToFloatDef(std::string_view s, double def) {
  double v = 0;
  return TryStrToFloat(s, v) ? v : def;
}

std::string IntToStr(std::int64_t v) {
  char buf[24];
  const auto [end, ec] = std::to_chars(buf, buf + sizeof buf, v);
  return std::string(buf, end);
}

int RoundOff(long double x) { return RoundOffTo<int>(x); }

std::int64_t RoundOff64(long double x) { return RoundOffTo<std::int64_t>(x); }

std::string FormatFixed(long double x, int decimals) {
  if (!std::isfinite(x)) {
    char buf[16];
    const auto [end, ec] = std::to_chars(buf, buf + sizeof buf, x);
    return std::string(buf, end);
  }
  if (decimals < 0) decimals = 0;
  if (decimals > 30) decimals = 30;
  long double scale = 1;  // exact: every power of ten up to 10^27 fits the long double mantissa
  for (int k = 0; k < decimals; ++k) scale *= 10;
  const long double scaled = RoundAway(x * scale);
  // `scaled` is a whole number, so its fixed text has no fraction and no rounding happens here; below 2^63
  // it is exactly an integer, whose text is the same and far cheaper to make.
  const long double magnitude = std::fabs(scaled);
  const bool negative = scaled < 0 || std::signbit(scaled);
  if (magnitude < 9223372036854775808.0L) {
    // The usual number: its digits written from the right, the point placed among them as they go.
    std::uint64_t n = static_cast<std::uint64_t>(magnitude);
    const bool zero = n == 0;
    char text[64];
    char* const end = text + sizeof text;
    char* p = end;
    for (int k = 0; k < decimals; ++k, n /= 10) *--p = static_cast<char>('0' + n % 10);
    if (decimals > 0) *--p = '.';
    do {
      *--p = static_cast<char>('0' + n % 10);
      n /= 10;
    } while (n != 0);
    if (negative && !zero) *--p = '-';
    return std::string(p, end);
  }
  char buf[5000];
  const auto [end, ec] = std::to_chars(buf, buf + sizeof buf, magnitude, std::chars_format::fixed, 0);
  if (ec != std::errc()) return "0";
  return PlaceDecimals(std::string(buf, end), decimals, negative, false);
}

std::string FormatThousands(std::string_view number_text, int decimals) {
  const double value = StrToFloatDef(number_text, 0.0);
  if (decimals < 0) decimals = 0;
  if (decimals > 30) decimals = 30;
  // The shortest text that reads back as `value`: a digit string and the power of ten of its first digit.
  char buf[64];
  const auto [end, ec] = std::to_chars(buf, buf + sizeof buf, std::fabs(value), std::chars_format::scientific);
  if (ec != std::errc()) return PlaceDecimals("0", decimals, false, true);
  const std::string_view text(buf, static_cast<std::size_t>(end - buf));
  const std::size_t e_pos = text.find('e');
  std::string digits;
  for (char c : text.substr(0, e_pos))
    if (c != '.') digits.push_back(c);
  int exponent = 0;
  std::string_view exp_text = text.substr(e_pos + 1);
  if (!exp_text.empty() && exp_text[0] == '+') exp_text.remove_prefix(1);
  std::from_chars(exp_text.data(), exp_text.data() + exp_text.size(), exponent);

  // At most 15 significant digits, then `decimals` fraction digits, both halves away from zero.
  RoundDigits(digits, 15);
  if (digits.size() > 15) {  // carry out of the 15th digit: 9.99..9 became 10.00..0
    digits.pop_back();
    ++exponent;
  }
  // value = 0.digits * 10^(exponent + 1); the scaled integer keeps exponent + 1 + decimals leading digits.
  const long long keep = static_cast<long long>(exponent) + 1 + decimals;
  std::string scaled = "0";
  if (keep >= static_cast<long long>(digits.size())) {
    scaled = digits + std::string(static_cast<std::size_t>(keep) - digits.size(), '0');
  } else if (keep >= 0) {
    RoundDigits(digits, static_cast<std::size_t>(keep));
    if (!digits.empty()) scaled = digits;
  }
  return PlaceDecimals(scaled, decimals, value < 0, true);
}

std::int64_t DecimalTextToScaledInt(std::string_view text, int digits) {
  const std::string t = Trim(text);
  double value = 0;
  if (!TryStrToFloat(t, value) || value < 0) return 0;
  const std::size_t count = digits > 0 ? static_cast<std::size_t>(digits) : 0;
  std::string whole = t;
  std::string fraction;
  if (const std::size_t dot = t.find('.'); dot != std::string::npos) {
    whole = t.substr(0, dot);
    fraction = t.substr(dot + 1, count);
  }
  fraction.append(count - fraction.size(), '0');
  return StrToInt64Def(whole + fraction, 0);
}

// ---- times ----------------------------------------------------------------------------------------------

int TimeToTenths(std::string_view time_text) {
  // The usual stored time, four digits, read in place.
  if (time_text.size() == 4 && std::all_of(time_text.begin(), time_text.end(), IsAsciiDigit))
    return (time_text[0] - '0') * 600 + (time_text[1] - '0') * 100 + (time_text[2] - '0') * 10 + (time_text[3] - '0');
  // Three bytes or less have lost the leading zero of the minutes: the whole text is the seconds.
  if (time_text.size() <= 3) return StrToIntDef(time_text, -100);
  const int minutes = StrToIntDef(time_text.substr(0, 1), -100);
  const int tenths = StrToIntDef(time_text.substr(1, 3), -100);
  return minutes * 600 + tenths;
}

std::string TenthsText(std::string_view tenths) {
  const std::string t = WithLeadingZero(tenths);
  const std::string text =
      IntToStr(StrToIntDef(CopyView(t, 1, 3), 0)) + "." + IntToStr(StrToIntDef(CopyView(t, 4, 1), 0));
  return text == "0.0" ? "計不"_sj : text;
}

// ---- dates ----------------------------------------------------------------------------------------------

DateTime Now() {
  DateTime (*clock)() = g_clock.load();
  return clock ? clock() : SystemClock();
}

void SetClockForTests(DateTime (*clock)()) { g_clock.store(clock); }

std::string FormatDateSep(const DateTime& d, std::string_view separator) {
  std::string out = FourDigits(d.year);
  out.append(separator);
  out += TwoDigits(d.month);
  out.append(separator);
  out += TwoDigits(d.day);
  return out;
}

std::string FormatDateTimeSep(const DateTime& d, std::string_view separator) {
  return FormatDateSep(d, separator) + " " + TwoDigits(d.hour) + ":" + TwoDigits(d.minute) + ":" + TwoDigits(d.second);
}

std::string DateToYmd(const DateTime& d) { return FormatDateSep(d, ""); }

bool IsValidDate(int year, int month, int day) {
  if (year < 1 || year > 9999 || month < 1 || month > 12 || day < 1) return false;
  static constexpr int kDays[] = {31, 28, 31, 30, 31, 30, 31, 31, 30, 31, 30, 31};
  const bool leap = (year % 4 == 0 && year % 100 != 0) || year % 400 == 0;
  return day <= kDays[month - 1] + (month == 2 && leap ? 1 : 0);
}

bool ParseYmd(std::string_view ymd, DateTime& out) {
  if (ymd.size() != 8) return false;
  for (char c : ymd)
    if (!IsAsciiDigit(c)) return false;
  const int year = StrToIntDef(ymd.substr(0, 4), 0);
  const int month = StrToIntDef(ymd.substr(4, 2), 0);
  const int day = StrToIntDef(ymd.substr(6, 2), 0);
  if (!IsValidDate(year, month, day)) return false;
  out = DateTime{year, month, day, 0, 0, 0};
  return true;
}

// The usual era-based conversion (400-year cycles of 146097 days), exact over the whole proleptic calendar.
std::int64_t DaysFromCivil(int year, int month, int day) {
  const std::int64_t y = static_cast<std::int64_t>(year) - (month <= 2 ? 1 : 0);
  const std::int64_t era = (y >= 0 ? y : y - 399) / 400;
  const std::int64_t yoe = y - era * 400;
  const std::int64_t mp = (static_cast<std::int64_t>(month) + 9) % 12;
  const std::int64_t doy = (153 * mp + 2) / 5 + day - 1;
  const std::int64_t doe = yoe * 365 + yoe / 4 - yoe / 100 + doy;
  return era * 146097 + doe - 719468;
}

DateTime CivilFromDays(std::int64_t days) {
  const std::int64_t z = days + 719468;
  const std::int64_t era = (z >= 0 ? z : z - 146096) / 146097;
  const std::int64_t doe = z - era * 146097;
  const std::int64_t yoe = (doe - doe / 1460 + doe / 36524 - doe / 146096) / 365;
  const std::int64_t doy = doe - (365 * yoe + yoe / 4 - yoe / 100);
  const std::int64_t mp = (5 * doy + 2) / 153;
  const std::int64_t day = doy - (153 * mp + 2) / 5 + 1;
  const std::int64_t month = mp < 10 ? mp + 3 : mp - 9;
  const std::int64_t year = yoe + era * 400 + (month <= 2 ? 1 : 0);
  return DateTime{static_cast<int>(year), static_cast<int>(month), static_cast<int>(day), 0, 0, 0};
}

std::string AddDaysYmd(std::string_view ymd, int days) {
  DateTime d;
  if (!ParseYmd(ymd, d)) return {};
  const DateTime shifted = CivilFromDays(DaysFromCivil(d.year, d.month, d.day) + days);
  if (!IsValidDate(shifted.year, shifted.month, shifted.day)) return {};
  return DateToYmd(shifted);
}

std::string WeekdayOfDate(std::string_view ymd) {
  int year = 0, month = 0, day = 0;
  if (!TryStrToInt(TrimView(CopyView(ymd, 1, 4)), year) || !TryStrToInt(TrimView(CopyView(ymd, 5, 2)), month) ||
      !TryStrToInt(TrimView(CopyView(ymd, 7, 2)), day) || !IsValidDate(year, month, day))
    return {};
  // 1970-01-01 was a Thursday (index 3 with Monday as 0).
  std::int64_t index = (DaysFromCivil(year, month, day) + 3) % 7;
  if (index < 0) index += 7;
  return std::string(kWeekdays.substr(static_cast<std::size_t>(index) * 2, 2));
}

std::string WeekdayNumber(std::string_view kanji) {
  if (kanji.size() != 2) return "0";
  for (std::size_t k = 0; k < 7; ++k)
    if (kWeekdays.substr(k * 2, 2) == kanji) return IntToStr(static_cast<std::int64_t>(k) + 1);
  return "0";
}

// ---- names ----------------------------------------------------------------------------------------------

std::string ToCircledNumber(std::string_view s) {
  const std::string t = Trim(ToHalfWidth(s));
  if (t.size() != 2 || !IsAsciiDigit(t[0]) || !IsAsciiDigit(t[1])) return "**";
  const int n = (t[0] - '0') * 10 + (t[1] - '0');
  if (n < 1 || n > 20) return "**";
  return std::string{static_cast<char>(0x87), static_cast<char>(0x3F + n)};
}

std::string NormalizeKana(std::string_view s) {
  static constexpr std::string_view kSmall = "ッァィゥェォャュョ"_sjv;
  static constexpr std::string_view kLarge = "ツアイウエオヤユヨ"_sjv;
  std::string out;
  out.reserve(s.size());
  for (std::size_t i = 0; i < s.size();) {
    const std::size_t len = CharLen(s, i);
    const std::string_view ch = s.substr(i, len);
    std::string_view replaced = ch;
    if (len == 2) {
      for (std::size_t k = 0; k < kSmall.size(); k += 2)
        if (kSmall.substr(k, 2) == ch) replaced = kLarge.substr(k, 2);
    }
    out.append(replaced);
    i += len;
  }
  return ToFullWidth(out);
}

std::string NormalizeKanjiVariants(std::string_view s) {
  static constexpr std::string_view kFrom[] = {"邊"_sjv, "邉"_sjv, "澤"_sjv, "濱"_sjv, "齋"_sjv, "斎"_sjv, "櫻"_sjv};
  static constexpr std::string_view kTo[] = {"辺"_sjv, "辺"_sjv, "沢"_sjv, "浜"_sjv, "斉"_sjv, "斉"_sjv, "桜"_sjv};
  std::string out(s);
  for (std::size_t k = 0; k < std::size(kFrom); ++k) out = ReplaceAll(out, kFrom[k], kTo[k]);
  return out;
}

std::string NormalizeJockeyName(std::string_view name) {
  // Local race data cuts these foreign-born riders' names to three characters.
  static constexpr std::string_view kShort[] = {"カスペ"_sjv, "ベルモ"_sjv, "ロドラ"_sjv};
  static constexpr std::string_view kFull[] = {"カスペル"_sjv, "ベルモン"_sjv, "ロドラン"_sjv};
  for (std::size_t k = 0; k < std::size(kShort); ++k)
    if (name == kShort[k]) return NormalizeKanjiVariants(kFull[k]);
  return NormalizeKanjiVariants(name);
}

void ForEachTextLine(std::string_view text, const std::function<void(std::string_view)>& fn) {
  std::size_t at = 0;
  while (at < text.size()) {
    std::size_t end = text.find('\n', at);
    if (end == std::string_view::npos) end = text.size();
    std::string_view line = text.substr(at, end - at);
    at = end + 1;
    if (!line.empty() && line.back() == '\r') line.remove_suffix(1);
    fn(line);
  }
}

}  // namespace kelto
