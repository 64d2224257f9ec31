#pragma once
// The result of the past-run analysis: the row of 33 items its callers split into the runner table, the
// weight corrections applied on the way, and the race card's past-run cells.
//
// Row: every item between double quotes, items joined by commas, so a comma-text reader gets each item
// back with its blanks. A horse without a race index gives 32 bare commas (33 empty items) instead.
// Missing values are written as the markers each item names ("**", "--", "***", "****", "++++", "xxxx",
// "-.--"); Digits(v, n) formats like "%.nd": at least n digits with leading zeros, a minus sign in front.
//
// Items (W = the weight correction of today's carried weight, see PastRunToday):
//   0  last-run first figure - W, then the overseas figure (4 + 4)    17 best from today's distance to the top
//   1  best first figure, class-weight rule                            18 best inside the distance window
//   2  best second figure, class-weight rule                           19 rest-days points
//   3  mean first figure - W                                           20 distance minimum, maximum, mean
//   4  mean second figure - W                                          21 "*"
//   5  mean corner position, one decimal                               22 six reference values
//   6  mean early-pace figure                                          23 body weights and two counts
//   7  best run figure, class-weight rule                              24 last-run summary
//   8-10 best first, second, run figure of the three newest results    25 near-range places and six place texts
//        on today's surface (or the turf-to-dirt runs), - W            26 best last 3F on the surface and overall
//   11 best recent run figure                                          27 best speed "_" FutanKg
//   12 mean run figure without the worst; mean up to today's distance  28 ten best run figures
//   13 second-best run figure - W                                      29 best graded place and graded places
//   14 best run figure at today's course key                           30 running style
//   15 RestIntervalPoints of the days since the last run               31 jockey, previous jockey, trainer, region
//   16 best at, below and above today's distance                       32 four figure lists
#include <array>
#include <string>
#include <string_view>
#include <vector>

#include "figures/runner_table.h"

namespace kelto {

inline constexpr int kPastRunRowItems = 33;
inline constexpr int kNoFigure = -150;

// The numbers of a row as the evaluation reads them back from the items stored in a runner table (a marker
// reads as the default the evaluation gives it), taken from the writer instead of the texts. `exact` is
// false when some text could read otherwise (a number wider than its field, a count past its digits): the
// texts are then read as they stand.
struct PastRunRowValues {
  bool exact = false;
  int last_first = 0, overseas = 0;  // item 0's two fields, -150 for "****"
  // Items 1, 2, 7, 10, 11, 13, 14, 17, 18 and 15; -150 for a marker.
  int best_first = 0, best_second = 0, best_run = 0, newest_run = 0, best_recent_run = 0, second_best = 0;
  int course_key = 0, to_window_top = 0, in_window = 0, rest_points = 0;
  int corner_tenths = 0;       // item 5 in tenths, 0 for "--"
  int early_pace = 0;          // item 6, 0 for "***"
  int mean_without_worst = 0;  // item 12's first field, -150 for "****"
  std::array<int, 3> by_distance{};  // item 16
  int rest_days_points = 0;          // item 19, 0 for "**"
  std::array<int, 3> distances{};    // item 20, -150 for the stars
  std::array<int, 4> reference{};    // item 22's first four fields, -150 for a marker
  std::array<int, 6> weights{};      // item 23
  std::array<int, 6> near{};         // item 25's first six fields
  int l3f_surface = 0;               // item 26's first field
  int speed_tenths = 0;              // the first three of item 27's four digits
  std::array<int, 10> figures{};     // item 28, -150 for "****"
  int best_graded_place = 0;         // item 29's first field, -150 for "**"

  bool operator==(const PastRunRowValues&) const = default;
};

// A row handed straight to entry `entry` of a runner-table set: each item goes into its column trimmed (as
// StorePastRunItems stores it) and its numbers into `values`; `stored` says that it was done. A row whose
// items hold a double quote is not handed over this way (the caller stores the items it gets back).
struct PastRunHandOver {
  RunnerTableSet set;
  int entry = 0;
  PastRunRowValues* values = nullptr;
  bool stored = false;
};

// Today's race and entry as the analysis sees them: the caller's texts (trimmed) and the values derived
// from them once per call.
struct PastRunToday {
  std::string form_name, year, month_day, jyo_cd, ketto_num, kisyu_code, kisyu_code_before, chokyosi_code;
  std::string course_text, futan_kg, syubetu_cd, jyoken_cd5, grade_cd, jyuryo_cd, ba_taijyu, sex_cd, tozai_cd;
  int row_index = 0;

  std::string date;        // Year + MonthDay
  int date_number = 0;     // the same as a number (0 when not one)
  int course = 0;          // JyoCD as a number
  bool small_course = false;  // 03, 04, 07, 10
  int age = 0;             // Year minus the year of birth (first four digits of KettoNum)
  int class_number = 0;    // JyokenCD5 as a number
  std::string surface;     // first 2 bytes of CourseText: 芝, ダ or 障
  int distance = 0;        // bytes 3-6 of CourseText
  double futan = 55.0;     // FutanKg as a real, 55.0 when not a number
  float weight = 0.0f;     // W = (FutanKg - 55.0) x WeightPerKg
  int window_low = 0, window_high = 0;  // the distance window, 0-0 without a distance

  // Where the row goes besides the items, when the caller stores it in a runner table anyway.
  PastRunHandOver* hand_over = nullptr;
};

// Fills the derived members of `today` from its texts (reads WeightPerKg).
void DeriveToday(PastRunToday& today);

// The numbers of PastRunTotals. Figures are integers with kNoFigure for none.
struct PastRunNumbers {
  // Figures of the analysed results.
  int best_first = kNoFigure, best_second = kNoFigure, best_run = kNoFigure, second_best_run = kNoFigure;
  int lowest_run = 1000;
  long long first_sum = 0, second_sum = 0, run_sum = 0, run_abs_sum = 0;
  int first_count = 0, second_count = 0, run_count = 0;
  int best_recent_run = kNoFigure;

  // Best run figure by distance (today's distance above 0 only).
  int best_in_window = kNoFigure, best_at_distance = kNoFigure, best_to_window_top = kNoFigure;
  int best_below_distance = kNoFigure, best_above_distance = kNoFigure;
  // On today's surface from the window bottom up to today's distance.
  long long surface_up_to_distance_sum = 0;
  int surface_up_to_distance_count = 0;

  // Best run figure by course, surface and class.
  int class_relevant = kNoFigure, course_surface = kNoFigure, course_distance = kNoFigure, surface = kNoFigure;
  int surface_distance = kNoFigure, graded_surface = kNoFigure, open_surface = kNoFigure, open_course = kNoFigure;
  int graded_course = kNoFigure, course_window = kNoFigure, course_key = kNoFigure;

  // Reference values.
  int std_diff_surface = kNoFigure, std_diff_window = kNoFigure, std_diff_distance = kNoFigure;
  int std_minus_time = kNoFigure, common_time = kNoFigure, common_l3f = kNoFigure;

  // The newest run with a valid first figure, and the rest days.
  int last_first = kNoFigure;   // its first figure (kNoFigure for a much longer run before a lesser race)
  int last_run = kNoFigure;     // its run figure
  bool have_last_valid = false;
  int days_since_last_valid = 0;
  int days_since_last_run = 0;  // the first finished result (or an earlier overseas run)
  bool interval_found = false;
  int interval_before_last = 0;
  int overseas = kNoFigure;     // best overseas figure (horse trained abroad) or the newest above 101

  // Three newest results on today's surface (index = position among the results) and the turf-to-dirt ones.
  std::array<int, 5> same_first{}, same_second{}, same_run{};
  bool same_surface_stored = false;
  std::array<int, 5> turf_dirt_first{}, turf_dirt_second{}, turf_dirt_run{};
  bool turf_dirt_stored = false;

  int distance_min = 4000, distance_max = 0, distance_count = 0;
  long long distance_sum = 0;
  int weight_min = 999, weight_max = 0, weight_count = 0;
  long long weight_sum = 0;
  int finished_runs = 0;
  int best_l3f_all = 999, best_l3f_surface = 999;
  int best_speed = 0;

  // Near-range places (today's distance +-100 m).
  int near_best = 100, near_worst = 0, near_count = 0;
  long long near_sum = 0;
  int near_exact_best = 99, near_exact_worst = 0;

  int corner_sum = 0, corner_count = 0;
  int style_surface_sum = 0, style_surface_count = 0, style_all_sum = 0, style_all_count = 0;
  long long early_pace_sum = 0;
  int early_pace_count = 0;

  int best_graded_place = 30;
  int summary_distance = 0;  // of the last-run summary's run
  int last_line_course = 0;  // JyoCD of the last line read, as a number

  bool operator==(const PastRunNumbers&) const = default;

  PastRunNumbers() {
    same_first.fill(kNoFigure);
    same_second.fill(kNoFigure);
    same_run.fill(kNoFigure);
    turf_dirt_first.fill(kNoFigure);
    turf_dirt_second.fill(kNoFigure);
    turf_dirt_run.fill(kNoFigure);
  }
};

// What the walk over the past runs gathered: the numbers and the texts.
struct PastRunTotals : PastRunNumbers {
  std::string last_valid_date;  // of the newest run with a valid first figure
  std::string graded_places;
  // Two-digit place texts.
  std::string jra_surface_places, jra_window_places, local_surface_places, local_window_places;
  std::string course_distance_places, course_window_places;
  // Figure lists of 4-character fields.
  std::string graded_figures, all_figures, surface_figures, surface_window_figures;
  // The newest finished result (or overseas run): 39 characters, and what goes with it.
  std::string summary;
  std::string summary_surface, summary_time, summary_l3f, summary_corners;
  std::string kept_place, kept_margin;  // of the oldest finished result of the walk
  std::string going_turf, going_dirt;   // SibaBabaCD, DirtBabaCD of the first matched line's race
  std::string last_sex_cd;              // SexCD of the last line read

  bool operator==(const PastRunTotals&) const = default;
  // Back to the values of new totals, the texts keeping their room (a thread's walks reuse one).
  void Reset();
};

// "%.nd": at least `digits` digits with leading zeros, a minus sign in front of them.
std::string Digits(long long value, int digits);

// The weight correction of items 1, 2 and 7. JyokenCD5 "999": x - W when W is below -1 or FutanKg above
// 59, else x; "703" or JyuryoCD "1" (handicap): x - W; any other race: x when W is -1 or more, else
// x - W / 2. Rounded half away from zero; kNoFigure stays.
int ClassWeightCorrected(int x, const PastRunToday& today);
// x - W rounded; kNoFigure stays.
int WeightCorrected(int x, const PastRunToday& today);

// Points for the rest since the horse's previous run (0-5), by GradeCD and Days only:
//   days        below 8  8-19  20-59  60-119  120-269  270-364  365-539  540+
//   "A"         2        1     0      1       2        3        5        5
//   "B"-"D"     2        1     0      0       1        2        4        5
//   other       1        0     0      0       0        1        3        4
int RestIntervalPoints(std::string_view jyoken_cd5, std::string_view grade_cd, int days);

// The 33 items, each as written (not yet quoted).
std::vector<std::string> PastRunRowItems(const PastRunToday& today, const PastRunTotals& totals);
// The same into `items` (sized to 33; what its texts held is dropped, their room is used again); true when
// some item holds a double quote (the row does not double it, so such an item splits differently). With
// today.hand_over and no quote, the row goes to the hand-over's entry instead and `items` is left as it was.
bool PastRunRowItemsInto(const PastRunToday& today, const PastRunTotals& totals, std::vector<std::string>& items);
// Quotes and joins items into a row.
std::string JoinPastRunRow(const std::vector<std::string>& items);
// The row of a horse without a race index: 32 commas.
std::string EmptyPastRunRow();
// Splits a row back into its items (comma text: a quoted item keeps the blanks inside its quotes, "" inside
// quotes is one quote, an unquoted item is trimmed). 32 bare commas give 33 empty items; "" gives none.
std::vector<std::string> SplitPastRunRow(std::string_view row);

// ---- past-run cells of the race card ----------------------------------------------------------------------

struct PastRunCell {
  std::string key;   // Year + MonthDay + JyoCD + RaceNum
  std::string text;  // course name, course, place / run figure (first / second), CR LF between the lines
  std::string note;  // course (run)(first)(second)
};

// The cell of one run: JyoCD of the run, its course key, KakuteiJyuni and the three figure texts.
PastRunCell MakePastRunCell(std::string_view year, std::string_view month_day, std::string_view jyo_cd,
                            std::string_view race_num, std::string_view course_key, std::string_view kakutei_jyuni,
                            std::string_view run_text, std::string_view first_text, std::string_view second_text);

// Writes the cell into slot (0-4) of entry (0-based) of set A's past-run arrays; nothing outside the
// sized arrays is written.
void WritePastRunCell(int slot, int entry, const PastRunCell& cell);

}  // namespace kelto
