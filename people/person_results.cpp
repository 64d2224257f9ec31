/*
 * Reads numbers and texts out of a stored jockey or trainer line and writes them in the forms the
 * windows show. A period number picks a group of fields, the placing fields of that group become
 * counts, and the counts become total and rate texts, either as one block or as the rows of the
 * condition grid. Nothing is kept between calls, so the order of calls is free, except that the
 * grid must be laid out before it is filled. The record-column and prize functions take plain
 * values and know nothing of the line they came from.
 */
#include "people/person_results.h"

#include <charconv>

#include <array>

#include "platform/text/sj.h"
#include "store/code_tables.h"
#include "store/course_codes.h"
#include "store/master_store.h"
#include "store/person_masters.h"
#include "store/text_helpers.h"

namespace kelto {

using namespace kelto::literals;

std::string PersonField(PersonKind kind, std::string_view line, std::string_view field_name) {
  return kind == PersonKind::kJockey ? GetKSField(line, field_name) : GetCHField(line, field_name);
}

// Each piece is read on its own: a count padded with blanks instead of zeros still lands in its own slot.
PlacingCounts::PlacingCounts(std::string_view field)
    : first(PlacingCount(field, 1)),
      second(PlacingCount(field, 2)),
      third(PlacingCount(field, 3)),
      fourth(PlacingCount(field, 4)),
      fifth(PlacingCount(field, 5)),
      other(PlacingCount(field, 6)) {}

namespace {

// `v` written right-aligned in `width` bytes, filled in front with `fill`, never cut.
void AppendRightAligned(std::string& out, std::int64_t v, int width, char fill) {
  // A 64-bit number needs at most 20 characters with its sign, so std::to_chars fits here and ec
  // needs no check.
  char digits[24];
  const auto [end, ec] = std::to_chars(digits, digits + sizeof digits, v);
  const auto length = static_cast<int>(end - digits);
  // A count longer than its width gets no fill and is written whole: 1234 in width 3 stays 1234
  // and moves the later counts one byte to the right.
  if (length < width) out.append(static_cast<std::size_t>(width - length), fill);
  out.append(digits, end);
}

std::string RecordText(const RecordCounts& counts, const RecordWidths& widths, char fill, bool dashes) {
  std::string text;
  // The 3 makes room for the dashes; a count wider than its slot only makes the string grow.
  text.reserve(static_cast<std::size_t>(widths[0] + widths[1] + widths[2] + widths[3]) + 3);
  for (std::size_t i = 0; i < counts.size(); ++i) {
    if (dashes && i > 0) text += '-';
    AppendRightAligned(text, counts[i], widths[i], fill);
  }
  return text;
}

}  // namespace

std::string RecordColumnText(const RecordCounts& counts, const RecordWidths& widths) {
  return RecordText(counts, widths, ' ', true);
}

// Zero filling makes plain text order match number order, the first count deciding and the later
// ones breaking ties: 9 becomes 009 and sorts below 012. This holds only while each count fits its
// width.
std::string RecordSortKey(const RecordCounts& counts, const RecordWidths& widths) {
  return RecordText(counts, widths, '0', false);
}

std::string RateText(std::int64_t count, std::int64_t total) {
  if (total < 1) return "-.---";
  // The quotient is narrowed to float before it is rounded, so the float value decides the third
  // decimal.
  const float rate = static_cast<float>(static_cast<double>(count) / static_cast<double>(total));
  return FormatFixed(rate, 3);
}

std::int64_t PrizeManYen(std::string_view hon_syokin_total, std::string_view fuka_syokin) {
  // In whole numbers: a career total passes what a 32-bit float holds to the unit long before it passes
  // what its field holds.
  const auto man_yen = [](std::string_view field) {
    const std::int64_t hundreds = StoredNumber64(field, 0);
    // Integer division drops the remainder, so adding 50 first does the rounding: 149 gives 199 /
    // 100 = 1 and 150 gives 2. Negative totals mirror this, -150 giving -(200 / 100) = -2.
    return hundreds >= 0 ? (hundreds + 50) / 100 : -((50 - hundreds) / 100);
  };
  // Rounding before adding changes the result: 50 and 50 give 1 + 1 = 2, while their sum of 100
  // would give 1.
  return man_yen(hon_syokin_total) + man_yen(fuka_syokin);
}

std::string PrizePerStartText(std::int64_t prize_man_yen, std::int64_t starts) {
  if (starts < 1) return "-.-";
  const float per_start = static_cast<float>(static_cast<double>(prize_man_yen) / static_cast<double>(starts));
  return FormatFixed(per_start, 1);
}

std::string PeriodYearText(std::string_view set_year_field) {
  const std::int64_t year = StrToInt64Def(Trim(set_year_field), 0);
  return year < 1 ? "----" : IntToStr(year);
}

PeriodBlockTexts PeriodBlock(const PlacingCounts& c) {
  // All six counts enter the total, so 3, 2, 1, 0, 0, 2 give out 2, total 8 and the rates 0.375,
  // 0.625 and 0.750.
  const std::int64_t total = c.total();
  return {IntToStr(c.first),
          IntToStr(c.second),
          IntToStr(c.third),
          IntToStr(c.out()),
          IntToStr(total),
          RateText(c.first, total),
          RateText(c.first + c.second, total),
          RateText(c.first + c.second + c.third, total)};
}

PeriodBlockTexts CaptionedPeriodBlock(const PlacingCounts& counts) {
  PeriodBlockTexts t = PeriodBlock(counts);
  t.win_rate = "勝率 "_sj + t.win_rate;
  t.top2_rate = "連対 "_sj + t.top2_rate;
  t.top3_rate = "3着 "_sj + t.top3_rate;
  return t;
}

namespace {

// The prefix shared by the fields of one period, HonZenRuikei3_ for period 3. The number is not
// checked here, so callers must keep to 1 to 3.
std::string PeriodGroup(int period) { return "HonZenRuikei" + IntToStr(period) + "_"; }

}  // namespace

PlacingCounts FlatCounts(PersonKind kind, std::string_view line, int period) {
  return PlacingCounts(PersonField(kind, line, PeriodGroup(period) + "ChakuKaisuHeichi"));
}

PlacingCounts JumpCounts(PersonKind kind, std::string_view line, int period) {
  return PlacingCounts(PersonField(kind, line, PeriodGroup(period) + "ChakuKaisuSyogai"));
}

std::string PeriodYear(PersonKind kind, std::string_view line, int period) {
  return PeriodYearText(PersonField(kind, line, PeriodGroup(period) + "SetYear"));
}

std::vector<ConditionRow> ConditionRows(PersonKind kind, std::string_view line, int period) {
  // The order is tied to the field numbers built in the loop: row 0 reads ChakuKaisuJyo1, row 9
  // ChakuKaisuJyo19, row 10 ChakuKaisuKyori1 and row 15 ChakuKaisuKyori6. Moving a label alone
  // would put it beside another row's counts.
  static constexpr std::array<std::string_view, kConditionRowCount> kLabels = {
      "札幌競馬場"_sjv,    "函館競馬場"_sjv,      "福島競馬場"_sjv, "新潟競馬場"_sjv,
      "東京競馬場"_sjv,    "中山競馬場"_sjv,      "中京競馬場"_sjv, "京都競馬場"_sjv,
      "阪神競馬場"_sjv,    "小倉競馬場"_sjv,      "芝1600m以下"_sjv, "芝1601m～2200m"_sjv,
      "芝2201m以上"_sjv,   "ダ1600m以下"_sjv,     "ダ1601m～2200m"_sjv, "ダ2201m以上"_sjv,
  };
  std::vector<ConditionRow> rows;
  rows.reserve(kConditionRowCount);
  const std::string group = PeriodGroup(period);
  for (int i = 0; i < kConditionRowCount; ++i) {
    // Courses 01 to 10 have two count fields each; a course row shows the first (odd-numbered) one.
    const std::string field = i < 10 ? group + "ChakuKaisuJyo" + IntToStr(2 * i + 1)
                                     : group + "ChakuKaisuKyori" + IntToStr(i - 9);
    rows.push_back({std::string(kLabels[static_cast<std::size_t>(i)]), PlacingCounts(PersonField(kind, line, field))});
  }
  return rows;
}

Grid MakeConditionGrid() {
  Grid grid(kCondColumnCount, kConditionRowCount + 1);
  grid.col_widths = {120, 30, 30, 30, 35, 40, 45, 45, 45};
  grid.row_heights.assign(static_cast<std::size_t>(grid.row_count()), 20);
  grid.row_heights[0] = 15;
  grid.default_row_height = 20;
  static constexpr std::array<std::string_view, kCondColumnCount> kHeaders = {
      "条件"_sjv, "１着"_sjv, "２着"_sjv, "３着"_sjv, "着外"_sjv, "合計"_sjv, "勝率"_sjv, "連対率"_sjv, "３着内"_sjv};
  for (int c = 0; c < kCondColumnCount; ++c) grid.SetCell(c, 0, std::string(kHeaders[static_cast<std::size_t>(c)]));
  // The rule captures nothing and works on the grid it is handed, so it stays valid when the grid
  // is returned, copied or moved.
  grid.draw_rule = [](const Grid& g, int col, int row) {
    CellStyle style = g.Style(col, row);
    style.align = row >= g.fixed_rows && col > kCondLabel ? CellStyle::kRight : CellStyle::kLeft;
    return style;
  };
  return grid;
}

void FillConditionGrid(Grid& grid, PersonKind kind, std::string_view line, int period) {
  // Clearing comes before the empty-line test, so a person without a line leaves blank rows, not
  // the previous person's figures or rows of zeros.
  for (int r = 1; r <= kConditionRowCount; ++r)
    for (int c = 0; c < kCondColumnCount; ++c) grid.SetCell(c, r, "");
  if (Trim(line).empty()) return;
  int r = 1;
  for (const ConditionRow& row : ConditionRows(kind, line, period)) {
    const PeriodBlockTexts t = PeriodBlock(row.counts);
    // The cells must stand in the order of ConditionCol, because the loop below uses the position
    // as the column number.
    const std::string cells[kCondColumnCount] = {row.label, t.first,    t.second,    t.third,    t.out,
                                                 t.total,   t.win_rate, t.top2_rate, t.top3_rate};
    for (int c = 0; c < kCondColumnCount; ++c) grid.SetCell(c, r, cells[c]);
    ++r;
  }
}

std::string GradedWinLine(PersonKind kind, std::string_view line, int slot) {
  if (line.empty() || slot < 1 || slot > 3) return "";
  const std::string g = "SaikinJyusyo" + IntToStr(slot) + "_";
  const auto field = [&](const char* name) { return PersonField(kind, line, g + name); };
  const std::string date = Trim(field("Date"));
  // A slot holding no win has a date of zeros or blanks, which reads as 0 and ends here.
  if (StrToIntDef(date, 0) < 1) return "";
  // Going through a number turns leading zeros into spaces at the same width: 20190504 becomes
  // "2019/ 5/ 4".
  const auto part = [&](int from, int len, int width) { return PadLeft(IntToStr(StrToIntDef(Copy(date, from, len), 0)), width); };
  const std::string date_part = part(1, 4, 4) + "/" + part(5, 2, 2) + "/" + part(7, 2, 2);
  const std::string course_part = CourseCodeToName(Trim(field("JyoCD"))) + Trim(field("RaceNum")) + "R ";
  const std::string race_name = TrimSpaces(field("Ryakusyo10"));
  const std::string race_part =
      PadRight(race_name + "[" + GradeText("999", Trim(field("GradeCD")), race_name) + "]", 27);
  return date_part + " " + course_part + race_part + TrimSpaces(field("Bamei"));
}

std::string NoGradedWinText() { return "<重賞未勝利>"_sj; }

}  // namespace kelto
