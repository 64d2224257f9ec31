#pragma once
// The program's prediction marks: from the six ranking keys the race evaluation wrote for every entry of a
// race, one mark text per entry in column 0 of the runner table. ◎ goes to the best entry, then ○ ▲ △ × ☆ in
// that order, with 注 in place of the last mark in fields of nine or more; ＊ is an extra mark given only
// with odds, in fields of sixteen or more. The marks by field size: up to 5 entries ◎ ○ ▲; 6 to 8 ◎ ○ ▲ △;
// 9 to 11 ◎ ○ ▲ △ 注; 12 or 13 ◎ ○ ▲ △ × 注; 14 or more ◎ ○ ▲ △ × ☆ 注. Callers run it right after the
// evaluation of the same race and set, and only for races of more than four entries.
#include <string_view>

namespace kelto {

// Clears column 0 of entries 0 to RunnerCount - 1 of the set FormName selects and writes the marks there.
// Uses FormName, JyoCD, CourseText (surface and distance, such as 芝1800), GradeCD, JyokenCD5, KigoCD and
// RunnerCount; Year, MonthDay, RaceNum, GoingText and SyubetuCD are accepted for symmetry with the
// evaluation. Reads UseOdds as it stands. Entries whose odds text is "取消" or "除外" get no mark. The set's
// key arrays are not changed, nor the user's marks in column 1. A RunnerCount above the set's entry count
// is taken as that count (nothing outside the set is read or written).
void AssignPredictionMarks(std::string_view FormName, std::string_view Year, std::string_view MonthDay,
                           std::string_view JyoCD, std::string_view RaceNum, std::string_view CourseText,
                           std::string_view GoingText, std::string_view GradeCD, std::string_view JyokenCD5,
                           std::string_view SyubetuCD, std::string_view KigoCD, int RunnerCount);

}  // namespace kelto
