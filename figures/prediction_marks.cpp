#include "figures/prediction_marks.h"

#include <algorithm>
#include <array>
#include <cstdint>
#include <string>
#include <vector>

#include "figures/compute_options.h"
#include "figures/runner_table.h"
#include "platform/text/sj.h"
#include "store/text_helpers.h"

namespace kelto {

using namespace kelto::literals;

namespace {

constexpr std::int32_t kMarked = -150;  // a working key of an entry that has its mark

constexpr std::string_view kStepMarks[] = {"○"_sjv, "▲"_sjv, "△"_sjv, "×"_sjv, "☆"_sjv};
constexpr std::string_view kLastMark = "注"_sjv;

// Which working key ranks the entries in steps 1 to n (n at most 6).
using StepKeyList = std::array<int, 6>;
StepKeyList StepKeys(int n, bool odds_order, bool long_turf_local, bool short_favourite) {
  if (!odds_order) {
    if (n <= 4) return {0, 1, 1, 1};
    if (n == 5) return {0, 1, 1, 1, 4};
    return {0, 1, 1, 1, 1, 4};
  }
  if (n == 2) return {1, 1};
  if (n <= 4) return {2, 1, 1, 1};
  if (n == 5) return {2, 2, 1, 1, 1};
  if (long_turf_local) return short_favourite ? StepKeyList{2, 4, 4, 4, 4, 1} : StepKeyList{2, 2, 4, 4, 4, 1};
  return short_favourite ? StepKeyList{2, 1, 1, 1, 1, 4} : StepKeyList{2, 2, 1, 1, 1, 1};
}

// Marks after ◎ by field size.
int MarkCount(int runners) {
  if (runners <= 5) return 2;
  if (runners <= 8) return 3;
  if (runners <= 11) return 4;
  if (runners <= 13) return 5;
  return 6;
}

// DecimalTextToScaledInt(text, 1), the usual odds text ("12.3": digits, a point, one digit) read at once.
std::int64_t OddsTenths(std::string_view text) {
  const std::size_t n = text.size();
  if (n >= 3 && n <= 5 && text[n - 2] == '.') {
    std::uint64_t value = 0;  // a byte that is no digit only makes it wrap, and then it is not used
    bool digits = true;
    for (std::size_t i = 0; i < n; ++i) {
      if (i == n - 2) continue;
      const std::uint64_t digit = static_cast<unsigned char>(text[i]) - std::uint64_t{'0'};
      digits &= digit <= 9;
      value = value * 10 + digit;
    }
    if (digits) return static_cast<std::int64_t>(value);
  }
  return DecimalTextToScaledInt(text, 1);
}

}  // namespace

void AssignPredictionMarks(std::string_view FormName, std::string_view /*Year*/, std::string_view /*MonthDay*/,
                           std::string_view JyoCD, std::string_view /*RaceNum*/, std::string_view CourseText,
                           std::string_view /*GoingText*/, std::string_view GradeCD, std::string_view JyokenCD5,
                           std::string_view /*SyubetuCD*/, std::string_view KigoCD, int RunnerCount) {
  const RunnerTableSet set = SelectRunnerTableSet(FormName);
  TRunnerTable& values = *set.values;
  const int count = std::clamp(RunnerCount, 0, std::min<int>(set.EntryCount(), static_cast<int>(values[0].size())));

  // 1. Race flags and the number of marks after ◎.
  const int course = StrToIntDef(JyoCD, 0);
  const bool local_track = (course >= 1 && course <= 4) || course == 7 || course == 10;
  const bool off_jra = course > 10;
  const bool female_only = CopyView(KigoCD, 2, 1) == "2";
  const bool turf = TrimSpacesView(CopyView(CourseText, 1, 2)) == "芝"_sjv;
  const int distance = StrToIntDef(CopyView(CourseText, 3, 4), 0);
  const int jyoken = StrToIntDef(JyokenCD5, 0);
  const bool graded = GradeCD == "A" || GradeCD == "B" || GradeCD == "C" || GradeCD == "D";
  const bool long_turf_local = local_track && turf && distance >= 1800 &&
                               (graded || JyokenCD5 == "703" || (jyoken >= 1 && jyoken <= 10));
  const int n = MarkCount(count);
  for (int i = 0; i < count; ++i) values[0][i].clear();

  // 2. Working copies; the set's own keys stay as the evaluation wrote them. A field of usual size keeps
  // them on the stack. An entry out of the running has keys 0 to 4 marked from the start (key 5 still
  // counts for the gate).
  constexpr int kUsualField = 32;
  std::array<std::int32_t, kRankKeyCount * kUsualField> usual_keys;
  std::vector<std::int32_t> large_keys;
  std::int32_t* key_rows = usual_keys.data();
  if (count > kUsualField) {
    large_keys.resize(static_cast<std::size_t>(kRankKeyCount) * count);
    key_rows = large_keys.data();
  }
  std::int32_t* keys[kRankKeyCount];
  for (int k = 0; k < kRankKeyCount; ++k) {
    keys[k] = key_rows + static_cast<std::ptrdiff_t>(k) * count;
    std::copy_n((*set.rank_keys)[k].begin(), count, keys[k]);
  }
  const auto mark_out = [&keys](int i) {
    for (int k = 0; k < 5; ++k) keys[k][i] = kMarked;
  };
  for (int i = 0; i < count; ++i) {
    const std::string_view odds = i < static_cast<int>(set.odds->size()) ? (*set.odds)[i] : std::string_view();
    // The usual odds (digits first) or none need no trimming to tell.
    if (odds.empty() || (odds[0] >= '0' && odds[0] <= '9')) continue;
    const std::string_view trimmed = TrimSpacesView(odds);
    if (trimmed == "取消"_sjv || trimmed == "除外"_sjv) mark_out(i);
  }
  const auto any_gate_open = [&] {
    for (int i = 0; i < count; ++i)
      if (keys[5][i] > -100) return true;
    return false;
  };
  // The entry with the largest working key `key` above -150 (the first on ties); -1 for none.
  const auto best = [&](int key) {
    const std::int32_t* const row = keys[key];
    int chosen = -1;
    for (int i = 0; i < count; ++i)
      if (row[i] > kMarked && (chosen < 0 || row[i] > row[chosen])) chosen = i;
    return chosen;
  };

  // 3. ◎.
  const int favourite = best(0);
  if (favourite < 0 || !any_gate_open()) return;
  values[0][favourite].assign("◎"_sjv);
  for (std::int32_t* k : keys) k[favourite] = kMarked;
  // Key 5 is marked no further, so whether a gate is open is settled now for every later step.
  const bool gate_open = any_gate_open();
  // After ◎ only entries whose key 3 is above -100 are ranked (key 3 changes only as entries are marked).
  for (int i = 0; i < count; ++i)
    if (keys[3][i] <= -100) mark_out(i);

  // 4. Flags that follow the odds of ◎ (odds x 10; a text that is no number counts 0).
  const std::int64_t favourite_odds = favourite < static_cast<int>(set.odds->size())
                                          ? OddsTenths(TrimSpacesView((*set.odds)[favourite]))
                                          : 0;
  const bool big_field_with_odds = UseOdds && count >= 16 && !local_track;
  const bool star_mark = big_field_with_odds && favourite_odds >= 70;
  const bool short_favourite = !female_only && big_field_with_odds && favourite_odds >= 1 && favourite_odds <= 16;

  // 5. ＊: the best remaining entry by key 0 when ◎ is not short; a later mark of the same entry replaces it.
  if (star_mark) {
    const int star = best(0);
    if (star >= 0) values[0][star].assign("＊"_sjv);
  }

  // 6. The other marks, one step each.
  const StepKeyList step_keys = StepKeys(n, UseOdds && !off_jra, long_turf_local, short_favourite);
  for (int s = 1; s <= n; ++s) {
    if (!gate_open) return;
    const int chosen = best(step_keys[s - 1]);
    if (chosen < 0) return;
    mark_out(chosen);
    values[0][chosen].assign(s == n && n >= 4 ? kLastMark : kStepMarks[s - 1]);
  }
}

}  // namespace kelto
