// The identity of the lists and rankings of people/ over the demo store (identity_store.h): the jockey,
// trainer, owner and breeder lists, the sire and broodmare-sire ranking (from the SD lines and from the SE
// lines), the horse lists of a sire, a dam, an owner, a breeder and a trainer, and a jockey's and a trainer's
// race history, each called as its window calls it, with the orders their heading clicks give.
#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "people/breeding_record.h"
#include "people/horse_list.h"
#include "people/jockey_record.h"
#include "people/owner_breeder_lists.h"
#include "people/person_lists.h"
#include "people/race_history.h"
#include "people/sire_ranking.h"
#include "people/trainer_record.h"
#include "platform/base/progress.h"
#include "platform/fs/files.h"
#include "platform/text/sj.h"
#include "store/folders.h"
#include "store/text_helpers.h"
#include "tests/identity/identity_dump.h"
#include "tests/identity/identity_store.h"

namespace kelto::identity {
namespace {

using namespace kelto::literals;

std::string Flag(bool on) { return on ? "1" : "0"; }

// The fixture adds nothing to its base; it gives these tests a suite name of their own, so a
// filter on PeopleIdentityTest runs them alone. A filtered run does not count as every test having
// run, so the check for golden lines without a section is left out of it.
class PeopleIdentityTest : public IdentityTest {};

// ---- jockey and trainer lists ---------------------------------------------------------------------------

void WritePersonList(Dump& dump, const PersonList& list) {
  dump.Field("caption", list.caption);
  dump.Field("period caption", list.lbl_chaku);
  dump.Field("count", list.stxtPickCnt);
  dump.Fields("sort", {list.lbl_sort_fld, list.lbl_sort_mae, list.lbl_sort_jun});
  std::vector<std::string> headings;
  // The captions are written in the order of HeaderLabelNames, which is also how the sorted
  // section numbers its headings, so "click 3" there means the fourth caption here.
  for (const std::string& label : PersonList::HeaderLabelNames()) headings.push_back(list.HeaderLabelCaption(label));
  dump.Fields("headings", headings);
  dump.WriteGrid("grid", list.grid);
}

// Makes two sections for one kind of person: the lists themselves, and under ".sorted" the row
// orders after heading clicks. A change in sorting alone therefore fails only the second.
// `name_part` narrows the last choice set and must match somebody in the store for that list to
// show anything.
void CheckPersonLists(PersonKind kind, const std::string& section, const std::string& name_part) {
  Dump dump;
  // Sums the counts over every period and condition. Single conditions may be empty without harm;
  // the sum shows that the comparison as a whole covers real rows.
  int rows = 0;
  // Every condition of every period, with every status.
  for (int period = 1; period <= 3; ++period) {
    for (const std::string& condition : PersonList::ConditionItems()) {
      PersonListChoices choices;
      choices.del = true;
      choices.period = period;
      choices.condition = condition;
      // A new list for each condition, so neither rows nor a sort state from the condition before
      // can reach this dump.
      PersonList list(kind);
      SilentProgress progress;
      list.BuildList(choices, progress);
      // The count is a text of the window; one that is not a number adds 0 and so pulls the sum
      // towards failing the check below.
      rows += StrToIntDef(list.stxtPickCnt, 0);
      dump.Line("period " + IntToStr(period) + " condition " + Escape(condition));
      WritePersonList(dump, list);
    }
  }
  // The window's first list, then narrower ones.
  PersonListChoices first;
  // Here gen is off and del on, the one set of the three that switches gen off.
  PersonListChoices retired;
  retired.gen = false;
  retired.del = true;
  retired.period = 3;
  // Three of the four region flags are switched off and west is left as it is by default, together
  // with a name part and the middle period.
  PersonListChoices west_named;
  west_named.east = west_named.local = west_named.kaigai = false;
  west_named.name = name_part;
  west_named.period = 2;
  for (const PersonListChoices& choices : {first, retired, west_named}) {
    PersonList list(kind);
    SilentProgress progress;
    list.BuildList(choices, progress);
    // The six flags run together in the order gen, del, east, west, local, kaigai, so for
    // west_named the third, fifth and sixth digits are 0. The line tells a reader of a differing
    // dump which choice set the grid below it belongs to.
    dump.Line("choices " + Flag(choices.gen) + Flag(choices.del) + Flag(choices.east) + Flag(choices.west) +
              Flag(choices.local) + Flag(choices.kaigai) + " " + Escape(choices.name) + " " + IntToStr(choices.period));
    WritePersonList(dump, list);
  }
  // EXPECT rather than ASSERT, so the dump is still compared, and left for study, when too few
  // rows were found.
  EXPECT_GT(rows, 1000);
  ExpectSameAsGolden(section, dump);

  // The clicks work on a list of their own, built with del on and period 3. More than 50 rows are
  // asked for so that the orders have something to show.
  PersonList list(kind);
  SilentProgress progress;
  PersonListChoices career;
  career.del = true;
  career.period = 3;
  list.BuildList(career, progress);
  EXPECT_GT(StrToIntDef(list.stxtPickCnt, 0), 50);
  Dump sorted;
  const std::vector<std::string>& labels = PersonList::HeaderLabelNames();
  // The headings of this window are labels, not grid columns, so the overload with a heading count
  // is used and each index is turned back into its label's name. Every heading is clicked twice:
  // with 8 labels the section would have 16 lines.
  sorted.WriteSortOrders("grid", list.grid, static_cast<int>(labels.size()),
                         [&](int heading) { list.HeaderLabelClick(labels[static_cast<std::size_t>(heading)]); },
                         [&list] { return list.lbl_sort_fld + " " + list.lbl_sort_mae + " " + list.lbl_sort_jun; });
  ExpectSameAsGolden(section + ".sorted", sorted);
}

TEST_F(PeopleIdentityTest, JockeyList) {
  // The name part is the first two bytes of the picked jockey's name, which is one whole character
  // when the name starts with a two-byte CP932 character. Taking an odd number of bytes could cut
  // such a character in half.
  CheckPersonLists(PersonKind::kJockey, "people.jockey_list", Copy(picks().jockey_name, 1, 2));
}

TEST_F(PeopleIdentityTest, TrainerList) {
  CheckPersonLists(PersonKind::kTrainer, "people.trainer_list", Copy(picks().trainer_name, 1, 2));
}

// ---- owner and breeder lists ----------------------------------------------------------------------------

void CheckOwnerBreederLists(OwnerBreederKind kind, const std::string& section) {
  // Builds four lists, one for each pairing of the two switches, and then a separate unfiltered
  // list for the clicks.
  Dump dump;
  for (bool this_year : {true, false}) {
    for (bool exclude_no_race : {false, true}) {
      OwnerBreederList list(kind);
      list.BuildList(this_year, exclude_no_race);
      // Checked inside the loop, so each of the four pairings has to give more than 10 rows by
      // itself.
      EXPECT_GT(StrToIntDef(list.stxtBnCnt, 0), 10);
      dump.Line("this year " + Flag(this_year) + " exclude no race " + Flag(exclude_no_race));
      dump.Field("caption", list.caption);
      dump.Field("count", list.stxtBnCnt + list.CountUnit());
      dump.Field("exclude caption", list.ExcludeCaption());
      dump.WriteGrid("grid", list.grid);
    }
  }
  ExpectSameAsGolden(section, dump);

  // Both switches are off, so neither narrows the rows that the heading clicks reorder.
  OwnerBreederList list(kind);
  list.BuildList(false, false);
  Dump sorted;
  // Here the headings are the grid's own columns, so the overload without a count is used and
  // hidden columns are passed over. The state is the sort column and its direction: "2 1" is
  // column 2 ascending.
  sorted.WriteSortOrders("grid", list.grid, [&list](int col) { list.SortByColumn(col); },
                         [&list] { return IntToStr(list.sort.col) + " " + Flag(list.sort.ascending); });
  ExpectSameAsGolden(section + ".sorted", sorted);
}

TEST_F(PeopleIdentityTest, OwnerList) { CheckOwnerBreederLists(OwnerBreederKind::kOwner, "people.owner_list"); }

TEST_F(PeopleIdentityTest, BreederList) { CheckOwnerBreederLists(OwnerBreederKind::kBreeder, "people.breeder_list"); }

// ---- sire ranking ---------------------------------------------------------------------------------------

std::vector<SireRankingChoices> RankingChoices() {
  // Five choice sets over two years. Each starts from the defaults and sets only what it is meant
  // to vary, so a changed default in SireRankingChoices shows up in the golden comparison.
  SireRankingChoices sires;
  sires.year = "2024";
  SireRankingChoices bms;
  bms.year = "2023";
  bms.kind = "ＢＭＳ"_sj;
  SireRankingChoices two_year_olds;
  two_year_olds.year = "2024";
  two_year_olds.age = "２歳"_sj;
  SireRankingChoices tokyo_turf;
  tokyo_turf.year = "2024";
  tokyo_turf.kind = "ＢＭＳ"_sj;
  // In these sets course, surface and distance are given only together with joken switched on.
  tokyo_turf.joken = true;
  tokyo_turf.course = "東京"_sj;
  tokyo_turf.surface = "芝"_sj;
  SireRankingChoices dirt_sprints;
  // Unlike the set before, this one names no course and keeps the default kind, but adds a
  // distance.
  dirt_sprints.year = "2023";
  dirt_sprints.joken = true;
  dirt_sprints.surface = "ダ"_sj;
  dirt_sprints.distance = "1200";
  return {sires, bms, two_year_olds, tokyo_turf, dirt_sprints};
}

// Shared by both ranking tests so that the two data sources are asked exactly the same questions.
// It has to return void because of the ASSERT inside, and a failing ASSERT leaves only this
// function, not the test that called it.
void WriteRankings(Dump& dump) {
  for (const SireRankingChoices& choices : RankingChoices()) {
    SireRanking ranking;
    SilentProgress progress;
    ASSERT_TRUE(ranking.BuildRanking(choices, progress));
    EXPECT_GT(ranking.entries().size(), 5u);
    // All seven choices are written, those left at their defaults too, so each grid in the dump
    // can be traced to its set.
    dump.Fields("choices", {choices.year, choices.kind, choices.age, Flag(choices.joken), choices.course,
                            choices.surface, choices.distance});
    dump.Field("caption", ranking.caption);
    dump.Field("count", ranking.stxtRecNum);
    dump.WriteGrid("stgShRcList", ranking.stgShRcList);
  }
}

TEST_F(PeopleIdentityTest, SireRanking) {
  // Makes sure this test goes through the prepared data. Without the marker the ranking would be
  // computed the other way and the section would compare the wrong path.
  ASSERT_TRUE(SireRanking::AuxDataPresent());
  Dump dump;
  dump.Fields("years", SireRanking::FillYears());
  WriteRankings(dump);
  ExpectSameAsGolden("people.sire_ranking", dump);

  // A ranking of its own for the clicks, with only the year chosen.
  SireRanking ranking;
  SireRankingChoices choices;
  choices.year = "2024";
  ASSERT_TRUE(ranking.BuildRanking(choices, progress_));
  Dump sorted;
  sorted.WriteSortOrders("stgShRcList", ranking.stgShRcList, [&ranking](int col) { ranking.SortByColumn(col); },
                         [&ranking] { return IntToStr(ranking.sort.col) + " " + Flag(ranking.sort.ascending); });
  ExpectSameAsGolden("people.sire_ranking.sorted", sorted);
}

// Without the setup's marker the ranking reads the SE lines and each runner's horse master instead.
TEST_F(PeopleIdentityTest, SireRankingFromTheRunnerLines) {
  // The marker is put back however the test ends: the other tests share the store.
  struct MarkerAway {
    // `path` has to stay declared before `kept`: members are initialised in the order of their
    // declaration, and `kept` is read from `path`.
    std::string path = DataDir + "sdmkfin.dat";
    std::string kept = ReadFileIfExists(path).value_or("");
    // By the time this body runs the marker's content is already in `kept`, so the file can be
    // removed without losing it.
    MarkerAway() { RemoveFile(path); }
    // Runs on leaving the test's scope, also when an ASSERT returns early.
    ~MarkerAway() { WriteFileAtomic(path, kept); }
  } away;
  // Confirms that the removal is seen by the program itself before anything is dumped under the
  // name of the other data source.
  ASSERT_FALSE(SireRanking::AuxDataPresent());
  Dump dump;
  WriteRankings(dump);
  ExpectSameAsGolden("people.sire_ranking.from_runners", dump);
}

// ---- horse lists ----------------------------------------------------------------------------------------

void WriteHorseList(Dump& dump, const HorseList& list) {
  dump.Field("count", list.count_text);
  dump.Field("rows", IntToStr(list.rows_written));
  dump.WriteGrid("stgUmaList", list.stgUmaList);
}

// Clicks through the caller's own list and leaves its grid in the order of the last click. Callers
// must write the unsorted section first or fill the list again afterwards.
void WriteSortedHorseList(const std::string& section, HorseList& list) {
  Dump sorted;
  sorted.WriteSortOrders("stgUmaList", list.stgUmaList, [&list](int col) { list.SortToggle(col); },
                         [&list] { return IntToStr(list.sort.col) + " " + Flag(list.sort.ascending); });
  ExpectSameAsGolden(section, sorted);
}

void WriteBreedingHeader(Dump& dump, const BreedingRecord& record) {
  dump.Fields("header", {record.lbl_mode, record.lbl_ha_num, record.caption, record.lbl_Uname, record.lbl_Uname_EN,
                         record.lbl_ktnum, record.lbl_Color, record.lbl_home, record.lbl_BYear, record.lbl_InYear,
                         Flag(record.import_year_visible), Flag(record.racing_record)});
  // The panel's index is part of the line's name, so panels that change places show as a
  // difference even when their contents stay the same.
  for (const PedigreePanel& p : record.panels)
    dump.Fields("panel " + IntToStr(p.index), {p.name, p.number, p.english, p.birth_year, p.coat, p.origin});
}

TEST_F(PeopleIdentityTest, SireOffspringList) {
  BreedingRecord record;
  // The first value decides the mode: with this text the record must come up in sire mode, with
  // the broodmare text of the next test it must not. Both tests assert this before they write
  // anything.
  record.Open({"種牡馬"_sj, picks().sire_num, picks().sire_name, 0, 0});
  ASSERT_TRUE(record.sire_mode());
  Dump dump;
  WriteBreedingHeader(dump, record);
  // The window's ages (2 to 11) with every state, then every age with the active horses only.
  ASSERT_TRUE(record.ListSireOffspring(2, 11, HorseStateFilter{true, true, true}, progress_));
  EXPECT_GT(record.offspring.rows_written, 20);
  WriteHorseList(dump, record.offspring);
  ASSERT_TRUE(record.ListSireOffspring(0, 50, HorseStateFilter{true, false, false}, progress_));
  WriteHorseList(dump, record.offspring);
  ExpectSameAsGolden("people.sire_offspring", dump);

  // The last listing held only active horses of every age, so the first one is filled again before
  // the clicks.
  ASSERT_TRUE(record.ListSireOffspring(2, 11, HorseStateFilter{true, true, true}, progress_));
  WriteSortedHorseList("people.sire_offspring.sorted", record.offspring);
}

TEST_F(PeopleIdentityTest, DamOffspringList) {
  BreedingRecord record;
  record.Open({"繁殖牝馬"_sj, picks().dam_num, picks().dam_name, 0, 0});
  ASSERT_FALSE(record.sire_mode());
  // No listing call comes before this check: for a dam, Open itself has to fill the offspring
  // list.
  EXPECT_GT(record.offspring.rows_written, 1);
  Dump dump;
  WriteBreedingHeader(dump, record);
  WriteHorseList(dump, record.offspring);
  ExpectSameAsGolden("people.dam_offspring", dump);
}

TEST_F(PeopleIdentityTest, OwnerBreederAndTrainerHorseLists) {
  Dump owner;
  // One list serves all four listings below, so each has to replace the rows of the one before; a
  // row left over would show in the golden comparison.
  HorseList list;
  ASSERT_TRUE(list.ListOwnedHorses(picks().owner_code, 2, 11, HorseStateFilter{true, true, false}, true, progress_));
  EXPECT_GT(list.rows_written, 20);
  WriteHorseList(owner, list);
  ASSERT_TRUE(list.ListOwnedHorses(picks().owner_code, 0, 50, HorseStateFilter{true, false, false}, false, progress_));
  WriteHorseList(owner, list);
  ExpectSameAsGolden("people.owner_horses", owner);

  Dump breeder;
  ASSERT_TRUE(list.ListBredHorses(picks().breeder_code, 2, 11, HorseStateFilter{true, true, true}, progress_));
  EXPECT_GT(list.rows_written, 20);
  WriteHorseList(breeder, list);
  ASSERT_TRUE(list.ListBredHorses(picks().breeder_code, 3, 4, HorseStateFilter{false, true, true}, progress_));
  WriteHorseList(breeder, list);
  ExpectSameAsGolden("people.breeder_horses", breeder);

  TrainerRecord trainer;
  trainer.Open({picks().trainer_code, picks().trainer_name, 0, 0});
  Dump managed;
  // The first listing takes the two status switches as Open left them in the record, the second
  // sets both on with the widest ages.
  ASSERT_TRUE(trainer.ListManagedHorses(2, 11, trainer.chkGen, trainer.chkDel, progress_));
  EXPECT_GT(trainer.managed.rows_written, 10);
  WriteHorseList(managed, trainer.managed);
  ASSERT_TRUE(trainer.ListManagedHorses(0, 50, true, true, progress_));
  WriteHorseList(managed, trainer.managed);
  ExpectSameAsGolden("people.trainer_horses", managed);
  // Sorts the listing just written, ages 0 to 50 with both switches on, which is why it comes
  // after the comparison.
  WriteSortedHorseList("people.trainer_horses.sorted", trainer.managed);
}

// ---- race histories -------------------------------------------------------------------------------------

std::vector<RaceHistoryFilter> HistoryFilters() {
  // The window's first range: two months up to today.
  RaceHistoryFilter recent;
  // Both ends come from the fixed time and not from the computer's clock; otherwise the range
  // would move from day to day and the golden line could not hold.
  recent.from_date = DateNumber(RaceHistoryDefaultFrom(FixedNow()));
  recent.to_date = DateNumber(FixedNow());
  RaceHistoryFilter all;
  all.from_date = 20230101;
  all.to_date = 20241231;
  // Copied from `all`, so it keeps the two years and narrows only course, surface and distance.
  // Switching dirt off leaves the turf races.
  RaceHistoryFilter tokyo_turf_mile = all;
  tokyo_turf_mile.course = "東京"_sj;
  tokyo_turf_mile.dirt = false;
  tokyo_turf_mile.distance = "1600";
  RaceHistoryFilter dirt_2023 = all;
  dirt_2023.to_date = 20231231;
  dirt_2023.turf = false;
  return {recent, all, tokyo_turf_mile, dirt_2023};
}

// Runs one history object through all four filters in turn, so the rows and tally of one filter
// must not carry over into the next.
void CheckRaceHistory(RaceHistory& history, const std::string& code, const std::string& section) {
  Dump dump;
  for (const RaceHistoryFilter& filter : HistoryFilters()) {
    SilentProgress progress;
    ASSERT_TRUE(history.ListRaceHistory(code, filter, progress));
    // Each filter has to find at least one race for the given person, so the picked jockey and
    // trainer must both have a turf race at this course and distance.
    EXPECT_GT(history.row_counter, 0);
    dump.Fields("filter", {IntToStr(filter.from_date), IntToStr(filter.to_date), filter.course, Flag(filter.turf),
                           Flag(filter.dirt), filter.distance});
    dump.Field("count", history.count_text);
    const RaceHistoryTally& t = history.tally;
    // The tally is written beside the grid, so a miscounted rate is caught even when the rows
    // agree.
    dump.Fields("tally", {t.first, t.second, t.third, t.out, t.starts, t.win_rate, t.top2_rate, t.top3_rate});
    dump.WriteGrid("stgRcList", history.stgRcList);
  }
  ExpectSameAsGolden(section, dump);
}

TEST_F(PeopleIdentityTest, JockeyRaceHistory) {
  JockeyRecord record;
  record.Open({picks().jockey_code, picks().jockey_name, 0, 0});
  ASSERT_TRUE(record.CanListHistory());
  // The code is taken from the opened record's own field rather than from the picks, so Open has
  // to have filled it in.
  CheckRaceHistory(record.history, record.lbl_ksnum, "people.jockey_history");
}

TEST_F(PeopleIdentityTest, TrainerRaceHistory) {
  TrainerRecord record;
  record.Open({picks().trainer_code, picks().trainer_name, 0, 0});
  ASSERT_TRUE(record.CanList());
  CheckRaceHistory(record.history, record.lbl_Chnum, "people.trainer_history");
}

}  // namespace
}  // namespace kelto::identity
