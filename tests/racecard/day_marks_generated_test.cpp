// The day marks over generated race days: the last day of results and the coming day (entries only).
// Every race with entries or results gets its line in its meeting's mark file, written over what was there.
#include <gtest/gtest.h>
#include <unistd.h>

#include <filesystem>
#include <map>

#include "acquire/settings_file.h"
#include "figures/compute_options.h"
#include "figures/runner_table.h"
#include "figures/std_time_tables.h"
#include "figures/track_variant.h"
#include "platform/jvlink/local_jvlink.h"
#include "platform/text/sj.h"
#include "racecard/day_marks.h"
#include "racecard/race_list.h"
#include "racecard/target_marks.h"
#include "store/folders.h"
#include "store/race_kinds.h"
#include "store/race_queries.h"
#include "store/store_frame.h"
#include "store/text_helpers.h"
#include "tests/common/generated_store.h"
#include "tests/common/test_files.h"
#include "tools/setup_load.h"
#include "tools/source_generator.h"

namespace kelto {
namespace {

using namespace kelto::literals;
namespace fs = std::filesystem;

// Checks the day marks by overwriting: CheckDay fills each meeting's mark file with "#" lines,
// runs MakeDayTargetMarks over the day's grid and then looks up each expected race's line to see
// that it changed. The store is loaded once for the suite, while the mark folder and the runner
// and standard time tables are set up again for each test.
class DayMarksGeneratedTest : public ::testing::Test {
 protected:
  static void SetUpTestSuite() {
    base_ = (fs::temp_directory_path() / ("kelto_daymarks_source_" + std::to_string(::getpid()))).string() + "/";
    SourceOptions options;
    options.seed = 5;
    ASSERT_EQ(test::LoadGeneratedStore(base_, options, &summary_), "");
  }
  static void TearDownTestSuite() {
    ResetFolders();
    fs::remove_all(base_);
  }
  void SetUp() override {
    SetFolders(base_ + "program/");
    // Leftover files must go, because CheckDay writes its "#" lines only where no file exists yet.
    fs::remove_all(MarkDir);
    fs::create_directories(MarkDir);
    InitStandardTimeTables();
    ResetRunnerTables();
  }
  void TearDown() override {
    // These tables and settings are shared by the whole process, so they are reset to keep them
    // from reaching later tests.
    ResetRunnerTables();
    ResetComputeSettings();
    ResetStandardTimeTables();
  }

  // Runs the day marks of a date over mark files whose every line reads "#" marks, and checks which lines
  // were written.
  static void CheckDay(const std::string& ymd) {
    SCOPED_TRACE(ymd);
    RaceList list;
    list.SetDate({StrToIntDef(ymd.substr(0, 4), 0), StrToIntDef(ymd.substr(4, 2), 0), StrToIntDef(ymd.substr(6, 2), 0)});
    list.RefreshLists();
    const Grid& g = list.stgRcList;
    ASSERT_GT(g.row_count(), 2);

    // The sentinel files: 20 racing days of "#" in every cell.
    TargetRaceMarks sentinel;
    sentinel.fill("##");
    const std::string sentinel_line = TargetMarkLine(sentinel);
    std::string sentinel_file;
    for (int i = 0; i < 20 * 12; ++i) sentinel_file += sentinel_line;
    std::map<int, std::string> paths;  // by row
    int expected = 0, jra_expected = 0;
    for (int row = 1; row < g.row_count(); ++row) {
      const std::string jyo = g.Cell(kRcJyoCD, row), race = g.Cell(kRcRaceNum, row);
      const std::string ra = FindRARecord(ymd.substr(0, 4), ymd.substr(4, 4), jyo, race);
      const std::string kubun = GetRAField(ra, "DataKubun");
      if (!DataKubunBetween(kubun, 2, 7)) continue;
      // Counted before the path is looked at: a race without a mark file still counts as computed,
      // but not as a written line.
      ++expected;
      const std::string path =
          TargetMarkDiskPath(ymd.substr(0, 4), jyo, TrimSpaces(GetRAField(ra, "Kaiji")));
      if (path.empty()) continue;
      ++jra_expected;
      paths[row] = path;
      // Races of one meeting share a file, so it is filled once. All files are filled before the
      // run, which keeps the "#" lines from covering new marks.
      if (!fs::exists(path)) test::WriteAll(path, sentinel_file);
    }
    ASSERT_GT(jra_expected, 0);

    bool cancel = false;
    SilentProgress progress;
    const DayMarksRun run = MakeDayTargetMarks(g, ymd.substr(0, 4), ymd.substr(4, 4), progress, cancel);
    EXPECT_EQ(run.races_computed, expected);
    EXPECT_EQ(run.lines_written, jra_expected);

    int marked = 0;
    for (const auto& [row, path] : paths) {
      const std::string ra = FindRARecord(ymd.substr(0, 4), ymd.substr(4, 4), g.Cell(kRcJyoCD, row),
                                          g.Cell(kRcRaceNum, row));
      // Lines are numbered from 1, 12 to a racing day. Day 3, race 5 gives 2 * 12 + 5 = 29, so its
      // 44 bytes start at 28 * 44 = 1232.
      const int line = (StrToIntDef(TrimSpaces(GetRAField(ra, "Nichiji")), 0) - 1) * 12 +
                       StrToIntDef(g.Cell(kRcRaceNum, row), 0);
      const std::string content = test::ReadAll(path);
      ASSERT_GE(content.size(), static_cast<std::size_t>(line) * 44);
      const std::string written = content.substr(static_cast<std::size_t>(line - 1) * 44, 44);
      EXPECT_NE(written, sentinel_line) << "row " << row;
      // The Shift-JIS bytes of the mark; one such line in the day is enough for the check below.
      if (written.find("\x81\x9D") != std::string::npos) ++marked;  // ◎
    }
    EXPECT_GT(marked, 0);
  }

  static std::string base_;
  static SourceSummary summary_;
};

std::string DayMarksGeneratedTest::base_;
SourceSummary DayMarksGeneratedTest::summary_;

// Both days run in one test, so files of the first are still there for the second. A failed ASSERT
// leaves only CheckDay, and the coming day is still checked.
TEST_F(DayMarksGeneratedTest, LastResultDayAndComingDay) {
  CheckDay(summary_.last_result_day);
  CheckDay(summary_.coming_race_day);
}

}  // namespace
}  // namespace kelto
