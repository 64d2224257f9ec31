#pragma once
// The accumulated results of a person as the data service sums them up in the master lines (KS jockeys,
// CH trainers, BN owners, BR breeders), turned into the texts every view shows: placing counts, rates,
// prize money, the year of a period, the latest graded wins and the sixteen condition rows of a jockey or
// trainer. No view recounts these from races; every view that shows such a record goes through here, so
// the jockey, trainer, owner and breeder windows and the person lists write them alike.
//
// All texts are CP932; widths count bytes. Nothing here reads a file or fails: an empty master line (the
// person was not found) gives counts of 0, "-.---" rates, a prize of 0, "-.-" per start, the year "----" and
// empty graded-win lines.
#include <array>
#include <cstdint>
#include <string>
#include <string_view>
#include <vector>

#include "platform/base/grid.h"

namespace kelto {

// Which master a KS / CH line is; both have the same field names for everything read here.
enum class PersonKind { kJockey, kTrainer };

// A field of a KS (kJockey) or CH (kTrainer) line by its name, as stored ("" for an empty line).
std::string PersonField(PersonKind kind, std::string_view line, std::string_view field_name);

// ---- placing counts ---------------------------------------------------------------------------------------

// The six counts of a 36-character placing-count field (1st, 2nd, 3rd, 4th, 5th, all other placings, six
// characters each). A piece that is not a number counts 0.
struct PlacingCounts {
  std::int64_t first = 0, second = 0, third = 0, fourth = 0, fifth = 0, other = 0;

  PlacingCounts() = default;
  explicit PlacingCounts(std::string_view field);

  std::int64_t out() const { return fourth + fifth + other; }  // 着外, [４着以下]
  std::int64_t total() const { return first + second + third + out(); }
};

// The record column of the lists: first, second, third and the rest, each right-aligned in its width with
// spaces (never cut) and joined by "-" (widths 3, 3, 3, 4: " 12-  3-  0-  25"); and the hidden key such a
// column sorts by, the same counts filled with zeros instead and not joined ("012003000" + "0025").
using RecordCounts = std::array<std::int64_t, 4>;
using RecordWidths = std::array<int, 4>;
std::string RecordColumnText(const RecordCounts& counts, const RecordWidths& widths);
std::string RecordSortKey(const RecordCounts& counts, const RecordWidths& widths);

// count / total held as a 32-bit float, written with three decimals rounded half away from zero ("0.063"
// for 1 of 16); "-.---" when total is below 1.
std::string RateText(std::int64_t count, std::int64_t total);

// The prize of a period in units of 10,000 yen from its two stored totals (HonSyokinTotal and FukaSyokin
// fields, units of 100 yen, read as 64-bit numbers, 0 when not a number): each total / 100 rounded half up
// (half away from zero) on its own, exactly, then the two summed. Shown without separators.
std::int64_t PrizeManYen(std::string_view hon_syokin_total, std::string_view fuka_syokin);

// prize / starts held as a 32-bit float with one decimal, rounded half away from zero; "-.-" when starts
// is below 1.
std::string PrizePerStartText(std::int64_t prize_man_yen, std::int64_t starts);

// The year of a period: the year field trimmed and read as a number; "----" when below 1 (or no number).
std::string PeriodYearText(std::string_view set_year_field);

// A period block row: first, second, third, out and total as decimal text, and the rates of first,
// first + second and first + second + third against total by RateText.
struct PeriodBlockTexts {
  std::string first, second, third, out, total;
  std::string win_rate, top2_rate, top3_rate;
};
PeriodBlockTexts PeriodBlock(const PlacingCounts& counts);
// The same with the captions the record windows' header rows put before the rates: "勝率 0.375",
// "連対 0.625", "3着 0.750".
PeriodBlockTexts CaptionedPeriodBlock(const PlacingCounts& counts);

// ---- jockey and trainer masters ---------------------------------------------------------------------------

// Period 1 this year, 2 last year, 3 career. The flat / jump placing-count field of a period
// ("HonZenRuikei<period>_ChakuKaisuHeichi" / "..._ChakuKaisuSyogai") and the year field of a period
// ("HonZenRuikei<period>_SetYear"; the career has no year shown).
PlacingCounts FlatCounts(PersonKind kind, std::string_view line, int period);
PlacingCounts JumpCounts(PersonKind kind, std::string_view line, int period);
std::string PeriodYear(PersonKind kind, std::string_view line, int period);

// One of the sixteen condition rows of a period: the ten JRA courses (the first, odd-numbered course
// field of each course), then turf and dirt by three distance bands.
struct ConditionRow {
  std::string label;  // "札幌競馬場" ... "ダ2201m以上"
  PlacingCounts counts;
};
inline constexpr int kConditionRowCount = 16;
// The rows of period 1 to 3 of a master line, in display order (all counts 0 for an empty line).
std::vector<ConditionRow> ConditionRows(PersonKind kind, std::string_view line, int period);

// The condition grid stgChaList of the jockey and trainer windows: 9 columns (条件, １着, ２着, ３着, 着外,
// 合計, 勝率, 連対率, ３着内), a header row 15 pixels high and 16 data rows 20 high, empty cells.
enum ConditionCol {
  kCondLabel = 0,
  kCondFirst = 1,
  kCondSecond = 2,
  kCondThird = 3,
  kCondOut = 4,
  kCondTotal = 5,
  kCondWinRate = 6,
  kCondTop2Rate = 7,
  kCondTop3Rate = 8,
  kCondColumnCount = 9,
};
Grid MakeConditionGrid();
// Empties the 16 data rows, then (unless the line is empty) fills them from ConditionRows of `period`
// (1 to 3): label, counts, total and the three rates.
void FillConditionGrid(Grid& grid, PersonKind kind, std::string_view line, int period);

// The text of graded-win slot 1 to 3 of a KS or CH line: "2019/ 5/ 4 東京11R ＮＨＫマイルＣ[Ｇ１]" with the race
// part padded to 27 bytes (never cut), then the horse name. "" for an empty line, a slot outside 1-3 or a
// slot whose date does not read as a number above 0.
std::string GradedWinLine(PersonKind kind, std::string_view line, int slot);
// What a view shows in place of an empty first slot.
std::string NoGradedWinText();  // "<重賞未勝利>"

}  // namespace kelto
