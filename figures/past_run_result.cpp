#include "figures/past_run_result.h"

#include <charconv>
#include <cstring>
#include <cstdint>
#include <cstdlib>
#include <vector>

#include "figures/compute_options.h"
#include "figures/runner_table.h"
#include "store/course_codes.h"
#include "store/text_helpers.h"

namespace kelto {

namespace {

bool InRange(int v, int low, int high) { return v >= low && v <= high; }

// The row is built by appending to its items, without a string for every piece.

// IntToStr(value) appended.
void AddNumber(std::string& out, long long value) {
  char buf[24];
  const auto [end, ec] = std::to_chars(buf, buf + sizeof buf, value);
  out.append(buf, end);
}

// Spaces up to `width` bytes from `from` on.
void PadFrom(std::string& out, std::size_t from, int width) {
  const std::size_t end = from + static_cast<std::size_t>(width > 0 ? width : 0);
  if (out.size() < end) out.append(end - out.size(), ' ');
}

// PadRight(IntToStr(value), width) appended (in one piece when the field is short, as the row's are).
void AddNumberField(std::string& out, long long value, int width) {
  char buf[32];
  const auto [end, ec] = std::to_chars(buf, buf + 24, value);
  std::size_t length = static_cast<std::size_t>(end - buf);
  if (width > 0 && static_cast<std::size_t>(width) <= sizeof buf && length < static_cast<std::size_t>(width)) {
    std::memset(end, ' ', static_cast<std::size_t>(width) - length);
    length = static_cast<std::size_t>(width);
  }
  const std::size_t from = out.size();
  out.append(buf, length);
  PadFrom(out, from, width);
}

// The figure as a number, or the marker when there is none, padded to `width` and appended (a marker has no
// spaces to trim).
void AddFigure(std::string& out, int value, std::string_view marker, int width) {
  if (value != kNoFigure) {
    AddNumberField(out, value, width);
    return;
  }
  const std::size_t from = out.size();
  out.append(marker);
  PadFrom(out, from, width);
}

// The figure as a number, or the marker when there is none, appended.
void AddFigureOr(std::string& out, int value, std::string_view marker) {
  if (value == kNoFigure) out.append(marker);
  else AddNumber(out, value);
}

// Digits(value, digits) appended.
void AddDigits(std::string& out, long long value, int digits) {
  // The row's usual case: a small count or figure in a field of up to four digits, written without a call.
  if (value >= 0 && value < 10000 && digits >= 1 && digits <= 4) {
    int length = value >= 1000 ? 4 : value >= 100 ? 3 : value >= 10 ? 2 : 1;
    if (length < digits) length = digits;
    char text[4];
    long long rest = value;
    for (int i = length - 1; i >= 0; --i, rest /= 10) text[i] = static_cast<char>('0' + rest % 10);
    out.append(text, static_cast<std::size_t>(length));
    return;
  }
  const unsigned long long magnitude =
      value < 0 ? 0ull - static_cast<unsigned long long>(value) : static_cast<unsigned long long>(value);
  char buf[24];
  const auto [end, ec] = std::to_chars(buf, buf + sizeof buf, magnitude);
  const std::size_t length = static_cast<std::size_t>(end - buf);
  const std::size_t zeros =
      static_cast<std::size_t>(digits > 0 ? digits : 0) > length ? static_cast<std::size_t>(digits) - length : 0;
  // The sign, the zeros and the digits in one piece when they are few (as the row's are).
  char text[48];
  if (zeros <= sizeof text - sizeof buf - 1) {
    std::size_t at = 0;
    if (value < 0) text[at++] = '-';
    std::memset(text + at, '0', zeros);
    std::memcpy(text + at + zeros, buf, length);
    out.append(text, at + zeros + length);
    return;
  }
  if (value < 0) out += '-';
  out.append(zeros, '0');
  out.append(buf, end);
}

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
std::string CornerMeanText(int sum, int count) {
  thread_local MadeMeans made;
  return MeanTextOf(made, sum, count, [](int s, int c) {
    const long double mean = static_cast<long double>(s) / static_cast<long double>(c);
    if (mean >= 10.0L) return IntToStr(RoundOff(mean)) + ".0";
    return FormatFixed(static_cast<long double>(RoundOff(mean * 10.0L)) / 10.0L, 1);
  });
}

void AddStyleMean(std::string& out, int sum, int count) {
  if (count == 0) {
    out += "-.--";
    return;
  }
  thread_local MadeMeans made;
  AppendPadRight(out, MeanTextOf(made, sum, count, [](int s, int c) {
             return FormatFixed(static_cast<long double>(s) / static_cast<long double>(c), 2);
           }),
           4);
}

// Rest-days points of item 19, "**" for an age the rule does not cover.
std::string RestDaysPointsText(const PastRunToday& today, const PastRunTotals& t) {
  const long double d = t.days_since_last_valid;
  const bool filly = t.last_sex_cd == "2";
  const int age = today.age;
  if (age == 2 || age == 3) {
    const long double divisor = (age == 3 && !filly) ? 25.0L : 30.0L;
    if (t.finished_runs != 1) return IntToStr(RoundOff(d / divisor));
    if (ClassFigureCentral) return "0";
    if (!InRange(today.course, 1, 10) && !InRange(t.last_line_course, 1, 10)) return "0";
    return IntToStr(RoundOff(d / divisor) + 12);
  }
  if (age == 4) return IntToStr(RoundOff(d / (filly ? 30.0L : 25.0L)));
  return "**";
}

// Best of positions 0-2 of a five-run array.
int BestOfNewestThree(const std::array<int, 5>& figures) {
  int best = kNoFigure;
  for (int i = 0; i < 3; ++i)
    if (figures[i] > best) best = figures[i];
  return best;
}

void AddLastRunSummary(std::string& out, const PastRunToday& today, const PastRunTotals& t) {
  if (t.summary.empty()) return;
  out += t.summary;
  AddDigits(out, t.interval_before_last, 4);
  AddDigits(out, today.age, 2);
  AppendPadRight(out, t.summary_surface, 2);
  AddDigits(out, t.summary_distance, 4);
  AppendPadRight(out, t.summary_time, 4);
  AppendPadRight(out, t.summary_l3f, 3);
  AppendPadRight(out, t.kept_place, 2);
  AppendPadRight(out, t.kept_margin, 4);
  AddDigits(out, t.last_run, 4);
  AppendPadRight(out, t.going_turf, 1);
  AppendPadRight(out, t.going_dirt, 1);
  out += t.summary_corners;
}

void AddNearRange(std::string& out, const PastRunTotals& t) {
  if (t.near_count == 0) {
    out += "000000000000";
  } else {
    const long double mean = static_cast<long double>(t.near_sum) / static_cast<long double>(t.near_count);
    AddDigits(out, t.near_best, 2);
    AddDigits(out, t.near_worst, 2);
    AddDigits(out, RoundOff(mean * 10.0L), 3);
    AddDigits(out, t.near_count, 1);
    AddDigits(out, t.near_exact_worst, 2);
    AddDigits(out, t.near_exact_best, 2);
  }
  for (const std::string* places : {&t.jra_surface_places, &t.jra_window_places, &t.local_surface_places,
                                    &t.local_window_places, &t.course_distance_places, &t.course_window_places})
    AppendPadRight(out, *places, 10);
}

void AddFigureList(std::string& out, const std::string& list) { AppendPadRight(out, list.empty() ? "**" : list, 20); }

}  // namespace

void DeriveToday(PastRunToday& today) {
  today.date = today.year + today.month_day;
  today.date_number = StrToIntDef(today.date, 0);
  today.course = StrToIntDef(today.jyo_cd, 0);
  today.small_course = today.jyo_cd == "03" || today.jyo_cd == "04" || today.jyo_cd == "07" || today.jyo_cd == "10";
  const int year = StrToIntDef(today.year, 0);
  const int birth_year = StrToIntDef(CopyView(today.ketto_num, 1, 4), 0);
  today.age = (year > 0 && birth_year > 0) ? year - birth_year : 0;
  today.class_number = StrToIntDef(today.jyoken_cd5, 0);
  today.surface = TrimSpaces(CopyView(today.course_text, 1, 2));
  today.distance = StrToIntDef(CopyView(today.course_text, 3, 4), 0);
  today.futan = StrToFloatDef(today.futan_kg, 55.0);
  today.weight = static_cast<float>((static_cast<long double>(today.futan) - 55.0L) * WeightPerKg);

  today.window_low = 0;
  today.window_high = 0;
  const int d = today.distance;
  if (d > 0) {
    const int month_day = StrToIntDef(today.month_day, 0);
    const std::string& grade = today.grade_cd;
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
          const bool tokyo_graded = today.jyo_cd == "05" && (grade == "A" || grade == "B" || grade == "C");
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

std::string Digits(long long value, int digits) {
  std::string text;
  AddDigits(text, value, digits);
  return text;
}

int ClassWeightCorrected(int x, const PastRunToday& today) {
  if (x == kNoFigure) return x;
  const long double w = today.weight;
  if (today.jyoken_cd5 == "999") {
    if (today.weight < -1.0f || today.futan > 59.0) return RoundOff(x - w);
    return x;
  }
  if (today.jyoken_cd5 == "703" || today.jyuryo_cd == "1") return RoundOff(x - w);
  if (today.weight >= -1.0f) return x;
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
  const std::string grade = TrimSpaces(grade_cd);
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

void PastRunRowItemsInto(const PastRunToday& today, const PastRunTotals& t, std::vector<std::string>& items) {
  items.resize(kPastRunRowItems);
  for (std::string& item : items) item.clear();
  // The long items get their room at once rather than growing piece by piece.
  for (const auto& [item, length] : {std::pair{22, 24}, {24, 80}, {25, 72}, {28, 40}, {31, 16}, {32, 80}})
    items[static_cast<std::size_t>(item)].reserve(static_cast<std::size_t>(length));

  AddFigure(items[0], WeightCorrected(t.last_first, today), "****", 4);
  AddFigure(items[0], t.overseas, "****", 4);
  AddFigureOr(items[1], ClassWeightCorrected(t.best_first, today), "**");
  AddFigureOr(items[2], ClassWeightCorrected(t.best_second, today), "**");
  if (t.first_count == 0) items[3] = "**";
  else AddNumber(items[3], MeanCorrected(MeanOf(t.first_sum, t.first_count), today));
  if (t.second_count == 0) items[4] = "**";
  else AddNumber(items[4], MeanCorrected(MeanOf(t.second_sum, t.second_count), today));
  items[5] = t.corner_count == 0 ? "--" : CornerMeanText(t.corner_sum, t.corner_count);
  if (t.early_pace_count == 0) items[6] = "***";
  else AddNumber(items[6], RoundOff(MeanOf(t.early_pace_sum, t.early_pace_count)));
  AddFigureOr(items[7], ClassWeightCorrected(t.best_run, today), "--");

  // The three newest runs on today's surface; failing those, turf runs that tell about a turf start.
  const std::array<int, 5>* first = nullptr;
  const std::array<int, 5>* second = nullptr;
  const std::array<int, 5>* run = nullptr;
  if (t.same_surface_stored) {
    first = &t.same_first, second = &t.same_second, run = &t.same_run;
  } else if (t.turf_dirt_stored) {
    first = &t.turf_dirt_first, second = &t.turf_dirt_second, run = &t.turf_dirt_run;
  }
  const auto newest = [&](const std::array<int, 5>* figures) {
    return WeightCorrected(figures ? BestOfNewestThree(*figures) : kNoFigure, today);
  };
  AddFigureOr(items[8], newest(first), "**");
  AddFigureOr(items[9], newest(second), "**");
  AddNumber(items[10], newest(run));

  AddFigureOr(items[11], t.best_recent_run, "**");

  // Means without the worst run and up to today's distance, "****" for none; numbers as they come.
  if (t.run_count >= 3) {
    const long long abs_lowest = std::llabs(static_cast<long long>(t.lowest_run));
    AddNumberField(items[12], MeanCorrected(MeanOf(t.run_abs_sum - abs_lowest, t.run_count - 1), today), 5);
  } else if (t.run_count >= 1 && t.best_run != kNoFigure) {
    AddNumberField(items[12], WeightCorrected(t.best_run, today), 5);
  } else {
    items[12] += "**** ";
  }
  if (t.surface_up_to_distance_count > 0)
    AddNumberField(items[12], MeanCorrected(MeanOf(t.surface_up_to_distance_sum, t.surface_up_to_distance_count), today),
                   5);
  else
    items[12] += "**** ";

  const int second_best = t.second_best_run != kNoFigure ? t.second_best_run : t.best_run;
  AddFigureOr(items[13], WeightCorrected(second_best, today), "**");
  AddFigureOr(items[14], t.course_key, "***");
  const int rest = RestIntervalPoints(today.jyoken_cd5, today.grade_cd, t.days_since_last_run);
  if (rest < 0) items[15] = "**";
  else AddNumber(items[15], rest);
  for (int best : {t.best_at_distance, t.best_below_distance, t.best_above_distance}) {
    const std::size_t from = items[16].size();
    AddDigits(items[16], best, 3);
    PadFrom(items[16], from, 4);
  }
  AddFigureOr(items[17], t.best_to_window_top, "**");
  AddFigureOr(items[18], t.best_in_window, "**");
  items[19] = RestDaysPointsText(today, t);

  if (t.distance_min > 3999 || t.distance_count == 0) {
    items[20] = "************";
  } else {
    const int mean = RoundOff(static_cast<long double>(t.distance_sum) / static_cast<long double>(t.distance_count));
    for (int distance : {t.distance_min, t.distance_max, mean}) AddNumberField(items[20], distance, 4);
  }
  items[21].assign(1, '*');
  AddFigure(items[22], t.std_diff_surface, "****", 4);
  AddFigure(items[22], t.std_diff_window, "****", 4);
  AddFigure(items[22], t.std_diff_distance, "****", 4);
  AddFigure(items[22], t.std_minus_time, "++++", 4);
  AddFigure(items[22], t.common_time, "xxxx", 4);
  AddFigure(items[22], t.common_l3f, "xxxx", 4);

  const long long weight_mean = t.weight_count == 0 ? 0 : t.weight_sum / t.weight_count;
  AddDigits(items[23], StrToIntDef(today.ba_taijyu, 0), 3);
  AddDigits(items[23], t.weight_min, 3);
  AddDigits(items[23], t.weight_max, 3);
  AddDigits(items[23], weight_mean, 3);
  AddDigits(items[23], t.weight_count, 1);
  AddDigits(items[23], t.finished_runs, 1);
  AddLastRunSummary(items[24], today, t);
  AddNearRange(items[25], t);
  AddDigits(items[26], t.best_l3f_surface, 3);
  AddDigits(items[26], t.best_l3f_all, 3);
  if (t.best_speed > 0) AddDigits(items[27], t.best_speed, 4);
  else items[27] = "0000";
  items[27] += '_';
  items[27] += today.futan_kg;

  for (int v : {t.class_relevant, t.course_surface, t.course_distance, t.surface, t.surface_distance,
                t.graded_surface, t.open_surface, t.open_course, t.graded_course, t.course_window})
    AddFigure(items[28], v, "****", 4);

  if (InRange(t.best_graded_place, 1, 29)) AddDigits(items[29], t.best_graded_place, 2);
  else items[29] = "**";
  items[29] += t.graded_places.empty() ? std::string_view("**") : std::string_view(t.graded_places);
  AddStyleMean(items[30], t.style_surface_sum, t.style_surface_count);
  items[30] += '@';
  AddDigits(items[30], t.style_surface_count, 1);
  items[30] += '@';
  AddStyleMean(items[30], t.style_all_sum, t.style_all_count);
  items[30] += '@';
  AddDigits(items[30], t.style_all_count, 1);
  AppendPadRight(items[31], today.kisyu_code, 5);
  AppendPadRight(items[31], today.kisyu_code_before, 5);
  AppendPadRight(items[31], today.chokyosi_code, 5);
  AppendPadRight(items[31], today.tozai_cd, 1);
  for (const std::string* list : {&t.graded_figures, &t.all_figures, &t.surface_figures, &t.surface_window_figures})
    AddFigureList(items[32], *list);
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
