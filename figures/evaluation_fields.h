#pragma once
// Readers of the runner table's fields for the evaluation's unpacking: each gives exactly what its
// counterpart in figures/evaluation_rules.h gives (ReadInt, ReadIntTrimmed, ReadReal, and TrimSpacesView), but
// reads the usual stored field in place: one to nine digits inline where the field is read; blanks, a sign
// or a marker such as "****" out of line but without the counterpart (a real: up to fifteen digits with a
// fraction). Any other text goes to the counterpart. The readers of the usual field are forced inline and
// those of the rest kept out of line: left to the compiler, predicting a season (bench/predict_season) runs
// 1.3% more instructions (callgrind).
#include <cstdint>
#include <optional>
#include <string_view>

#include "figures/evaluation_rules.h"
#include "store/text_helpers.h"

namespace kelto::evalx {

// TrimSpacesView(s), without the call when neither end can start a blank (a half-width space at either end,
// the lead byte of a full-width space at the start, its trail byte at the end).
[[gnu::always_inline]] inline std::string_view FieldTrim(std::string_view s) {
  if (s.empty()) return s;
  const char first = s.front(), last = s.back();
  if (first != ' ' && first != '\x81' && last != ' ' && last != '\x40') return s;
  return TrimSpacesView(s);
}

namespace fields_detail {

inline bool IsDigit(char c) { return static_cast<unsigned char>(c) - static_cast<unsigned>('0') <= 9u; }
// A printable ASCII byte that starts no number and no blank: a text whose first byte past its half-width
// blanks is one reads as the default whatever follows.
inline bool StartsNoNumber(char c) {
  return c > ' ' && c < 0x7f && !IsDigit(c) && c != '+' && c != '-';
}

// What ReadPlain found: a number (kind 1 and its value), a text that reads as the default for sure (kind 0),
// or any other text (kind -1).
struct Plain {
  int kind;
  int value;
};

// Reads [blanks][sign]digits (one to nine) from s; with `trailing_blanks` blanks may follow.
inline Plain ReadPlain(std::string_view s, bool trailing_blanks) {
  const char* p = s.data();
  const char* const end = p + s.size();
  while (p != end && *p == ' ') ++p;
  if (p == end || StartsNoNumber(*p)) return {0, 0};
  const bool negative = *p == '-';
  if (negative || *p == '+') ++p;
  const char* const first = p;
  const char* const stop = end - p > 9 ? p + 9 : end;
  unsigned value = 0;
  for (; p != stop; ++p) {
    const unsigned digit = static_cast<unsigned char>(*p) - static_cast<unsigned>('0');
    if (digit > 9) break;
    value = value * 10 + digit;
  }
  if (p == first) return {-1, 0};
  if (trailing_blanks)
    while (p != end && *p == ' ') ++p;
  if (p != end) return {-1, 0};
  return {1, negative ? -static_cast<int>(value) : static_cast<int>(value)};
}

// The most usual field: one to nine digits (with `trailing_blanks`, blanks may follow them). True and the value
// for such a text. Small enough to stay inline where a field is read.
[[gnu::always_inline]] inline bool ReadDigits(std::string_view s, bool trailing_blanks, int& out) {
  if (trailing_blanks && s.size() <= 9)
    while (!s.empty() && s.back() == ' ') s.remove_suffix(1);
  const std::optional<int> value = PlainDigits(s);
  if (value) out = *value;
  return value.has_value();
}

// The readers below for any other text, out of line.
[[gnu::noinline]] inline int OtherInt(std::string_view s, int def) {
  const Plain read = ReadPlain(s, false);
  if (read.kind > 0) return read.value;
  if (read.kind == 0) return def;
  return ReadInt(s, def);
}
[[gnu::noinline]] inline int OtherIntTrimmed(std::string_view s, int def) {
  const Plain read = ReadPlain(s, true);
  if (read.kind > 0) return read.value;
  if (read.kind == 0) return def;
  return ReadIntTrimmed(s, def);
}
[[gnu::noinline]] inline double SlowReal(std::string_view s, double def) { return ReadReal(s, def); }

}  // namespace fields_detail

// The bytes from..from+len-1 (1-based, from and len at least 1) of s, as CopyView(s, from, len) gives them.
inline std::string_view FieldAt(std::string_view s, std::size_t from, std::size_t len) {
  const std::size_t start = from - 1;
  if (start >= s.size()) return {};
  const std::size_t left = s.size() - start;
  return {s.data() + start, len < left ? len : left};
}

// ReadInt(s, def).
[[gnu::always_inline]] inline int FieldInt(std::string_view s, int def) {
  int value;
  if (fields_detail::ReadDigits(s, false, value)) return value;
  if (!s.empty() && s[0] == '*') return def;  // a marker: "**", "****"
  return fields_detail::OtherInt(s, def);
}

// ReadInt(s, def), for a field that usually holds a sign and digits ("-003", "+002"): those read in place.
[[gnu::always_inline]] inline int SignedFieldInt(std::string_view s, int def) {
  int value;
  if (s.size() >= 2 && (s[0] == '-' || s[0] == '+') && fields_detail::ReadDigits(std::string_view(s.data() + 1, s.size() - 1), false, value))
    return s[0] == '-' ? -value : value;
  return FieldInt(s, def);
}

// ReadIntTrimmed(s, def).
[[gnu::always_inline]] inline int FieldIntTrimmed(std::string_view s, int def) {
  int value;
  if (fields_detail::ReadDigits(s, true, value)) return value;
  if (!s.empty() && s[0] == '*') return def;  // a marker: "**", "****"
  return fields_detail::OtherIntTrimmed(s, def);
}

// ReadReal(s, def). A text of [blanks]digits[.digits][blanks] with at most fifteen digits is their whole
// number divided by a power of ten: both exact as doubles, so the one rounded division is the nearest double,
// as the full reader gives it.
inline double FieldReal(std::string_view s, double def) {
  static constexpr double kPowers[] = {1e0, 1e1, 1e2,  1e3,  1e4,  1e5,  1e6,  1e7,
                                       1e8, 1e9, 1e10, 1e11, 1e12, 1e13, 1e14, 1e15};
  const char* p = s.data();
  const char* const end = p + s.size();
  while (p != end && *p == ' ') ++p;
  if (p == end) return def;
  if (fields_detail::StartsNoNumber(*p) && *p != '.') return def;
  std::int64_t whole = 0;
  int digits = 0, fraction = 0;
  while (p != end && fields_detail::IsDigit(*p) && digits < 16) whole = whole * 10 + (*p++ - '0'), ++digits;
  if (digits > 0 && p != end && *p == '.' && p + 1 != end && fields_detail::IsDigit(p[1])) {
    ++p;
    while (p != end && fields_detail::IsDigit(*p) && digits + fraction < 16)
      whole = whole * 10 + (*p++ - '0'), ++fraction;
  }
  while (p != end && *p == ' ') ++p;
  if (p != end || digits == 0 || digits + fraction > 15) return fields_detail::SlowReal(s, def);
  return static_cast<double>(whole) / kPowers[fraction];
}

}  // namespace kelto::evalx
