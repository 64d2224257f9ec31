// The weekly training-video list over a generated store and the data control stand-in: which race weekend a
// picked date asks for, the retry with the Sunday, the run of the weekend with its prize, the horses
// without a run, the entries passed over, and the order right after a fetch.
#include <gtest/gtest.h>
#include <unistd.h>

#include <filesystem>
#include <fstream>
#include <string>
#include <vector>

#include "platform/jvlink/local_jvlink.h"
#include "platform/text/sj.h"
#include "records/training_video_list.h"
#include "store/folders.h"
#include "store/runner_counts.h"
#include "store/runner_kind.h"
#include "store/store_paths.h"
#include "store/text_helpers.h"
#include "store/window_handover.h"
#include "tests/common/generated_store.h"

namespace kelto {
namespace {

using namespace kelto::literals;
namespace fs = std::filesystem;

// Checks how a picked date becomes a race weekend, how the list sorts by run date, and how it is
// filled from a generated store. The store is built once for the suite; what differs between the
// filling tests is a small text file that LocalJVLink serves as its training list. Such a test
// writes the file, calls FillTrainingVideoList, then checks the link's call log beside the grid,
// so that the requests made are tested as well as the rows shown. The Saturday and Sunday used
// throughout are derived in SetUp from the store's coming race day.
TEST(RaceWeekendOfDate, WeekdaysBelongToTheWeekendBeforeOrAfter) {
  // 2024-12-16 is a Monday.
  const struct {
    const char* date;
    // "1" is Monday and "7" is Sunday.
    const char* weekday;
    // Sixteen digits, the Saturday followed by the Sunday. Monday and Tuesday look back and
    // Wednesday to Friday look ahead: 20241217 gives the 14th and 15th, 20241218 the 21st and
    // 22nd.
    const char* weekend;
  } cases[] = {
      {"20241216", "1", "2024121420241215"}, {"20241217", "2", "2024121420241215"},
      {"20241218", "3", "2024122120241222"}, {"20241219", "4", "2024122120241222"},
      {"20241220", "5", "2024122120241222"}, {"20241221", "6", "2024122120241222"},
      {"20241222", "7", "2024122120241222"}, {"20250101", "3", "2025010420250105"},
      {"20250106", "1", "2025010420250105"}, {"20250107", "2", "2025010420250105"},
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(c.date);
    EXPECT_EQ(RaceWeekendOfDate(c.date, c.weekday), c.weekend);
    // Ties the table to the calendar function, so a wrong weekday typed above cannot go unnoticed.
    EXPECT_EQ(WeekdayNumber(WeekdayOfDate(c.date)), c.weekday);
  }
}

// The run date heading orders by date, then course code and race number, both ways.
TEST(TrainingVideoListSort, RunDateSortsByDateThenCourseThenRace) {
  struct Case {
    int clicks;
    std::vector<std::string> order;  // the rows' names after the clicks
  };
  // Rows a, b and c share a date. Race 02 comes before race 11 on course 05, and both come before
  // c, whose race 01 is on course 06: the course outweighs the race number. The second click
  // reverses the whole order, not the date alone.
  const Case cases[] = {{1, {"a", "b", "c", "d"}}, {2, {"d", "c", "b", "a"}}};
  for (const Case& c : cases) {
    SCOPED_TRACE(c.clicks);
    TrainingVideoList list;
    // name, run date, course code, race number
    const char* rows[4][4] = {{"d", "20240316", "05", "01"},
                              {"b", "20240315", "05", "11"},
                              {"c", "20240315", "06", "01"},
                              {"a", "20240315", "05", "02"}};
    Grid& g = list.stgMvList;
    // Four rows of data below the heading row.
    g.SetRowCount(5);
    for (int r = 0; r < 4; ++r) {
      int i = 0;
      for (int col : {kMvBamei, kMvRunDateKey, kMvJyoCD, kMvRaceNum}) g.SetCell(col, r + 1, rows[r][i++]);
    }
    // The clicked column itself is left empty here, so the order has to come from the key columns
    // filled above.
    for (int i = 0; i < c.clicks; ++i) list.SortByColumn(kMvRunDate);
    std::vector<std::string> order;
    for (int r = 1; r <= 4; ++r) order.push_back(g.Cell(kMvBamei, r));
    EXPECT_EQ(order, c.order);
  }
}

// Shares one generated store across the suite but gives each test its own link, so the call log
// starts empty and the counts of opens and closes belong to that test.
class TrainingVideoListTest : public ::testing::Test {
 protected:
  static void SetUpTestSuite() {
    // The process id keeps test runs going on at the same time out of each other's folder.
    base_ = (fs::temp_directory_path() / ("kelto_mvlist_" + std::to_string(::getpid()))).string() + "/";
    SourceOptions options;
    options.seed = 13;
    // The loader returns an error text; an empty one means success.
    ASSERT_EQ(test::LoadGeneratedStore(base_, options, &summary_), "");
    // This lies under the folder SetUp gives the link as its source, which is how WriteList
    // changes what the link serves.
    training_list_ = base_ + "src/video/training.txt";
  }
  static void TearDownTestSuite() {
    ResetFolders();
    fs::remove_all(base_);
  }
  void SetUp() override {
    // The folders are set before the link is built, since the link takes AppDir.
    SetFolders(base_ + "program/");
    link_ = std::make_unique<LocalJVLink>(AppDir);
    link_->SetSourceFolder(base_ + "src");
    ASSERT_EQ(link_->Initialize("KELTO2TEST"), 0);
    const std::string& day = summary_.coming_race_day;
    const std::string weekend = RaceWeekendOfDate(day, WeekdayNumber(WeekdayOfDate(day)));
    // Cuts the sixteen-digit weekend into its two dates.
    saturday_ = weekend.substr(0, 8);
    sunday_ = weekend.substr(8, 8);
  }
  // The file is shared by the suite, so it is emptied to keep one test's entries out of the next.
  void TearDown() override { WriteList(""); }

  // The stand-in's training list: only `lines` (of 18 characters), in place of the generated ones.
  static void WriteList(const std::string& lines) {
    // Truncating drops the previous entries, and binary mode keeps each "\r\n" as the two bytes
    // written.
    std::ofstream out(training_list_, std::ios::binary | std::ios::trunc);
    out << lines;
  }
  std::vector<std::string> Opens() const {
    std::vector<std::string> opens;
    // The arguments hold the list kind and the requested date, as in "11 20241221", so the order
    // of requests can be compared as text.
    for (const auto& call : link_->CallsNamed("OpenVideoList")) opens.push_back(call.args);
    return opens;
  }
  // A horse with a runner line on the coming day (its KettoNum).
  static std::string ComingRunner(int nth) {
    const std::string& day = summary_.coming_race_day;
    // Counts matches from 0 in the order of course, race and horse number, so the same nth gives
    // the same horse on an unchanged store.
    int found = 0;
    for (const char* jyo : {"01", "02", "03", "04", "05", "06", "07", "08", "09", "10"})
      for (int race = 1; race <= 12; ++race)
        for (int umaban = 1; umaban <= 18; ++umaban) {
          const std::string se = FindSERecordByUmaban(day.substr(0, 4), day.substr(4, 4), jyo,
                                                      (race < 10 ? "0" : "") + IntToStr(race),
                                                      (umaban < 10 ? "0" : "") + IntToStr(umaban));
          // The counter moves only when a line was found, because && stops at an empty one; gaps
          // in the numbering do not use up nth.
          if (!se.empty() && found++ == nth) return Trim(GetSEField(se, "KettoNum"));
        }
    // With too few runners the result is empty; the Wednesday test guards against that by checking
    // the length of its first horse.
    return "";
  }

  static std::string base_, training_list_;
  static SourceSummary summary_;
  std::unique_ptr<LocalJVLink> link_;
  std::string saturday_, sunday_;
};

std::string TrainingVideoListTest::base_;
std::string TrainingVideoListTest::training_list_;
SourceSummary TrainingVideoListTest::summary_;

TEST_F(TrainingVideoListTest, WednesdayListsTheComingWeekendWithItsRunsAndPrizes) {
  const std::string a = ComingRunner(0), b = ComingRunner(5);
  ASSERT_EQ(a.size(), 10u);
  const std::string day = summary_.coming_race_day;
  // Two runners of the coming day, a horse the store does not know, and an entry of the Friday before
  // (another day's list).
  WriteList(saturday_ + a + "\r\n" + saturday_ + "2099000001\r\n" + AddDaysYmd(saturday_, -1) + b + "\r\n" +
            saturday_ + b + "\r\n");
  const std::string wednesday = AddDaysYmd(saturday_, -3);
  TrainingVideoList list;
  EXPECT_EQ(list.FillTrainingVideoList(*link_, wednesday), "");
  // Saturday's list has entries, so Sunday is not asked for.
  EXPECT_EQ(Opens(), std::vector<std::string>{"11 " + saturday_});
  EXPECT_EQ(link_->CallsNamed("JVClose").size(), 1u);
  // Four entries were written; the Friday one is passed over.
  EXPECT_EQ(list.stxtMvNum, "3");
  const Grid& g = list.stgMvList;
  ASSERT_EQ(g.row_count(), 4);
  // Ordered by training date, then region, then name.
  for (int row = 2; row < g.row_count(); ++row) {
    const int before = StrToIntDef(g.Cell(kMvTozaiCD, row - 1), 0), now = StrToIntDef(g.Cell(kMvTozaiCD, row), 0);
    // All three rows carry the Saturday, so region and name alone decide their order here.
    EXPECT_LE(before, now);
    if (before == now) {
      EXPECT_LE(g.Cell(kMvBamei, row - 1), g.Cell(kMvBamei, row));
    }
  }
  EXPECT_EQ(g.Cell(kMvWeekday, 1), "[土]"_sj);
  EXPECT_EQ(list.sort.col, kMvDate);
  EXPECT_TRUE(list.sort.ascending);
  EXPECT_EQ(g.draw_rule(g, kMvDate, 1).background, 0xE0FFEEu);
  for (int row = 1; row <= 3; ++row) {
    SCOPED_TRACE(row);
    const std::string ketto = g.Cell(kMvKettoNum, row);
    EXPECT_EQ(g.Cell(kMvVideoKey, row), g.Cell(kMvDateKey, row) + ketto);
    // The age is the picked date's year less the year that opens the KettoNum. It is checked
    // before the branch below, so it holds for the unknown horse as well.
    EXPECT_EQ(g.Cell(kMvAge, row), IntToStr(StrToIntDef(wednesday.substr(0, 4), 0) - StrToIntDef(ketto.substr(0, 4), 0)));
    if (ketto == "2099000001") {
      EXPECT_EQ(g.Cell(kMvBamei, row), "");
      EXPECT_EQ(g.Cell(kMvRunDate, row), "[出走なし]"_sj);
      EXPECT_EQ(g.Cell(kMvRunDateKey, row), "000000");
      // The star marks a prize without a CK record behind it; the check at the end of this loop
      // ties the two together for the known horses.
      EXPECT_EQ(g.Cell(kMvPrize, row), "*0");
      EXPECT_EQ(g.Cell(kMvRaceKey, row), "");
      // The checks below need a run and a name from the store, which this horse lacks.
      continue;
    }
    EXPECT_FALSE(g.Cell(kMvBamei, row).empty());
    EXPECT_EQ(g.Cell(kMvRunDateKey, row), day);
    EXPECT_EQ(g.Cell(kMvRaceKey, row), day + g.Cell(kMvJyoCD, row) + g.Cell(kMvRaceNum, row));
    const std::string ck = FindCKRecord(day.substr(0, 4), day.substr(4, 4), g.Cell(kMvJyoCD, row),
                                        g.Cell(kMvRaceNum, row), ketto);
    EXPECT_EQ(g.Cell(kMvPrize, row).substr(0, 1) == "*", ck.empty());
  }
  // 賞金 sorts by the amount.
  list.SortByColumn(kMvPrize);
  // The shown prize may start with a star, so the order is checked on the key column. std::stod
  // throws on text that is no number, so every row needs a numeric key.
  for (int row = 2; row < g.row_count(); ++row)
    EXPECT_LE(std::stod(g.Cell(kMvPrizeKey, row - 1)), std::stod(g.Cell(kMvPrizeKey, row)));
  // The horse window opens on the name; the popup plays the row's key.
  int known = g.Cell(kMvBamei, 1).empty() ? 2 : 1;
  // A single row has no name, so if row 1 is that row, row 2 has one.
  EXPECT_EQ(list.OpenFromCell(kMvBamei, known).form_name, "TfrUmaRes");
  EXPECT_EQ(HorseOpenKettoNum, g.Cell(kMvKettoNum, known));
  EXPECT_EQ(HorseOpenKind, "調教映像"_sj);
  EXPECT_NE(list.PopupCaption(known).find(g.Cell(kMvDate, known)), std::string::npos);
  EXPECT_EQ(PopupRaceKey, g.Cell(kMvVideoKey, known));
}

TEST_F(TrainingVideoListTest, MondayListsTheWeekendBeforeAndRetriesOnceWithSunday) {
  const std::string a = ComingRunner(1);
  // With no Saturday entry in the file, the first request finds nothing and the retry is forced.
  WriteList(sunday_ + a + "\r\n");
  const std::string monday = AddDaysYmd(saturday_, 2);
  TrainingVideoList list;
  EXPECT_EQ(list.FillTrainingVideoList(*link_, monday), "");
  EXPECT_EQ(Opens(), (std::vector<std::string>{"11 " + saturday_, "11 " + sunday_}));
  // Each of the two opens has its own close, the unsuccessful one included.
  EXPECT_EQ(link_->CallsNamed("JVClose").size(), 2u);
  EXPECT_EQ(list.stxtMvNum, "1");
  EXPECT_EQ(list.stgMvList.Cell(kMvKettoNum, 1), a);
  EXPECT_EQ(list.stgMvList.Cell(kMvWeekday, 1), "[日]"_sj);
  EXPECT_EQ(list.stgMvList.draw_rule(list.stgMvList, kMvWeekday, 1).font_color, 0xFF0000u);

  // Neither day listed: an empty list, "0" and no message.
  link_->ClearCallLog();
  const std::string week_before = AddDaysYmd(monday, -7);
  EXPECT_EQ(list.FillTrainingVideoList(*link_, week_before), "");
  EXPECT_EQ(Opens().size(), 2u);
  EXPECT_EQ(list.stxtMvNum, "0");
  // An empty list keeps one blank row below the heading, so row_count() is not the number of
  // entries; stxtMvNum is.
  EXPECT_EQ(list.stgMvList.row_count(), 2);
}

TEST_F(TrainingVideoListTest, FailuresGiveTheirMessagesAndAlwaysClose) {
  WriteList(saturday_ + ComingRunner(0) + "\r\n");
  const std::string friday = AddDaysYmd(saturday_, -1);
  TrainingVideoList list;
  // The fault is used up by one call: the next fill gets past the open and fails at reading.
  link_->InjectFault(LocalJVLink::Call::kOpenVideoList, "", JVLink::kMaintenance, 1);
  EXPECT_EQ(list.FillTrainingVideoList(*link_, friday), "サーバーメンテナンス中です。"_sj);
  // The close is made even though the open itself failed.
  EXPECT_EQ(link_->CallsNamed("JVClose").size(), 1u);
  link_->InjectFault(LocalJVLink::Call::kReadVideoList, "", JVLink::kDownloadFailed, 1);
  // Here the open succeeds and the reading fails, which gives a different message.
  EXPECT_EQ(list.FillTrainingVideoList(*link_, friday),
            "ダウンロードに失敗しました。"_sj + "\r\n" + "映像一覧取得を再度行ってください。"_sj);
  EXPECT_EQ(list.stxtMvNum, "0");
}

}  // namespace
}  // namespace kelto
