// The race search over a generated store: hits in date, course and race order with their winners, the
// condition groups, the checks before a search, what a row opens, and the furlong texts.
#include "records/race_search.h"

#include <gtest/gtest.h>

#include <set>
#include <string>
#include <vector>

#include "platform/fs/files.h"
#include "platform/text/sj.h"
#include "platform/text/width.h"
#include "store/folders.h"
#include "store/race_kinds.h"
#include "store/runner_kind.h"
#include "store/store_frame.h"
#include "store/store_paths.h"
#include "store/text_helpers.h"
#include "store/window_handover.h"
#include "tests/common/generated_store.h"

namespace kelto {
namespace {

using namespace kelto::literals;

// Searches read the shared generated store. Opening a row writes to globals, so these are reset
// around each test to keep one test from seeing another's hand-over.
class RaceSearchTest : public ::testing::Test {
 protected:
  void SetUp() override {
    test::GeneratedRecordStore::Get().Use();
    ResetWindowHandover();
  }
  void TearDown() override {
    ResetWindowHandover();
    ResetFolders();
  }

  // The first and last years of the stored RA folders.
  static std::pair<int, int> StoredYears() {
    // Start values that any real year replaces. Without a single year folder they stay as they
    // are, and WholeStore would then give a start date after its end date.
    int first = 9999, last = 0;
    for (const DirEntry& y : ListDirectory(DataDir + "RA/")) {
      const int year = StrToIntDef(y.name, 0);
      // A name that is no number reads as 0 and is dropped by the lower limit, so other entries of
      // the folder can't widen the range.
      if (!y.is_directory || year < 1900) continue;
      first = std::min(first, year);
      last = std::max(last, year);
    }
    return {first, last};
  }

  static RaceSearchCriteria WholeStore() {
    RaceSearchCriteria c;
    const auto [first, last] = StoredYears();
    // Dates are numbers of the form yyyymmdd: 2024 * 10000 + 101 is 20240101, and adding 1231
    // instead gives 20241231.
    c.from_date = first * 10000 + 101;
    c.to_date = last * 10000 + 1231;
    return c;
  }

  static int Search(RaceSearch& s, const RaceSearchCriteria& c) {
    SilentProgress progress;
    s.Run(c, progress);
    return s.hit_count;
  }
};

TEST_F(RaceSearchTest, ListsFinalJraResultsByDateCourseAndRaceWithTheirWinners) {
  RaceSearch s;
  const int hits = Search(s, WholeStore());
  // Guards the loops below, which would pass without checking anything on an empty list.
  ASSERT_GT(hits, 50);
  const Grid& g = s.stgRaceList;
  ASSERT_EQ(g.row_count(), hits + 1);
  EXPECT_EQ(s.stxtPickNum, IntToStr(hits));
  EXPECT_EQ(SortColumnText(s.sort), "0");
  EXPECT_EQ(SortAscendingText(s.sort), "TRUE");
  int with_winner = 0;
  for (int r = 1; r <= hits; ++r) {
    SCOPED_TRACE(r);
    // Date, course code and race number have fixed widths of 8, 2 and 2, so comparing the joined
    // text gives the order by all three.
    const std::string key = g.Cell(kSrDate, r) + g.Cell(kSrJyoCD, r) + g.Cell(kSrRaceNum, r);
    if (r > 1) {
      const std::string prev = g.Cell(kSrDate, r - 1) + g.Cell(kSrJyoCD, r - 1) + g.Cell(kSrRaceNum, r - 1);
      // Strictly less, so a race listed twice fails as well as one out of order.
      EXPECT_LT(prev, key);
    }
    const int jyo = StrToIntDef(g.Cell(kSrJyoCD, r), 0);
    // Course codes 01 to 10 are the JRA courses; local and overseas ones lie outside.
    EXPECT_TRUE(jyo >= 1 && jyo <= 10);
    // Cuts the 12-digit key into year, month and day, course and race number, the four parts of
    // the lookup.
    const std::string ra = FindRARecord(Copy(key, 1, 4), Copy(key, 5, 4), Copy(key, 9, 2), Copy(key, 11, 2));
    EXPECT_EQ(GetRAField(ra, "DataKubun"), "7");
    // A race may be listed without a winner's name. Such rows are passed over here and limited by
    // the count after the loop.
    if (g.Cell(kSrBamei, r).empty()) continue;
    ++with_winner;
    // The winner is the runner of the race placed first.
    std::string se;
    // One file holds all the runners of a course for a day, so the race number has to match as
    // well as the registration number.
    const auto content = ReadFileIfExists(SeFilePath(Copy(key, 1, 4), Copy(key, 5, 4), Copy(key, 9, 2)));
    ASSERT_TRUE(content.has_value());
    for (std::string_view line : SplitStoredLines(*content, SeLayout().line_length))
      if (Trim(GetSEField(line, "KettoNum")) == g.Cell(kSrKettoNum, r) && Trim(GetSEField(line, "RaceNum")) == Copy(key, 11, 2))
        se = std::string(line);
    ASSERT_FALSE(se.empty());
    EXPECT_EQ(Trim(GetSEField(se, "KakuteiJyuni")), "01");
    EXPECT_EQ(Trim(GetSEField(se, "Bamei")), g.Cell(kSrBamei, r));
    // The hidden tenths must agree with the time shown, since the time heading is checked against
    // them when sorting.
    EXPECT_EQ(g.Cell(kSrTenths, r), IntToStr(TimeToTenths(g.Cell(kSrTime, r))));
    EXPECT_EQ(g.Cell(kSrCorners, r).size(), 6u);
  }
  // Whole-number division: with 55 hits the limit is 49, so at least 50 rows need a winner.
  EXPECT_GT(with_winner, hits * 9 / 10);
}

TEST_F(RaceSearchTest, AGroupWithNoBoxCheckedLetsNoRaceThrough) {
  RaceSearch all;
  ASSERT_GT(Search(all, WholeStore()), 0);
  struct Case {
    const char* group;
    // A plain function pointer is enough because none of the lambdas captures anything.
    void (*clear)(RaceSearchCriteria&);
  };
  const Case cases[] = {
      {"age", [](RaceSearchCriteria& c) { c.ages.fill(false); }},
      {"surface", [](RaceSearchCriteria& c) { c.surfaces.fill(false); }},
      {"class", [](RaceSearchCriteria& c) { c.classes.fill(false); }},
      {"sex", [](RaceSearchCriteria& c) { c.sexes.fill(false); }},
      {"weight", [](RaceSearchCriteria& c) { c.weights.fill(false); }},
      {"going", [](RaceSearchCriteria& c) { c.goings.fill(false); }},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.group);
    RaceSearchCriteria criteria = WholeStore();
    c.clear(criteria);
    RaceSearch s;
    EXPECT_EQ(Search(s, criteria), 0);
    // One empty row, nothing of an earlier search left.
    ASSERT_EQ(s.stgRaceList.row_count(), 2);
    // Every column is checked, the hidden keys too, as a leftover key could still open a race.
    for (int col = 0; col < kSrColumnCount; ++col) EXPECT_EQ(s.stgRaceList.Cell(col, 1), "");
    EXPECT_EQ(s.stxtPickNum, "0");
  }
}

TEST_F(RaceSearchTest, ConditionsNarrowTheHits) {
  RaceSearch all;
  const int total = Search(all, WholeStore());
  ASSERT_GT(total, 0);

  // The course of the last listed race, by its name.
  const std::string jyo = all.stgRaceList.Cell(kSrJyoCD, total);
  // The criteria take the course by name while the rows are checked by code, so the translation
  // between the two is tested as well.
  RaceSearchCriteria course = WholeStore();
  course.course = all.stgRaceList.Cell(kSrCourseName, total);
  RaceSearch s;
  const int course_hits = Search(s, course);
  EXPECT_GT(course_hits, 0);
  EXPECT_LE(course_hits, total);
  for (int r = 1; r <= course_hits; ++r) EXPECT_EQ(s.stgRaceList.Cell(kSrJyoCD, r), jyo);

  RaceSearchCriteria unknown = WholeStore();
  // A name that is no course must find nothing; it must not be taken as "no course chosen".
  unknown.course = "XX";
  EXPECT_EQ(Search(s, unknown), 0);

  RaceSearchCriteria turf = WholeStore();
  turf.surfaces = {true, false, false};
  const int turf_hits = Search(s, turf);
  EXPECT_GT(turf_hits, 0);
  // The first two bytes are one full-width character, here the turf sign at the start of the
  // course text.
  for (int r = 1; r <= turf_hits; ++r) EXPECT_EQ(Copy(s.stgRaceList.Cell(kSrCourse, r), 1, 2), "芝"_sj);

  RaceSearchCriteria races = WholeStore();
  // Both ends belong to the range, so 11 to 11 is exactly race 11.
  races.race_from = 11;
  races.race_to = 11;
  const int eleven = Search(s, races);
  EXPECT_GT(eleven, 0);
  for (int r = 1; r <= eleven; ++r) EXPECT_EQ(s.stgRaceList.Cell(kSrRaceNum, r), "11");

  // One day only: the first listed race's date.
  const std::string day = all.stgRaceList.Cell(kSrDate, 1);
  RaceSearchCriteria one_day = WholeStore();
  // The end date is included too; otherwise equal dates would find nothing.
  one_day.from_date = one_day.to_date = StrToIntDef(day, 0);
  const int day_hits = Search(s, one_day);
  EXPECT_GT(day_hits, 0);
  for (int r = 1; r <= day_hits; ++r) EXPECT_EQ(s.stgRaceList.Cell(kSrDate, r), day);
}

TEST_F(RaceSearchTest, HalfWidthNameTextFindsFullWidthRaceNames) {
  RaceSearch all;
  const int total = Search(all, WholeStore());
  ASSERT_GT(total, 0);
  // A stored race title whose first characters have a half-width form (katakana, letters, digits).
  std::string key, typed;
  for (int r = 1; r <= total && typed.empty(); ++r) {
    const Grid& g = all.stgRaceList;
    const std::string ra = FindRARecord(Copy(g.Cell(kSrDate, r), 1, 4), Copy(g.Cell(kSrDate, r), 5, 4),
                                        g.Cell(kSrJyoCD, r), g.Cell(kSrRaceNum, r));
    const std::string title = Trim(GetRAField(ra, "Hondai"));
    // Six bytes are three full-width characters, enough to type as a search text.
    const std::string piece = Copy(title, 1, 6);
    // The size drops titles that are too short. The comparison drops pieces that conversion leaves
    // as they are, such as kanji only, because typing those would not test the width.
    if (piece.size() == 6 && ToHalfWidth(piece) != piece) {
      typed = ToHalfWidth(piece);
      key = g.Cell(kSrDate, r) + g.Cell(kSrJyoCD, r) + g.Cell(kSrRaceNum, r);
    }
  }
  // Fails if no stored title suits, rather than going on with an empty text that would filter
  // nothing.
  ASSERT_FALSE(typed.empty());
  RaceSearchCriteria c = WholeStore();
  c.race_name = typed;
  RaceSearch s;
  const int hits = Search(s, c);
  bool found = false;
  // Other races may contain the same characters, so the one the text came from only has to be
  // among the hits.
  for (int r = 1; r <= hits; ++r)
    found = found || s.stgRaceList.Cell(kSrDate, r) + s.stgRaceList.Cell(kSrJyoCD, r) + s.stgRaceList.Cell(kSrRaceNum, r) == key;
  EXPECT_TRUE(found) << typed;
  // Fewer hits than the whole store show that the text was used as a filter at all.
  EXPECT_LT(hits, total);
}

TEST_F(RaceSearchTest, RangesAreCheckedBeforeASearch) {
  RaceSearchCriteria ok = WholeStore();
  EXPECT_EQ(RaceSearch::CheckCriteria(ok), "");
  RaceSearchCriteria dates = ok;
  // Even a store of a single year has January 1 before December 31, so the swap gives a reversed
  // range in any case.
  std::swap(dates.from_date, dates.to_date);
  EXPECT_EQ(RaceSearch::CheckCriteria(dates), "開始日と終了日を正しく指定してください"_sj);
  RaceSearchCriteria races = ok;
  // Each case breaks one range and leaves the rest valid, so the message can only come from that
  // range.
  races.race_from = 5;
  races.race_to = 4;
  EXPECT_EQ(RaceSearch::CheckCriteria(races), "レース番号の範囲を正しく指定してください"_sj);
  RaceSearchCriteria fields = ok;
  fields.field_from = 10;
  fields.field_to = 9;
  EXPECT_EQ(RaceSearch::CheckCriteria(fields), "出走頭数の範囲を正しく指定してください"_sj);
}

TEST_F(RaceSearchTest, RowsOpenResultsHorsesAndCards) {
  RaceSearch s;
  ASSERT_GT(Search(s, WholeStore()), 0);
  const Grid& g = s.stgRaceList;
  const int r = 1;
  EXPECT_EQ(s.OpenFromCell(kSrRaceName, r).form_name, "TfrResult");
  EXPECT_EQ(ResultOpenKind, "過去3"_sj);
  EXPECT_EQ(ResultOpenRaceKey, g.Cell(kSrDate, r) + g.Cell(kSrJyoCD, r) + g.Cell(kSrRaceNum, r));
  EXPECT_EQ(ResultOpenRaceKey.size(), 12u);

  // The horse's window gets its name as well as its registration number, both from the row
  // clicked.
  EXPECT_EQ(s.OpenFromCell(kSrBamei, r).form_name, "TfrUmaRes");
  EXPECT_EQ(HorseOpenKind, "Ｒ検"_sj);
  EXPECT_EQ(HorseOpenKettoNum, g.Cell(kSrKettoNum, r));
  EXPECT_EQ(HorseOpenName, g.Cell(kSrBamei, r));
  EXPECT_EQ(s.OpenFromCell(kSrCourse, r).form_name, "");
  EXPECT_EQ(s.OpenFromCell(kSrRaceName, 0).form_name, "");

  // Same row as the result opened above, so the popup's key has to equal the one that call left in
  // ResultOpenRaceKey.
  const RaceSearchPopup popup = s.PreparePopup(kSrDate, r);
  EXPECT_EQ(popup.race_key, ResultOpenRaceKey);
  EXPECT_EQ(popup.label, g.Cell(kSrDate, r) + "." + g.Cell(kSrCourseName, r) + g.Cell(kSrRaceNum, r) + "R." +
                             g.Cell(kSrRaceName, r));
  EXPECT_EQ(PopupRaceKey, popup.race_key);
  // The popup also hands the key over in its four parts, ready for the card; joined again they
  // must give the whole key.
  EXPECT_EQ(OpenCardYear + OpenCardMonthDay + OpenCardJyoCD + OpenCardRaceNum, popup.race_key);
  // On a column without a popup the key comes back empty.
  EXPECT_TRUE(s.PreparePopup(kSrCourse, r).race_key.empty());
  // Takes no row. It marks the card to be opened by key and not from the race list.
  RaceSearch::PrepareCardOpen();
  EXPECT_TRUE(OpenCardByKey);
  EXPECT_FALSE(CardFromRaceList);
}

TEST_F(RaceSearchTest, HeadingsSortAndToggleTheirDirection) {
  RaceSearch s;
  const int hits = Search(s, WholeStore());
  ASSERT_GT(hits, 2);
  s.SortByColumn(kSrTime);
  EXPECT_EQ(SortColumnText(s.sort), "17");
  EXPECT_EQ(SortAscendingText(s.sort), "TRUE");
  // The order is checked on the hidden tenths, compared as numbers, not on the time text that is
  // shown.
  for (int r = 2; r <= hits; ++r)
    EXPECT_LE(StrToFloatDef(s.stgRaceList.Cell(kSrTenths, r - 1), 0), StrToFloatDef(s.stgRaceList.Cell(kSrTenths, r), 0));
  s.SortByColumn(kSrTime);
  EXPECT_EQ(SortAscendingText(s.sort), "FALSE");
  for (int r = 2; r <= hits; ++r)
    EXPECT_GE(StrToFloatDef(s.stgRaceList.Cell(kSrTenths, r - 1), 0), StrToFloatDef(s.stgRaceList.Cell(kSrTenths, r), 0));
  // Back to the date order; the sorted column is painted.
  s.SortByColumn(kSrDate);
  // Comparing the first and last rows is enough to see that the list is back in ascending order
  // after the descending time sort.
  EXPECT_LE(s.stgRaceList.Cell(kSrDate, 1), s.stgRaceList.Cell(kSrDate, hits));
  EXPECT_EQ(s.stgRaceList.draw_rule(s.stgRaceList, kSrDate, 1).background, 0xE0FFEEu);
  EXPECT_EQ(s.stgRaceList.draw_rule(s.stgRaceList, kSrBamei, 1).background, 0xFFFFFFu);
}

// The date heading orders by date, then course code, then race number, both ways; the sex-age heading by
// the hidden sex code, then age.
TEST(RaceSearchSort, DateAndSexAgeHeadingsSortByTheirHiddenKeysInTurn) {
  struct Case {
    std::vector<int> clicks;
    std::vector<std::string> order;  // the rows' names after the clicks
  };
  // By date, a and b share day and course and differ in race number, c is at a later course and d
  // on the next day. By sex and age, code 1 has a (3) before c (5), then code 2 has b (3) before d
  // (4).
  const Case cases[] = {
      {{kSrDate}, {"a", "b", "c", "d"}},
      {{kSrDate, kSrDate}, {"d", "c", "b", "a"}},
      {{kSrSexAge}, {"a", "c", "b", "d"}},
      {{kSrSexAge, kSrSexAge}, {"d", "b", "c", "a"}},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.clicks.size() == 1 ? "first click" : "second click");
    SCOPED_TRACE(c.clicks.front());
    RaceSearch s;
    // Starts from another column, so that the first click on the date counts as a new heading and
    // sorts ascending. If the date were already the sorted column, that click would turn the
    // direction round.
    s.sort.col = kSrBamei;
    // name, date, course code, race number, sex code, age
    const char* rows[4][6] = {{"d", "20240106", "05", "01", "2", "4"},
                              {"b", "20240105", "05", "02", "2", "3"},
                              {"c", "20240105", "06", "01", "1", "5"},
                              {"a", "20240105", "05", "01", "1", "3"}};
    Grid& g = s.stgRaceList;
    g.SetRowCount(5);
    for (int r = 0; r < 4; ++r) {
      int i = 0;
      // The columns are named in the order of the fields in rows, and i walks along with them; a
      // change to one needs the same change in the other.
      for (int col : {kSrBamei, kSrDate, kSrJyoCD, kSrRaceNum, kSrSexCD, kSrAge}) g.SetCell(col, r + 1, rows[r][i++]);
    }
    for (int col : c.clicks) s.SortByColumn(col);
    std::vector<std::string> order;
    for (int r = 1; r <= 4; ++r) order.push_back(g.Cell(kSrBamei, r));
    EXPECT_EQ(order, c.order);
  }
}

// An RA line with the furlong fields set (positions from the layout: what is tested is the rule).
std::string RaLine(const char* kyori, const char* s3, const char* s4, const char* l3) {
  std::string line(RaLayout().line_length - 2, ' ');
  const auto put = [&line](std::string_view name, std::string_view value) {
    const FieldSpec* f = RaLayout().Find(name);
    // Field positions in the layout count from 1 and those in the string from 0. As many
    // characters are replaced as are written, so the fields behind keep their places.
    line.replace(static_cast<std::size_t>(f->start - 1), value.size(), value);
  };
  put("Kyori", kyori);
  put("HaronTimeS3", s3);
  put("HaronTimeS4", s4);
  // The cases below pass an empty text here, which leaves this field blank.
  put("HaronTimeL3", l3);
  return line;
}

TEST(RaceSearchFurlongs, FirstThreeFurlongsFollowTheDistance) {
  struct Case {
    const char* kyori;
    const char* s3;
    const char* s4;
    const char* want;
  };
  // 1700 is 8 times 200 m and 100 left over, so it takes the mean: (350 + 474) / 2 is 412, shown
  // as "41.2". Zeros and blanks both count as no time and give the marker.
  const Case cases[] = {
      {"1600", "345", "470", "34.5"},  // a whole number of 200 m: S3 itself
      {"1700", "350", "475", "41.3"},  // the mean of S3 and S4, halves away from zero (412.5)
      {"1700", "350", "474", "41.2"},
      {"1600", "000", "000", "--.-"},
      {"1800", "   ", "   ", "--.-"},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(std::string(c.kyori) + " " + c.s3 + " " + c.s4);
    EXPECT_EQ(RaceFirst3FText(RaLine(c.kyori, c.s3, c.s4, "")), c.want);
  }
  // The dot goes before the last digit, as the value is in tenths of a second.
  EXPECT_EQ(DottedTenths("345"), "34.5");
}

}  // namespace
}  // namespace kelto
