// The TARGET mark file: file name, line numbering, mark positions, creation, extension, and the races that
// name no line.
#include "racecard/target_marks.h"

#include <gtest/gtest.h>

#include <filesystem>
#include <optional>

#include "figures/runner_table.h"
#include "platform/fs/fault_injection.h"
#include "platform/fs/files.h"
#include "platform/text/sj.h"
#include "store/folders.h"
#include "tests/common/special_files.h"
#include "tests/common/test_files.h"
#include "tests/store/store_test_support.h"

namespace kelto {
namespace {

using namespace kelto::literals;
namespace fs = std::filesystem;

class TargetMarksTest : public test::StoreFolderTest {
 protected:
  TargetMarksTest() : StoreFolderTest("kelto_tgmark_", /*data_tree=*/false) {}
  void SetUp() override {
    StoreFolderTest::SetUp();
    fs::create_directories(MarkDir);
    ResetRunnerTables();
  }
  void TearDown() override {
    ResetRunnerTables();
    StoreFolderTest::TearDown();
  }
  // Meeting 3 of 2024 at Tokyo; its name on disk is UTF-8.
  fs::path File() const { return fs::path(MarkDir) / u8"UM243東.DAT"; }
  std::string Content() const { return test::ReadAll(File()); }
  static std::string Line(const std::string& content, int l) {
    return content.substr(static_cast<std::size_t>((l - 1) * 44), 44);
  }
  static TargetRaceMarks FirstAndLast() {
    TargetRaceMarks m;
    m[0] = "◎"_sj;
    m[17] = "注"_sj;
    return m;
  }
};

TEST_F(TargetMarksTest, LinesByDayAndRaceAndMarksByHorseNumber) {
  struct Case {
    const char* nichiji;
    const char* race_num;
    int line;
    std::size_t size_after;
  } cases[] = {
      {"01", "05", 5, 96 * 44},    // day 1 creates 8 days of blank lines
      {"02", "12", 24, 96 * 44},   // race 12 of day 2
      {"03", "01", 25, 96 * 44},   // race 1 of day 3
      {"09", "07", 103, 108 * 44}, // day 9 extends the 96 lines to 108
  };
  std::string before;
  for (const Case& c : cases) {
    SCOPED_TRACE(c.line);
    ASSERT_EQ(WriteTargetMarks("2024", "05", c.race_num, "03", c.nichiji, FirstAndLast()), TargetMarkWrite::kWritten);
    const std::string content = Content();
    ASSERT_EQ(content.size(), c.size_after);
    const std::string line = Line(content, c.line);
    EXPECT_EQ(line.substr(0, 6), "      ");
    EXPECT_EQ(line.substr(6, 2), "◎"_sj);   // horse 1: bytes 7-8
    EXPECT_EQ(line.substr(40, 2), "注"_sj);  // horse 18: bytes 41-42
    EXPECT_EQ(line.substr(8, 32), std::string(32, ' '));
    EXPECT_EQ(line.substr(42), "\r\n");
    // Every other line is as it was (blank lines where nothing was written yet).
    for (int l = 1; l <= static_cast<int>(content.size() / 44); ++l) {
      if (l == c.line) continue;
      const std::string expected = l <= static_cast<int>(before.size() / 44) ? Line(before, l)
                                                                             : std::string(42, ' ') + "\r\n";
      ASSERT_EQ(Line(content, l), expected) << "line " << l;
    }
    before = content;
  }
  // A day-9 file made new holds 9 days.
  fs::remove(File());
  ASSERT_EQ(WriteTargetMarks("2024", "05", "01", "03", "9", {}), TargetMarkWrite::kWritten);
  EXPECT_EQ(Content().size(), 108u * 44);
}

TEST_F(TargetMarksTest, RaceAgainWithoutMarksBlanksItsLineAndAnEmptyFileIsNew) {
  test::WriteAll(File(), "");
  ASSERT_EQ(WriteTargetMarks("2024", "05", "11", "03", "1", FirstAndLast()), TargetMarkWrite::kWritten);
  ASSERT_EQ(Content().size(), 96u * 44);
  EXPECT_EQ(Line(Content(), 11).substr(6, 2), "◎"_sj);
  ASSERT_EQ(WriteTargetMarks("2024", "05", "11", "03", "1", {}), TargetMarkWrite::kWritten);
  EXPECT_EQ(Line(Content(), 11), std::string(42, ' ') + "\r\n");
}

TEST_F(TargetMarksTest, RacesThatNameNoLineOrNoFileWriteNothing) {
  const struct {
    const char *jyo, *race, *kaiji, *nichiji;
    TargetMarkWrite result;
  } cases[] = {
      {"05", "05", "03", "0", TargetMarkWrite::kNoLine},   {"05", "05", "03", "", TargetMarkWrite::kNoLine},
      {"05", "05", "03", "x1", TargetMarkWrite::kNoLine},  {"05", "13", "03", "1", TargetMarkWrite::kNoLine},
      {"05", "00", "03", "1", TargetMarkWrite::kNoLine},   {"30", "05", "03", "1", TargetMarkWrite::kNoFile},
      {"05", "05", "3", "1", TargetMarkWrite::kNoFile},
  };
  for (const auto& c : cases) {
    EXPECT_EQ(WriteTargetMarks("2024", c.jyo, c.race, c.kaiji, c.nichiji, FirstAndLast()), c.result)
        << c.jyo << " " << c.race << " " << c.kaiji << " " << c.nichiji;
  }
  EXPECT_TRUE(fs::is_empty(MarkDir));
}

TEST_F(TargetMarksTest, FailedWriteRaisesAndKeepsTheOldFile) {
  ASSERT_EQ(WriteTargetMarks("2024", "05", "01", "03", "1", FirstAndLast()), TargetMarkWrite::kWritten);
  const std::string old = Content();
  // The line written in place fails half-way.
  SetPwriteHookForTests([](int, const void*, std::size_t count, std::int64_t) -> long {
    return static_cast<long>(count / 2);
  });
  EXPECT_THROW(WriteTargetMarks("2024", "05", "02", "03", "1", FirstAndLast()), FileError);
  SetPwriteHookForTests(nullptr);
  EXPECT_EQ(Content(), old);
  // A folder that is not there: no file.
  fs::remove_all(MarkDir);
  EXPECT_THROW(WriteTargetMarks("2024", "05", "02", "03", "1", FirstAndLast()), FileError);
  EXPECT_FALSE(fs::exists(File()));
}

// A mark file that is no regular file, is larger than any mark file, or that its owner made read-only is
// refused with a FileError and left as it was (a named pipe used to block the read for good: the write runs
// in a child process with a deadline).
TEST_F(TargetMarksTest, AMarkFileThatMustNotBeWrittenIsRefusedAndLeftAsItWas) {
  const std::string path = File().string();
  const auto write = [] { return WriteTargetMarks("2024", "05", "05", "03", "01", FirstAndLast()); };
  test::MakeNamedPipe(path);
  const std::optional<int> status = test::RunInChild([&] {
    try {
      write();
    } catch (const FileError&) {
      return 0;
    }
    return 1;
  });
  ASSERT_TRUE(status.has_value()) << "the write blocked";
  EXPECT_EQ(*status, 0);
  EXPECT_TRUE(fs::is_fifo(path));
  fs::remove(path);

  const struct {
    const char* name;
    std::string content;
    fs::perms perms;
  } cases[] = {
      {"read-only, in place", std::string(96 * 44, ' '), fs::perms::owner_read | fs::perms::group_read},
      {"read-only, extended", std::string(4 * 44, ' '), fs::perms::owner_read | fs::perms::group_read},
      {"larger than a mark file", std::string(kMaxTargetMarkFileBytes + 44, ' '), fs::perms::owner_all},
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(c.name);
    test::WriteAll(File(), c.content);
    fs::permissions(File(), c.perms);
    EXPECT_THROW(write(), FileError);
    EXPECT_EQ(Content(), c.content);
    fs::permissions(File(), fs::perms::owner_all);
  }
}

TEST_F(TargetMarksTest, MarksOfACardGridAndOfTheSecondTable) {
  Grid grid;
  grid.SetColCount(5);
  grid.SetRowCount(20);
  grid.SetCell(2, 1, "◎"_sj);
  grid.SetCell(3, 1, " ○ "_sj);
  grid.SetCell(2, 19, "▲"_sj);  // horse 19 has no cell
  const TargetRaceMarks pc = TargetMarksFromGrid(grid, "CPU");
  EXPECT_EQ(pc[0], "◎"_sj);
  EXPECT_EQ(TargetMarksFromGrid(grid, "USR")[0], "○"_sj);
  EXPECT_EQ(TargetMarkLine(pc).size(), 44u);

  InitRaceCardArrays("frRcSel", 3);
  OtherCardValues[0] = {"◎"_sj, "▲"_sj, "☆"_sj};
  OtherCardValues[1] = {"", "注"_sj, ""};
  OtherCardValues[25] = {"18", "02", "00"};
  const TargetRaceMarks cpu = TargetMarksFromOtherCard("CPU");
  EXPECT_EQ(cpu[17], "◎"_sj);
  EXPECT_EQ(cpu[1], "▲"_sj);
  EXPECT_EQ(TargetMarksFromOtherCard("USR")[1], "注"_sj);
  int marked = 0;
  for (const std::string& m : cpu) marked += m.empty() ? 0 : 1;
  EXPECT_EQ(marked, 2);  // horse number 00 has no cell
}

}  // namespace
}  // namespace kelto
