#pragma once
// The number keys the past-run analysis finds its pieces by within a read cache scope: a date, a day file
// (day and course group), a runner line (date and horse) and a race. Each is the digits of its texts read as
// one number, so that it can be looked up in a table probed in place (platform/base/number_table.h); a text
// of another kind has no key (nullopt) and takes the general way of its caller.
#include <cstdint>
#include <optional>
#include <string_view>

#include "store/text_helpers.h"

namespace kelto::pastrun {

// StrToIntDef(date, 0) of an index entry's date, eight digits read in place (the usual entry).
inline int DateNumber(std::string_view date) {
  const std::optional<std::uint64_t> digits = DigitsOfWidth(date, 8);
  return digits ? static_cast<int>(*digits) : StrToIntDef(date, 0);
}

// A key of 18 digits (Year + MonthDay + KettoNum, trimmed and joined) as a number; nullopt for any other.
inline std::optional<std::uint64_t> DigitKey(std::string_view a, std::string_view b = {}, std::string_view c = {}) {
  if (a.size() + b.size() + c.size() != 18) return std::nullopt;
  std::uint64_t key = 0;
  for (std::string_view part : {a, b, c})
    for (char ch : part) {
      if (ch < '0' || ch > '9') return std::nullopt;
      key = key * 10 + static_cast<std::uint64_t>(ch - '0');
    }
  return key;
}

// The key of a runner line of the horse of the ten-digit number `horse` on the day `day` (its eight digits
// as a number): DigitKey of the date and the horse number, the day's eight digits, then the horse's ten.
inline std::uint64_t LineKey(std::uint64_t day, std::uint64_t horse) { return day * 10'000'000'000ull + horse; }

// A day file's key: the day (its eight digits as a number) and the two bytes of the course group
// (SeFileGroup); nullopt for a group of another width.
inline std::optional<std::uint64_t> DayKey(std::uint64_t day, std::string_view group) {
  if (group.size() != 2) return std::nullopt;
  return (day << 16) | (std::uint64_t{static_cast<unsigned char>(group[0])} << 8) |
         static_cast<unsigned char>(group[1]);
}

// A race's key of 12 digits (Year + MonthDay + JyoCD + RaceNum, given whole or in pieces) as a number;
// nullopt for any other key.
inline std::optional<std::uint64_t> RaceNumberKey(std::string_view key, std::string_view more = {},
                                                  std::string_view rest = {}, std::string_view last = {}) {
  if (key.size() + more.size() + rest.size() + last.size() != 12) return std::nullopt;
  // The usual pieces: the date's eight digits, then the course and the race number.
  if (key.size() == 8 && more.size() == 2 && rest.size() == 2) {
    const std::optional<std::uint32_t> date = EightDigitsAt(key.data());
    const unsigned digits[] = {static_cast<unsigned char>(more[0]) - unsigned{'0'},
                               static_cast<unsigned char>(more[1]) - unsigned{'0'},
                               static_cast<unsigned char>(rest[0]) - unsigned{'0'},
                               static_cast<unsigned char>(rest[1]) - unsigned{'0'}};
    if (!date || digits[0] > 9 || digits[1] > 9 || digits[2] > 9 || digits[3] > 9) return std::nullopt;
    return std::uint64_t{*date} * 10000 + digits[0] * 1000 + digits[1] * 100 + digits[2] * 10 + digits[3];
  }
  std::uint64_t number = 0;
  for (std::string_view piece : {key, more, rest, last})
    for (char c : piece) {
      if (c < '0' || c > '9') return std::nullopt;
      number = number * 10 + static_cast<std::uint64_t>(c - '0');
    }
  return number;
}

}  // namespace kelto::pastrun
