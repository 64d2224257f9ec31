// The horse window's hill-training page: what each heading double-click sorts by.
#include "records/horse_record.h"

#include <gtest/gtest.h>

#include <string>

#include "tests/common/sort_clicks.h"

namespace kelto {
namespace {

// Workouts a-e (column 馬名), each heading's key filled by hand: the date by its time then its day, the
// weekday, the centre and the four clocks by the number stored right of them, the time and the name as text.
TEST(HillTrainingSort, EachHeadingSortsByItsKeyTheDateNewestFirst) {
  HillTraining hill;
  Grid& g = hill.stgHClist;
  // name, day, time, weekday number, centre code, 4F clock, 4F lap, 3F lap, 2F lap, 1F lap
  const char* rows[5][10] = {{"a", "20241115", "06:00", "5", "1", "0528", "142", "130", "120", "125"},
                             {"b", "20241112", "07:00", "2", "0", "0510", "139", "125", "118", "124"},
                             {"c", "20241115", "06:10", "5", "0", "", "150", "", "119", "123"},
                             {"d", "20241101", "08:00", "5", "1", "0495", "139", "121", "121", "122"},
                             {"e", "20241112", "06:00", "2", "0", "1000", "9", "128", "117", "121"}};
  g.SetRowCount(6);
  for (int r = 0; r < 5; ++r) {
    int i = 0;
    for (const int col : {kHcName, kHcDateYmd, kHcTime, kHcWeekdayNumber, kHcCentreCode, kHcClockKey, kHcLap4Key,
                          kHcLap3Key, kHcLap2Key, kHcLap1Key})
      g.SetCell(col, r + 1, rows[r][i++]);
  }
  const test::SortClick clicks[] = {
      {kHcDate, {kHcDate, true}, "debac"},       {kHcDate, {kHcDate, false}, "cabed"},
      {kHcWeekday, {kHcWeekday, true}, "becad"}, {kHcWeekday, {kHcWeekday, false}, "cadbe"},
      {kHcTime, {kHcTime, true}, "aecbd"},       {kHcTime, {kHcTime, false}, "dbcae"},
      {kHcCentre, {kHcCentre, true}, "bceda"},   {kHcCentre, {kHcCentre, false}, "dabce"},
      {kHcName, {kHcName, true}, "abcde"},       {kHcName, {kHcName, false}, "edcba"},
      {kHcClock, {kHcClock, true}, "cdbae"},     {kHcClock, {kHcClock, false}, "eabdc"},
      {kHcLap4, {kHcLap4, true}, "ebdac"},       {kHcLap4, {kHcLap4, false}, "cabde"},
      {kHcLap3, {kHcLap3, true}, "cdbea"},       {kHcLap3, {kHcLap3, false}, "aebdc"},
      {kHcLap2, {kHcLap2, true}, "ebcad"},       {kHcLap2, {kHcLap2, false}, "dacbe"},
      {kHcLap1, {kHcLap1, true}, "edcba"},       {kHcLap1, {kHcLap1, false}, "abcde"},
      {kHcDate, {kHcDate, false}, "cabed"},      {kHcLap4, {kHcLap4, true}, "ebdac"},
  };
  for (const test::SortClick& click : clicks) {
    SCOPED_TRACE(click.col);
    hill.SortHillTraining(click.col);
    EXPECT_EQ(hill.sort.col, click.after.col);
    EXPECT_EQ(hill.sort.ascending, click.after.ascending);
    EXPECT_EQ(test::RowKeys(g, kHcName), click.order);
  }
}

}  // namespace
}  // namespace kelto
