#pragma once
// The prediction of one stored race from the store alone, for the windows that show the program's marks of
// a race without a race card of their own (the race-result window, the WIN5 window).
#include <string>
#include <string_view>

namespace kelto {

// Runs the whole prediction sequence on the runner-table set of FormName ("frmMain" set A, any other name
// set B): reads the options, sizes and clears the set for the race's runners (runner lines whose Umaban is
// not "00" in the day's SE file), fills it entry by entry in horse-number order (the runner line's values,
// one past-run analysis row and, with the options on at the JRA courses 01-10, the aptitude columns), then,
// for more than four entries, evaluates the race and assigns the marks. The caller reads the marks from
// column 0 of its set; with four entries or fewer the keys stay 0 and column 0 stays empty.
//
// CourseText is the surface (2 bytes) and distance (4 digits) with an optional 2-byte side mark; only its
// first 8 bytes are used, trimmed. The other texts are the race's RA fields, trimmed.
// A race without runner lines, or a day without an SE file, leaves the set empty and is no error.
// FileError when a store file that exists cannot be read.
void PredictRaceFromStore(std::string_view FormName, std::string_view Year, std::string_view MonthDay,
                          std::string_view JyoCD, std::string_view RaceNum, std::string_view CourseText,
                          std::string_view GoingText, std::string_view JyokenCD5, std::string_view GradeCD,
                          std::string_view JyuryoCD, std::string_view SyubetuCD, std::string_view KigoCD,
                          std::string_view Ryakusyo6);

// The odds text of a runner line: Odds "0123" gives "12.3" (its first three digits as an integer, ".", its
// fourth digit), "0000" or a text that is no number gives ""; IJyoCD "1" gives "取消", "2" or "3" "除外",
// whatever the odds; otherwise Odds "----" gives "取消".
std::string StoredOddsText(std::string_view odds, std::string_view ijyo_cd);

// Futan in tenths of a kilogram as kilograms in the shortest decimal text: "575" gives "57.5", "550" "55";
// a text that is no number gives "0".
std::string FutanKgText(std::string_view futan);

}  // namespace kelto
