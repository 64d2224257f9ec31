// The stored-result editor: which bytes of the runner's stored line a save rewrites (the file compared
// before and after), what the opener's row shows, and that nothing is written or shown when the runner
// cannot be found.
#include "records/result_edit.h"

#include <gtest/gtest.h>

#include "acquire/settings_file.h"
#include "platform/text/sj.h"
#include "records/race_result.h"
#include "store/store_paths.h"
#include "store/window_handover.h"
#include "tests/common/test_files.h"
#include "tests/racecard/racecard_test_support.h"
#include "tests/records/result_test_support.h"

namespace kelto {
namespace {

using namespace kelto::literals;
using test::ResultRaceKey;
using test::ResultRunner;

// Stores one race with three runners, drives the stored-result editor over it and compares file
// bytes and grid cells. HandOver fills global variables the way an opening window does,
// UdtEditFromHandover turns them into a form, and SaveUdtEdit writes the form into the runner's
// line of the SE file and back into the opener's grid row. The hand-over has to be complete before
// the form is built, since the form takes its starting values from it. The globals outlive a test,
// so every test sets them again before it builds a form.
class ResultEditTest : public test::RaceStoreFolderTest {
 protected:
  ResultEditTest() : RaceStoreFolderTest("kelto_result_edit") {}
  void SetUp() override {
    RaceStoreFolderTest::SetUp();
    const ResultRaceKey key{"A", "2024", "0526", "44", "11"};
    test::StoreRa(key, {{33, "地方特別"_sj}, {698, "1200"}, {706, "24"}, {874, "2010"}});
    for (int i = 1; i <= 3; ++i) {
      ResultRunner r;
      r.waku = "1";
      r.umaban = test::Digits(i, 2);
      // Gives ten digits, 2020000001 to 2020000003; HandOver's default names the second.
      r.ketto = "20200000" + r.umaban;
      r.kakutei = r.nyusen = r.umaban;
      r.jockey = "騎手"_sj + r.umaban;
      test::StoreSe(key, r);
    }
    path_ = SeFilePath("2024", "0526", "44");
    // Row 0 stays free for headings, so rows 1 to 3 match the three runners.
    grid_ = Grid(kResultGridColumns, 4);
    for (int row = 1; row <= 3; ++row) {
      // A marker no save produces: a cell still reading "old" was not written.
      grid_.SetCell(kRsPositions, row, "old");
      grid_.SetCell(kRsLast3f, row, "old");
    }
  }
  // The hand-over of the result window's row 2 (horse 02).
  void HandOver(std::string ketto = "2020000002", std::string race_label = "大井11R"_sj) {
    // The kind decides which source the form reads: this one takes RaceEditFromResult, "一覧" takes
    // RaceEditFromHorse.
    RaceEditOpenKind = "結果"_sj;
    RaceEditFromResult = RaceEditSource{};
    // The save writes its text through this pointer, so the grid has to outlive the call to
    // SaveUdtEdit.
    RaceEditFromResult.grid = &grid_;
    RaceEditFromResult.row = 2;
    RaceEditFromResult.date = "20240526";
    RaceEditFromResult.race_num = race_label;
    RaceEditFromResult.horse_name = "ウマ"_sj;
    RaceEditFromResult.ketto_num = ketto;
    RaceEditFromResult.jockey = "騎手02"_sj;
    RaceEditFromResult.last3f_text = "34.8";
    RaceEditFromResult.positions_text = "020304";
  }

  std::string path_;
  Grid grid_;
};

TEST_F(ResultEditTest, FormFromTheResultWindow) {
  OpenerTop = 10;
  OpenerLeft = 20;
  HandOver();
  const UdtEditForm f = UdtEditFromHandover();
  // The form is placed 60 below and 100 right of the opener: 10 + 60 and 20 + 100.
  EXPECT_EQ(f.top, 70);
  EXPECT_EQ(f.left, 120);
  EXPECT_EQ(f.Label4, "馬名"_sj);
  // "大井11R" is split into course and number, and the R is dropped.
  EXPECT_EQ(f.stxtCrs, "大井"_sj);
  EXPECT_EQ(f.stxtRnum, "11");
  EXPECT_EQ(f.stxtRName, "ウマ"_sj);
  EXPECT_EQ(f.edtLH, "34");
  EXPECT_EQ(f.edtLH2, "8");
  EXPECT_EQ(f.edtPos2, "02");
  EXPECT_EQ(f.edtPos3, "03");
  EXPECT_EQ(f.edtPos4, "04");
}

TEST_F(ResultEditTest, SavePatchesOnlyItsBytes) {
  struct Case {
    const char* what;
    std::string pos2, pos3, pos4, lh, lh2;
    std::string stored_positions, stored_l3f, shown_positions, shown_l3f;
  };
  // One-digit positions are stored with a leading zero, so "3" becomes "03". An empty position is
  // stored as "00" and shown as "**". Seconds below 30 discard the whole time, so 29.8 becomes
  // "000"; a tenth that is no digit loses just itself, so 35.a becomes "350" and shows "35.-".
  const Case cases[] = {
      {"three positions", "3", "5", "7", "35", "2", "030507", "352", "030507", "35.2"},
      {"first position empty", "", "5", "7", "35", "2", "000507", "352", "**0507", "35.2"},
      {"seconds below 30", "3", "5", "7", "29", "8", "030507", "000", "030507", "--.-"},
      {"tenths not a digit", "3", "5", "7", "35", "a", "030507", "350", "030507", "35.-"},
      {"unknown time as shown", "**", "**", "**", "--", "-", "000000", "000", "******", "--.-"},
  };
  // The cases save into the same file one after another, so the comparison copy is read again just
  // before each save.
  for (const Case& c : cases) {
    SCOPED_TRACE(c.what);
    HandOver();
    UdtEditForm f = UdtEditFromHandover();
    f.edtPos2 = c.pos2;
    f.edtPos3 = c.pos3;
    f.edtPos4 = c.pos4;
    f.edtLH = c.lh;
    f.edtLH2 = c.lh2;
    const std::string before = test::ReadAll(path_);
    ASSERT_EQ(SaveUdtEdit(f), UdtSaveOutcome::kSaved);
    const std::string after = test::ReadAll(path_);
    ASSERT_EQ(after.size(), before.size());
    const std::size_t line = 1 * kSeLineLength;  // horse 02 is the second line
    for (std::size_t i = 0; i < after.size(); ++i) {
      // For bytes before the line the unsigned subtraction wraps and pos means nothing; the range
      // test on i below rules those bytes out.
      const int pos = static_cast<int>(i - line) + 1;  // byte of the patched line, from 1
      // These positions are two less than the record positions: jockey 307 becomes 305 and last 3F
      // 391 becomes 389. The corner positions start at record byte 352, so at 350 here, which
      // makes 352 to 357 corners 2 to 4; corner 1 has to stay as it was.
      const bool patched = i >= line && i < line + kSeLineLength &&
                           ((pos >= 305 && pos <= 312) || (pos >= 352 && pos <= 357) || (pos >= 389 && pos <= 391));
      if (!patched) {
        ASSERT_EQ(after[i], before[i]) << "byte " << i;
      }
    }
    EXPECT_EQ(test::At(after, static_cast<int>(line) + 352, 6), c.stored_positions);
    EXPECT_EQ(test::At(after, static_cast<int>(line) + 389, 3), c.stored_l3f);
    // The name takes 6 bytes in Shift-JIS, so two blanks fill the 8-byte field.
    EXPECT_EQ(test::At(after, static_cast<int>(line) + 305, 8), "騎手02  "_sj);
    EXPECT_EQ(grid_.Cell(kRsPositions, 2), c.shown_positions);
    EXPECT_EQ(grid_.Cell(kRsLast3f, 2), c.shown_l3f);
  }
}

TEST_F(ResultEditTest, LongJockeyNameIsCutOnACharacterBoundary) {
  HandOver();
  UdtEditForm f = UdtEditFromHandover();
  f.stxtKishu = "aあいうえ"_sj;  // 9 bytes: the cut may not split う
  // The "a" and three kana take 7 bytes. The fourth kana would need bytes 8 and 9, so it is
  // dropped whole and a blank fills byte 8.
  EXPECT_EQ(BuildUdtEditValues(f).jockey_field, "aあいう "_sj);
  const std::string before = test::ReadAll(path_);
  ASSERT_EQ(SaveUdtEdit(f), UdtSaveOutcome::kSaved);
  const std::string after = test::ReadAll(path_);
  EXPECT_EQ(after.size(), before.size());
  EXPECT_EQ(test::At(after, kSeLineLength + 305, 8), "aあいう "_sj);
  // The third line being unchanged shows that the patched field did not shift what follows.
  EXPECT_EQ(after.substr(2 * kSeLineLength), before.substr(2 * kSeLineLength));
}

TEST_F(ResultEditTest, NothingFoundLeavesFileAndRowAlone) {
  HandOver("2020000009");  // no such runner
  UdtEditForm f = UdtEditFromHandover();
  f.edtPos2 = "1";
  const std::string before = test::ReadAll(path_);
  EXPECT_EQ(SaveUdtEdit(f), UdtSaveOutcome::kNoLine);
  EXPECT_EQ(test::ReadAll(path_), before);
  EXPECT_EQ(grid_.Cell(kRsPositions, 2), "old");
  EXPECT_EQ(grid_.Cell(kRsLast3f, 2), "old");

  HandOver();
  RaceEditFromResult.date = "20240527";  // a day without a file
  f = UdtEditFromHandover();
  // Files are kept by day, so a missing day is told apart from a missing runner in an existing
  // file.
  EXPECT_EQ(SaveUdtEdit(f), UdtSaveOutcome::kNoFile);
  EXPECT_EQ(grid_.Cell(kRsPositions, 2), "old");
}

TEST_F(ResultEditTest, HorseWindowRowGetsItsColumns) {
  // Nineteen columns make 17 and 18 the last two, which receive the time and the positions.
  Grid past(19, 2);
  RaceEditOpenKind = "一覧"_sj;
  RaceEditFromHorse = RaceEditSource{};
  RaceEditFromHorse.grid = &past;
  RaceEditFromHorse.row = 1;
  RaceEditFromHorse.date = "20240526";
  RaceEditFromHorse.course_name = "大井"_sj;
  RaceEditFromHorse.race_num = "11";
  RaceEditFromHorse.race_name = "地方特別"_sj;
  RaceEditFromHorse.ketto_num = "2020000003";
  RaceEditFromHorse.jockey = "騎手03"_sj;
  RaceEditFromHorse.last3f_text = "36.1(--.-)";
  RaceEditFromHorse.positions_text = "010101";
  OpenerTop = OpenerLeft = 0;
  UdtEditForm f = UdtEditFromHandover();
  // With the opener at 0 these are the bare offsets, 80 and 240, unlike the 60 and 100 used for
  // the result window.
  EXPECT_EQ(f.top, 80);
  EXPECT_EQ(f.left, 240);
  EXPECT_EQ(f.Label4, "レース名"_sj);
  EXPECT_EQ(f.edtLH, "36");
  EXPECT_EQ(f.edtLH2, "1");
  ASSERT_EQ(SaveUdtEdit(f), UdtSaveOutcome::kSaved);
  EXPECT_EQ(past.Cell(17, 1), "36.1(--.-)");
  EXPECT_EQ(past.Cell(18, 1), "010101");
  // Horse 03 is the third line. It was stored with 348, so reading 361 proves that the handed-over
  // time reached the file.
  EXPECT_EQ(test::At(test::ReadAll(path_), 2 * kSeLineLength + 389, 3), "361");
}

}  // namespace
}  // namespace kelto
