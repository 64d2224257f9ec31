// The back-test's tickets, scoring and rate texts, and the slots of its summary tables.
#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "export/backtest_csv.h"
#include "export/backtest_scoring.h"
#include "export/backtest_summary.h"
#include "platform/text/sj.h"
#include "store/race_kinds.h"
#include "tests/common/record_builder.h"

namespace kelto {
namespace {

using namespace kelto::literals;

// Runners 1..n in horse-number order; marks by horse number.
ScoredRunners Runners(const std::vector<std::string>& marks, const std::vector<std::string>& finishes = {},
                      const std::vector<std::string>& ijyo = {}) {
  // The length of marks sets the field size. Shorter finishes or ijyo lists cover the leading
  // runners only; the rest finish in horse-number order with abnormality code 0, so horse 3 gets
  // place 03 by default.
  ScoredRunners r;
  for (std::size_t i = 0; i < marks.size(); ++i) {
    r.marks.push_back(marks[i]);
    r.umaban.push_back(test::Digits(static_cast<int>(i) + 1, 2));
    r.kakutei_jyuni.push_back(i < finishes.size() ? finishes[i] : test::Digits(static_cast<int>(i) + 1, 2));
    r.ijyo_cd.push_back(i < ijyo.size() ? ijyo[i] : "0");
  }
  return r;
}

// Twelve runners with ◎ on 7, ○ on 3, ▲ on 12 and △ on 1.
ScoredRunners MarkedTwelve(bool with_delta) {
  std::vector<std::string> m(12);
  // The index is the horse number minus one, so m[6] is horse 7. By the default finishes it also
  // comes in 7th, which matters wherever an axis hit is counted.
  m[6] = "◎"_sj;
  m[2] = "○"_sj;
  m[11] = "▲"_sj;
  if (with_delta) m[0] = "△"_sj;
  return Runners(m);
}

// Tickets are joined without a separator, two digits a horse. A quinella puts the lower number
// first (7 with 3 is 0307), while an exacta keeps the axis in front (0703). The trio joins ◎ 7 and
// ○ 3 with each further mark, here △ 1 and ▲ 12, and sorts every triple: 010307, then 030712.
TEST(BacktestTickets, EachBetTypeBuildsItsPiecesFromTheMarks) {
  EXPECT_EQ(BuildTickets(BetKind::kWin, MarkedTwelve(false)), "07");
  EXPECT_EQ(BuildTickets(BetKind::kQuinella, MarkedTwelve(false)), "03070712");
  EXPECT_EQ(BuildTickets(BetKind::kExacta, MarkedTwelve(false)), "07030712");
  EXPECT_EQ(BuildTickets(BetKind::kTrio, MarkedTwelve(true)), "010307030712");
  EXPECT_EQ(SortThree("12", "03", "07"), "030712");
}

TEST(BacktestTickets, TwoAxisMarksUseTheFirstForPairsAndTheLastForTheTrio) {
  std::vector<std::string> m(6);
  m[1] = "◎"_sj;
  m[4] = "◎"_sj;
  m[2] = "○"_sj;
  m[5] = "▲"_sj;
  const ScoredRunners r = Runners(m);
  EXPECT_EQ(BuildTickets(BetKind::kWin, r), "02");
  EXPECT_EQ(BuildTickets(BetKind::kQuinella, r), "02030206");  // the second ◎ is no partner
  EXPECT_EQ(BuildTickets(BetKind::kExacta, r), "02030206");
  // Horse 5 is the axis here: 05, 03 and 06 sorted give 030506. Horse 2, the first ◎, is neither
  // axis nor third horse, or more triples would appear.
  EXPECT_EQ(BuildTickets(BetKind::kTrio, r), "030506");
}

TEST(BacktestTickets, NoAxisOrNoSecondGivesNoTicketYetTheAxisFinishCounts) {
  std::vector<std::string> m(5);
  m[3] = "◎"_sj;
  m[0] = "▲"_sj;
  // ◎ is horse 4 and finishes 2nd; without ○ the trio cannot be formed.
  ScoredRunners r = Runners(m, {"01", "03", "04", "02", "05"});
  EXPECT_EQ(BuildTickets(BetKind::kTrio, r), "");
  BacktestTotals totals;
  const RaceScoreTexts t = ScoreRace(BetKind::kTrio, r, "", totals);
  EXPECT_EQ(t.tickets, "--");
  EXPECT_EQ(t.axis_finish, "2");
  EXPECT_EQ(t.hit, "--");
  EXPECT_EQ(t.payout, "---");
  EXPECT_EQ(t.balance, "---");
  EXPECT_EQ(t.return_rate, "---");
  EXPECT_EQ(totals.axis_hits, 1);
  // A race without a ticket does not count as predicted, though its axis hit has been added just
  // the same.
  EXPECT_EQ(totals.predicted_races, 0);
  EXPECT_EQ(BuildTickets(BetKind::kWin, Runners(std::vector<std::string>(4))), "");
}

TEST(BacktestTickets, AxisFinishReadsThePlaceOrTheAbnormality) {
  struct Case {
    std::string kakutei, ijyo, expected;
  };
  // A place of 03 loses its leading zero, and 96 or 97 is shown as it stands even with an
  // abnormality code. The code decides the text where the place is 00, 99 or empty; with code 0
  // and no place the result is dashes.
  const Case cases[] = {{"03", "0", "3"},   {"12", "0", "12"},     {"96", "1", "96"}, {"97", "2", "97"},
                        {"99", "4", "止"_sj}, {"00", "2", "除"_sj}, {"", "5", "失"_sj}, {"", "0", "--"}};
  for (const Case& c : cases) {
    SCOPED_TRACE(c.kakutei + "/" + c.ijyo);
    EXPECT_EQ(GetAxisFinish(Runners({"◎"_sj}, {c.kakutei}, {c.ijyo})), c.expected);
  }
  // Having no ◎ gives an empty text, distinct from the dashes of an axis horse without a place.
  EXPECT_EQ(GetAxisFinish(Runners({"○"_sj})), "");
}

// A stored HR line (the record without its id and CR LF) with quinella entries (combination, payout) at the
// record positions of PayUmarenKumi1 (246), 16 bytes an entry, the payout 4 bytes into it.
std::string HrLine(const std::vector<std::pair<std::string, std::string>>& umaren) {
  std::string r = test::BlankRecord("HR", 719);
  for (std::size_t k = 0; k < umaren.size(); ++k) {
    // The second entry (k = 1) has its combination at 262 and its payout at 266. The positions
    // count from the start of the full record, so the fields must be written before the id is cut
    // off.
    test::Put(r, 246 + 16 * static_cast<int>(k), umaren[k].first);
    test::Put(r, 250 + 16 * static_cast<int>(k), umaren[k].second);
  }
  // 719 bytes less the two of the id and the two of CR LF leave 715.
  return r.substr(2, 715);
}

TEST(BacktestScoring, ADeadHeatPaysBothCombinations) {
  ScoredRunners r = MarkedTwelve(false);  // tickets 0307 and 0712
  BacktestTotals totals;
  // Two tickets at 100 yen make a stake of 200. Both win, so 1230 + 2450 = 3680 is paid, the
  // balance is 3480 and the rate 3680 / 200 = 1840 %.
  const RaceScoreTexts t =
      ScoreRace(BetKind::kQuinella, r, HrLine({{"0307", "000001230"}, {"0712", "000002450"}}), totals);
  EXPECT_EQ(t.tickets, "2");
  EXPECT_EQ(t.hit, "○"_sj);
  EXPECT_EQ(t.payout, "3680");
  EXPECT_EQ(t.balance, "3480");
  EXPECT_EQ(t.return_rate, "1840.0");
  // Two winning tickets in one race are one hit, and the top payout is the race's sum of 3680, not
  // the larger single 2450.
  EXPECT_EQ(totals.hits, 1);
  EXPECT_EQ(totals.stake, 200);
  EXPECT_EQ(totals.payout, 3680);
  EXPECT_EQ(totals.top_payout, 3680);
  EXPECT_EQ(totals.axis_hits, 0);  // ◎ (horse 7) finished 7th

  // The same race without an HR line: every ticket misses.
  BacktestTotals none;
  // A missing HR line is a loss, not a skipped race: the stake still counts. Separate totals keep
  // these figures apart from the dead heat's.
  const RaceScoreTexts miss = ScoreRace(BetKind::kQuinella, r, "", none);
  EXPECT_EQ(miss.hit, "×"_sj);
  EXPECT_EQ(miss.payout, "0");
  EXPECT_EQ(miss.balance, "-200");
  EXPECT_EQ(miss.return_rate, "0.0");
  EXPECT_EQ(none.predicted_races, 1);
  EXPECT_EQ(none.stake, 200);
}

TEST(BacktestScoring, RateTextRoundsHalfAwayOnceAtTheCoarserPlace) {
  struct Case {
    std::int64_t n, d;
    int significant;
    std::string expected;
  };
  // The rate is n / d in percent, rounded to tenths or to the last significant digit, whichever is
  // coarser. 20001 / 200 is 10000.5 %: five digits end at the units and give 10001.0, seven keep
  // the tenth. Rounding in two steps would go wrong, as 6.2499 would become 6.25 and then 6.3
  // instead of 6.2.
  const Case cases[] = {
      {1, 3, 7, "33.3"},       {2, 3, 3, "66.7"},          {0, 5, 7, "0.0"},
      {1, 16, 3, "6.3"},       {412500, 100000, 7, "412.5"},  // 6.25 rounds up, not to even
      {20001, 200, 5, "10001.0"},                              // 10000.5: a tie at five significant digits
      {20001, 200, 7, "10000.5"},                              // the same value, seven digits
      {2469135, 200, 7, "1234568.0"},                          // 1234567.5 at seven digits
      {1234567, 1000, 5, "123460.0"},                          // 123456.7: rounded at the tens
      {9999999, 10000000, 3, "100.0"},                          // 99.99999 carries into a third digit
      {-1, 3, 7, "-33.3"},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.expected);
    EXPECT_EQ(RateText(c.n, c.d, c.significant), c.expected);
  }
}

// A value that has no slot gives -1, as class 1700 does, but the groups differ: sex code 9 lands
// in slot 0 and an empty weight in slot 9. A jump distance such as 障3000 has a band and no slot of
// its own, so the two distance lookups must be checked separately.
TEST(BacktestSummarySlots, ClassDistanceAndTypeSlots) {
  EXPECT_EQ(ClassIndex("新馬"_sj), 0);
  EXPECT_EQ(ClassIndex("0500"), 3);
  EXPECT_EQ(ClassIndex("1000"), 5);
  EXPECT_EQ(ClassIndex("1600"), 8);
  EXPECT_EQ(ClassIndex("1700"), -1);
  EXPECT_EQ(ClassIndex("0000"), -1);
  EXPECT_EQ(ClassIndex("J_G1"), 22);
  EXPECT_EQ(ClassGroupLabel(9), "[条件]"_sj);
  EXPECT_EQ(DistanceBandIndex("芝2400"_sj), 3);
  EXPECT_EQ(DistanceIndex("芝2400"_sj), 27);
  EXPECT_EQ(DistanceLabel(27), "芝2400"_sj);
  EXPECT_EQ(DistanceBandIndex("ダ1150"_sj), 6);
  // The label leads back from the slot to the same text, so index and label must share one order.
  EXPECT_EQ(DistanceLabel(DistanceIndex("ダ1150"_sj)), "ダ1150"_sj);
  EXPECT_EQ(DistanceBandIndex("芝0900"_sj), -1);
  EXPECT_EQ(DistanceIndex("障3000"_sj), -1);
  EXPECT_EQ(DistanceBandIndex("障3000"_sj), 12);
  EXPECT_EQ(SexGroupIndex("3"), 1);
  EXPECT_EQ(SexGroupIndex("9"), 0);
  EXPECT_EQ(WeightGroupIndex(""), 9);
  EXPECT_EQ(AgeGroupIndex("19"), 14);
  EXPECT_EQ(TypeGroupLabel(16), "[全年齢]"_sj);
}

}  // namespace
}  // namespace kelto

namespace kelto {
namespace {

TEST(BacktestCsv, HiddenColumnsStayOutAndOnlyFieldsThatNeedQuotesAreQuoted) {
  Grid races(22, 2);
  // The blanks around each text show that fields are trimmed. Of 22 columns 13 are written; 2, 7,
  // 8, 10 and 17 to 21 are left out.
  for (int col = 0; col < 22; ++col) races.SetCell(col, 1, " c" + std::to_string(col) + " ");
  // The comma and the quotes force quoting, with every inner quote doubled.
  races.SetCell(4, 1, "A,\"B\"");
  EXPECT_EQ(BacktestCsvLine(races, 1, BacktestTab::kRaces), "c0,c1,c3,\"A,\"\"B\"\"\",c5,c6,c9,c11,c12,c13,c14,c15,c16");
  Grid month(11, 2);
  // Row 0 is left unset, yet the text opens with column titles, so they come from the CSV code and
  // not from the grid. Column 1 is hidden in this table.
  for (int col = 0; col < 11; ++col) month.SetCell(col, 1, std::to_string(col));
  EXPECT_EQ(BacktestCsvText(month, BacktestTab::kMonth),
            "年月,レース数,的中数,軸連率,的中率,購入,払戻,収支,回収率,最高配当\r\n"_sj + "0,2,3,4,5,6,7,8,9,10\r\n");
}

}  // namespace
}  // namespace kelto
