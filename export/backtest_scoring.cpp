/*
 * Turns the marks of one race into tickets and compares them with the payouts in its HR line.
 * ScoreRace drives this: FieldsOf names the payout fields and the ticket width, BuildTickets
 * returns all tickets as one string without separators, and ScoreRace cuts that string by the
 * width. It adds the race to the caller's running totals and returns the texts for the race table.
 * GetAxisFinish and RateText supply the ◎ finish and the percentage.
 */
#include "export/backtest_scoring.h"

#include <algorithm>
#include <utility>

#include "platform/text/sj.h"
#include "store/race_kinds.h"
#include "store/text_helpers.h"

namespace kelto {

using namespace kelto::literals;

namespace {

// The payout fields of a bet type in the HR line: "<prefix>Kumi<n>" (or Umaban for 単勝) and
// "<prefix>Pay<n>", n from 1 to `entries`.
struct PayoutFields {
  const char* combination;
  const char* pay;
  int entries;
  // Must equal the length of one ticket from BuildTickets: two characters per horse number, so 2,
  // 4 or 6.
  std::size_t width;  // of one ticket piece
  int axis_best, axis_worst;  // the ◎ finishes that count as an axis hit
};

PayoutFields FieldsOf(BetKind bet) {
  switch (bet) {
    case BetKind::kWin: return {"PayTansyoUmaban", "PayTansyoPay", 3, 2, 1, 2};
    case BetKind::kQuinella: return {"PayUmarenKumi", "PayUmarenPay", 3, 4, 1, 2};
    case BetKind::kExacta: return {"PayUmatanKumi", "PayUmatanPay", 6, 4, 1, 1};
    case BetKind::kTrio: return {"PaySanrenpukuKumi", "PaySanrenpukuPay", 3, 6, 1, 3};
  }
  // An unknown kind has no payout entries and an empty axis range (0 to -1), so it can never hit.
  // The width stays above 0 because ScoreRace advances by it.
  return {"", "", 0, 2, 0, -1};
}

// Index of the first (or last) runner whose mark is `mark`; -1 when none.
int FirstMarked(const ScoredRunners& r, std::string_view mark) {
  for (std::size_t i = 0; i < r.marks.size(); ++i)
    if (r.marks[i] == mark) return static_cast<int>(i);
  return -1;
}
int LastMarked(const ScoredRunners& r, std::string_view mark) {
  for (std::size_t i = r.marks.size(); i-- > 0;)
    if (r.marks[i] == mark) return static_cast<int>(i);
  return -1;
}

// Returns a reference in either case; the static empty string stands in for an index out of range,
// so callers may hold the result.
const std::string& Umaban(const ScoredRunners& r, int i) {
  static const std::string kNone;
  return i >= 0 && static_cast<std::size_t>(i) < r.umaban.size() ? r.umaban[static_cast<std::size_t>(i)] : kNone;
}

}  // namespace

// Compares as text, which equals number order while the numbers have two digits. "11", "03", "07"
// becomes "030711", whichever of them is the axis.
std::string SortThree(std::string a, std::string b, std::string c) {
  bool swapped = true;
  while (swapped) {
    swapped = false;
    if (a > b) std::swap(a, b), swapped = true;
    if (b > c) std::swap(b, c), swapped = true;
  }
  return a + b + c;
}

std::string BuildTickets(BetKind bet, const ScoredRunners& runners) {
  const std::string axis_mark = "◎"_sj, second_mark = "○"_sj;
  std::string tickets;
  const std::size_t n = runners.marks.size();
  if (bet == BetKind::kTrio) {
    // The trio takes the last ◎ and ○ when a mark occurs twice, while the other bets and
    // GetAxisFinish take the first ◎.
    const int axis = LastMarked(runners, axis_mark), second = LastMarked(runners, second_mark);
    if (axis < 0 || second < 0) return "";
    for (std::size_t i = 0; i < n; ++i) {
      const std::string& m = runners.marks[i];
      if (m.empty() || m == axis_mark || m == second_mark) continue;
      tickets += SortThree(Umaban(runners, axis), Umaban(runners, second), Umaban(runners, static_cast<int>(i)));
    }
    return tickets;
  }
  const int axis = FirstMarked(runners, axis_mark);
  if (axis < 0) return "";
  const std::string& axis_num = Umaban(runners, axis);
  if (bet == BetKind::kWin) return axis_num;
  for (std::size_t i = 0; i < n; ++i) {
    const std::string& m = runners.marks[i];
    if (m.empty() || m == axis_mark) continue;
    const std::string& partner = Umaban(runners, static_cast<int>(i));
    // An exacta keeps the axis in front as the winner. Other pairs put the smaller number first:
    // axis 05 with partners 03 and 10 gives "0305" and "0510".
    if (bet == BetKind::kExacta || StrToIntDef(axis_num, 0) < StrToIntDef(partner, 0))
      tickets += axis_num + partner;
    else
      tickets += partner + axis_num;
  }
  return tickets;
}

std::string GetAxisFinish(const ScoredRunners& runners) {
  const int axis = FirstMarked(runners, "◎"_sj);
  if (axis < 0) return "";
  const std::size_t i = static_cast<std::size_t>(axis);
  const int finish = i < runners.kakutei_jyuni.size() ? StrToIntDef(runners.kakutei_jyuni[i], -1) : -1;
  // A finish outside 1 to 98, or one that is not a number, falls through to the abnormality code.
  if (finish >= 1 && finish <= 98) return IntToStr(finish);
  const std::string ijyo = i < runners.ijyo_cd.size() ? runners.ijyo_cd[i] : "";
  if (ijyo == "2" || ijyo == "3") return "除"_sj;
  if (ijyo == "4") return "止"_sj;
  if (ijyo == "5") return "失"_sj;
  return "--";
}

RaceScoreTexts ScoreRace(BetKind bet, const ScoredRunners& runners, std::string_view hr_line,
                         BacktestTotals& totals) {
  const PayoutFields fields = FieldsOf(bet);
  std::vector<std::pair<std::string, std::int64_t>> entries;
  for (int e = 1; e <= fields.entries; ++e)
    entries.emplace_back(TrimSpaces(GetHRField(hr_line, fields.combination + IntToStr(e))),
                         StrToInt64Def(TrimSpaces(GetHRField(hr_line, fields.pay + IntToStr(e))), 0));

  const std::string tickets = BuildTickets(bet, runners);
  std::int64_t count = 0, race_payout = 0;
  for (std::size_t at = 0; at < tickets.size(); at += fields.width) {
    const std::string piece = tickets.substr(at, fields.width);
    if (piece.empty()) break;
    ++count;
    // The search goes on after a match, so a combination listed twice pays twice. Several winning
    // tickets add up, but the race counts as one hit and top_payout compares the race's sum.
    for (const auto& [combination, pay] : entries)
      if (combination == piece) race_payout += pay;
  }

  RaceScoreTexts t;
  if (race_payout > 0) {
    ++totals.hits;
    totals.payout += race_payout;
    totals.top_payout = std::max(totals.top_payout, race_payout);
    t.hit = "○"_sj;
    t.payout = IntToStr(race_payout);
  } else {
    t.hit = "×"_sj;
    t.payout = count == 0 ? "---" : "0";
  }
  // Without tickets the race adds nothing to the stake or predicted races, and "--" replaces the
  // "×" set above.
  if (count == 0) {
    t.tickets = "--";
    t.hit = "--";
    t.balance = "---";
    t.return_rate = "---";
  } else {
    ++totals.predicted_races;
    // Two tickets stake 200; if one pays 1230, the balance is 1030 and the rate "615.0".
    const std::int64_t stake = count * 100;
    totals.stake += stake;
    t.tickets = IntToStr(count);
    t.balance = IntToStr(race_payout - stake);
    t.return_rate = RateText(race_payout, stake, 7);
  }
  const std::string finish = GetAxisFinish(runners);
  // Texts such as "除" or "--" become 0, which lies below every axis_best of a known bet. The test
  // stands outside the ticket branch, so ◎ counts even when no partner was marked.
  const int place = StrToIntDef(finish, 0);
  if (place >= fields.axis_best && place <= fields.axis_worst) ++totals.axis_hits;
  t.axis_finish = finish.empty() ? "--" : finish;
  return t;
}

// Gives a percentage in integer arithmetic, rounding halves away from zero. 1230 over 700 is 1757
// tenths with remainder 100, hence "175.7". A denominator of 0 or less gives "0.0".
std::string RateText(std::int64_t numerator, std::int64_t denominator, int significant) {
  if (denominator <= 0) return "0.0";
  const bool negative = numerator < 0;
  // The value in tenths: tenths = numerator x 1000 / denominator, kept as quotient and remainder.
  const __int128 scaled = static_cast<__int128>(negative ? -numerator : numerator) * 1000;
  const __int128 q = scaled / denominator, r = scaled % denominator;
  int integer_digits = 0;
  for (__int128 v = q / 10; v > 0; v /= 10) ++integer_digits;
  // Round at tenths, or at the place that keeps `significant` digits when the integer part is longer.
  __int128 step = 1;
  // Up to six integer digits with `significant` 7 leave step at 1, a tenth. Seven digits make it
  // 10, whole units, and eight make it 100, tens.
  for (int k = integer_digits - significant; k >= 0; --k) step *= 10;
  __int128 units = q / step;
  const __int128 rest = (q % step) * denominator + r;  // the part below the step, times denominator
  if (2 * rest >= step * denominator) ++units;
  const __int128 tenths = units * step;
  const std::int64_t whole = static_cast<std::int64_t>(tenths / 10);
  const int tenth = static_cast<int>(tenths % 10);
  // A negative value that rounds to zero loses its sign, so "-0.0" never appears.
  std::string text = negative && tenths != 0 ? "-" : "";
  return text + IntToStr(whole) + "." + static_cast<char>('0' + tenth);
}

}  // namespace kelto
