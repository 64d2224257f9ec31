#pragma once
// The store of the back-test's golden run and its criteria: two months in two years, a dead heat for second, a
// race without a payout line, a four-runner race, a race without runner lines, a jump race whose ◎ did not
// finish, and files and lines the run must leave alone. The run totals and the eight CSV texts of the run are
// held in golden files (tests/export/golden).
#include <gtest/gtest.h>

#include <cstdlib>
#include <filesystem>
#include <string>
#include <utility>
#include <vector>

#include "export/backtest.h"
#include "figures/compute_options.h"
#include "figures/runner_table.h"
#include "figures/std_time_tables.h"
#include "platform/text/sj.h"
#include "store/folders.h"
#include "store/race_kinds.h"
#include "store/store_paths.h"
#include "store/text_helpers.h"
#include "tests/racecard/racecard_test_support.h"

namespace kelto::backtest_test {

using namespace kelto::literals;
namespace fs = std::filesystem;
using test::Digits;
using test::Put;

struct BacktestRace {
  std::string kubun = "7", year, md, jyo = "06", kaiji, nichiji, race;
  std::string track, kyori, syubetu, kigo = "A00", jyuryo, jyoken, grade = " ", siba = "1", dirt = "1";
  std::string name, runners;  // Ryakusyo10 (also Hondai), SyussoTosu
};

struct BacktestRunner {
  BacktestRunner(std::string u, std::string k, std::string i = "0", std::string m = "")
      : umaban(std::move(u)), kakutei(std::move(k)), ijyo(std::move(i)), mark(std::move(m)) {}
  std::string umaban, kakutei, ijyo, mark;
};

class BacktestStoreTest : public test::RaceStoreFolderTest {
 protected:
  BacktestStoreTest() : RaceStoreFolderTest("kelto_backtest_") {}
  void SetUp() override {
    RaceStoreFolderTest::SetUp();
    InitStandardTimeTables();
    ResetComputeSettings();
    ResetRunnerTables();
  }
  void TearDown() override {
    ResetRunnerTables();
    ResetComputeSettings();
    ResetStandardTimeTables();
    RaceStoreFolderTest::TearDown();
  }

  static void StoreRace(const BacktestRace& r, const std::vector<BacktestRunner>& runners) {
    test::RaRecord ra;
    ra.data_kubun = r.kubun;
    ra.make_date = "20230120";
    ra.year = r.year; ra.month_day = r.md; ra.jyo = r.jyo; ra.kaiji = r.kaiji; ra.nichiji = r.nichiji;
    ra.race = r.race;
    ra.hondai = r.name; ra.ryakusyo10 = r.name; ra.grade = r.grade;
    ra.syubetu = r.syubetu; ra.kigo = r.kigo; ra.jyuryo = r.jyuryo; ra.jyoken = r.jyoken;
    ra.kyori = r.kyori; ra.track = r.track; ra.siba = r.siba; ra.dirt = r.dirt; ra.tenko = "1";
    std::string rec;
    {
      // The runner count sits between the start times and the weather: SyussoTosu at record byte 884.
      ra.Store();
      rec = RecordRA;
      Put(rec, 884, r.runners);
      RecordRA = rec;
      StoreRARecord(r.jyo);
    }
    int i = 0;
    for (const BacktestRunner& x : runners) {
      test::SeRecord se;
      se.data_kubun = r.kubun;
      se.make_date = "20230120";
      se.year = r.year; se.month_day = r.md; se.jyo = r.jyo; se.kaiji = r.kaiji; se.nichiji = r.nichiji;
      se.race = r.race;
      se.waku = "1";
      se.umaban = x.umaban;
      se.ketto = "20190" + Digits(StrToIntDef(r.race, 0) * 100 + ++i, 5);
      se.sex = "1"; se.barei = "04"; se.futan = "550";
      se.ijyo = x.ijyo; se.kakutei = x.kakutei;
      se.odds = "0123"; se.ninki = "01";
      se.Store();
      if (!x.mark.empty()) SetUserMark(r, x.umaban, x.mark);
    }
  }

  // Writes the user's mark into the stored runner line (566 bytes with CR LF): stored lines drop the record id, so the key sits at
  // Year 10, MonthDay 14, JyoCD 18, RaceNum 24, Umaban 27, and UserYoso at 563-564.
  static void SetUserMark(const BacktestRace& r, const std::string& umaban, const std::string& mark) {
    const std::string path = SeFilePath(r.year, r.md, r.jyo);
    std::string content = test::ReadAll(path);
    for (std::size_t at = 0; at + 566 <= content.size(); at += 566) {
      const std::string line = content.substr(at, 564);
      if (test::At(line, 10, 4) == r.year && test::At(line, 14, 4) == r.md && test::At(line, 18, 2) == r.jyo &&
          test::At(line, 24, 2) == r.race && test::At(line, 27, 2) == umaban) {
        content.replace(at + 562, 2, mark);
        test::WriteAll(path, content);
        return;
      }
    }
    FAIL() << "no runner line " << umaban;
  }

  // A stored payout line with quinella entries (combination, payout): PayUmarenKumi1 at record byte 246, 16
  // bytes an entry, the payout 4 bytes into it.
  static void StorePayouts(const BacktestRace& r, const std::vector<std::pair<std::string, std::string>>& umaren) {
    std::string rec = test::BlankRecord("HR", 719);
    test::PutRaceKey(rec, r.kubun, "20230120", r.year, r.md, r.jyo, r.kaiji, r.nichiji, r.race);
    for (std::size_t k = 0; k < umaren.size(); ++k) {
      Put(rec, 246 + 16 * static_cast<int>(k), umaren[k].first);
      Put(rec, 250 + 16 * static_cast<int>(k), umaren[k].second);
    }
    RecordHR = rec;
    StoreHRRecord();
  }

  static std::vector<BacktestRunner> Field(int n, const std::vector<BacktestRunner>& special) {
    std::vector<BacktestRunner> out;
    for (int i = 1; i <= n; ++i) {
      BacktestRunner r{Digits(i, 2), Digits(i, 2)};
      for (const BacktestRunner& s : special)
        if (s.umaban == r.umaban) r = s;
      out.push_back(r);
    }
    return out;
  }

  // The store of the golden run.
  void StoreSeason() {
    BacktestRace a{"7", "2022", "1225", "06", "05", "08", "11", "11", "2500", "14", "A00", "4", "999", "A", "1", "1",
           "有馬記念"_sj, "08"};
    // Horse 3 won, 5 and 7 dead-heated for second; ◎ 3, ○ 5, ▲ 7.
    StoreRace(a, Field(8, {{"03", "01", "0", "◎"_sj}, {"05", "02", "0", "○"_sj}, {"07", "02", "0", "▲"_sj},
                           {"01", "03"}, {"02", "04"}}));
    StorePayouts(a, {{"0305", "000001230"}, {"0307", "000002450"}});
    BacktestRace b{"7", "2022", "1225", "06", "05", "08", "01", "24", "1200", "12", "A00", "3", "703", " ", "1", "2",
           "", "04"};
    // Four runners and no payout line; ◎ 2 finished third.
    StoreRace(b, {{"01", "01", "0", "○"_sj}, {"02", "03", "0", "◎"_sj}, {"03", "02"}, {"04", "04"}});
    BacktestRace entries = b;
    entries.kubun = "2";
    entries.race = "12";
    StoreRace(entries, Field(6, {{"01", "00", "0", "◎"_sj}, {"02", "00", "0", "○"_sj}}));

    BacktestRace c{"7", "2023", "0105", "06", "01", "01", "05", "17", "1600", "13", "020", "2", "005", " ", "3", "1",
           "初春特別"_sj, "10"};
    StoreRace(c, Field(10, {{"02", "01", "0", "◎"_sj}, {"08", "02", "0", "○"_sj}, {"01", "08"}}));
    StorePayouts(c, {{"0208", "000036322"}});
    // No runner lines.
    BacktestRace d{"7", "2023", "0105", "06", "01", "01", "06", "23", "1800", "14", "A00", "1", "010", " ", "1", "4",
           "寿ステークス"_sj, "12"};
    StoreRace(d, {});
    // A jump race on TrackCD 52 (dirt going 重) whose ◎ did not finish; no other mark, so no ticket.
    BacktestRace e{"7", "2023", "0105", "06", "01", "01", "04", "52", "3000", "18", "A00", "3", "999", " ", "1", "3",
           "", "05"};
    StoreRace(e, Field(5, {{"04", "00", "4", "◎"_sj}, {"01", "01"}}));
    // After the period's last day.
    BacktestRace late = c;
    late.md = "0129";
    late.race = "07";
    StoreRace(late, Field(10, {{"02", "01", "0", "◎"_sj}, {"03", "02", "0", "○"_sj}}));
    // A month before the period, and a local race on a day of it.
    BacktestRace before = c;
    before.year = "2022";
    before.md = "1120";
    StoreRace(before, Field(10, {{"02", "01", "0", "◎"_sj}, {"03", "02", "0", "○"_sj}}));
    BacktestRace local = a;
    local.jyo = "44";
    StoreRace(local, Field(8, {{"03", "01", "0", "◎"_sj}, {"05", "02", "0", "○"_sj}}));

    // Copies of a kept file under names the run must not read.
    const std::string dec = DataDir + "RA/2022/RA2022120.dat";
    ASSERT_TRUE(fs::exists(dec));
    ASSERT_TRUE(fs::exists(DataDir + "RA/2022/RA202212A.dat"));
    fs::copy_file(dec, DataDir + "RA/2022/RA202212B.dat");
    fs::copy_file(dec, DataDir + "RA/2022/RA2022120.dat.old");
    fs::create_directories(DataDir + "RA/2022/sub");
    fs::copy_file(dec, DataDir + "RA/2022/sub/RA2022120.dat");
    ASSERT_EQ(TrimSpaces(GetRAField(FindRARecord("2022", "1225", "06", "11"), "SyussoTosu")), "08");
  }

  static BacktestCriteria Criteria() {
    BacktestCriteria c;
    c.from_date = "20221201";
    c.to_date = "20230115";
    c.bet = BetKind::kQuinella;
    c.marks = MarkSource::kUser;
    c.course = "全場"_sj;
    return c;
  }
};

inline std::string TotalsText(const BacktestResult& r) {
  const BacktestFigures& f = r.figures;
  std::string t;
  const auto line = [&t](const std::string& label, const std::string& value) { t += label + "=" + value + "\r\n"; };
  line("races", f.races);
  line("predicted", f.predicted_races);
  line("hits", f.hits);
  line("hit_rate", f.hit_rate);
  line(f.axis_rate_caption, f.axis_rate);
  line("stake", f.stake);
  line("payout", f.payout);
  line("return_rate", f.return_rate);
  line("top_payout", f.top_payout);
  return t;
}

// Compares with the golden file; KELTO_UPDATE_GOLDEN=1 writes it instead.
inline void ExpectGolden(const std::string& name, const std::string& text) {
  const fs::path path = fs::path(KELTO_SOURCE_DIR) / "tests/export/golden" / name;
  if (std::getenv("KELTO_UPDATE_GOLDEN")) test::WriteAll(path, text);
  EXPECT_EQ(text, test::ReadAll(path)) << name;
}

}  // namespace kelto::backtest_test
