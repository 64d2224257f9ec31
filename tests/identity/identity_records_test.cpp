// The identity of the searches and lists of records/ over the demo store (identity_store.h): the race,
// horse and offspring searches under several condition sets, the local graded card's candidate search, the
// hill-training, record-time, graded-race, WIN5 and weekly training-video lists, each called as its window
// calls it, and the orders their heading clicks give.
#include <gtest/gtest.h>

#include <set>
#include <sstream>
#include <string>
#include <vector>

#include "platform/base/progress.h"
#include "platform/jvlink/local_jvlink.h"
#include "platform/text/sj.h"
#include "records/graded_race_list.h"
#include "records/hill_training_list.h"
#include "records/horse_search.h"
#include "records/local_race_search.h"
#include "records/offspring_search.h"
#include "records/race_search.h"
#include "records/record_time_list.h"
#include "records/training_video_list.h"
#include "records/win5_history.h"
#include "store/code_tables.h"
#include "store/course_codes.h"
#include "store/folders.h"
#include "store/text_helpers.h"
#include "tests/common/test_files.h"
#include "tests/identity/identity_dump.h"
#include "tests/identity/identity_store.h"

namespace kelto::identity {
namespace {

using namespace kelto::literals;

std::string Flag(bool on) { return on ? "1" : "0"; }

// Only a suite name of its own; the tests share no state through it beyond what the base gives
// them.
class RecordsIdentityTest : public IdentityTest {};

// One search under one condition set: its counts and grid; for the first set also the orders its heading
// clicks give (a section of their own).
template <typename Search>
void CheckSearch(const std::string& section, bool first_set, Search& search, Grid& grid, std::string_view grid_name,
                 const std::string& count, void (Search::*click)(int)) {
  // `grid` and `count` are members of `search` itself, passed separately because each search names
  // them differently. The click is a member pointer for the same reason: the horse search sorts
  // through SortResults, the others through SortByColumn.
  EXPECT_GT(search.hit_count, 0);
  Dump dump;
  dump.Field("hits", IntToStr(search.hit_count) + " " + count);
  // The grid is dumped and compared before any click, because the clicks reorder this same grid.
  dump.WriteGrid(grid_name, grid);
  ExpectSameAsGolden(section, dump);
  // Later sets end here, so the golden file has a ".sorted" section only for the first set of each
  // search. Moving another set to the front changes which section exists.
  if (!first_set) return;
  Dump sorted;
  sorted.WriteSortOrders(grid_name, grid, [&search, click](int col) { (search.*click)(col); },
                         [&search] { return SortColumnText(search.sort) + " " + SortAscendingText(search.sort); });
  ExpectSameAsGolden(section + ".sorted", sorted);
}

// ---- race search ----------------------------------------------------------------------------------------

struct RaceSearchCase {
  // Becomes the last part of the section name, so it may hold only letters, digits, '.', '_' and
  // '-', and renaming a case needs a new golden line.
  const char* name;
  RaceSearchCriteria criteria;
};

std::vector<RaceSearchCase> RaceSearchCases() {
  // The base for the other sets: they copy its two years and then narrow one or more conditions.
  RaceSearchCriteria all;
  all.from_date = 20230101;
  all.to_date = 20241231;

  RaceSearchCriteria tokyo_turf = all;
  tokyo_turf.course = "東京"_sj;
  // One flag for each surface. This set has only the first on and `jumps` only the third.
  tokyo_turf.surfaces = {true, false, false};
  tokyo_turf.dist_from = "1400";
  tokyo_turf.dist_to = "1800";

  RaceSearchCriteria graded = all;
  // Ten class flags, of which only the last four are on.
  graded.classes = {false, false, false, false, false, false, true, true, true, true};
  graded.goings = {true, true, false, false};

  RaceSearchCriteria named = all;
  named.from_date = 20240101;
  named.race_name = "賞"_sj;
  // Lower bounds only: race 9 and later with fields of 10 and more. The young_fillies set does the
  // reverse and gives only an upper race number.
  named.race_from = 9;
  named.field_from = 10;

  RaceSearchCriteria young_fillies = all;
  young_fillies.ages = {true, false, false, false};
  young_fillies.sexes = {false, false, true, false};
  young_fillies.weights = {true, false, false, false};
  young_fillies.race_to = 6;

  RaceSearchCriteria jumps = all;
  jumps.surfaces = {false, false, true};
  jumps.dist_from = "2800";

  RaceSearchCriteria handicaps = all;
  handicaps.course = "全場"_sj;
  handicaps.ages = {false, false, true, true};
  handicaps.weights = {false, false, false, true};
  handicaps.goings = {false, true, true, true};
  // `all` must stay first, since the first case is the one whose heading clicks are recorded.
  return {{"all", all},           {"tokyo_turf", tokyo_turf},       {"graded", graded}, {"named", named},
          {"young_fillies", young_fillies}, {"jumps", jumps}, {"handicaps", handicaps}};
}

TEST_F(RecordsIdentityTest, RaceSearch) {
  const std::vector<RaceSearchCase> cases = RaceSearchCases();
  // Has to be a reference: the first set is recognised below by its address, and a copy would
  // never have the address of cases.front(), so the sorted section would no longer be made.
  for (const RaceSearchCase& c : cases) {
    SCOPED_TRACE(c.name);
    // A set the check turns down ends the whole test here, before it or any later set is searched.
    ASSERT_EQ(RaceSearch::CheckCriteria(c.criteria), "");
    RaceSearch search;
    search.Run(c.criteria, progress_);
    CheckSearch(std::string("records.race_search.") + c.name, &c == &cases.front(), search, search.stgRaceList,
                "stgRaceList", search.stxtPickNum, &RaceSearch::SortByColumn);
  }
}

// ---- horse search ---------------------------------------------------------------------------------------

TEST_F(RecordsIdentityTest, HorseSearch) {
  // In the name conditions, index 0 is given the horse's own name part, 1 the sire and 3 the dam's
  // sire. The offspring search below numbers them differently: 0 sire, 1 dam, 2 dam's sire.
  HorseSearchCriteria all;
  HorseSearchCriteria name_fillies;
  name_fillies.names[0] = picks().name_part;
  name_fillies.sexes = {false, true, false};
  name_fillies.active_only = true;
  HorseSearchCriteria sire;
  sire.names[1] = picks().sire_name;
  // The flag goes by the same index as the name it belongs to.
  sire.complete[1] = true;
  sire.age_from = "2";
  sire.age_to = "4";
  HorseSearchCriteria dam_sire;
  // The first four bytes of the name, two characters when they are two-byte ones.
  dam_sire.names[3] = Copy(picks().dam_sire_name, 1, 4);
  dam_sire.sexes = {true, false, false};
  HorseSearchCriteria trainer;
  trainer.trainer = RemoveBlanks(picks().trainer_name);
  trainer.age_to = "5";
  HorseSearchCriteria owner;
  owner.owner = picks().owner_name;
  owner.sexes = {true, false, true};
  HorseSearchCriteria breeder;
  breeder.breeder = picks().breeder_name;
  // Equal bounds, so the range is a single age.
  breeder.age_from = "3";
  breeder.age_to = "3";
  const std::vector<std::pair<const char*, HorseSearchCriteria>> cases = {
      {"all", all},         {"name_fillies", name_fillies}, {"sire", sire}, {"dam_sire", dam_sire},
      {"trainer", trainer}, {"owner", owner},               {"breeder", breeder}};
  for (const auto& [name, criteria] : cases) {
    SCOPED_TRACE(name);
    HorseSearch search;
    // The year is handed in from the fixed time, so the result does not change when the tests are
    // run in another year.
    search.Run(criteria, FixedNow().year, progress_);
    // `name` and the first case's name are compared as pointers, not as texts. This works because
    // `name` refers to the pair inside `cases`, so for the first case both are the same pointer.
    CheckSearch(std::string("records.horse_search.") + name, name == cases.front().first, search, search.stgUmaList,
                "stgUmaList", search.stxtPickCnt, &HorseSearch::SortResults);
  }
}

// ---- offspring search -----------------------------------------------------------------------------------

TEST_F(RecordsIdentityTest, OffspringSearch) {
  OffspringSearchCriteria all;
  all.age_from = "2";
  all.age_to = "5";
  OffspringSearchCriteria sire;
  sire.names[0] = picks().sire_name;
  sire.complete[0] = true;
  sire.age_to = "10";
  OffspringSearchCriteria dam_colts;
  dam_colts.names[1] = Copy(picks().dam_name, 1, 2);
  dam_colts.sexes = {true, false, false};
  dam_colts.age_from = "2";
  dam_colts.age_to = "8";
  OffspringSearchCriteria dam_sire_breeder;
  dam_sire_breeder.names[2] = Copy(picks().dam_sire_name, 1, 4);
  // Joins a part of the dam's sire's name with a breeder, so two text conditions have to hold
  // together; the picks must therefore fit each other.
  dam_sire_breeder.breeder = picks().breeder_name;
  dam_sire_breeder.age_from = "1";
  dam_sire_breeder.age_to = "6";
  const std::vector<std::pair<const char*, OffspringSearchCriteria>> cases = {
      {"all", all}, {"sire", sire}, {"dam_colts", dam_colts}, {"dam_sire_breeder", dam_sire_breeder}};
  for (const auto& [name, criteria] : cases) {
    SCOPED_TRACE(name);
    OffspringSearch search;
    search.Run(criteria, FixedNow().year, progress_);
    // CheckSearch tests the number of hits; this also asks that the count text shown in the window
    // is a number above 0.
    EXPECT_GT(StrToIntDef(search.stxtPickCnt, 0), 0);
    CheckSearch(std::string("records.offspring_search.") + name, name == cases.front().first, search,
                search.stgUmaList, "stgUmaList", search.stxtPickCnt, &OffspringSearch::SortByColumn);
  }
}

// ---- the local graded card's candidate search -----------------------------------------------------------

TEST_F(RecordsIdentityTest, LocalRaceCandidateSearch) {
  struct Case {
    const char* name;
    bool simple;
    std::string age;
  };
  // The single-digit age is written with a leading blank, which makes it two bytes long, as the
  // CP932 text for all ages is.
  const Case cases[] = {{"names", true, "全"_sj}, {"index", false, "全"_sj}, {"index_age3", false, " 3"}};
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    LocalRaceSearch search;
    search.simple_search = c.simple;
    search.cboAge_text = c.age;
    ASSERT_TRUE(search.SearchCandidates(picks().name_part, progress_));
    // More than three candidates, so the three additions below are all made.
    EXPECT_GT(search.candidates.size(), 3u);
    Dump dump;
    for (const std::string& candidate : search.candidates) dump.Field("candidate", candidate);
    // The first candidates added to the runner list, as a double-click on each does.
    for (int i = 0; i < 3 && i < static_cast<int>(search.candidates.size()); ++i) {
      // AddRunner takes no arguments: it works from the chosen candidate and the chosen number, so
      // both are set before each call.
      search.candidate_index = i;
      // Read from the list again for each runner, so the choice follows any change an earlier
      // addition made to the offered numbers.
      search.cboNum_text = search.cboNum.front();
      dump.Field("add", search.AddRunner());
    }
    // Written after the additions, so the grid and the file text below show the three runners.
    dump.WriteGrid("stgUmaList", search.stgUmaList);
    dump.Field("file", search.LocalRaceFileText());
    ExpectSameAsGolden(std::string("records.local_candidates.") + c.name, dump);
  }
}

// ---- hill-training list ---------------------------------------------------------------------------------

TEST_F(RecordsIdentityTest, HillTrainingList) {
  ASSERT_TRUE(HillTrainingList::HillDataPresent());
  // Every day of the last month of the store (days with workouts, days without, the days of a third of the
  // month without a file) and days of a month with and without a file.
  std::vector<std::string> dates;
  // Days below 10 get a leading zero to keep the date at eight digits: day 5 gives "20241205".
  for (int day = 1; day <= 31; ++day) dates.push_back("202412" + std::string(day < 10 ? "0" : "") + IntToStr(day));
  dates.push_back("20230315");
  dates.push_back("20210110");
  Dump dump;
  int listed = 0;
  // The same list goes through all the dates, so a day without workouts or without a file must not
  // show the rows of the day before.
  HillTrainingList list;
  for (const std::string& date : dates) {
    // Splits the date into year and month with day: "20241205" becomes "2024" and "1205".
    const HillListOutcome outcome = list.BuildList(Copy(date, 1, 4), Copy(date, 5, 4), progress_);
    listed += outcome == HillListOutcome::kListed ? 1 : 0;
    // The outcome is written as its number, so reordering the values of HillListOutcome changes
    // the golden text even if the lists stay the same.
    dump.Line("date " + date + " outcome " + IntToStr(static_cast<int>(outcome)));
    dump.Field("caption", list.caption);
    dump.Field("count", list.stxtDataNum);
    if (outcome == HillListOutcome::kNoFile)
      dump.Field("message", HillTrainingList::NoFileMessage(Copy(date, 1, 4), Copy(date, 5, 4)));
    dump.WriteGrid("stgHcList", list.stgHcList);
  }
  EXPECT_GT(listed, 5);
  ExpectSameAsGolden("records.hill_training", dump);

  // A fixed day with more than 50 workouts is listed again, because the loop ended on a different
  // date.
  ASSERT_EQ(list.BuildList("2024", "1211", progress_), HillListOutcome::kListed);
  EXPECT_GT(StrToIntDef(list.stxtDataNum, 0), 50);
  Dump sorted;
  sorted.WriteSortOrders("stgHcList", list.stgHcList, [&list](int col) { list.SortByColumn(col); },
                         [&list] { return IntToStr(list.sort.col) + " " + Flag(list.sort.ascending); });
  ExpectSameAsGolden("records.hill_training.sorted", sorted);
}

// ---- record-time list -----------------------------------------------------------------------------------

TEST_F(RecordsIdentityTest, RecordTimeList) {
  std::vector<std::string> listings;
  // The listing is asked for by name, so the two-digit codes of the ten central courses are turned
  // into names first.
  for (const char* code : {"01", "02", "03", "04", "05", "06", "07", "08", "09", "10"})
    listings.push_back(CourseCodeToName(code));
  // "JRA" is wrapped in std::string because the elements of a braced list in a range-based for
  // must all have one type, and the _sj literals are already strings.
  for (const std::string& more : {"全場"_sj, std::string("JRA"), "Ｇ１"_sj}) listings.push_back(more);
  Dump dump;
  // 13 listings, each with and without jump races, make 26 grids.
  for (bool exclude_jumps : {true, false}) {
    for (const std::string& listing : listings) {
      RecordTimeList list;
      list.exclude_jumps = exclude_jumps;
      list.RunListing(listing, progress_);
      // Every single listing must hold records; the listing's name is added to the failure message
      // because the loop sets no trace.
      EXPECT_GT(list.RecordCount(), 0) << listing;
      dump.Line("listing " + Escape(listing) + " exclude jumps " + Flag(exclude_jumps) + " records " +
                IntToStr(list.RecordCount()));
      dump.WriteGrid("stgRecList", list.stgRecList);
    }
  }
  ExpectSameAsGolden("records.record_time", dump);

  // Section names allow no Japanese characters, so each listing is paired with a plain name for
  // its section.
  const std::vector<std::pair<std::string, const char*>> sorted_listings = {
      {"全場"_sj, "all"}, {"JRA", "jra"}, {"Ｇ１"_sj, "g1"}};
  for (const auto& [listing, name] : sorted_listings) {
    // exclude_jumps is not set here, so the clicks work on the listing with its default.
    RecordTimeList list;
    list.RunListing(listing, progress_);
    Dump sorted;
    sorted.WriteSortOrders("stgRecList", list.stgRecList, [&list](int col) { list.SortByColumn(col); },
                           [&list] { return IntToStr(list.sort.col) + " " + Flag(list.sort.ascending); });
    ExpectSameAsGolden(std::string("records.record_time.sorted.") + name, sorted);
  }
}

// ---- graded-race list -----------------------------------------------------------------------------------

TEST_F(RecordsIdentityTest, GradedRaceList) {
  GradedRaceList list;
  list.ListRaceYears();
  ASSERT_GE(list.years.size(), 2u);
  Dump dump;
  dump.Fields("years", list.years);
  int races = 0;
  for (const std::string& year : list.years) {
    // Counts through all eight combinations of the three groups, one bit for each: mask 5 is
    // binary 101 and gives {true, false, true}. Mask 0 chooses no group at all, and the fill must
    // still succeed.
    for (int mask = 0; mask < 8; ++mask) {
      const GradedGroups groups{(mask & 1) != 0, (mask & 2) != 0, (mask & 4) != 0};
      ASSERT_TRUE(list.FillGradedRaces(year, groups, progress_));
      // Added up over all masks, so a race is counted once for every combination that includes its
      // group.
      races += list.RaceCount();
      dump.Line("year " + year + " groups " + IntToStr(mask) + " races " + IntToStr(list.RaceCount()));
      dump.Field("caption", GradedRaceList::Caption(year, groups));
      dump.WriteGrid("stgRcList", list.stgRcList);
    }
  }
  EXPECT_GT(races, 100);
  ExpectSameAsGolden("records.graded", dump);

  // The loop ended on the last year with all groups, so the first year is filled again for the
  // clicks.
  ASSERT_TRUE(list.FillGradedRaces(list.years.front(), {true, true, true}, progress_));
  Dump sorted;
  sorted.WriteSortOrders("stgRcList", list.stgRcList, [&list](int col) { list.SortByColumn(col); },
                         [&list] { return IntToStr(list.sort.col) + " " + Flag(list.sort.ascending); });
  ExpectSameAsGolden("records.graded.sorted", sorted);
}

// ---- WIN5 history ---------------------------------------------------------------------------------------

TEST_F(RecordsIdentityTest, Win5History) {
  Win5History history;
  history.ListWin5Years();
  ASSERT_GE(history.cboYear.size(), 2u);
  // Both dumps grow side by side through the years and are compared only after the loop, each as
  // one section.
  Dump dump, sorted;
  dump.Fields("years", history.cboYear);
  for (const std::string& year : history.cboYear) {
    ASSERT_TRUE(history.FillWin5History(year));
    // Tests the grid's height; any fixed heading rows count towards it too.
    EXPECT_GT(history.stgWFList.row_count(), 10);
    dump.Line("year " + year);
    dump.WriteGrid("stgWFList", history.stgWFList);
    // The year is repeated in the second dump, where the lines of the clicks would otherwise look
    // alike from year to year.
    sorted.Line("year " + year);
    // Column 0 is no heading that sorts.
    sorted.WriteSortOrders("stgWFList", history.stgWFList, [&history](int col) { history.SortByColumn(col); },
                           [&history] { return IntToStr(history.sort.col) + " " + Flag(history.sort.ascending); });
  }
  ExpectSameAsGolden("records.win5_history", dump);
  ExpectSameAsGolden("records.win5_history.sorted", sorted);
}

// ---- weekly training-video list -------------------------------------------------------------------------

TEST_F(RecordsIdentityTest, TrainingVideoList) {
  const IdentityStore& store = IdentityStore::Get();
  LocalJVLink link(AppDir);
  link.SetSourceFolder(store.source());
  // Zero means success; without an initialised link the list could not be asked for, so the test
  // stops here.
  ASSERT_EQ(link.Initialize("KELTO2TEST"), 0);
  // The race Saturdays of the source's training-video list; each weekend asked for from the Wednesday
  // before it and from the Monday after it.
  std::set<std::string> saturdays;
  // Each line of the video list starts with a date as yyyymmdd, which is why its first eight
  // characters are enough to find the weekends.
  std::istringstream videos(test::ReadAll(store.source() + "video/training.txt"));
  for (std::string line; std::getline(videos, line);)
    if (WeekdayOfDate(Copy(line, 1, 8)) == "土"_sj) saturdays.insert(Copy(line, 1, 8));
  ASSERT_GE(saturdays.size(), 3u);
  Dump dump;
  TrainingVideoList list;
  for (const std::string& saturday : saturdays) {
    // For Saturday 20241207 this asks from 20241204 and 20241209, so a weekend is seen both as the
    // coming and as the past one.
    for (const std::string& date : {AddDaysYmd(saturday, -3), AddDaysYmd(saturday, 2)}) {
      const std::string message = list.FillTrainingVideoList(link, date);
      EXPECT_GT(StrToIntDef(list.stxtMvNum, 0), 100) << date;
      dump.Line("date " + date);
      dump.Field("message", message);
      dump.Field("count", list.stxtMvNum);
      dump.WriteGrid("stgMvList", list.stgMvList);
    }
  }
  ExpectSameAsGolden("records.training_videos", dump);

  // Fills the list again for the Wednesday before the earliest Saturday. Its message is not used,
  // since the first section already holds the one for this date.
  list.FillTrainingVideoList(link, AddDaysYmd(*saturdays.begin(), -3));
  Dump sorted;
  sorted.WriteSortOrders("stgMvList", list.stgMvList, [&list](int col) { list.SortByColumn(col); },
                         [&list] { return IntToStr(list.sort.col) + " " + Flag(list.sort.ascending); });
  ExpectSameAsGolden("records.training_videos.sorted", sorted);
}

}  // namespace
}  // namespace kelto::identity
