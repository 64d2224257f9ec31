// The race list's day marks: which races of a day are computed and written into the TARGET mark file, and
// the cancel flag that stops the run after the race in hand.
#include "racecard/day_marks.h"

#include <gtest/gtest.h>

#include <filesystem>

#include "platform/text/sj.h"
#include "racecard/race_list.h"
#include "racecard/target_marks.h"
#include "store/folders.h"
#include "tests/common/test_files.h"
#include "tests/racecard/race_card_fixture.h"

namespace kelto {
namespace {

using namespace kelto::literals;
using card_test::CardRace;
namespace fs = std::filesystem;

// Pumps set the cancel flag once `after` pumps have run.
class CancellingProgress : public SilentProgress {
 public:
  CancellingProgress(bool& flag, int after) : flag_(flag), after_(after) {}
  void Pump() override {
    SilentProgress::Pump();
    if (PumpCount() >= after_) flag_ = true;
  }

 private:
  bool& flag_;
  int after_;
};

class DayMarksTest : public card_test::RaceCardStoreTest {
 protected:
  void SetUp() override {
    RaceCardStoreTest::SetUp();
    fs::create_directories(MarkDir);
    // Tokyo on 2023-05-28, meeting 2, racing day 12: races 1 to 5 with DataKubun 2, 7, 1, 9 and 6.
    const char* kubun[] = {"2", "7", "1", "9", "6"};
    for (int i = 0; i < 5; ++i) {
      CardRace race;
      race.race = std::string("0") + static_cast<char>('1' + i);
      race.data_kubun = kubun[i];
      StoreFullRace(race, 6);
    }
    // A local race of the day (DataKubun "A") with its runners.
    CardRace local;
    local.jyo = "44";
    local.race = "01";
    local.data_kubun = "A";
    local.track = "24";
    local.kyori = "1200";
    StoreFullRace(local, 6, /*with_history=*/false);
    list_.SetDate({2023, 5, 28});
    list_.RefreshLists();
    ASSERT_EQ(list_.stgRcList.row_count(), 7);
  }
  // The race's line of the mark file (racing day 12: lines 133 to 144).
  static std::string MarkLine(int race) {
    const std::string content = test::ReadAll(fs::path(MarkDir) / u8"UM232東.DAT");
    const std::size_t at = static_cast<std::size_t>((11 * 12 + race - 1) * 44);
    return at + 44 <= content.size() ? content.substr(at, 44) : std::string();
  }
  static bool HasMarks(int race) {
    const std::string line = MarkLine(race);
    return line.size() == 44 && line.substr(6, 36) != std::string(36, ' ');
  }
  RaceList list_;
};

TEST_F(DayMarksTest, RacesWithEntriesOrResultsAreMarkedOthersAreNot) {
  bool cancel = false;
  SilentProgress progress;
  const DayMarksRun run = MakeDayTargetMarks(list_.stgRcList, "2023", "0528", progress, cancel);
  EXPECT_EQ(run.races_computed, 3);
  EXPECT_EQ(run.lines_written, 3);
  EXPECT_FALSE(run.cancelled);
  EXPECT_EQ(progress.Max(), 5);
  EXPECT_EQ(progress.Position(), 5);
  EXPECT_EQ(progress.PumpCount(), 6);
  EXPECT_TRUE(HasMarks(1));   // entries
  EXPECT_TRUE(HasMarks(2));   // final result
  EXPECT_FALSE(HasMarks(3));  // nominations only
  EXPECT_FALSE(HasMarks(4));  // cancelled
  EXPECT_TRUE(HasMarks(5));   // complete real-time result
  // The local race is not computed and has no file.
  int files = 0;
  for (const auto& e : fs::directory_iterator(MarkDir)) files += e.is_regular_file() ? 1 : 0;
  EXPECT_EQ(files, 1);
  // The program's marks of the last race computed stay in the second table.
  EXPECT_EQ(OtherCardValues[25].size(), 6u);
}

TEST_F(DayMarksTest, CancelStopsAfterTheRaceInHand) {
  bool cancel = false;
  CancellingProgress progress(cancel, 1);
  const DayMarksRun run = MakeDayTargetMarks(list_.stgRcList, "2023", "0528", progress, cancel);
  EXPECT_TRUE(run.cancelled);
  EXPECT_EQ(run.lines_written, 1);
  EXPECT_TRUE(HasMarks(1));
  EXPECT_FALSE(HasMarks(2));
}

TEST_F(DayMarksTest, OneRaceWritesItsMarksByHorseNumber) {
  ASSERT_TRUE(ComputeRaceMarksForTarget("2023", "0528", "05", "01", "芝2400"_sj, "良"_sj));
  const std::string line = MarkLine(1);
  ASSERT_EQ(line.size(), 44u);
  for (int n = 1; n <= 6; ++n) {
    const std::string cell = line.substr(static_cast<std::size_t>(6 + 2 * (n - 1)), 2);
    bool found = false;
    for (std::size_t i = 0; i < OtherCardValues[25].size(); ++i)
      if (OtherCardValues[25][i] == card_test::Digits(n, 2)) {
        found = true;
        EXPECT_EQ(TrimSpaces(cell), OtherCardValues[0][i]) << "horse " << n;
      }
    EXPECT_TRUE(found) << n;
  }
  // A race without runner lines writes nothing.
  EXPECT_FALSE(ComputeRaceMarksForTarget("2023", "0528", "05", "07", "芝2400"_sj, "良"_sj));
}

}  // namespace
}  // namespace kelto
