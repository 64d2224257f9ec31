#include "figures/past_run_result.h"

#include <algorithm>
#include <array>
#include <bit>
#include <charconv>
#include <cmath>
#include <cstring>
#include <cstdint>
#include <cstdlib>
#include <optional>
#include <vector>

#include "figures/compute_options.h"
#include "figures/copy_short.h"
#include "figures/runner_table.h"
#include "store/course_codes.h"
#include "store/text_helpers.h"

namespace kelto {

namespace {

bool InRange(int v, int low, int high) { return v >= low && v <= high; }

// StrToFloatDef(s, def); the usual kilograms ("55", "57.5") read in place. Whole tenths divided by ten give
// the double nearest the decimal, as the general reader does.
double KilogramsOf(std::string_view s, double def) {
  const auto digit = [s](std::size_t i) { return s[i] >= '0' && s[i] <= '9'; };
  std::size_t whole = 0;
  while (whole < s.size() && whole < 3 && digit(whole)) ++whole;
  if (whole == 0) return StrToFloatDef(s, def);
  const int units = FieldNumber(s.substr(0, whole), 0);
  if (whole == s.size()) return units;
  if (whole + 2 == s.size() && s[whole] == '.' && digit(whole + 1))
    return static_cast<double>(units * 10 + (s[whole + 1] - '0')) / 10.0;
  return StrToFloatDef(s, def);
}

// Each number below 10000 in the bytes of one word, the first digit in the first byte: its four digits
// (leading zeros included), and its own digits followed by zero bytes; and its length.
struct SmallNumbers {
  std::array<std::uint32_t, 10000> digits{};
  std::array<std::uint32_t, 10000> own{};
  std::array<std::uint8_t, 10000> length{};
};
constexpr SmallNumbers kSmallNumbers = [] {
  SmallNumbers numbers;
  for (unsigned value = 0; value < 10000; ++value) {
    const unsigned shown[4] = {value / 1000, value / 100 % 10, value / 10 % 10, value % 10};
    std::uint32_t word = 0;
    for (int k = 0; k < 4; ++k) {
      const std::uint32_t byte = '0' + shown[k];
      word |= std::endian::native == std::endian::little ? byte << (8 * k) : byte << (8 * (3 - k));
    }
    const int length = value >= 1000 ? 4 : value >= 100 ? 3 : value >= 10 ? 2 : 1;
    numbers.digits[value] = word;
    numbers.own[value] = std::endian::native == std::endian::little ? word >> (8 * (4 - length)) : word << (8 * (4 - length));
    numbers.length[value] = static_cast<std::uint8_t>(length);
  }
  return numbers;
}();

// The row's items are written one after another into one buffer of the thread, which was given room for the
// whole row before (RowRoom): a piece is a copy with no check of the room, and a number or a padding may write
// a few bytes past its end, which the next piece writes over. The writer lives in the function that writes
// the row and its address is never taken, so its cursor stays in a register: a byte written through it can
// not be the cursor itself. Its pieces are forced inline (and the rare long numbers kept out of line): left to
// the compiler, predicting a season (bench/predict_season) runs 3.4% more instructions (callgrind).
class RowWriter {
 public:
  // Bytes a piece other than a text of the totals or of today writes at most, past where it starts.
  static constexpr std::size_t kPieceRoom = 48;

  // Writes at `to`; the end of item k goes to ends[k].
  RowWriter(char* to, std::size_t* ends) : begin_(to), at_(to), ends_(ends), next_end_(ends) {}
  std::size_t Size() const { return static_cast<std::size_t>(at_ - begin_); }
  // The number of items ended so far.
  std::size_t Items() const { return static_cast<std::size_t>(next_end_ - ends_); }

  [[gnu::always_inline]] void Put(std::string_view s) {
    CopyShort(at_, s.data(), s.size());
    at_ += s.size();
  }
  [[gnu::always_inline]] void Put(char c) { *at_++ = c; }
  // Spaces up to `width` bytes from `from` on.
  [[gnu::always_inline]] void PadFrom(std::size_t from, int width) { PadFrom(begin_ + from, width); }
  [[gnu::always_inline]] void PadFrom(char* from, int width) {
    char* const end = from + (width > 0 ? width : 0);
    if (width <= static_cast<int>(kSpaces.size())) {
      // A row's padding is short: the spaces are written whether wanted or not, and the cursor moves to the
      // field's end when that is further.
      if (width <= 8) std::memcpy(at_, kSpaces.data(), 8);
      else if (width <= 16) std::memcpy(at_, kSpaces.data(), 16);
      else std::memcpy(at_, kSpaces.data(), kSpaces.size());
      if (at_ < end) at_ = end;
      return;
    }
    if (at_ >= end) return;
    std::memset(at_, ' ', static_cast<std::size_t>(end - at_));
    at_ = end;
  }
  // AppendPadded: a text with nothing to trim, padded to `width`.
  [[gnu::always_inline]] void PutPadded(std::string_view trimmed, int width) {
    char* const from = at_;
    Put(trimmed);
    PadFrom(from, width);
  }
  // AppendPadRight: trimmed, then padded to `width`. The trim is left out for a text neither end of which can
  // start a blank (a half-width space; a full-width space's lead byte at the start, its trail byte at the end).
  [[gnu::always_inline]] void PutPadRight(std::string_view s, int width) {
    if (!s.empty() && (s.front() == ' ' || s.front() == '\x81' || s.back() == ' ' || s.back() == '\x40'))
      s = TrimSpacesView(s);
    PutPadded(s, width);
  }

  // IntToStr(value).
  [[gnu::always_inline]] void PutNumber(long long value) {
    if (value >= 0 && value < 10000) return PutSmall(static_cast<unsigned>(value), 1);
    if (value < 0 && value > -10000) {
      Put('-');
      return PutSmall(static_cast<unsigned>(-value), 1);
    }
    at_ = PutAnyNumber(at_, value);
  }
  // PadRight(IntToStr(value), width).
  [[gnu::always_inline]] void PutNumberField(long long value, int width) {
    if (width == 4 && value > -1000 && value < 10000) return PutFourWide(static_cast<int>(value));
    char* const from = at_;
    PutNumber(value);
    PadFrom(from, width);
  }
  // The figure as a number, or the marker when there is none, padded to `width`.
  [[gnu::always_inline]] void PutFigure(int value, std::string_view marker, int width) {
    if (width == 4 && value != kNoFigure && value > -1000 && value < 10000) return PutFourWide(value);
    char* const from = at_;
    if (value != kNoFigure) PutNumber(value);
    else Put(marker);
    PadFrom(from, width);
  }
  // The figure as a number, or the marker when there is none.
  [[gnu::always_inline]] void PutFigureOr(int value, std::string_view marker) {
    if (value == kNoFigure) Put(marker);
    else PutNumber(value);
  }
  // Digits(value, digits): "%.nd".
  [[gnu::always_inline]] void PutDigits(long long value, int digits) {
    // The row's usual case: a small count or figure (or the -150 of none) in a field of up to four digits.
    if (value > -10000 && value < 10000 && digits >= 1 && digits <= 4) {
      if (value < 0) Put('-');  // the digits count without the sign: -150 is "-150" at three digits
      return PutSmall(static_cast<unsigned>(value < 0 ? -value : value), digits);
    }
    at_ = PutAnyDigits(at_, value, digits);
  }

  // Ends the current item.
  [[gnu::always_inline]] void EndItem() { *next_end_++ = Size(); }

 private:
  static constexpr std::array<char, 24> kSpaces = {' ', ' ', ' ', ' ', ' ', ' ', ' ', ' ', ' ', ' ', ' ', ' ',
                                                   ' ', ' ', ' ', ' ', ' ', ' ', ' ', ' ', ' ', ' ', ' ', ' '};

  // `value` (below 10000) with at least `digits` (1-4) digits, leading zeros added. The four bytes of the
  // word are written, and the ones past the number are written over by the next piece.
  [[gnu::always_inline]] void PutSmall(unsigned value, int digits) {
    const int length = kSmallNumbers.length[value];
    std::uint32_t word = kSmallNumbers.own[value];
    if (length >= digits) {
      std::memcpy(at_, &word, 4);
      at_ += static_cast<std::size_t>(length);
      return;
    }
    word = kSmallNumbers.digits[value];
    if constexpr (std::endian::native == std::endian::little) word >>= 8 * (4 - digits);
    else word <<= 8 * (4 - digits);
    std::memcpy(at_, &word, 4);
    at_ += static_cast<std::size_t>(digits);
  }
  // PadRight(IntToStr(value), 4) of a value from -999 to 9999 (four bytes at most), written as one word.
  [[gnu::always_inline]] void PutFourWide(int value) {
    const bool negative = value < 0;
    const unsigned magnitude = static_cast<unsigned>(negative ? -value : value);
    int length = kSmallNumbers.length[magnitude];
    std::uint32_t word = kSmallNumbers.own[magnitude];
    // The number's bytes first, then spaces.
    if constexpr (std::endian::native == std::endian::little) {
      if (negative) word = word << 8 | '-', ++length;
      word |= static_cast<std::uint32_t>(0x20202020ull << (8 * length));
    } else {
      if (negative) word = word >> 8 | static_cast<std::uint32_t>('-') << 24, ++length;
      word |= static_cast<std::uint32_t>(0x20202020ull >> (8 * length));
    }
    std::memcpy(at_, &word, 4);
    at_ += 4;
  }
  // IntToStr(value) at `to`; where it ends.
  [[gnu::noinline]] static char* PutAnyNumber(char* to, long long value) {
    return std::to_chars(to, to + 24, value).ptr;
  }
  // Digits(value, digits) at `to`, which has room for the digits and 24 bytes more; where it ends.
  [[gnu::noinline]] static char* PutAnyDigits(char* to, long long value, int digits) {
    const unsigned long long magnitude =
        value < 0 ? 0ull - static_cast<unsigned long long>(value) : static_cast<unsigned long long>(value);
    char buf[24];
    const auto [end, ec] = std::to_chars(buf, buf + sizeof buf, magnitude);
    const std::size_t length = static_cast<std::size_t>(end - buf);
    const std::size_t zeros =
        static_cast<std::size_t>(digits > 0 ? digits : 0) > length ? static_cast<std::size_t>(digits) - length : 0;
    if (value < 0) *to++ = '-';
    std::memset(to, '0', zeros);
    std::memcpy(to + zeros, buf, length);
    return to + zeros + length;
  }

  char* const begin_;
  char* at_;
  std::size_t* const ends_;
  std::size_t* next_end_;
};

// The row's room and the ends of its items, one of each for a thread.
struct RowRoom {
  std::vector<char> bytes;
  std::array<std::size_t, kPastRunRowItems> ends{};
  std::size_t size = 0, items = 0;

  std::string_view Row() const { return std::string_view(bytes.data(), size); }
  // Whether some item holds a double quote.
  bool HasQuote() const { return size > 0 && std::memchr(bytes.data(), '"', size) != nullptr; }
  // The items written, each stored into its column of entry `entry` of `set`.
  void StoreInto(const RunnerTableSet& set, int entry) const {
    StorePastRunRow(set, entry, Row(), std::span<const std::size_t>(ends.data(), items));
  }
  // The items written, each into its string of `items` (sized to them).
  void CopyInto(std::vector<std::string>& to) const {
    to.resize(items);
    std::size_t from = 0;
    for (std::size_t i = 0; i < items; ++i) {
      to[i].assign(bytes.data() + from, ends[i] - from);
      from = ends[i];
    }
  }
};

// Whether IntToStr(value) takes at most `width` (1-8) bytes.
bool NumberFits(long long value, int width) {
  static constexpr long long kPowers[] = {1, 10, 100, 1000, 10000, 100000, 1000000, 10000000, 100000000};
  return value < kPowers[width] && value > -kPowers[width - 1];
}
// Whether IntToStr(value) takes exactly four bytes.
bool FourWide(long long value) { return (value >= 1000 && value <= 9999) || (value >= -999 && value <= -100); }
// Whether Digits(value, digits) takes at most `width` bytes (digits below width when value is negative).
bool DigitsFit(long long value, int digits, int width) {
  return value >= 0 ? digits <= width && NumberFits(value, width) : digits < width && NumberFits(value, width);
}
// Whether a figure written alone (or its marker) reads back as itself: eight bytes at most.
bool PlainFigure(long long value) { return NumberFits(value, 8); }
// Whether a figure (or its marker) fits a field of `width`.
bool FigureFits(int value, int width) { return value == kNoFigure || NumberFits(value, width); }

// A mean kept in a 32-bit float, as the weight corrections expect it.
float MeanOf(long long sum, int count) {
  return static_cast<float>(static_cast<long double>(sum) / static_cast<long double>(count));
}

int MeanCorrected(float mean, const PastRunToday& today) {
  return RoundOff(static_cast<long double>(mean) - static_cast<long double>(today.weight));
}

// The texts of means already made, by count and sum (small ones only).
struct MadeMeans {
  static constexpr int kLimit = 1024;
  std::vector<std::vector<std::string>> by_count;
  std::string other;  // a mean outside the table, made each time
};

// The text of a mean of two small counts, made by `make` once per thread for each pair: every row asks for
// the same few means again and again, and the decimal formatting is dear. A mean text is never empty.
template <typename Make>
const std::string& MeanTextOf(MadeMeans& made, int sum, int count, Make make) {
  if (sum < 0 || count < 0 || sum >= MadeMeans::kLimit || count >= MadeMeans::kLimit) {
    made.other = make(sum, count);
    return made.other;
  }
  if (made.by_count.size() <= static_cast<std::size_t>(count)) made.by_count.resize(static_cast<std::size_t>(count) + 1);
  std::vector<std::string>& by_sum = made.by_count[static_cast<std::size_t>(count)];
  if (by_sum.size() <= static_cast<std::size_t>(sum)) by_sum.resize(static_cast<std::size_t>(sum) + 1);
  std::string& text = by_sum[static_cast<std::size_t>(sum)];
  if (text.empty()) text = make(sum, count);
  return text;
}

// Mean corner position written with two significant digits and one decimal (5.3, 12.0).
const std::string& CornerMeanText(int sum, int count) {
  thread_local MadeMeans made;
  return MeanTextOf(made, sum, count, [](int s, int c) {
    const long double mean = static_cast<long double>(s) / static_cast<long double>(c);
    if (mean >= 10.0L) return IntToStr(RoundOff(mean)) + ".0";
    return FormatFixed(static_cast<long double>(RoundOff(mean * 10.0L)) / 10.0L, 1);
  });
}

// The corner mean of CornerMeanText in tenths (the text read as a number, times ten).
int CornerMeanTenths(int sum, int count) {
  const long double mean = static_cast<long double>(sum) / static_cast<long double>(count);
  if (mean >= 10.0L) return RoundOff(mean) * 10;
  return RoundOff(mean * 10.0L);
}

inline void PutStyleMean(RowWriter& out, int sum, int count) {
  if (count == 0) {
    out.Put("-.--");
    return;
  }
  thread_local MadeMeans made;
  out.PutPadRight(MeanTextOf(made, sum, count, [](int s, int c) {
                    return FormatFixed(static_cast<long double>(s) / static_cast<long double>(c), 2);
                  }),
                  4);
}

// Rest-days points of item 19, "**" for an age the rule does not cover; the number written (0 for "**").
inline long long PutRestDaysPoints(RowWriter& out, const PastRunToday& today,
                                                          const PastRunTotals& t) {
  const long double d = t.days_since_last_valid;
  const bool filly = t.last_sex_cd == "2";
  const int age = today.age;
  long long points = 0;
  if (age == 2 || age == 3) {
    const long double divisor = (age == 3 && !filly) ? 25.0L : 30.0L;
    if (t.finished_runs != 1) points = RoundOff(d / divisor);
    else if (ClassFigureCentral || (!InRange(today.course, 1, 10) && !InRange(t.last_line_course, 1, 10))) points = 0;
    else points = RoundOff(d / divisor) + 12;
  } else if (age == 4) {
    points = RoundOff(d / (filly ? 30.0L : 25.0L));
  } else {
    out.Put("**");
    return 0;
  }
  out.PutNumber(points);
  return points;
}

// Best of positions 0-2 of a five-run array.
int BestOfNewestThree(const std::array<int, 5>& figures) {
  int best = kNoFigure;
  for (int i = 0; i < 3; ++i)
    if (figures[i] > best) best = figures[i];
  return best;
}

inline void PutLastRunSummary(RowWriter& out, const PastRunToday& today, const PastRunTotals& t) {
  if (t.summary.empty()) return;
  out.Put(t.summary);
  out.PutDigits(t.interval_before_last, 4);
  out.PutDigits(today.age, 2);
  out.PutPadRight(t.summary_surface, 2);
  out.PutDigits(t.summary_distance, 4);
  out.PutPadRight(t.summary_time, 4);
  out.PutPadRight(t.summary_l3f, 3);
  out.PutPadRight(t.kept_place, 2);
  out.PutPadRight(t.kept_margin, 4);
  out.PutDigits(t.last_run, 4);
  out.PutPadRight(t.going_turf, 1);
  out.PutPadRight(t.going_dirt, 1);
  out.Put(t.summary_corners);
}

// Item 25; its first six fields as numbers into `near`, and whether each fits its digits.
inline bool PutNearRange(RowWriter& out, const PastRunTotals& t, std::array<int, 6>& near) {
  bool fit = true;
  if (t.near_count == 0) {
    out.Put("000000000000");
    near.fill(0);
  } else {
    const long double mean = static_cast<long double>(t.near_sum) / static_cast<long double>(t.near_count);
    const int fields[6] = {t.near_best, t.near_worst, RoundOff(mean * 10.0L), t.near_count, t.near_exact_worst,
                           t.near_exact_best};
    static constexpr int kDigits[6] = {2, 2, 3, 1, 2, 2};
    for (int k = 0; k < 6; ++k) {
      out.PutDigits(fields[k], kDigits[k]);
      near[k] = fields[k];
      fit &= fields[k] >= 0 && DigitsFit(fields[k], kDigits[k], kDigits[k]);
    }
  }
  for (const std::string* places : {&t.jra_surface_places, &t.jra_window_places, &t.local_surface_places,
                                    &t.local_window_places, &t.course_distance_places, &t.course_window_places})
    out.PutPadRight(*places, 10);
  return fit;
}

inline void PutFigureList(RowWriter& out, const std::string& list) {
  out.PutPadRight(list.empty() ? std::string_view("**") : std::string_view(list), 20);
}

// The weight the class rule of ClassWeightCorrected takes off a figure: none, W, or half of W.
enum class ClassWeight { kNone, kWhole, kHalf };
ClassWeight ClassWeightOf(const PastRunToday& today) {
  if (today.jyoken_cd5 == "999")
    return (today.weight < -1.0f || today.futan > 59.0) ? ClassWeight::kWhole : ClassWeight::kNone;
  if (today.jyoken_cd5 == "703" || today.jyuryo_cd == "1") return ClassWeight::kWhole;
  if (today.weight >= -1.0f) return ClassWeight::kNone;
  return ClassWeight::kHalf;
}

// x - d rounded half away from zero (kNoFigure stays), for the row's figures: x plus d's own rounding, which
// is the same for every x unless d ends in exactly one half (a tie goes away from zero, to a side that depends
// on x), d is not a small number or x is far from small; those are rounded as they stand.
class FigureShift {
 public:
  explicit FigureShift(long double d) : d_(d) {
    plain_ = std::fabs(d) < 1e8L && d - std::floor(d) != 0.5L;
    shift_ = plain_ && d != 0 ? RoundOff(-d) : 0;
  }
  int Of(int x) const {
    if (x == kNoFigure) return x;
    if (plain_ && x > -100000000 && x < 100000000) return x + shift_;
    return RoundOff(x - d_);
  }

 private:
  long double d_;
  bool plain_ = false;
  int shift_ = 0;
};

// The bytes the row may take: every piece's room, and the texts of today and of the totals it copies.
std::size_t RowRoomNeeded(const PastRunToday& today, const PastRunTotals& t) {
  // More pieces than the row has (about a hundred).
  constexpr std::size_t kPieces = 256;
  const std::size_t texts =
      t.summary.size() + t.summary_surface.size() + t.summary_time.size() + t.summary_l3f.size() +
      t.kept_place.size() + t.kept_margin.size() + t.going_turf.size() + t.going_dirt.size() +
      t.summary_corners.size() + t.jra_surface_places.size() + t.jra_window_places.size() +
      t.local_surface_places.size() + t.local_window_places.size() + t.course_distance_places.size() +
      t.course_window_places.size() + t.graded_places.size() + t.graded_figures.size() + t.all_figures.size() +
      t.surface_figures.size() + t.surface_window_figures.size() + today.futan_kg.size() +
      today.kisyu_code.size() + today.kisyu_code_before.size() + today.chokyosi_code.size() + today.tozai_cd.size();
  return kPieces * RowWriter::kPieceRoom + texts;
}

// The writing of one row's items into its room, in steps of a few items each, in the row's order; the
// numbers the items read back as go into `v`, and whether each reads back exactly into v.exact. A row is
// written by one object made for it in WriteRow, whose steps are inlined there, so that the writer's cursor
// stays in a register (RowWriter).
class RowItems {
 public:
  RowItems(RowRoom& room, const PastRunToday& today, const PastRunTotals& t, PastRunRowValues& v)
      : w_(room.bytes.data(), room.ends.data()), today_(today), t_(t), v_(v),
        whole_(today.weight), class_weight_(ClassWeightOf(today)),
        half_(class_weight_ == ClassWeight::kHalf ? static_cast<long double>(today.weight) / 2.0L : 0.0L) {}

  void PutFigures();     // items 0 to 7: the last run's and the best figures, the means
  void PutNewestRuns();  // items 8 to 15: the newest runs on today's surface, more means, the rest
  void PutDistances();   // items 16 to 23: figures by distance, distances, reference values, weights
  void PutRecord();      // items 24 to 32: summary, places, last 3F, speed, bests, style, codes, lists

  // The row's size and items into `room`.
  void Finish(RowRoom& room) {
    v_.exact = exact_;
    room.size = w_.Size();
    room.items = w_.Items();
  }

 private:
  // WeightCorrected and ClassWeightCorrected of the row's figures.
  int Corrected(int x) const { return whole_.Of(x); }
  int ClassCorrected(int x) const {
    return class_weight_ == ClassWeight::kNone    ? x
           : class_weight_ == ClassWeight::kWhole ? whole_.Of(x)
                                                  : half_.Of(x);
  }
  // A figure item read whole: the figure, or -150 for its marker.
  int FigureItem(int value, std::string_view marker) {
    w_.PutFigureOr(value, marker);
    exact_ &= PlainFigure(value);
    return value;
  }

  RowWriter w_;
  const PastRunToday& today_;
  const PastRunTotals& t_;
  PastRunRowValues& v_;
  bool exact_ = true;
  FigureShift whole_;
  ClassWeight class_weight_;
  FigureShift half_;
};

inline void RowItems::PutFigures() {
  RowWriter& w = w_;
  const PastRunTotals& t = t_;
  v_.last_first = Corrected(t.last_first);
  v_.overseas = t.overseas;
  w.PutFigure(v_.last_first, "****", 4);
  w.PutFigure(v_.overseas, "****", 4);
  exact_ &= FigureFits(v_.last_first, 4) && FigureFits(v_.overseas, 4);
  w.EndItem();  // 0
  v_.best_first = FigureItem(ClassCorrected(t.best_first), "**");
  w.EndItem();  // 1
  v_.best_second = FigureItem(ClassCorrected(t.best_second), "**");
  w.EndItem();  // 2
  if (t.first_count == 0) w.Put("**");
  else w.PutNumber(MeanCorrected(MeanOf(t.first_sum, t.first_count), today_));
  w.EndItem();  // 3
  if (t.second_count == 0) w.Put("**");
  else w.PutNumber(MeanCorrected(MeanOf(t.second_sum, t.second_count), today_));
  w.EndItem();  // 4
  if (t.corner_count == 0) {
    w.Put("--");
    v_.corner_tenths = 0;
  } else {
    w.Put(CornerMeanText(t.corner_sum, t.corner_count));
    // Tenths of a mean below ten million are an int.
    const bool small = t.corner_sum > -10000000 && t.corner_sum < 10000000;
    v_.corner_tenths = small ? CornerMeanTenths(t.corner_sum, t.corner_count) : 0;
    exact_ &= small;
  }
  w.EndItem();  // 5
  if (t.early_pace_count == 0) {
    w.Put("***");
    v_.early_pace = 0;
  } else {
    const int mean = RoundOff(MeanOf(t.early_pace_sum, t.early_pace_count));
    w.PutNumber(mean);
    v_.early_pace = mean;
    exact_ &= PlainFigure(mean);
  }
  w.EndItem();  // 6
  v_.best_run = FigureItem(ClassCorrected(t.best_run), "--");
  w.EndItem();  // 7
}

inline void RowItems::PutNewestRuns() {
  RowWriter& w = w_;
  const PastRunTotals& t = t_;
  // The three newest runs on today's surface; failing those, turf runs that tell about a turf start.
  const std::array<int, 5>* first = nullptr;
  const std::array<int, 5>* second = nullptr;
  const std::array<int, 5>* run = nullptr;
  if (t.same_surface_stored) {
    first = &t.same_first, second = &t.same_second, run = &t.same_run;
  } else if (t.turf_dirt_stored) {
    first = &t.turf_dirt_first, second = &t.turf_dirt_second, run = &t.turf_dirt_run;
  }
  const auto newest = [this](const std::array<int, 5>* figures) {
    return Corrected(figures ? BestOfNewestThree(*figures) : kNoFigure);
  };
  w.PutFigureOr(newest(first), "**");
  w.EndItem();  // 8
  w.PutFigureOr(newest(second), "**");
  w.EndItem();  // 9
  v_.newest_run = newest(run);
  w.PutNumber(v_.newest_run);
  exact_ &= PlainFigure(v_.newest_run);
  w.EndItem();  // 10
  v_.best_recent_run = FigureItem(t.best_recent_run, "**");
  w.EndItem();  // 11

  // Means without the worst run and up to today's distance, "****" for none; numbers as they come.
  int mean_without_worst = kNoFigure;
  if (t.run_count >= 3) {
    const long long abs_lowest = std::llabs(static_cast<long long>(t.lowest_run));
    mean_without_worst = MeanCorrected(MeanOf(t.run_abs_sum - abs_lowest, t.run_count - 1), today_);
    w.PutNumberField(mean_without_worst, 5);
    exact_ &= NumberFits(mean_without_worst, 5);
  } else if (t.run_count >= 1 && t.best_run != kNoFigure) {
    mean_without_worst = Corrected(t.best_run);
    w.PutNumberField(mean_without_worst, 5);
    exact_ &= NumberFits(mean_without_worst, 5);
  } else {
    w.Put("**** ");
  }
  v_.mean_without_worst = mean_without_worst;
  if (t.surface_up_to_distance_count > 0)
    w.PutNumberField(MeanCorrected(MeanOf(t.surface_up_to_distance_sum, t.surface_up_to_distance_count), today_), 5);
  else
    w.Put("**** ");
  w.EndItem();  // 12

  const int second_best = t.second_best_run != kNoFigure ? t.second_best_run : t.best_run;
  v_.second_best = FigureItem(Corrected(second_best), "**");
  w.EndItem();  // 13
  v_.course_key = FigureItem(t.course_key, "***");
  w.EndItem();  // 14
  const int rest = RestIntervalPoints(today_.jyoken_cd5, today_.grade_cd, t.days_since_last_run);
  if (rest < 0) w.Put("**");
  else w.PutNumber(rest);
  v_.rest_points = rest < 0 ? kNoFigure : rest;
  w.EndItem();  // 15
}

inline void RowItems::PutDistances() {
  RowWriter& w = w_;
  const PastRunTotals& t = t_;
  const int by_distance[3] = {t.best_at_distance, t.best_below_distance, t.best_above_distance};
  for (int k = 0; k < 3; ++k) {
    const std::size_t from = w.Size();
    w.PutDigits(by_distance[k], 3);
    w.PadFrom(from, 4);
    v_.by_distance[k] = by_distance[k];
    exact_ &= DigitsFit(by_distance[k], 3, 4);
  }
  w.EndItem();  // 16
  v_.to_window_top = FigureItem(t.best_to_window_top, "**");
  w.EndItem();  // 17
  v_.in_window = FigureItem(t.best_in_window, "**");
  w.EndItem();  // 18
  const long long rest_days_points = PutRestDaysPoints(w, today_, t);
  v_.rest_days_points = static_cast<int>(rest_days_points);
  exact_ &= PlainFigure(rest_days_points);
  w.EndItem();  // 19

  if (t.distance_min > 3999 || t.distance_count == 0) {
    w.Put("************");
    v_.distances.fill(kNoFigure);
  } else {
    const int mean = RoundOff(static_cast<long double>(t.distance_sum) / static_cast<long double>(t.distance_count));
    const int distances[3] = {t.distance_min, t.distance_max, mean};
    for (int k = 0; k < 3; ++k) {
      w.PutNumberField(distances[k], 4);
      v_.distances[k] = distances[k];
      // A shorter number is followed by blanks, which a field read without trimming refuses.
      exact_ &= FourWide(distances[k]);
    }
  }
  w.EndItem();  // 20
  w.Put('*');
  w.EndItem();  // 21
  const int reference[4] = {t.std_diff_surface, t.std_diff_window, t.std_diff_distance, t.std_minus_time};
  w.PutFigure(t.std_diff_surface, "****", 4);
  w.PutFigure(t.std_diff_window, "****", 4);
  w.PutFigure(t.std_diff_distance, "****", 4);
  w.PutFigure(t.std_minus_time, "++++", 4);
  w.PutFigure(t.common_time, "xxxx", 4);
  w.PutFigure(t.common_l3f, "xxxx", 4);
  for (int k = 0; k < 4; ++k) {
    v_.reference[k] = reference[k];
    exact_ &= FigureFits(reference[k], 4);
  }
  w.EndItem();  // 22

  const long long weight_mean = t.weight_count == 0 ? 0 : t.weight_sum / t.weight_count;
  const long long weights[6] = {FieldNumber(today_.ba_taijyu, 0), t.weight_min, t.weight_max, weight_mean,
                                t.weight_count, t.finished_runs};
  static constexpr int kWeightDigits[6] = {3, 3, 3, 3, 1, 1};
  for (int k = 0; k < 6; ++k) {
    w.PutDigits(weights[k], kWeightDigits[k]);
    v_.weights[k] = static_cast<int>(weights[k]);
    exact_ &= weights[k] >= 0 && DigitsFit(weights[k], kWeightDigits[k], kWeightDigits[k]);
  }
  w.EndItem();  // 23
}

inline void RowItems::PutRecord() {
  RowWriter& w = w_;
  const PastRunTotals& t = t_;
  PutLastRunSummary(w, today_, t);
  w.EndItem();  // 24
  exact_ &= PutNearRange(w, t, v_.near);
  w.EndItem();  // 25
  w.PutDigits(t.best_l3f_surface, 3);
  w.PutDigits(t.best_l3f_all, 3);
  v_.l3f_surface = t.best_l3f_surface;
  exact_ &= t.best_l3f_surface >= 0 && t.best_l3f_surface <= 999;
  w.EndItem();  // 26
  if (t.best_speed > 0) {
    w.PutDigits(t.best_speed, 4);
    v_.speed_tenths = t.best_speed / 10;
    exact_ &= t.best_speed <= 9999;
  } else {
    w.Put("0000");
    v_.speed_tenths = 0;
  }
  w.Put('_');
  w.Put(today_.futan_kg);
  w.EndItem();  // 27

  const int figures[10] = {t.class_relevant, t.course_surface, t.course_distance, t.surface, t.surface_distance,
                           t.graded_surface, t.open_surface, t.open_course, t.graded_course, t.course_window};
  for (int k = 0; k < 10; ++k) {
    w.PutFigure(figures[k], "****", 4);
    v_.figures[k] = figures[k];
    exact_ &= FigureFits(figures[k], 4);
  }
  w.EndItem();  // 28

  if (InRange(t.best_graded_place, 1, 29)) {
    w.PutDigits(t.best_graded_place, 2);
    v_.best_graded_place = t.best_graded_place;
  } else {
    w.Put("**");
    v_.best_graded_place = kNoFigure;
  }
  w.Put(t.graded_places.empty() ? std::string_view("**") : std::string_view(t.graded_places));
  w.EndItem();  // 29
  PutStyleMean(w, t.style_surface_sum, t.style_surface_count);
  w.Put('@');
  w.PutDigits(t.style_surface_count, 1);
  w.Put('@');
  PutStyleMean(w, t.style_all_sum, t.style_all_count);
  w.Put('@');
  w.PutDigits(t.style_all_count, 1);
  w.EndItem();  // 30
  w.PutPadRight(today_.kisyu_code, 5);
  w.PutPadRight(today_.kisyu_code_before, 5);
  w.PutPadRight(today_.chokyosi_code, 5);
  w.PutPadRight(today_.tozai_cd, 1);
  w.EndItem();  // 31
  for (const std::string* list : {&t.graded_figures, &t.all_figures, &t.surface_figures, &t.surface_window_figures})
    PutFigureList(w, *list);
  w.EndItem();  // 32
}

// The row's items into `room` (with room for RowRoomNeeded bytes), and into `v` the numbers they read back as.
void WriteRow(RowRoom& room, const PastRunToday& today, const PastRunTotals& t, PastRunRowValues& v) {
  RowItems row(room, today, t, v);
  row.PutFigures();
  row.PutNewestRuns();
  row.PutDistances();
  row.PutRecord();
  row.Finish(room);
}

}  // namespace

namespace {

// Whether the bytes at `a` equal those of `b`, compared in place (today's texts are a few bytes each).
bool SameShortBytes(const char* a, std::string_view b) {
  for (std::size_t i = 0; i < b.size(); ++i)
    if (a[i] != b[i]) return false;
  return true;
}

// `text` made equal to `joined` + `tail`, written only where it differs (a reused today keeps its texts).
void AssignJoined(std::string& text, std::string_view joined, std::string_view tail) {
  if (text.size() == joined.size() + tail.size() && SameShortBytes(text.data(), joined) &&
      SameShortBytes(text.data() + joined.size(), tail))
    return;
  text.assign(joined).append(tail);
}

// The first two bytes of CourseText trimmed of spaces: the surface character, read in place when it is one.
std::string_view SurfaceOfCourseText(std::string_view course_text) {
  const std::string_view head = CopyView(course_text, 1, 2);
  if (head.size() == 2 && head[0] != ' ' && head[1] != ' ' && !(head[0] == '\x81' && head[1] == '\x40'))
    return head;
  return TrimSpacesView(head);
}

// FieldNumber(s, def), the usual four digits (a year, a distance) read at once.
int FourDigitNumber(std::string_view s, int def) {
  const std::optional<std::uint64_t> four = DigitsOfWidth(s, 4);
  return four ? static_cast<int>(*four) : FieldNumber(s, def);
}

// 03, 04, 07 and 10.
bool IsSmallCourse(std::string_view jyo_cd) {
  if (jyo_cd.size() != 2) return false;
  if (jyo_cd[0] == '0') return jyo_cd[1] == '3' || jyo_cd[1] == '4' || jyo_cd[1] == '7';
  return jyo_cd[0] == '1' && jyo_cd[1] == '0';
}

}  // namespace

void DeriveToday(PastRunToday& today) {
  AssignJoined(today.date, today.year, today.month_day);
  const std::optional<std::uint64_t> year_digits = DigitsOfWidth(today.year, 4);
  const std::optional<std::uint64_t> month_day_digits = DigitsOfWidth(today.month_day, 4);
  const int year = year_digits ? static_cast<int>(*year_digits) : FieldNumber(today.year, 0);
  const int month_day = month_day_digits ? static_cast<int>(*month_day_digits) : FieldNumber(today.month_day, 0);
  // Eight digits read as two fours.
  today.date_number = year_digits && month_day_digits ? year * 10000 + month_day : FieldNumber(today.date, 0);
  const std::string_view jyo_cd = today.jyo_cd;
  today.course = FieldNumber(jyo_cd, 0);
  today.small_course = IsSmallCourse(jyo_cd);
  const int birth_year = FourDigitNumber(CopyView(today.ketto_num, 1, 4), 0);
  today.age = (year > 0 && birth_year > 0) ? year - birth_year : 0;
  today.class_number = FieldNumber(today.jyoken_cd5, 0);
  const std::string_view surface = SurfaceOfCourseText(today.course_text);
  if (today.surface.size() != surface.size() || !SameShortBytes(today.surface.data(), surface))
    today.surface.assign(surface);
  today.distance = FourDigitNumber(CopyView(today.course_text, 3, 4), 0);
  today.futan = KilogramsOf(today.futan_kg, 55.0);
  today.weight = static_cast<float>((static_cast<long double>(today.futan) - 55.0L) * WeightPerKg);

  today.window_low = 0;
  today.window_high = 0;
  const int d = today.distance;
  if (d > 0) {
    const std::string_view grade = today.grade_cd;
    if (d > 2400) {
      today.window_low = 2300;
      today.window_high = d + 600;
    } else {
      today.window_low = d - 200;
      today.window_high = d + 200;
      // A 3-year-old's classic over 2400 m before June: the horse has never run that far, so the window
      // reaches down to the spring trials.
      if (today.age == 3 && month_day <= 605 && d == 2400) {
        const int c = today.class_number;
        const bool classic =
            (c == 703 && month_day <= 415) || (c == 999 && grade == "A") || (c != 703 && c != 999);
        if (classic) {
          const bool tokyo_graded = jyo_cd == "05" && (grade == "A" || grade == "B" || grade == "C");
          today.window_low = tokyo_graded ? 1600 : 2000;
          today.window_high = d + 200;
        }
      }
    }
    if (d == 1150) {
      today.window_low = 1000;
      today.window_high = 1400;
    }
  }
}

void PastRunTotals::Reset() {
  static const PastRunNumbers kFresh;
  static_cast<PastRunNumbers&>(*this) = kFresh;
  // Every text of the totals (the size check below fails when one is added and not listed here).
  for (std::string* text : {&last_valid_date, &graded_places, &jra_surface_places, &jra_window_places,
                            &local_surface_places, &local_window_places, &course_distance_places,
                            &course_window_places, &graded_figures, &all_figures, &surface_figures,
                            &surface_window_figures, &summary, &summary_surface, &summary_time, &summary_l3f,
                            &summary_corners, &kept_place, &kept_margin, &going_turf, &going_dirt, &last_sex_cd})
    if (!text->empty()) text->clear();  // an empty text is left unwritten
}
static_assert(sizeof(PastRunTotals) == sizeof(PastRunNumbers) + 22 * sizeof(std::string),
              "PastRunTotals::Reset empties every text");

std::string Digits(long long value, int digits) {
  std::string text(RowWriter::kPieceRoom + static_cast<std::size_t>(std::max(digits, 0)), '\0');
  std::size_t end = 0;
  RowWriter writer(text.data(), &end);
  writer.PutDigits(value, digits);
  text.resize(writer.Size());
  return text;
}

int ClassWeightCorrected(int x, const PastRunToday& today) {
  if (x == kNoFigure) return x;
  const long double w = today.weight;
  switch (ClassWeightOf(today)) {
    case ClassWeight::kNone: return x;
    case ClassWeight::kWhole: return RoundOff(x - w);
    case ClassWeight::kHalf: break;
  }
  return RoundOff(x - w / 2.0L);
}

int WeightCorrected(int x, const PastRunToday& today) {
  if (x == kNoFigure) return x;
  return RoundOff(static_cast<long double>(x) - static_cast<long double>(today.weight));
}

int RestIntervalPoints(std::string_view /*jyoken_cd5*/, std::string_view grade_cd, int days) {
  // Columns: GradeCD "A", "B" to "D", any other grade.
  static constexpr int kPoints[8][3] = {{2, 2, 1}, {1, 1, 0}, {0, 0, 0}, {1, 0, 0},
                                        {2, 1, 0}, {3, 2, 1}, {5, 4, 3}, {5, 5, 4}};
  static constexpr int kFrom[8] = {-2147483647 - 1, 8, 20, 60, 120, 270, 365, 540};
  const std::string_view grade = TrimSpacesView(grade_cd);
  const int column = grade == "A" ? 0 : (grade == "B" || grade == "C" || grade == "D") ? 1 : 2;
  int row = 0;
  for (int i = 7; i >= 0; --i) {
    if (days >= kFrom[i]) {
      row = i;
      break;
    }
  }
  return kPoints[row][column];
}

std::vector<std::string> PastRunRowItems(const PastRunToday& today, const PastRunTotals& totals) {
  std::vector<std::string> items;
  PastRunRowItemsInto(today, totals, items);
  return items;
}

bool PastRunRowItemsInto(const PastRunToday& today, const PastRunTotals& t, std::vector<std::string>& items) {
  thread_local RowRoom room;
  const std::size_t needed = RowRoomNeeded(today, t);
  if (room.bytes.size() < needed) room.bytes.resize(needed);
  PastRunHandOver* const hand_over = today.hand_over;
  thread_local PastRunRowValues spare_values;
  WriteRow(room, today, t, hand_over && hand_over->values ? *hand_over->values : spare_values);
  const bool quoted = room.HasQuote();
  if (hand_over && !quoted) {
    room.StoreInto(hand_over->set, hand_over->entry);
    hand_over->stored = true;
    return false;
  }
  if (hand_over && hand_over->values) hand_over->values->exact = false;
  room.CopyInto(items);
  return quoted;
}

std::string JoinPastRunRow(const std::vector<std::string>& items) {
  std::string row;
  for (std::size_t i = 0; i < items.size(); ++i) {
    if (i > 0) row += ',';
    row += '"';
    row += items[i];
    row += '"';
  }
  return row;
}

std::string EmptyPastRunRow() { return std::string(kPastRunRowItems - 1, ','); }

std::vector<std::string> SplitPastRunRow(std::string_view row) {
  std::vector<std::string> items;
  if (row.empty()) return items;
  std::size_t i = 0;
  const std::size_t n = row.size();
  while (true) {
    std::string item;
    while (i < n && static_cast<unsigned char>(row[i]) <= 0x20) ++i;  // blanks before an item
    if (i < n && row[i] == '"') {
      ++i;
      while (i < n) {
        if (row[i] == '"') {
          if (i + 1 < n && row[i + 1] == '"') {
            item += '"';
            i += 2;
            continue;
          }
          ++i;
          break;
        }
        item += row[i++];
      }
      while (i < n && row[i] != ',') ++i;  // anything between the closing quote and the comma is dropped
    } else {
      const std::size_t start = i;
      while (i < n && row[i] != ',') ++i;
      item = Trim(row.substr(start, i - start));
    }
    items.push_back(std::move(item));
    if (i < n && row[i] == ',') {
      ++i;
      continue;
    }
    break;
  }
  return items;
}

PastRunCell MakePastRunCell(std::string_view year, std::string_view month_day, std::string_view jyo_cd,
                            std::string_view race_num, std::string_view course_key, std::string_view kakutei_jyuni,
                            std::string_view run_text, std::string_view first_text, std::string_view second_text) {
  PastRunCell cell;
  cell.key = std::string(year) + std::string(month_day) + std::string(jyo_cd) + std::string(race_num);
  const int place = StrToIntDef(TrimSpaces(kakutei_jyuni), 0);
  const std::string place_text = (place <= 0 || place > 30) ? std::string("--") : IntToStr(place);
  const std::string course = Copy(course_key, 1, 4);
  cell.text = PadLeft(CourseCodeToName(jyo_cd), 4) + course + " " + PadLeft(place_text, 2) + "\r\n" +
              PadLeft(run_text, 3) + "(" + PadLeft(first_text, 3) + "/" + PadLeft(second_text, 3) + ")";
  cell.note = course + "(" + std::string(run_text) + ")(" + std::string(first_text) + ")(" +
              std::string(second_text) + ")";
  return cell;
}

void WritePastRunCell(int slot, int entry, const PastRunCell& cell) {
  if (slot < 0 || slot >= kPastRunSlots || entry < 0) return;
  const std::size_t e = static_cast<std::size_t>(entry);
  if (e >= RaceCardPastRunKeys[slot].size() || e >= RaceCardPastRunTexts[slot].size() ||
      e >= RaceCardPastRunNotes[slot].size())
    return;
  RaceCardPastRunKeys[slot][e] = cell.key;
  RaceCardPastRunTexts[slot][e] = cell.text;
  RaceCardPastRunNotes[slot][e] = cell.note;
}

}  // namespace kelto
