#pragma once
// The race list's day marks ("印"): the program's prediction of every race of the picked date, computed
// straight from the store into runner-table set B without opening a race card, written race by race into
// the TARGET mark file of the race's meeting.
#include <string_view>

#include "platform/base/grid.h"
#include "platform/base/progress.h"

namespace kelto {

// One race: its RA line's codes (Kaiji and Nichiji name the mark file's line), its runner lines in the
// order of the day file (at most 25, Umaban "00" left out), the prediction with the caller name "frRcSel",
// the marks of set B written into the mark file. CourseText ("芝1800") and GoingText ("良") are the race
// row's columns 7 and 9, trimmed. True when a mark line was written; a race without runner lines, without
// an RA line, away from the JRA courses or with a day or race number that names no line writes nothing.
// FileError when a store file or the mark file cannot be read or written.
bool ComputeRaceMarksForTarget(std::string_view Year, std::string_view MonthDay, std::string_view JyoCD,
                               std::string_view RaceNum, std::string_view CourseText, std::string_view GoingText);

struct DayMarksRun {
  int races_computed = 0;  // races with DataKubun 2 to 7
  int lines_written = 0;
  bool cancelled = false;  // stopped after a race by the cancel flag
};

// Every data row of the race grid in order, each race whose stored DataKubun (read afresh) is a number from
// 2 to 7. The progress runs from 0 to the number of rows less one; after each row it is set to the row's
// index from 0 and pumped, and the run stops when `cancel` is then set. The races already written stay
// written. One read cache spans the whole day. FileError as ComputeRaceMarksForTarget; the races before
// stay written.
DayMarksRun MakeDayTargetMarks(const Grid& race_grid, std::string_view Year, std::string_view MonthDay,
                               Progress& progress, const bool& cancel);

}  // namespace kelto
