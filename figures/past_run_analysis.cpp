#include "figures/past_run_analysis.h"

#include <optional>

#include "figures/past_run_keys.h"
#include "figures/past_run_prefetch.h"
#include "figures/past_run_store.h"
#include "figures/past_run_walk.h"
#include "store/horse_race_index.h"
#include "store/text_helpers.h"

// The analysis is made of these pieces, each in its own unit: the run line (past_run_line.h), a past run and
// what is derived from it (past_run.h, made in a past_run_arena.h), the run store a read cache scope keeps
// (past_run_store.h, with the places of its day files in day_file_lines.h and its keys in past_run_keys.h),
// asking ahead for memory (past_run_prefetch.h) and the walk (past_run_walk.h).

namespace kelto {

using pastrun::HorseRuns;
using pastrun::PastRunArena;
using pastrun::PastRunStore;

namespace {

// Whether TrimSpacesView gives `s` as it is: neither end holds a half-width space or a byte of a full-width
// one (as the texts of a runner line the prediction trimmed already), told without a call.
bool NothingToTrimAtTheEnds(std::string_view s) {
  if (s.empty()) return true;
  const char first = s.front(), last = s.back();
  if (first != ' ' && first != '\x81' && last != ' ' && last != '\x40') return true;
  return TrimSpacesView(s).size() == s.size();
}

// The items of the row into `items`; false (and `items` as it was) for a horse without a race index.
// `quoted`: whether some item holds a double quote.
bool AnalyseItems(PastRunToday& today, std::vector<std::string>& items, bool& quoted) {
  // The window name is compared exactly ("frmMain " is not the race card).
  for (std::string* text : {&today.year, &today.month_day, &today.jyo_cd, &today.ketto_num,
                            &today.kisyu_code, &today.kisyu_code_before, &today.chokyosi_code, &today.course_text,
                            &today.futan_kg, &today.syubetu_cd, &today.jyoken_cd5, &today.grade_cd,
                            &today.jyuryo_cd, &today.ba_taijyu, &today.sex_cd, &today.tozai_cd})
    if (!NothingToTrimAtTheEnds(*text)) *text = TrimSpaces(*text);
  DeriveToday(today);

  // Within a read cache scope a horse's past runs are analysed once for all its races; outside one the
  // walk keeps them for this call only.
  PastRunStore* const store = PastRunStore::OfScope();
  HorseRuns alone;
  PastRunArena alone_runs;
  if (!store) alone.index = GetHorseRaceIndex(today.ketto_num);
  HorseRuns& horse = store ? store->Horse(today.ketto_num) : alone;
  if (horse.index.empty()) return false;
  pastrun::PrefetchFirstRuns(horse, today.date_number);
  quoted = pastrun::WalkPastRuns(today, horse, store, store ? store->Runs() : alone_runs, items);
  return true;
}

}  // namespace

void PrefetchPastRunWalks(std::string_view year, std::string_view month_day,
                          const std::vector<std::string_view>& ketto_nums) {
  PastRunStore* const store = PastRunStore::OfScope();
  if (!store || year.size() + month_day.size() != 8) return;
  std::string date;
  date.append(year).append(month_day);
  const auto date_number = DigitsOfWidth(date, 8);
  if (date_number) pastrun::PrefetchWalks(*store, static_cast<int>(*date_number), ketto_nums);
}

void SetPastRunBudgetForTests(std::size_t bytes) { PastRunStore::BudgetNow() = bytes ? bytes : PastRunStore::kBudget; }

std::string AnalysePastRuns(PastRunToday today) {
  std::vector<std::string> items;
  bool quoted = false;
  return AnalyseItems(today, items, quoted) ? JoinPastRunRow(items) : EmptyPastRunRow();
}

std::vector<std::string> AnalysePastRunItems(PastRunToday today) {
  std::vector<std::string> items;
  AnalysePastRunItemsInto(today, items);
  return items;
}

void AnalysePastRunItemsInto(PastRunToday& today, std::vector<std::string>& items) {
  bool quoted = false;
  if (!AnalyseItems(today, items, quoted)) {
    items.assign(kPastRunRowItems, std::string());
    return;
  }
  // The row quotes its items without doubling a quote inside one: such an item splits differently, and
  // only the round trip gives what the row's readers get.
  if (quoted) items = SplitPastRunRow(JoinPastRunRow(items));
}

PastRunToday PastRunTodayOf(std::string_view form_name, std::string_view year, std::string_view month_day,
                            std::string_view jyo_cd, std::string_view ketto_num, std::string_view kisyu_code,
                            std::string_view kisyu_code_before, std::string_view chokyosi_code,
                            std::string_view course_text, std::string_view futan_kg, std::string_view syubetu_cd,
                            std::string_view jyoken_cd5, std::string_view grade_cd, std::string_view jyuryo_cd,
                            std::string_view ba_taijyu, std::string_view sex_cd, std::string_view tozai_cd,
                            int row_index) {
  PastRunToday today;
  today.form_name = form_name;
  today.year = year;
  today.month_day = month_day;
  today.jyo_cd = jyo_cd;
  today.ketto_num = ketto_num;
  today.kisyu_code = kisyu_code;
  today.kisyu_code_before = kisyu_code_before;
  today.chokyosi_code = chokyosi_code;
  today.course_text = course_text;
  today.futan_kg = futan_kg;
  today.syubetu_cd = syubetu_cd;
  today.jyoken_cd5 = jyoken_cd5;
  today.grade_cd = grade_cd;
  today.jyuryo_cd = jyuryo_cd;
  today.ba_taijyu = ba_taijyu;
  today.sex_cd = sex_cd;
  today.tozai_cd = tozai_cd;
  today.row_index = row_index;
  return today;
}

std::string AnalysePastRuns(std::string_view form_name, std::string_view year, std::string_view month_day,
                            std::string_view jyo_cd, std::string_view ketto_num, std::string_view kisyu_code,
                            std::string_view kisyu_code_before, std::string_view chokyosi_code,
                            std::string_view course_text, std::string_view futan_kg, std::string_view syubetu_cd,
                            std::string_view jyoken_cd5, std::string_view grade_cd, std::string_view jyuryo_cd,
                            std::string_view ba_taijyu, std::string_view sex_cd, std::string_view tozai_cd,
                            int row_index) {
  return AnalysePastRuns(PastRunTodayOf(form_name, year, month_day, jyo_cd, ketto_num, kisyu_code, kisyu_code_before,
                                        chokyosi_code, course_text, futan_kg, syubetu_cd, jyoken_cd5, grade_cd,
                                        jyuryo_cd, ba_taijyu, sex_cd, tozai_cd, row_index));
}

}  // namespace kelto