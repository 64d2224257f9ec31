#pragma once
// The back-test's scoring of one race: the marks of its runners become 100-yen tickets of one bet type,
// the tickets are matched against the race's stored payouts, and the outcome fills the race row's scoring
// columns and the run totals. Plain functions over plain data; the run (backtest.h) supplies the marks,
// the runner lines and the HR line.
#include <cstdint>
#include <string>
#include <string_view>
#include <vector>

namespace kelto {

// The bet types, valued as the numeric bet code the summary tables take.
enum class BetKind { kWin = 1, kQuinella = 2, kTrio = 3, kExacta = 4 };

// One race's runners in the order of their runner lines (index i is runner i of the set-B table).
struct ScoredRunners {
  std::vector<std::string> marks;          // trimmed marks; "" = not marked
  std::vector<std::string> umaban;         // as stored, two characters
  std::vector<std::string> kakutei_jyuni;  // trimmed
  std::vector<std::string> ijyo_cd;        // trimmed
};

// The run totals; zero when a run starts, they only grow.
struct BacktestTotals {
  std::int64_t predicted_races = 0;  // races with at least one ticket
  std::int64_t axis_hits = 0;        // scored races whose ◎ finished within the bet type's axis range
  std::int64_t hits = 0;             // races that paid
  std::int64_t stake = 0;            // yen
  std::int64_t payout = 0;           // yen
  std::int64_t top_payout = 0;       // the largest payout of one race
};

// The scoring columns 11 to 16 of a race row.
struct RaceScoreTexts {
  std::string tickets;      // 11 点: the number, "--" without a ticket
  std::string axis_finish;  // 12 ◎: GetAxisFinish, "--" without a ◎ runner
  std::string hit;          // 13 当: "○", "×", "--" without a ticket
  std::string payout;       // 14 配当: the payout, "0", "---" without a ticket
  std::string balance;      // 15 収支: payout - stake, "---" without a ticket
  std::string return_rate;  // 16 回収率: payout / stake x 100, one decimal; "---" without a ticket
};

// The tickets of a race as one text of fixed-width pieces (2 characters for 単勝, 4 for 馬連 and 馬単, 6
// for 3連複); "" when the marks give none. Partners are runners whose mark is not empty and not an axis
// mark, in runner order.
//  - 単勝: the first ◎ runner's number.
//  - 馬連: the first ◎ runner with each partner, the smaller number (as integers) first.
//  - 馬単: the first ◎ runner, then each partner.
//  - 3連複: the last ◎ and the last ○ runner with each partner other than ◎ and ○, through SortThree.
std::string BuildTickets(BetKind bet, const ScoredRunners& runners);
// The three texts in ascending byte order (neighbour swaps until a pass swaps nothing), concatenated.
std::string SortThree(std::string a, std::string b, std::string c);

// The finish of the first ◎ runner: KakuteiJyuni 1 to 98 as its number ("3", "12"); otherwise IJyoCD "2"
// or "3" "除", "4" "止", "5" "失", anything else "--". "" when no runner carries ◎.
std::string GetAxisFinish(const ScoredRunners& runners);

// Scores a race against its stored HR line ("" when the race has none: every ticket misses), adds it to
// `totals` and returns the row's texts. Each ticket collects every payout entry of its bet type whose
// trimmed combination equals it (a dead heat pays twice).
RaceScoreTexts ScoreRace(BetKind bet, const ScoredRunners& runners, std::string_view hr_line, BacktestTotals& totals);

// Numerator x 100 / denominator (denominator above 0) as fixed-point text with one decimal, kept to at
// most `significant` significant digits, rounded half away from zero once at the coarser of the two places
// and computed exactly in integers: RateText(1, 3, 7) = "33.3", RateText(20001, 200, 5) = "10001.0".
std::string RateText(std::int64_t numerator, std::int64_t denominator, int significant);

}  // namespace kelto
