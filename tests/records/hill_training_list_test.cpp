// The hill-training list: a date of the generated store joined with the horses and trainers, the two
// de-duplications on hand-made HC lines, a horse without a master line, the notice marker and a missing file.
#include "records/hill_training_list.h"

#include <gtest/gtest.h>

#include <filesystem>
#include <set>
#include <string>
#include <vector>

#include "platform/fs/files.h"
#include "platform/text/sj.h"
#include "store/course_record.h"
#include "store/folders.h"
#include "store/store_frame.h"
#include "store/store_paths.h"
#include "store/text_helpers.h"
#include "store/window_handover.h"
#include "tests/common/generated_store.h"

namespace kelto {
namespace {

using namespace kelto::literals;

// An HC line as stored (58 bytes with CR LF): DataKubun 1, MakeDate 2-9, TresenKubun 10, ChokyoDate 11-18,
// ChokyoTime 19-22, KettoNum 23-32, HaronTime4 33-36, LapTime4 37-39, HaronTime3 40-43, LapTime3 44-46,
// HaronTime2 47-50, LapTime2 51-53, LapTime1 54-56.
std::string HcLine(const char* kubun, const char* make_date, const char* centre, const char* date, const char* time,
                   const char* ketto) {
  return std::string(kubun) + make_date + centre + date + time + ketto + "0523" + "135" + "0388" + "128" + "0260" +
         "130" + "130" + "\r\n";
}

class HillTrainingListTest : public ::testing::Test {
 protected:
  void SetUp() override {
    test::GeneratedRecordStore::Get().Use();
    ResetWindowHandover();
  }
  void TearDown() override {
    ResetWindowHandover();
    ResetFolders();
  }

  // The date of the first stored HC line and how many distinct workouts (date, time, horse) it has.
  static std::pair<std::string, int> FirstStoredDate() {
    std::vector<std::string> files;
    for (const DirEntry& y : ListDirectory(DataDir + "HC/"))
      for (const DirEntry& f : ListDirectory(DataDir + "HC/" + y.name + "/")) files.push_back(DataDir + "HC/" + y.name + "/" + f.name);
    if (files.empty()) return {"", 0};
    const auto content = ReadFileIfExists(files.front());
    const auto lines = SplitStoredLines(*content, 58);
    const std::string date = std::string(lines.front().substr(10, 8));
    std::set<std::string> workouts;
    for (std::string_view l : lines)
      if (l.substr(10, 8) == date && l.substr(0, 1) != "0") workouts.insert(std::string(l.substr(10, 22)));
    return {date, static_cast<int>(workouts.size())};
  }
};

TEST_F(HillTrainingListTest, ADateListsItsWorkoutsWithHorseAndTrainer) {
  const auto [date, workouts] = FirstStoredDate();
  ASSERT_FALSE(date.empty());
  HillTrainingList list;
  SilentProgress progress;
  EXPECT_EQ(list.BuildList(Copy(date, 1, 4), Copy(date, 5, 4), progress), HillListOutcome::kListed);
  EXPECT_EQ(list.stxtDataNum, IntToStr(workouts));
  ASSERT_EQ(list.stgHcList.row_count(), workouts + 1);
  EXPECT_EQ(list.caption, "坂路調教一覧 ["_sj + Copy(date, 1, 4) + "." + Copy(date, 5, 2) + "." + Copy(date, 7, 2) + "]");
  const Grid& g = list.stgHcList;
  int with_trainer = 0;
  for (int r = 1; r <= workouts; ++r) {
    SCOPED_TRACE(r);
    EXPECT_EQ(g.Cell(kHlChokyoDate, r), date);
    EXPECT_FALSE(g.Cell(kHlBamei, r).empty());
    EXPECT_EQ(g.Cell(kHlTime, r).size(), 5u);
    EXPECT_EQ(g.Cell(kHlTime, r)[2], ':');
    if (!g.Cell(kHlTrainerKana, r).empty()) ++with_trainer;
    // Ordered by centre, then time and horse name.
    if (r > 1) {
      EXPECT_LE(g.Cell(kHlTresenKubun, r - 1), g.Cell(kHlTresenKubun, r));
    }
  }
  EXPECT_GT(with_trainer, 0);
  // The trainer heading sorts by the kana; the date heading comes back.
  list.SortByColumn(kHlTrainer);
  for (int r = 2; r <= workouts; ++r) EXPECT_LE(g.Cell(kHlTrainerKana, r - 1), g.Cell(kHlTrainerKana, r));
  list.SortByColumn(kHlPrize);
  list.SortByColumn(kHlPrize);
  EXPECT_FALSE(list.sort.ascending);
  for (int r = 2; r <= workouts; ++r)
    EXPECT_GE(StrToFloatDef(g.Cell(kHlPrizeKey, r - 1), 0), StrToFloatDef(g.Cell(kHlPrizeKey, r), 0));
}

// The date heading orders by centre, then workout date, time and horse name, both ways; the sex-age heading
// by age, then the sex code.
TEST(HillTrainingSort, DateAndSexAgeHeadingsSortByTheirKeysInTurn) {
  struct Case {
    std::vector<int> clicks;
    std::vector<std::string> order;  // the rows' names after the clicks
  };
  const Case cases[] = {
      {{kHlBamei, kHlDate}, {"a", "b", "c", "d", "e"}},
      {{kHlDate}, {"e", "d", "c", "b", "a"}},  // the list starts sorted by date, ascending
      {{kHlSexAge}, {"b", "e", "c", "a", "d"}},
      {{kHlSexAge, kHlSexAge}, {"d", "a", "c", "e", "b"}},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(::testing::PrintToString(c.clicks));
    HillTrainingList list;
    // name, centre, workout date, time, sex code, age
    const char* rows[5][6] = {{"e", "1", "20240316", "06:00", "2", "3"},
                              {"c", "0", "20240316", "07:00", "1", "4"},
                              {"d", "1", "20240315", "08:00", "1", "5"},
                              {"b", "0", "20240316", "06:00", "1", "3"},
                              {"a", "0", "20240315", "09:00", "2", "4"}};
    Grid& g = list.stgHcList;
    g.SetRowCount(6);
    for (int r = 0; r < 5; ++r) {
      int i = 0;
      for (int col : {kHlBamei, kHlTresenKubun, kHlChokyoDate, kHlTime, kHlSexCD, kHlAge})
        g.SetCell(col, r + 1, rows[r][i++]);
    }
    for (int col : c.clicks) list.SortByColumn(col);
    std::vector<std::string> order;
    for (int r = 1; r <= 5; ++r) order.push_back(g.Cell(kHlBamei, r));
    EXPECT_EQ(order, c.order);
  }
}

class HillTrainingFileTest : public ::testing::Test {
 protected:
  void SetUp() override {
    base_ = std::filesystem::temp_directory_path() / ("kelto_hill_list_" + std::to_string(::getpid()));
    std::filesystem::remove_all(base_);
    std::filesystem::create_directories(base_);
    SetFolders(base_.string() + "/");
    CreateDataTree();
  }
  void TearDown() override {
    ResetFolders();
    std::filesystem::remove_all(base_);
  }
  void WriteHc(const std::string& content) {
    const std::string path = HcFilePath("2024", "0315");
    CreateDirectories(ParentFolder(path));
    WriteFileAtomic(path, content);
  }
  std::filesystem::path base_;
};

TEST_F(HillTrainingFileTest, DuplicatesAndDeletionsAreDroppedKeepingTheNewestRecord) {
  // Horse A twice (the newer record has other laps), horse B with its deletion, horse C twice with the same
  // MakeDate, horse D stored on another date.
  std::string a_new = HcLine("1", "20240320", "1", "20240315", "0630", "2020100001");
  a_new.replace(36, 3, "140");
  WriteHc(HcLine("1", "20240316", "1", "20240315", "0630", "2020100001") +
          HcLine("1", "20240316", "1", "20240315", "0700", "2020100002") + a_new +
          HcLine("0", "20240318", "1", "20240315", "0700", "2020100002") +
          HcLine("1", "20240316", "0", "20240315", "0800", "2020100003") +
          HcLine("1", "20240316", "0", "20240315", "0800", "2020100003") +
          HcLine("1", "20240316", "0", "20240314", "0800", "2020100004"));
  HillTrainingList list;
  SilentProgress progress;
  EXPECT_EQ(list.BuildList("2024", "0315", progress), HillListOutcome::kListed);
  const Grid& g = list.stgHcList;
  ASSERT_EQ(list.stxtDataNum, "2");
  ASSERT_EQ(g.row_count(), 3);
  // 美浦 ("0") before 栗東 ("1").
  EXPECT_EQ(g.Cell(kHlKettoNum, 1), "2020100003");
  EXPECT_EQ(g.Cell(kHlCentre, 1), "美浦"_sj);
  EXPECT_EQ(g.Cell(kHlKettoNum, 2), "2020100001");
  EXPECT_EQ(g.Cell(kHlMakeDate, 2), "20240320");
  EXPECT_EQ(g.Cell(kHlLap4, 2), "14.0");
  EXPECT_EQ(g.Cell(kHlHaron, 2), "52.3_38.8_26.0_13.0");
  EXPECT_EQ(g.Cell(kHlWeekday, 2), "[金]"_sj);
  // No master line: no prize, no trainer, the age from the horse's own number, the name from the dam.
  EXPECT_EQ(g.Cell(kHlPrize, 2), "未登録"_sj);
  EXPECT_EQ(g.Cell(kHlPrizeKey, 2), "-1");
  EXPECT_EQ(g.Cell(kHlTrainer, 2), "");
  EXPECT_EQ(g.Cell(kHlRegion, 2), "");
  EXPECT_EQ(g.Cell(kHlAge, 2), "4");
  EXPECT_EQ(g.Cell(kHlBamei, 2), "(の2020)"_sj);
}

TEST_F(HillTrainingFileTest, AListOfDeletionsOnlyIsEmpty) {
  WriteHc(HcLine("1", "20240316", "1", "20240315", "0700", "2020100002") +
          HcLine("0", "20240316", "1", "20240315", "0700", "2020100002"));
  HillTrainingList list;
  SilentProgress progress;
  EXPECT_EQ(list.BuildList("2024", "0315", progress), HillListOutcome::kListed);
  EXPECT_EQ(list.stxtDataNum, "0");
  ASSERT_EQ(list.stgHcList.row_count(), 2);
  EXPECT_EQ(list.stgHcList.Cell(kHlDate, 1), "");
}

TEST_F(HillTrainingFileTest, AMissingFileOrADateWithoutWorkoutsIsSaidSo) {
  HillTrainingList list;
  SilentProgress progress;
  EXPECT_EQ(list.BuildList("2024", "0315", progress), HillListOutcome::kNoFile);
  EXPECT_EQ(HillTrainingList::NoFileMessage("2024", "0315"), "2024年3月の坂路調教データは\r\n登録されていません。"_sj);
  WriteHc(HcLine("1", "20240316", "1", "20240314", "0700", "2020100002"));
  EXPECT_EQ(list.BuildList("2024", "0315", progress), HillListOutcome::kNoWorkout);
  EXPECT_EQ(list.stxtDataNum, "0");
}

TEST_F(HillTrainingFileTest, TheNoticeFollowsTheFirstLineOfTheMarker) {
  const std::string marker = DataDir + "hcadfin.dat";
  EXPECT_FALSE(HillTrainingList::HillDataPresent());
  WriteFileAtomic(marker, "\r\n2024.03.01 10:00\r\n");
  EXPECT_FALSE(HillTrainingList::HillDataPresent());
  WriteFileAtomic(marker, "2024.03.01 10:00\r\n");
  EXPECT_TRUE(HillTrainingList::HillDataPresent());
  EXPECT_EQ(Copy(HillTrainingList::NoHillDataNotice(), 1, 40), "坂路調教データの追加が行われていません。"_sj);
}

TEST_F(HillTrainingFileTest, ACancelledBuildListsTheRowsReadSoFar) {
  WriteHc(HcLine("1", "20240316", "1", "20240315", "0600", "2020100001") +
          HcLine("1", "20240316", "1", "20240315", "0700", "2020100002") +
          HcLine("1", "20240316", "1", "20240315", "0800", "2020100003"));
  class CancelAfterOne : public SilentProgress {
   public:
    void Pump() override {
      SilentProgress::Pump();
      if (PumpCount() == 2) Cancel();  // the pump before the first row, then the one after it
    }
  } progress;
  HillTrainingList list;
  list.BuildList("2024", "0315", progress);
  EXPECT_EQ(list.stxtDataNum, "1");
  EXPECT_EQ(list.stgHcList.Cell(kHlKettoNum, 1), "2020100001");
}

}  // namespace
}  // namespace kelto
