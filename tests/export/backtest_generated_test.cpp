// The back-test over a generated store: the program's marks of each race are those the race list's day marks
// compute for it (wherever the two readings of the runner lines agree), the TARGET lines it writes equal the
// day marks' lines, and with the user's marks the user's marks replace them.
#include <gtest/gtest.h>
#include <unistd.h>

#include <filesystem>
#include <map>
#include <string>

#include "acquire/settings_file.h"
#include "export/backtest.h"
#include "figures/compute_options.h"
#include "figures/runner_table.h"
#include "figures/std_time_tables.h"
#include "figures/track_variant.h"
#include "platform/jvlink/local_jvlink.h"
#include "platform/text/sj.h"
#include "racecard/day_marks.h"
#include "racecard/target_marks.h"
#include "store/folders.h"
#include "store/race_kinds.h"
#include "store/runner_kind.h"
#include "store/store_frame.h"
#include "store/store_paths.h"
#include "store/text_helpers.h"
#include "tests/common/generated_store.h"
#include "tests/common/test_files.h"
#include "tools/setup_load.h"
#include "tools/source_generator.h"

// GCC 12 reports -Wrestrict on the key texts joined below once they are inlined (a known false positive of its
// std::string code).
#if defined(__GNUC__) && !defined(__clang__)
#pragma GCC diagnostic ignored "-Wrestrict"
#endif

namespace kelto {
namespace {

using namespace kelto::literals;
namespace fs = std::filesystem;

class BacktestGeneratedTest : public ::testing::Test {
 protected:
  static void SetUpTestSuite() {
    base_ = (fs::temp_directory_path() / ("kelto_backtest_source_" + std::to_string(::getpid()))).string() + "/";
    SourceOptions options;
    options.seed = 11;
    ASSERT_EQ(test::LoadGeneratedStore(base_, options, &summary_), "");
  }
  static void TearDownTestSuite() {
    ResetFolders();
    fs::remove_all(base_);
  }
  void SetUp() override {
    SetFolders(base_ + "program/");
    ClearMarks();
    InitStandardTimeTables();
    ResetRunnerTables();
  }
  void TearDown() override {
    ResetRunnerTables();
    ResetComputeSettings();
    ResetStandardTimeTables();
  }

  static void ClearMarks() {
    fs::remove_all(MarkDir);
    fs::create_directories(MarkDir);
  }

  static BacktestResult Run(MarkSource marks) {
    BacktestCriteria c;
    c.from_date = c.to_date = summary_.last_result_day;
    c.marks = marks;
    c.runners_to = 99;
    c.write_marks = true;
    SilentProgress progress;
    return RunBacktest(c, progress);
  }

  // The mark line of a race row in its meeting's file ("" when there is none).
  static std::string MarkLine(const Grid& races, int row) {
    const std::string ymd = races.Cell(kBtDate, row);
    const std::string jyo = races.Cell(kBtJyoCD, row), race = races.Cell(kBtRaceNum, row);
    const std::string ra = FindRARecord(ymd.substr(0, 4), ymd.substr(4, 4), jyo, race);
    const std::string path = TargetMarkDiskPath(ymd.substr(0, 4), jyo, TrimSpaces(GetRAField(ra, "Kaiji")));
    const int line = (StrToIntDef(TrimSpaces(GetRAField(ra, "Nichiji")), 0) - 1) * kTargetMarkLinesPerDay +
                     StrToIntDef(race, 0);
    const std::string content = test::ReadAll(path);
    if (path.empty() || line < 1 || content.size() < static_cast<std::size_t>(line) * kTargetMarkLineLength)
      return "";
    return content.substr(static_cast<std::size_t>(line - 1) * kTargetMarkLineLength, kTargetMarkLineLength);
  }

  // The race's runner lines (Umaban not "00"), in file order.
  static std::vector<std::string> RunnerLines(const Grid& races, int row) {
    const std::string ymd = races.Cell(kBtDate, row);
    const std::string key = ymd + races.Cell(kBtJyoCD, row) + races.Cell(kBtRaceNum, row);
    const std::string content = test::ReadAll(SeFilePath(ymd.substr(0, 4), ymd.substr(4, 4), races.Cell(kBtJyoCD, row)));
    std::vector<std::string> out;
    for (std::string_view line : SplitStoredLines(content, kSeLineLength))
      if (GetSEField(line, "Year") + GetSEField(line, "MonthDay") + GetSEField(line, "JyoCD") +
                  GetSEField(line, "RaceNum") == key &&
          GetSEField(line, "Umaban") != "00")
        out.emplace_back(line);
    return out;
  }

  // Where the day marks and the back-test read a runner line alike: a weight carried of at least 1 kg (no
  // FutanBefore fallback) and odds that are 0 or at least 1.0.
  static bool ReadAlike(const std::vector<std::string>& lines) {
    for (const std::string& line : lines) {
      if (StrToIntDef(TrimSpaces(GetSEField(line, "Futan")), 0) / 10 == 0) return false;
      const int odds = StrToIntDef(TrimSpaces(GetSEField(line, "Odds")), 0);
      if (odds != 0 && odds / 10 == 0) return false;
    }
    return true;
  }

  static std::string base_;
  static SourceSummary summary_;
};

std::string BacktestGeneratedTest::base_;
SourceSummary BacktestGeneratedTest::summary_;

TEST_F(BacktestGeneratedTest, ProgramMarksAndTheirTargetLinesEqualTheDayMarks) {
  const BacktestResult r = Run(MarkSource::kProgram);
  ASSERT_EQ(r.outcome, BacktestOutcome::kCompleted);
  ASSERT_GT(r.race_count, 3);
  std::map<int, std::string> backtest_lines;
  for (int row = 1; row < r.races.row_count(); ++row) backtest_lines[row] = MarkLine(r.races, row);

  ClearMarks();
  int compared = 0, marked = 0;
  for (int row = 1; row < r.races.row_count(); ++row) {
    const std::string ymd = r.races.Cell(kBtDate, row);
    ComputeRaceMarksForTarget(ymd.substr(0, 4), ymd.substr(4, 4), r.races.Cell(kBtJyoCD, row),
                              r.races.Cell(kBtRaceNum, row), Copy(r.races.Cell(kBtCourseKey, row), 1, 6),
                              r.races.Cell(kBtGoing, row));
    if (!ReadAlike(RunnerLines(r.races, row))) continue;
    SCOPED_TRACE(ymd + r.races.Cell(kBtJyoCD, row) + r.races.Cell(kBtRaceNum, row));
    const std::string day_line = MarkLine(r.races, row);
    ASSERT_FALSE(day_line.empty());
    EXPECT_EQ(backtest_lines[row], day_line);
    ++compared;
    if (day_line.find("◎"_sj) != std::string::npos) ++marked;
  }
  EXPECT_GT(compared, 3);
  EXPECT_GT(marked, 3);
}

TEST_F(BacktestGeneratedTest, UserMarksReplaceTheProgramsLines) {
  // The program's lines first; then the user marks the first runner line of every race ◎ and the second ○ (UserYoso at 563-564).
  const BacktestResult probe = Run(MarkSource::kProgram);
  ASSERT_GT(probe.race_count, 3);
  std::map<std::string, std::string> files;
  for (int row = 1; row < probe.races.row_count(); ++row) {
    const std::string ymd = probe.races.Cell(kBtDate, row);
    const std::string path = SeFilePath(ymd.substr(0, 4), ymd.substr(4, 4), probe.races.Cell(kBtJyoCD, row));
    if (!files.count(path)) files[path] = test::ReadAll(path);
    std::string& content = files[path];
    const std::string key = ymd + probe.races.Cell(kBtJyoCD, row) + probe.races.Cell(kBtRaceNum, row);
    int n = 0;
    for (std::size_t at = 0; at + kSeLineLength <= content.size() && n < 2; at += kSeLineLength) {
      const std::string_view line(content.data() + at, kSeLineLength);
      if (GetSEField(line, "Year") + GetSEField(line, "MonthDay") + GetSEField(line, "JyoCD") +
              GetSEField(line, "RaceNum") != key || GetSEField(line, "Umaban") == "00")
        continue;
      content.replace(at + 562, 2, n++ == 0 ? "◎"_sj : "○"_sj);
    }
  }
  for (const auto& [path, content] : files) test::WriteAll(path, content);

  const BacktestResult r = Run(MarkSource::kUser);
  ASSERT_GT(r.race_count, 3);
  int predicted = 0;
  for (int row = 1; row < r.races.row_count(); ++row) {
    SCOPED_TRACE(row);
    TargetRaceMarks expected;
    for (const std::string& line : RunnerLines(r.races, row)) {
      const int umaban = StrToIntDef(GetSEField(line, "Umaban"), 0);
      if (umaban >= 1 && umaban <= kTargetMarkHorses)
        expected[static_cast<std::size_t>(umaban - 1)] = TrimSpaces(GetSEField(line, "UserYoso"));
    }
    EXPECT_EQ(MarkLine(r.races, row), TargetMarkLine(expected));
    if (r.races.Cell(kBtTickets, row) == "1") ++predicted;
  }
  EXPECT_EQ(predicted, r.totals.predicted_races);
  EXPECT_GT(predicted, 3);
}

}  // namespace
}  // namespace kelto
