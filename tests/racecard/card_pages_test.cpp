// The race card's pages as logic: the silks panel and its fetch, the pedigree lookup with its fallbacks, the
// records by condition (counts, cell texts, colours, headings), the day-of-race changes and the index with
// its sort. Field positions of hand-built records are written out here.
#include <gtest/gtest.h>

#include <filesystem>

#include "acquire/settings_file.h"
#include "platform/base/progress.h"
#include "platform/jvlink/local_jvlink.h"
#include "platform/text/sj.h"
#include "racecard/changes_page.h"
#include "racecard/condition_records_page.h"
#include "racecard/index_page.h"
#include "racecard/pedigree_page.h"
#include "racecard/silks_page.h"
#include "store/breeding_kinds.h"
#include "store/folders.h"
#include "store/owner_breeder_masters.h"
#include "store/store_frame.h"
#include "store/store_paths.h"
#include "store/window_handover.h"
#include "tests/common/test_files.h"
#include "tests/racecard/race_card_fixture.h"

namespace kelto {
namespace {

using namespace kelto::literals;
using card_test::CardRace;
using card_test::CardRunner;
using card_test::HorseName;
using test::BlankRecord;
using test::Put;
namespace fs = std::filesystem;

class CardPagesTest : public card_test::RaceCardStoreTest {
 protected:
  // Loads the race of `race` into card_.
  void Load(const CardRace& race) {
    SilentProgress progress;
    const LoadResult loaded =
        LoadRace(card_, CardRaceKey{race.year, race.month_day, race.jyo, race.race}, progress, nullptr);
    ASSERT_TRUE(loaded.completed);
  }
  static void StoreOwner(const std::string& code, const std::string& name, const std::string& silks) {
    std::string r = BlankRecord("BN", 477);
    Put(r, 12, code);
    Put(r, 82, name);
    Put(r, 296, silks);
    ASSERT_TRUE(CopyRecordBN(r, static_cast<int>(r.size())));
    StoreBNRecord();
  }
  RaceCard card_;
};

// ---- records by condition ---------------------------------------------------------------------------------

TEST_F(CardPagesTest, ConditionCountsTakeEarlierFinalRunsByCondition) {
  const std::string horse = "2020100001";
  // Earlier runs: date, course, track, distance, kubun, place, IJyoCD, jockey code, short name, turf going.
  struct Run {
    const char *md, *jyo, *track, *kyori, *kubun, *kakutei, *ijyo, *jockey_code;
    std::string jockey;
    const char* siba;
  };
  const Run runs[] = {
      {"0430", "05", "11", "2400", "7", "01", "0", "00101", "ルナール"_sj, "1"},  // everything but heavy
      {"0402", "06", "17", "2000", "7", "02", "0", "00999", "武田"_sj, "3"},      // turf, right, heavy
      {"0305", "05", "23", "1600", "7", "03", "0", "00101", "ルナール"_sj, "1"},  // dirt: jockey only
      {"0205", "05", "11", "1600", "7", "00", "1", "00101", "ルナール"_sj, "1"},  // scratched
      {"0108", "08", "18", "2400", "7", "00", "4", "00000", "ルナール"_sj, "4"},  // stopped, by short name
      {"0101", "05", "11", "2400", "2", "01", "0", "00101", "ルナール"_sj, "1"},  // not a final result
      {"0604", "05", "11", "2400", "7", "01", "0", "00101", "ルナール"_sj, "1"},  // after the race
  };
  for (const Run& run : runs) {
    CardRace race;
    race.data_kubun = run.kubun;
    race.month_day = run.md;
    race.jyo = run.jyo;
    race.track = run.track;
    race.kyori = run.kyori;
    race.siba = run.siba;
    race.Store();
    CardRunner r;
    r.data_kubun = run.kubun;
    r.month_day = run.md;
    r.jyo = run.jyo;
    r.ketto = horse;
    r.kakutei = run.kakutei;
    r.ijyo = run.ijyo;
    r.jockey_code = run.jockey_code;
    r.jockey = run.jockey;
    r.Store();
  }
  // Today's race itself (an entry) never counts either.
  CardRace today;
  today.Store();
  CardRunner entry;
  entry.ketto = horse;
  entry.Store();

  const std::string counts = CountConditionRecords(horse, "2023", "0528", "05", "芝2400"_sj, "00101",
                                                   "ルナール"_sj, "左"_sj);
  EXPECT_EQ(counts,
            "001000000000"    // 東京 芝2400
            "001000000000"    // 東京 芝
            "001000000001"    // 芝2400
            "001001000001"    // 芝
            "001000000000"    // 左回り
            "000001000001"    // heavy going
            "001000001001");  // the jockey, any surface
  // A horse without runs.
  EXPECT_EQ(CountConditionRecords("2020199999", "2023", "0528", "05", "芝2400"_sj, "00101", "ルナール"_sj, "左"_sj),
            std::string(84, '0'));
}

TEST_F(CardPagesTest, RecordCellTextAndItsColours) {
  const struct {
    const char* group;
    const char* text;
  } cases[] = {
      {"001000002010", " 1- 0- 2- 10\r\n R0.077 F0.231"},
      {"000000000000", " 0- 0- 0-  0\r\n R-.--- F-.---"},
      {"003000000000", " 3- 0- 0-  0\r\n R1.000 F1.000"},
      {"001001001001", " 1- 1- 1-  1\r\n R0.500 F0.750"},
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(c.group);
    EXPECT_EQ(RecordCellText(c.group), c.text);
  }

  Grid g(21, 2);
  const auto colour = [&g](const char* group, int two, int three) {
    TopTwoRateThreshold = two;
    TopThreeRateThreshold = three;
    g.SetCell(14, 1, RecordCellText(group));
    return ConditionRecordsCellStyle(g, 14, 1).background;
  };
  EXPECT_EQ(colour("001001001001", 500, 900), 0xFFFF00u);  // top two 0.500 reaches 500
  EXPECT_EQ(colour("001001001001", 501, 750), 0x87CEEBu);  // then top three 0.750 reaches 750
  EXPECT_EQ(colour("001001001001", 501, 751), 0xFFFFFFu);
  EXPECT_EQ(colour("000000000000", 0, 0), 0xFFFFFFu);      // no runs: nothing to colour
  EXPECT_EQ(colour("000000001001", 0, 0), 0x87CEEBu);      // threshold 0: any positive rate
  EXPECT_EQ(colour("001000000001", 1000, 1000), 0xFFFFFFu);
  EXPECT_EQ(colour("002000000000", 1000, 1000), 0xFFFF00u);  // 1.000 only
}

TEST_F(CardPagesTest, ConditionPageHeadingsAndRecordsOfALoadedCard) {
  CardRace derby;
  StoreFullRace(derby, 5);
  Load(derby);
  const Grid& g = card_.stgSubList2;
  ASSERT_EQ(g.row_count(), 6);
  const std::string headings[] = {"東京芝2400m"_sj, "東京芝"_sj, "芝2400m"_sj, "芝成績"_sj, "芝左回り"_sj, "芝道悪"_sj};
  for (int c = 14; c <= 19; ++c) EXPECT_EQ(g.Cell(c, 0), headings[c - 14]) << c;
  EXPECT_EQ(g.col_widths[18], 95);
  EXPECT_EQ(g.Cell(13, 1), "");  // counted only on request

  SilentProgress progress;
  card_.stgSubList2.SetCell(kRcJockey, 5, "");  // a runner without a jockey
  FetchConditionRecords(card_, progress);
  // Each horse ran here a month before at the same distance, finishing in its horse number's place.
  EXPECT_EQ(g.Cell(14, 1), " 1- 0- 0-  0\r\n R1.000 F1.000");
  EXPECT_EQ(g.Cell(17, 3), " 0- 0- 1-  0\r\n R0.000 F1.000");
  EXPECT_EQ(g.Cell(19, 3), " 0- 0- 0-  0\r\n R-.--- F-.---");  // good going
  EXPECT_EQ(g.Cell(13, 2), " 0- 1- 0-  0\r\n R1.000 F1.000");  // same jockey code
  EXPECT_EQ(g.Cell(13, 5), "[騎手取得ｴﾗｰ]"_sj);
  EXPECT_EQ(g.Cell(14, 5), " 0- 0- 0-  1\r\n R0.000 F0.000");
  EXPECT_EQ(progress.Position(), progress.Max());
}

TEST_F(CardPagesTest, JumpRaceHidesTheDirectionAndLocalMeetingKeepsItsName) {
  CardRace jump;
  jump.track = "54";
  jump.kyori = "3000";
  StoreFullRace(jump, 5, false);
  Load(jump);
  EXPECT_EQ(card_.stgSubList2.Cell(16, 0), "障3000m"_sj);
  EXPECT_EQ(card_.stgSubList2.Cell(18, 0), "");
  EXPECT_EQ(card_.stgSubList2.col_widths[18], -1);

  EXPECT_EQ(ConditionsOfTrack("29", "1000").direction, "ダ直線"_sj);
  EXPECT_EQ(ConditionsOfTrack("24", "1200").direction, "ダ右回り"_sj);
  EXPECT_EQ(ConditionsOfTrack("99", "1200").surface, "");
}

// ---- index ------------------------------------------------------------------------------------------------

// A past-run cell as the runner grid holds it: the surface at bytes 5-6 and the overall, RW and LS figures
// right-aligned at 14-16, 18-20 and 22-24.
std::string PastRun(const std::string& surface, const char* overall, const char* rw, const char* ls) {
  return "0430" + surface + "1234567" + overall + " " + rw + " " + ls + "\r\nxx";
}

TEST_F(CardPagesTest, FigureSummaryIgnoresTheMissingFigureOnly) {
  const struct {
    std::vector<int> values;
    FigureSummary want;
  } cases[] = {
      {{}, {"--.--", "-999", "---", "-999", "---", "-999"}},
      {{-150, -150}, {"--.--", "-999", "---", "-999", "---", "-999"}},
      {{-150, 80, -20, -150}, {"30.00", "30.00", "-20", "-20", "80", "80"}},
      {{85, 86, 85}, {"85.33", "85.33", "85", "85", "86", "86"}},
      {{-149}, {"-149.00", "-149.00", "-149", "-149", "-149", "-149"}},
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(c.values.size());
    EXPECT_EQ(SummariseFigure(c.values), c.want);
  }
  const PastRunFigures f = ReadPastRunFigures(PastRun("芝"_sj, " 85", " 80", "-20"));
  EXPECT_EQ(f.surface, "芝"_sj);
  EXPECT_EQ(f.overall, 85);
  EXPECT_EQ(f.rw, 80);
  EXPECT_EQ(f.ls, -20);
  EXPECT_EQ(ReadPastRunFigures("基:12 騎:Ｂ"_sj).overall, kNoFigure);
}

TEST_F(CardPagesTest, IndexScopeAndSortKeys) {
  SetupRunnerGrid(card_);
  Grid& runners = card_.stgUmaList;
  runners.SetRowCount(4);
  card_.lbl_Crs = "芝1600m"_sj;
  for (int r = 1; r <= 3; ++r) {
    runners.SetCell(kRcFrame, r, std::to_string(r));
    runners.SetCell(kRcUmaban, r, "0" + std::to_string(r));
    runners.SetCell(kRcName, r, HorseName(r));
  }
  // Horse 1: two turf runs and a dirt run; horse 2: no runs; horse 3: one dirt run.
  runners.SetCell(17, 1, PastRun("芝"_sj, " 70", " 60", " 50"));
  runners.SetCell(23, 1, PastRun("ダ"_sj, " 99", " 99", " 99"));
  runners.SetCell(29, 1, PastRun("芝"_sj, " 80", "-20", "***"));  // no LS figure
  runners.SetCell(29, 3, PastRun("ダ"_sj, " 90", " 90", " 90"));
  // 位 and S3 with one decimal, as the runner grid writes them; 12.0 sorts after 9.4 as a number.
  runners.SetCell(kRcPosition, 1, "12.0");
  runners.SetCell(kRcPosition, 2, "");
  runners.SetCell(kRcPosition, 3, "9.4");
  runners.SetCell(kRcS3, 1, "0.0");
  runners.SetCell(kRcS3, 2, "2.5");
  runners.SetCell(kRcS3, 3, "10.5");

  FillIndexTab(card_, "1");
  const Grid& g = card_.stgIdxList;
  EXPECT_EQ(g.Cell(25, 1), "83.00");  // overall of all three runs
  EXPECT_EQ(g.Cell(27, 1), "80");
  EXPECT_EQ(g.Cell(29, 1), "99");
  EXPECT_EQ(g.Cell(13, 1), "46.33");  // RW: 60, 99, -20
  EXPECT_EQ(g.Cell(21, 1), "99");     // LS latest: the last run had none
  EXPECT_EQ(g.Cell(31, 1), "12.0");
  EXPECT_EQ(g.Cell(32, 1), "12.0");
  EXPECT_EQ(g.Cell(32, 2), "999");
  EXPECT_EQ(g.Cell(32, 3), "9.4");
  EXPECT_EQ(g.Cell(34, 1), "999");  // 0.0 is no value
  EXPECT_EQ(g.Cell(34, 3), "10.5");
  EXPECT_EQ(g.Cell(25, 2), "--.--");
  EXPECT_EQ(g.Cell(26, 2), "-999");

  FillIndexTab(card_, "2");  // turf runs only
  EXPECT_EQ(g.Cell(25, 1), "75.00");
  EXPECT_EQ(g.Cell(29, 1), "80");
  EXPECT_EQ(g.Cell(25, 3), "--.--");

  const auto order = [&g] {
    std::string o;
    for (int r = 1; r < g.row_count(); ++r) o += g.Cell(kRcUmaban, r) + " ";
    return o;
  };
  FillIndexTab(card_, "1");
  SortIndexList(card_, 25);  // a figure: best first
  EXPECT_EQ(order(), "03 01 02 ");
  EXPECT_EQ(card_.lbl_SrAsc, "FALSE");
  SortIndexList(card_, 25);  // again: ascending, the runner without figures first
  EXPECT_EQ(order(), "02 01 03 ");
  EXPECT_EQ(card_.lbl_SrAsc, "TRUE");
  SortIndexList(card_, 31);  // 位: ascending, no value last
  EXPECT_EQ(order(), "03 01 02 ");
  EXPECT_EQ(card_.lbl_SrCol, "31");
  EXPECT_EQ(IndexCellStyle(card_, g, 31, 1).background, kSortedColumnColor);
  EXPECT_EQ(IndexCellStyle(card_, g, 33, 1).background, 0xFFFFFFu);
  SortIndexList(card_, 31);  // again: descending, the runner without a value first
  EXPECT_EQ(order(), "02 01 03 ");
  SortIndexList(card_, 33);  // S3: ascending, 0.0 last with the runners without a value
  EXPECT_EQ(order(), "02 03 01 ");
  EXPECT_EQ(IndexCellStyle(card_, g, 33, 1).background, kSortedColumnColor);
  EXPECT_EQ(IndexCellStyle(card_, g, 31, 1).background, 0xFFFFFFu);
  SortIndexList(card_, 4);  // any other heading: horse numbers
  EXPECT_EQ(order(), "01 02 03 ");
  EXPECT_EQ(IndexCellStyle(card_, g, 25, 1).background, 0xFFFFFFu);
  SortIndexList(card_, 27);
  EXPECT_EQ(IndexCellStyle(card_, g, 27, 1).background, kSortedColumnColor);
  EXPECT_TRUE(IndexCellStyle(card_, g, 27, 1).bold);
  // A double-click on a name after the sort opens that row's horse.
  const int row = g.Cell(kRcUmaban, 1) == "01" ? 1 : (g.Cell(kRcUmaban, 2) == "01" ? 2 : 3);
  EXPECT_EQ(PrepareIndexDoubleClick(card_, kRcName, row, {}), kHorseFormName);
  EXPECT_EQ(CardSelHorseName, HorseName(1));
}

// ---- changes ---------------------------------------------------------------------------------------------

// Every heading the index page shows, double-clicked twice in turn: the figures best first by the key right
// of them, 位 and S3 ascending by theirs, any other heading back to horse-number order whichever way the
// state says; on a card without horse numbers, name order.
TEST(IndexSort, EachShownHeadingSortsByItsKeyOrPutsTheRowsBack) {
  struct Runner {
    const char* frame;
    const char* umaban;
    const char* name;
    const char* keys;  // the 11 figure and rank keys (columns 14, 16 ... 34), 4 characters each
  };
  const Runner runners[] = {{"2", "01", "c", "  80-999  70  75  60  90  85  83   1   3   2"},
                            {"1", "03", "a", "  95  80  60-999  75  65  70  85   3 999 999"},
                            {"3", "02", "d", "  80  85  90  95-999  70  85  99 999   1   3"},
                            {"1", "04", "b", "  70  99  75  60  75  88  60  80   2   2   1"}};
  struct Case {
    bool drawn;  // false: every frame "仮", every horse number "00"
    std::string orders;  // the names after each click (two a shown heading), the direction and the column
  };
  const int shown[] = {0, 1, 2, 3, 4, 6, 7, 9, 12, 13, 15, 17, 19, 21, 23, 25, 27, 29, 31, 33};
  const Case cases[] = {
      {true,
       "cdab+0 cdab-0 cdab+1 cdab-1 cdab+2 cdab-2 cdab+3 cdab-3 cdab+4 cdab-4 "
       "cdab+6 cdab-6 cdab+7 cdab-7 cdab+9 cdab-9 cdab+12 cdab-12 acdb-13 bcda+13 "
       "bdac-15 cadb+15 dbca-17 acbd+17 dcba-19 abcd+19 abcd-21 dcab+21 cbda-23 adbc+23 "
       "dcab-25 badc+25 dacb-27 bcad+27 dabc-29 cbad+29 dbca+31 acbd-31 bcda+33 adcb-33"},
      {false,
       "abcd+0 abcd-0 abcd+1 abcd-1 abcd+2 abcd-2 abcd+3 abcd-3 abcd+4 abcd-4 "
       "abcd+6 abcd-6 abcd+7 abcd-7 abcd+9 abcd-9 abcd+12 abcd-12 acdb-13 bcda+13 "
       "bdac-15 cadb+15 dbca-17 acbd+17 dcba-19 abcd+19 abcd-21 dcab+21 cbda-23 adbc+23 "
       "dcab-25 badc+25 dacb-27 bcad+27 dabc-29 cbad+29 dbca+31 acbd-31 bcda+33 adcb-33"}};
  for (const Case& c : cases) {
    RaceCard card;
    SetupSubGrids(card);
    Grid& g = card.stgIdxList;
    g.SetRowCount(5);
    for (int r = 1; r <= 4; ++r) {
      const Runner& runner = runners[r - 1];
      g.SetCell(kRcFrame, r, c.drawn ? std::string(runner.frame) : "仮"_sj);
      g.SetCell(kRcUmaban, r, c.drawn ? runner.umaban : "00");
      g.SetCell(kRcName, r, runner.name);
      for (int k = 0; k < 11; ++k) g.SetCell(14 + 2 * k, r, TrimSpaces(Copy(runner.keys, 1 + 4 * k, 4)));
    }
    std::string orders;
    for (int col : shown) {
      ASSERT_GE(g.col_widths[static_cast<std::size_t>(col)], 0) << col;
      for (int click = 0; click < 2; ++click) {
        SortIndexList(card, col);
        std::string order;
        for (int r = 1; r <= 4; ++r) order += g.Cell(kRcName, r);
        orders += (orders.empty() ? "" : " ") + order + (card.lbl_SrAsc == "TRUE" ? "+" : "-") + card.lbl_SrCol;
      }
    }
    EXPECT_EQ(orders, c.orders);
  }
}

TEST_F(CardPagesTest, CourseChangeTexts) {
  const struct {
    const char *track_before, *kyori_before, *track, *kyori;
    std::string before, after;
  } cases[] = {
      {"00", "0000", "11", "1600", "変更なし"_sj, ""},
      {"11", "1600", "11", "1400", "芝1600"_sj, "芝1400"_sj},
      {"11", "0000", "12", "1600", "芝1600"_sj, "芝1600外"_sj},  // inner to outer
      {"00", "1600", "11", "1400", "芝1600"_sj, "芝1400"_sj},   // "00": the same track
      {"  ", "1400", "11", "1400", "変更なし"_sj, ""},            // unknown surface: today's
      {"23", "1200", "11", "1200", "ダ1200"_sj, "芝1200"_sj},
      {"10", "1000", "11", "1000", "芝1000直"_sj, "芝1000"_sj},
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(std::string(c.track_before) + c.kyori_before + c.track + c.kyori);
    EXPECT_EQ(CourseChangeLabels(c.track_before, c.kyori_before, c.track, c.kyori), (CourseChange{c.before, c.after}));
  }
  EXPECT_EQ(ChangeWeightText("570"), "57.0");
  EXPECT_EQ(ChangeWeightText("555"), "55.5");
}

TEST_F(CardPagesTest, ChangesPageListsScratchesAndChangesInRunnerOrder) {
  CardRace race;
  race.hasso_before = "1520";
  StoreFullRace(race, 6, false);
  const auto patch = [&race](int i, auto&& edit) {
    CardRunner r = Runner(race, i);
    edit(r);
    r.Store();
  };
  patch(2, [](CardRunner& r) { r.ijyo = "2"; });
  patch(4, [](CardRunner& r) { r.ijyo = "1"; });
  patch(3, [](CardRunner& r) {
    r.futan_before = "560";  // weight only: the same jockey on both sides
  });
  patch(5, [](CardRunner& r) {
    r.jockey_code_before = "00777";
    r.jockey_before = "横山"_sj;
  });
  Load(race);
  EXPECT_TRUE(card_.changes.shown);
  EXPECT_EQ(card_.changes.lblBfTime, "15：20"_sj);
  EXPECT_EQ(card_.changes.lblAfTime, "15：40"_sj);
  EXPECT_EQ(card_.changes.lblBfCrs, "変更なし"_sj);
  EXPECT_EQ(CountScratchesAndChanges(card_.stgUmaList), (ScratchesAndChanges{2, 2}));

  const Grid& cancel = card_.stgCancel;
  ASSERT_EQ(cancel.row_count(), 3);
  EXPECT_EQ(cancel.Cell(0, 1), "02番"_sj);
  EXPECT_EQ(cancel.Cell(1, 1), "除外"_sj);
  EXPECT_EQ(cancel.Cell(2, 1), HorseName(2));
  EXPECT_EQ(cancel.Cell(1, 2), "取消"_sj);
  const Grid& change = card_.stgChange;
  ASSERT_EQ(change.row_count(), 3);
  EXPECT_EQ(change.Cell(0, 1), "03番"_sj);
  EXPECT_EQ(change.Cell(2, 1), "00103");
  EXPECT_EQ(change.Cell(3, 1), "56.0");
  EXPECT_EQ(change.Cell(5, 1), "00103");
  EXPECT_EQ(change.Cell(6, 1), "57.0");
  EXPECT_EQ(change.Cell(2, 2), "00777");
  EXPECT_EQ(change.Cell(5, 2), "00105");
  EXPECT_EQ(change.Cell(3, 2), "57.0");

  // A scratched runner's name opens its horse with the runner grid's keys.
  EXPECT_EQ(PrepareCancelDoubleClick(card_, 2, 1, {}), kHorseFormName);
  EXPECT_EQ(CardSelKettoNum, card_.stgUmaList.Cell(kRcKettoNum, 2));
  EXPECT_EQ(PrepareCancelDoubleClick(card_, 1, 1, {}), "");
}

TEST_F(CardPagesTest, ChangesPageWithoutChangesAndOutsideJraRaces) {
  CardRace race;
  StoreFullRace(race, 5, false);
  Load(race);
  EXPECT_TRUE(card_.changes.shown);
  EXPECT_EQ(card_.changes.lblBfTime, "変更なし"_sj);
  EXPECT_EQ(card_.changes.lblAfTime, "");
  EXPECT_EQ(card_.stgCancel.Cell(2, 1), "[変更なし]"_sj);
  EXPECT_EQ(card_.stgChange.Cell(1, 1), "[変更なし]"_sj);

  // The same card on a local race afterwards: the page is hidden and emptied.
  CardRace local;
  local.jyo = "44";
  local.data_kubun = "A";
  StoreFullRace(local, 5, false);
  Load(local);
  EXPECT_FALSE(card_.changes.shown);
  EXPECT_EQ(card_.stgCancel.Cell(2, 1), "");
}

// ---- pedigree ---------------------------------------------------------------------------------------------

TEST_F(CardPagesTest, PedigreeFallsBackToProduceBreedingAndRunnerLines) {
  CardRace race;
  StoreFullRace(race, 5);
  const std::string horse = "2020100002";  // runner 2 of StoreFullRace
  // Horse 2 has no master line: its produce line, the three breeding horses and the breeder.
  std::string sk = BlankRecord("SK", 208);
  Put(sk, 12, horse);
  Put(sk, 32, "03");
  Put(sk, 39, "00000123");
  Put(sk, 67, "1000000001");
  Put(sk, 77, "1000000002");
  Put(sk, 107, "1000000005");
  ASSERT_TRUE(CopyRecordSK(sk, static_cast<int>(sk.size())));
  StoreSKRecord();
  const std::pair<const char*, std::string> kin[] = {
      {"1000000001", "チチウマ"_sj}, {"1000000002", "ハハウマ"_sj}, {"1000000005", "ボフウマ"_sj}};
  for (const auto& [number, name] : kin) {
    std::string hn = BlankRecord("HN", 251);
    Put(hn, 12, number);
    Put(hn, 41, name);
    ASSERT_TRUE(CopyRecordHN(hn, static_cast<int>(hn.size())));
    StoreHNRecord();
  }
  std::string br = BlankRecord("BR", 545);
  Put(br, 12, "00000123");
  Put(br, 92, "北の牧場"_sj);
  ASSERT_TRUE(CopyRecordBR(br, static_cast<int>(br.size())));
  StoreBRRecord();
  card_test::StoreHorse("2020100001", HorseName(1), "1", "000042");

  const PedigreeValues v = LookUpPedigree(horse);
  EXPECT_EQ(v.keiro_cd, "03");
  EXPECT_EQ(v.sire, "チチウマ"_sj);
  EXPECT_EQ(v.dam, "ハハウマ"_sj);
  EXPECT_EQ(v.dam_sire_num, "1000000005");
  EXPECT_EQ(v.dam_sire, "ボフウマ"_sj);
  EXPECT_EQ(v.breeder_name, "北の牧場"_sj);
  EXPECT_EQ(v.owner_code, "000001");  // from its latest run

  Load(race);
  const Grid& g = card_.stgSubList1;
  EXPECT_EQ(g.Cell(kPdSire, 2), "チチウマ"_sj);
  EXPECT_EQ(g.Cell(kPdBreeder + 1, 2), "00000123");
  EXPECT_EQ(g.Cell(kPdOwner + 1, 1), "000042");  // horse 1 from its master line
  EXPECT_EQ(g.Cell(kPdTotal, 1), TrimSpaces(card_.stgUmaList.Cell(kRcTotal, 1)));
  // Horse 3 has nothing stored beside its runs: no breeder, shown in red.
  EXPECT_EQ(g.Cell(kPdSire, 3), "");
  EXPECT_EQ(PedigreeCellStyle(g, kPdBreeder, 3).font_color, kCardChangedColor);
  EXPECT_EQ(PedigreeCellStyle(g, kPdBreeder, 2).font_color, 0x000000u);

  // Double-clicks open by the keys the row holds.
  EXPECT_EQ(PreparePedigreeDoubleClick(card_, kPdDam, 2, "", {}), kBreedingFormName);
  EXPECT_EQ(BreedingOpenKind, "繁殖牝馬"_sj);
  EXPECT_EQ(BreedingOpenNum, "1000000002");
  EXPECT_EQ(PreparePedigreeDoubleClick(card_, kPdBreeder, 2, "", {}), kBreederFormName);
  EXPECT_EQ(PreparePedigreeDoubleClick(card_, kPdBreeder, 3, "", {}), "");
  EXPECT_EQ(PreparePedigreeDoubleClick(card_, kPdSire, 0, "", {}), "");
  EXPECT_EQ(PreparePedigreeDoubleClick(card_, kRcName, 1, "", {}), kHorseFormName);
  EXPECT_EQ(CardSelOwnerCode, "000042");
  EXPECT_EQ(PedigreeHintText(g, kPdDamSire, 2), "ボフウマ"_sj);
  EXPECT_EQ(PedigreeHintText(g, kPdDamSire, 0), "");
  EXPECT_EQ(PedigreeHintText(g, kRcSexAge, 2), "");

  // The US column hands the row over to the user-mark dialog, saving only on a card captioned as one.
  EXPECT_EQ(PreparePedigreeDoubleClick(card_, kRcUsMark, 4, "出馬表 - 2023.05.28"_sj, {}), kUserMarkFormName);
  EXPECT_EQ(UserMarkRow, 4);
  EXPECT_EQ(UserMarkNoSave, "");
  EXPECT_EQ(PreparePedigreeDoubleClick(card_, kRcUsMark, 4, "地方重賞"_sj, {}), kUserMarkFormName);
  EXPECT_EQ(UserMarkNoSave, "nosave");
  EXPECT_EQ(PrepareConditionRecordsDoubleClick(card_, kRcUsMark, 2, "", {}), kUserMarkFormName);
  EXPECT_EQ(UserMarkRow, 2);
  card_.stgSubList1.SetCell(kRcJockey, 2, "**");
  card_.stgUmaList.SetCell(kRcJockey, 2, "**");
  EXPECT_EQ(PreparePedigreeDoubleClick(card_, kRcJockey, 2, "", {}), "");
}

// ---- silks ------------------------------------------------------------------------------------------------

// Draws "SILKS:<description>" for a description it knows; for any other leaves "PLACEHOLDER<n>" and -1.
class FakeSilksLink : public LocalJVLink {
 public:
  using LocalJVLink::LocalJVLink;
  int MakeSilksImageFile(const std::string& pattern, const std::string& file_path) override {
    paths.push_back(file_path);
    if (pattern.empty() || pattern == "未知"_sj) {
      test::WriteAll(file_path, "PLACEHOLDER" + std::to_string(++failures));
      return -1;
    }
    test::WriteAll(file_path, "SILKS:" + pattern);
    return 0;
  }
  std::vector<std::string> paths;
  int failures = 0;
};

TEST_F(CardPagesTest, SilksFetchSharesOwnerFilesAndKeepsTheFirstPlaceholder) {
  StoreOwner("000001", "赤の馬主"_sj, "赤"_sj);
  StoreOwner("000003", "謎の馬主"_sj, "未知"_sj);
  SetupRunnerGrid(card_);
  Grid& runners = card_.stgUmaList;
  const char* owners[] = {"000001", "000002", "000001", "000003", "12345", "000000", "00000A", "000001"};
  runners.SetRowCount(9);
  for (int r = 1; r <= 8; ++r) {
    runners.SetCell(kRcOwnerCode, r, owners[r - 1]);
    runners.SetCell(kRcSilksPath, r, SilksBitmapPath(owners[r - 1]));
  }
  runners.SetCell(kRcSilksPath, 8, DataDir + "KS/FK000001.bmp");  // a path that is not the owner's: skipped
  SetupSilksGrid(card_, 8);
  EXPECT_EQ(SilksCellStyle(card_.dgrFuku, 2, 0).image_path, "");  // nothing to show yet

  FakeSilksLink link(root_.string());
  SilentProgress progress;
  EXPECT_EQ(FetchSilks(card_, link, progress), 2);
  const std::string fk = DataDir + "FK/";
  EXPECT_EQ(link.paths, (std::vector<std::string>{fk + "FK000001.bmp", fk + "FK000002.bmp", fk + "FK000001.bmp",
                                                  fk + "FK000003.bmp"}));
  EXPECT_EQ(test::ReadAll(fk + "FK000001.bmp"), "SILKS:"_sj + "赤"_sj);
  EXPECT_EQ(test::ReadAll(fk + "no_image.bmp"), "PLACEHOLDER1");  // the first failure's picture
  EXPECT_FALSE(fs::exists(fk + "FK000002.bmp"));
  EXPECT_FALSE(fs::exists(fk + "FK000003.bmp"));
  EXPECT_FALSE(fs::exists(DataDir + "KS/FK000001.bmp"));
  EXPECT_EQ(progress.PumpCount(), 8);

  EXPECT_EQ(SilksCellStyle(card_.dgrFuku, 2, 0).image_path, fk + "FK000001.bmp");
  EXPECT_EQ(SilksCellStyle(card_.dgrFuku, 2, 1).image_path, fk + "no_image.bmp");
  EXPECT_EQ(SilksCellStyle(card_.dgrFuku, 2, 4).image_path, fk + "no_image.bmp");  // no path: the placeholder

  // A second fetch: the placeholder stays the first one.
  FetchSilks(card_, link, progress);
  EXPECT_EQ(test::ReadAll(fk + "no_image.bmp"), "PLACEHOLDER1");
  EXPECT_FALSE(fs::exists(fk + "FK000002.bmp"));
}

TEST_F(CardPagesTest, SilksPanelRowsAndDoubleClick) {
  CardRace race;
  StoreFullRace(race, 5, false);
  Load(race);
  const Grid& g = card_.dgrFuku;
  ASSERT_EQ(g.row_count(), 5);
  EXPECT_EQ(g.fixed_rows, 0);
  EXPECT_EQ(g.col_widths, (std::vector<int>{12, 12, 25, 50}));
  EXPECT_EQ(g.Cell(1, 2), "03");
  EXPECT_EQ(g.Cell(0, 2), card_.stgUmaList.Cell(kRcFrame, 3));
  EXPECT_EQ(PrepareSilksDoubleClick(card_, 0, 2, {}), "");
  EXPECT_EQ(PrepareSilksDoubleClick(card_, 1, 2, {}), "");
  EXPECT_EQ(PrepareSilksDoubleClick(card_, 2, 2, {}), kHorseFormName);
  EXPECT_EQ(HorseOpenKind, "服色"_sj);
  EXPECT_EQ(CardSelKettoNum, card_.stgUmaList.Cell(kRcKettoNum, 3));
  EXPECT_EQ(PrepareSilksDoubleClick(card_, 3, 4, {}), kHorseFormName);
}

}  // namespace
}  // namespace kelto
