#pragma once
// The single rules of the race evaluation and the small tests they share. Each rule reads the race-wide
// values and the entry's record and sets the values it names; EvaluateFirstGroup runs them in this order.
// A rule of a later group is written the same way and called from its group function.
#include <cstdint>
#include <optional>
#include <string>
#include <string_view>

#include "figures/race_evaluation.h"
#include "platform/text/cp932.h"
#include "platform/text/sj.h"
#include "store/text_helpers.h"

namespace kelto {

namespace evalx {

using namespace kelto::literals;

inline constexpr std::string_view kTurf = "芝"_sjv;
inline constexpr std::string_view kDirt = "ダ"_sjv;
inline constexpr std::string_view kJump = "障"_sjv;
inline constexpr std::string_view kFemale = "牝"_sjv;
inline constexpr std::string_view kScratched = "取消"_sjv;
inline constexpr std::string_view kExcluded = "除外"_sjv;

// Pace classes.
inline constexpr std::string_view kPaceHH = "HH";
inline constexpr std::string_view kPaceH = "Ｈ"_sjv;
inline constexpr std::string_view kPaceLH = "LH";
inline constexpr std::string_view kPaceM = "Ｍ"_sjv;
inline constexpr std::string_view kPaceLS = "LS";
inline constexpr std::string_view kPaceS = "Ｓ"_sjv;
inline constexpr std::string_view kPaceSS = "SS";

// Goings.
inline constexpr std::string_view kGoingGood = "良"_sjv;
inline constexpr std::string_view kGoingYielding = "稍"_sjv;
inline constexpr std::string_view kGoingSoft = "重"_sjv;
inline constexpr std::string_view kGoingHeavy = "不"_sjv;

// The number of a course code of exactly two ASCII digits ("01" is 1), -1 for any other text: some rules
// name their courses by the code as written.
inline int TwoDigitCode(std::string_view code) {
  const std::optional<std::uint64_t> number = DigitsOfWidth(code, 2);
  return number ? static_cast<int>(*number) : -1;
}

// A figure is present when it is -149 or more (-150 marks no data).
inline bool Present(int v) { return v >= -149; }
inline bool InRange(int v, int lo, int hi) { return v >= lo && v <= hi; }
inline bool InRange(double v, double lo, double hi) { return v >= lo && v <= hi; }
inline bool GradeAtoD(std::string_view g) {
  return SameText(g, "A") || SameText(g, "B") || SameText(g, "C") || SameText(g, "D");
}
inline bool GradeBtoD(std::string_view g) { return SameText(g, "B") || SameText(g, "C") || SameText(g, "D"); }
inline bool GradeEorL(std::string_view g) { return SameText(g, "E") || SameText(g, "L"); }
inline bool IsFemale(const EntryValues& e) { return SameText(e.SexText, kFemale); }
// Whether `s` is one of the texts after it (each compared by SameText, in place).
template <typename... Texts>
inline bool IsOneOf(std::string_view s, const Texts&... texts) {
  return (SameText(s, texts) || ...);
}
inline bool HeavyGoing(std::string_view going) { return SameText(going, kGoingSoft) || SameText(going, kGoingHeavy); }
inline bool IsTurf(const RaceContext& r) { return SameText(r.RaceSurface, kTurf); }
inline bool IsDirt(const RaceContext& r) { return SameText(r.RaceSurface, kDirt); }
inline bool IsMaiden(const RaceContext& r) { return r.JyokenNum == 703; }
inline bool IsOpen(const RaceContext& r) { return r.JyokenNum == 999; }
inline bool IsJra(const RaceContext& r) { return !r.OffJra; }

// The average of two figures: RoundOff((x + y) / 2), half away from zero, in whole numbers.
inline int AverageOf(int x, int y) {
  const long long sum = static_cast<long long>(x) + y;
  return static_cast<int>(sum >= 0 ? (sum + 1) / 2 : (sum - 1) / 2);
}
// The rules read about a hundred stored numbers per entry, nearly all a few digits padded with blanks or
// no number at all (blanks): those are read here in place, any other text (a sign, a full-width space, ten
// digits or more) by StrToIntDef, so every text reads by its one rule.
enum class PlainText { kNumber, kDefault, kOther };
// kNumber and the value when `s` is half-width blanks, one to nine digits and (with `trailing_blanks`)
// blanks; kDefault when StrToIntDef gives the default for it for sure: empty or half-width blanks only, or
// (without `trailing_blanks`) a byte other than a digit where a digit must stand (no sign); kOther else.
inline PlainText ReadPlainNumber(std::string_view s, bool trailing_blanks, int& out) {
  std::size_t i = 0;
  const std::size_t n = s.size();
  while (i < n && s[i] == ' ') ++i;
  if (i == n) return PlainText::kDefault;
  const std::size_t first = i;
  int value = 0;
  for (; i < n; ++i) {
    const unsigned digit = static_cast<unsigned char>(s[i]) - static_cast<unsigned>('0');
    if (digit > 9) break;
    if (i - first >= 9) return PlainText::kOther;
    value = value * 10 + static_cast<int>(digit);
  }
  if (i == first) {
    const bool sign = s[i] == '+' || s[i] == '-';
    return sign || trailing_blanks ? PlainText::kOther : PlainText::kDefault;
  }
  if (trailing_blanks)
    while (i < n && s[i] == ' ') ++i;
  else if (i != n)
    return PlainText::kDefault;
  if (i != n) return PlainText::kOther;
  out = value;
  return PlainText::kNumber;
}

// A text read as an integer (optional leading spaces and sign, digits, nothing after), else def.
inline int ReadInt(std::string_view s, int def) {
  int value;
  switch (ReadPlainNumber(s, false, value)) {
    case PlainText::kNumber: return value;
    case PlainText::kDefault: return def;
    case PlainText::kOther: break;
  }
  return StrToIntDef(s, def);
}

// A text read as an integer after removing spaces at both ends, else def.
inline int ReadIntTrimmed(std::string_view s, int def) {
  int value;
  switch (ReadPlainNumber(s, true, value)) {
    case PlainText::kNumber: return value;
    case PlainText::kDefault: return def;
    case PlainText::kOther: break;
  }
  return StrToIntDef(TrimSpacesView(s), def);
}
// A text read as a real number (after removing spaces at both ends), else def.
inline double ReadReal(std::string_view s, double def) { return StrToFloatDef(TrimSpacesView(s), def); }

}  // namespace evalx

// ---- base figures and class terms, in order ----
void RuleClassRisePoints(const RaceContext& r, EntryValues& e);
void RuleDefeatOverSimilarTrip(const RaceContext& r, EntryValues& e);
void RuleOddsValue(const RaceContext& r, EntryValues& e);
void RuleMainFigureStart(const RaceContext& r, EntryValues& e);
void RulePaceFigure(const RaceContext& r, EntryValues& e);
void RuleTwoRunPaceFigure(const RaceContext& r, EntryValues& e);
void RuleMainFigureCap(const RaceContext& r, EntryValues& e);
void RuleHeavyGoingDistance(const RaceContext& r, EntryValues& e);
void RuleAltFigure(const RaceContext& r, EntryValues& e);
void RuleDistanceStretch(const RaceContext& r, EntryValues& e);
void RuleDistanceDeductions(const RaceContext& r, EntryValues& e);
void RuleLatestFigureBlend(const RaceContext& r, EntryValues& e);
void RuleRecentFigureFloor(const RaceContext& r, EntryValues& e);
void EvaluateBaseFigureRules(const RaceContext& r, EntryValues& e);

// ---- pace, draw, aptitude, body-weight and position terms, in order ----
void RulePaceBlock(const RaceContext& r, EntryValues& e);  // also resets ChukyoSprintDrawPts
void RuleAptitudeMarks(const RaceContext& r, EntryValues& e);
void RuleJockeyMarks(const RaceContext& r, EntryValues& e);
void RuleBodyWeight(const RaceContext& r, EntryValues& e);
void RuleWeightChange(const RaceContext& r, EntryValues& e);
void RuleBodyWeightBandReset(const RaceContext& r, EntryValues& e);
void RuleYoungHorseWeightReset(const RaceContext& r, EntryValues& e);
void RuleLightWeight(const RaceContext& r, EntryValues& e);
void RuleCoursePosition(const RaceContext& r, EntryValues& e);
void RuleSlowPaceBack(const RaceContext& r, EntryValues& e);
void RuleSecondStart(const RaceContext& r, EntryValues& e);
void EvaluatePaceDrawRules(const RaceContext& r, EntryValues& e);

// ---- going, odds and race-history terms, in order ----
void RuleHeavyGoing(const RaceContext& r, EntryValues& e);
void RuleOddsRange(const RaceContext& r, EntryValues& e);
void RuleDebutOdds(const RaceContext& r, EntryValues& e);
void RuleDistanceAptitudeMark(const RaceContext& r, EntryValues& e);
void RuleStraightSprint(const RaceContext& r, EntryValues& e);
void RuleOpenStep(const RaceContext& r, EntryValues& e);
void RuleAgeStep(const RaceContext& r, EntryValues& e);
void RuleBigDefeat(const RaceContext& r, EntryValues& e);
void RuleCol35Gap(const RaceContext& r, EntryValues& e);
void RuleGradedPlacing(const RaceContext& r, EntryValues& e);
void RuleLightGradedRunner(const RaceContext& r, EntryValues& e);
void RuleNoFigureG1(const RaceContext& r, EntryValues& e);
void RuleSameTripRepeat(const RaceContext& r, EntryValues& e);
void RuleYoungProgress(const RaceContext& r, EntryValues& e);
void RuleDebutFigureFromOdds(const RaceContext& r, EntryValues& e);
void RuleNoFigureTurf(const RaceContext& r, EntryValues& e);
void RuleHandicapUpgrade(const RaceContext& r, EntryValues& e);
void RuleOlderProgress(const RaceContext& r, EntryValues& e);
void RuleJuvenileForm(const RaceContext& r, EntryValues& e);
void RuleBackRunner(const RaceContext& r, EntryValues& e);
void RuleCourseSpecial(const RaceContext& r, EntryValues& e);
void RuleSlowPaceRelief(const RaceContext& r, EntryValues& e);
void RuleFastPaceRelief(const RaceContext& r, EntryValues& e);
void RuleOpenWithoutLastRun(const RaceContext& r, EntryValues& e);
void EvaluateHistoryRules(const RaceContext& r, EntryValues& e);

}  // namespace kelto
