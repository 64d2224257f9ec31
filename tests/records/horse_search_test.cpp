// The horse search over a generated store: a partial katakana name, the whole name, trainer and owner texts
// typed with blanks, the sex boxes and the age range, the prize sort, and what a row opens.
#include "records/horse_search.h"

#include <gtest/gtest.h>

#include <map>

#include "platform/fs/files.h"
#include "platform/text/sj.h"
#include "store/folders.h"
#include "store/horse_master.h"
#include "store/store_frame.h"
#include "store/text_helpers.h"
#include "store/window_handover.h"
#include "tests/common/generated_store.h"

namespace kelto {
namespace {

using namespace kelto::literals;

constexpr int kYear = 2024;  // the generated source's last season

// Runs each search against the shared generated store. The window handover values are globals that
// opening a row writes, so they are cleared on both sides of a test, and the folders are put back
// afterwards so that later tests do not read the generated data.
class HorseSearchTest : public ::testing::Test {
 protected:
  void SetUp() override {
    test::GeneratedRecordStore::Get().Use();
    ResetWindowHandover();
  }
  void TearDown() override {
    ResetWindowHandover();
    ResetFolders();
  }

  // Every stored UM line of horses aged 2 to 11 in kYear, read here line by line.
  static std::vector<std::string> Horses() {
    // This is a second way to the same answer, used to check the search. Ages 2 to 11 in 2024 are
    // birth years 2013 to 2022, one UM folder each.
    std::vector<std::string> lines;
    for (int b = kYear - 11; b <= kYear - 2; ++b) {
      const std::string folder = DataDir + "UM/" + IntToStr(b) + "/";
      for (const DirEntry& f : ListDirectory(folder)) {
        const auto content = ReadFileIfExists(folder + f.name);
        // The length test must come before substr: size() is unsigned, so a name shorter than five
        // bytes would wrap round and make substr throw.
        if (!content || f.name.size() < 5 || f.name.substr(f.name.size() - 5) != ".datn") continue;
        // The views point into content, which dies at the end of this pass, so each line is copied
        // into a string.
        for (std::string_view line : SplitStoredLines(*content, UmLayout().line_length)) lines.emplace_back(line);
      }
    }
    return lines;
  }

  static int Search(HorseSearch& s, const HorseSearchCriteria& c) {
    SilentProgress progress;
    s.Run(c, kYear, progress);
    return s.hit_count;
  }

  // Sorted, so that two searches can be compared whatever their row order. Results start at row 1,
  // below the heading.
  static std::vector<std::string> Keys(const HorseSearch& s) {
    std::vector<std::string> keys;
    for (int r = 1; r <= s.hit_count; ++r) keys.push_back(s.stgUmaList.Cell(kHsKettoNum, r));
    std::sort(keys.begin(), keys.end());
    return keys;
  }
};

TEST_F(HorseSearchTest, APartOfAKatakanaNameFindsEveryHorseWhoseNameHoldsIt) {
  const std::vector<std::string> horses = Horses();
  ASSERT_GT(horses.size(), 20u);
  const std::string name = Trim(GetUMField(horses[horses.size() / 2], "Bamei"));
  ASSERT_GE(name.size(), 6u);
  // Copy counts bytes from 1 and a full-width kana takes two bytes, so bytes 3 to 6 are characters
  // two and three. The size check above makes sure they exist.
  const std::string piece = Copy(name, 3, 4);  // the second and third characters
  int expected = 0;
  for (const std::string& h : horses)
    if (NormalizeKana(Trim(GetUMField(h, "Bamei"))).find(NormalizeKana(piece)) != std::string::npos) ++expected;

  HorseSearchCriteria c;
  c.names[0] = piece;
  HorseSearch s;
  EXPECT_EQ(Search(s, c), expected);
  EXPECT_GE(expected, 1);
  for (int r = 1; r <= s.hit_count; ++r) {
    EXPECT_NE(NormalizeKana(s.stgUmaList.Cell(kHsBamei, r)).find(NormalizeKana(piece)), std::string::npos);
    // Before any heading is clicked the hits stand in ascending order of name.
    if (r > 1) {
      EXPECT_LE(s.stgUmaList.Cell(kHsBamei, r - 1), s.stgUmaList.Cell(kHsBamei, r));
    }
  }

  // With "完" on only the horse of that very name.
  c.names[0] = name;
  c.complete[0] = true;
  // At least one rather than exactly one, because two horses may carry the same name.
  ASSERT_GE(Search(s, c), 1);
  for (int r = 1; r <= s.hit_count; ++r) EXPECT_EQ(s.stgUmaList.Cell(kHsBamei, r), name);
  // The whole-name box is still on, so the piece that matched before now finds nothing.
  c.names[0] = piece;
  EXPECT_EQ(Search(s, c), 0);
}

TEST_F(HorseSearchTest, TrainerAndOwnerTextsTypedWithBlanksFindTheSameHorses) {
  const std::vector<std::string> horses = Horses();
  ASSERT_FALSE(horses.empty());
  const std::string& horse = horses.front();
  const std::string trainer = Trim(GetUMField(horse, "ChokyosiRyakusyo"));
  const std::string owner = Trim(GetUMField(horse, "BanusiName"));
  ASSERT_GE(trainer.size(), 4u);
  ASSERT_GE(owner.size(), 4u);

  struct Case {
    const char* what;
    // A pointer to member lets one loop body fill either the trainer or the owner field.
    std::string HorseSearchCriteria::*field;
    std::string plain, blanked;
  };
  // The trainer text gets a full-width blank after its first character and a half-width one at the
  // end, the owner text half-width blanks in front and inside. A count of 99 takes the rest of the
  // string.
  const Case cases[] = {
      {"trainer", &HorseSearchCriteria::trainer, trainer, Copy(trainer, 1, 2) + "　"_sj + Copy(trainer, 3, 99) + " "},
      {"owner", &HorseSearchCriteria::owner, owner, " " + Copy(owner, 1, 2) + " " + Copy(owner, 3, 99)},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.what);
    HorseSearchCriteria plain;
    plain.*c.field = c.plain;
    HorseSearchCriteria blanked;
    blanked.*c.field = c.blanked;
    HorseSearch a, b;
    // Without at least one hit the comparisons below would pass on two empty results.
    ASSERT_GE(Search(a, plain), 1);
    EXPECT_EQ(Search(b, blanked), a.hit_count);
    EXPECT_EQ(Keys(a), Keys(b));
    const std::vector<std::string> keys = Keys(a);
    // binary_search needs sorted input, which Keys provides.
    EXPECT_TRUE(std::binary_search(keys.begin(), keys.end(), Trim(GetUMField(horse, "KettoNum"))));
  }
}

TEST_F(HorseSearchTest, SexBoxesAndTheAgeRangeChooseTheHorses) {
  HorseSearch all;
  const int total = Search(all, HorseSearchCriteria{});
  // Default criteria leave out no horse, so the total must equal the independent reading of the
  // files.
  EXPECT_EQ(total, static_cast<int>(Horses().size()));

  HorseSearchCriteria none;
  none.sexes = {false, false, false};
  HorseSearch s;
  EXPECT_EQ(Search(s, none), 0);
  // With no hits the grid keeps its heading and one more row, so row_count() is 2 while hit_count
  // is 0.
  EXPECT_EQ(s.stgUmaList.row_count(), 2);
  EXPECT_EQ(s.stxtPickCnt, "0");

  HorseSearchCriteria mares;
  mares.sexes = {false, true, false};
  const int mare_hits = Search(s, mares);
  EXPECT_GT(mare_hits, 0);
  for (int r = 1; r <= mare_hits; ++r) EXPECT_EQ(s.stgUmaList.Cell(kHsSexCD, r), "2");

  HorseSearchCriteria two;
  two.age_from = two.age_to = "2";
  const int two_hits = Search(s, two);
  // The registration number starts with the birth year, so a two-year-old in 2024 has 2022 there.
  for (int r = 1; r <= two_hits; ++r) EXPECT_EQ(Copy(s.stgUmaList.Cell(kHsKettoNum, r), 1, 4), IntToStr(kYear - 2));
  // A range whose lower end is above its upper end is empty; the ends are not swapped.
  EXPECT_EQ(HorseSearch::ListHorseFilesByAge(kYear, 5, 3).size(), 0u);
  HorseSearchCriteria reversed;
  reversed.age_from = "5";
  reversed.age_to = "3";
  EXPECT_EQ(Search(s, reversed), 0);
}

TEST_F(HorseSearchTest, PrizeSortsDescendingFirstWithUnraceHorsesLast) {
  HorseSearch s;
  const int hits = Search(s, HorseSearchCriteria{});
  ASSERT_GT(hits, 2);
  s.SortResults(kHsPrize);
  EXPECT_EQ(SortAscendingText(s.sort), "FALSE");
  // Unraced horses have the key -1, which sorts below any prize. In descending order no horse with
  // prize money may follow once one has been seen.
  bool seen_unraced = false;
  for (int r = 1; r <= hits; ++r) {
    const bool unraced = s.stgUmaList.Cell(kHsPrizeKey, r) == "-1";
    if (unraced) {
      EXPECT_EQ(s.stgUmaList.Cell(kHsPrize, r), "未出走"_sj);
    }
    EXPECT_FALSE(seen_unraced && !unraced) << "a horse with prize money after an unraced one, row " << r;
    seen_unraced = seen_unraced || unraced;
    // The order is checked on the numeric key, since the shown text may be 未出走 or a decimal.
    if (r > 1) {
      EXPECT_GE(StrToInt64Def(s.stgUmaList.Cell(kHsPrizeKey, r - 1), 0), StrToInt64Def(s.stgUmaList.Cell(kHsPrizeKey, r), 0));
    }
  }
  // A second click on the same heading turns the direction round. Another heading starts in its
  // own first direction: descending for the record, ascending for the name.
  s.SortResults(kHsPrize);
  EXPECT_EQ(SortAscendingText(s.sort), "TRUE");
  s.SortResults(kHsRecord);
  EXPECT_EQ(SortColumnText(s.sort), "13");
  EXPECT_EQ(SortAscendingText(s.sort), "FALSE");
  s.SortResults(kHsBamei);
  EXPECT_EQ(SortAscendingText(s.sort), "TRUE");
}

TEST_F(HorseSearchTest, RowsOpenTheirRecordWindows) {
  HorseSearch s;
  ASSERT_GT(Search(s, HorseSearchCriteria{}), 0);
  const Grid& g = s.stgUmaList;
  // OpenFromCell returns the window to open and also writes the globals for that window, so they
  // are read right after each call. The last two arguments arrive as top 30 and left 40. The
  // record column opens nothing and has no hint.
  EXPECT_EQ(s.OpenFromCell(kHsBamei, 1, 30, 40).form_name, "TfrUmaRes");
  EXPECT_EQ(HorseOpenKind, "検索"_sj);
  EXPECT_EQ(HorseOpenKettoNum, g.Cell(kHsKettoNum, 1));
  EXPECT_EQ(s.OpenFromCell(kHsTrainer, 1, 30, 40).form_name, "TfrChokyo");
  EXPECT_EQ(TrainerOpenKind, "馬検索"_sj);
  EXPECT_EQ(TrainerOpenCode, g.Cell(kHsTrainerCode, 1));
  EXPECT_EQ(s.OpenFromCell(kHsDam, 1, 30, 40).form_name, "TfrSbData");
  EXPECT_EQ(BreedingOpenKind, "繁殖牝馬"_sj);
  EXPECT_EQ(BreedingOpenTop, 30);
  EXPECT_EQ(BreedingOpenLeft, 40);
  EXPECT_EQ(s.OpenFromCell(kHsOwner, 1, 30, 40).form_name, "TfrBnData");
  EXPECT_EQ(s.OpenFromCell(kHsRecord, 1, 30, 40).form_name, "");
  EXPECT_EQ(s.HintAt(kHsBamei, 1), g.Cell(kHsBamei, 1));
  EXPECT_EQ(s.HintAt(kHsRecord, 1), "");
}

// The amount is divided by 100 and trailing zeros are dropped: 12340 gives 123.4, 12300 gives 123
// without a point.
TEST(HorseSearchTexts, PrizeInTenThousandsUsesTheShortestDecimal) {
  EXPECT_EQ(PrizeManText(12340), "123.4");
  EXPECT_EQ(PrizeManText(12300), "123");
  EXPECT_EQ(PrizeManText(12345), "123.45");
  EXPECT_EQ(PrizeManText(0), "0");
  EXPECT_EQ(RemoveBlanks(" 藤沢　和 "_sj), "藤沢和"_sj);
}

}  // namespace
}  // namespace kelto
