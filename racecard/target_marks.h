#pragma once
// The TARGET mark file: the horse marks the outside program TARGET reads, one file per meeting of a JRA
// course, one 44-byte line per race (12 lines a racing day). This is the only writer of that file.
//
// A line: 6 blanks, then for horse numbers 1 to 18 its mark (one double-byte character) or two blanks,
// then CR LF. Line L = (Nichiji - 1) x 12 + RaceNum belongs to race RaceNum of racing day Nichiji.
#include <array>
#include <cstddef>
#include <string>
#include <string_view>

#include "platform/base/grid.h"

namespace kelto {

inline constexpr int kTargetMarkLineLength = 44;
inline constexpr int kTargetMarkHorses = 18;
inline constexpr int kTargetMarkLinesPerDay = 12;
// The largest mark file read (to extend it). The racing day has two digits, so the lines of 99 days take
// 99 x 12 x 44 = 52,272 bytes; TARGET keeps a meeting's marks in the same lines. A larger file is no mark
// file of a meeting, and is refused rather than read whole.
inline constexpr std::size_t kMaxTargetMarkFileBytes = std::size_t{1} << 20;

// The marks of one race by horse number: element n - 1 is horse n's mark ("" for none).
using TargetRaceMarks = std::array<std::string, kTargetMarkHorses>;

// The marks of a race card's runner grid: column 2 (the program's marks) for MarkKind "CPU", else column 3
// (the user's). Row r is horse r (the card lists the runners in horse-number order); rows past 18 are left
// out.
TargetRaceMarks TargetMarksFromGrid(const Grid& runner_grid, std::string_view mark_kind);
// The marks of runner-table set B: column 0 for "CPU", else column 1, each placed by the horse number of
// column 25; numbers outside 1-18 are left out.
TargetRaceMarks TargetMarksFromOtherCard(std::string_view mark_kind);

// One 44-byte line of the file. A mark that is not exactly two bytes is padded or cut to two.
std::string TargetMarkLine(const TargetRaceMarks& marks);

// The name the file has on disk (the place letter in UTF-8), or "" for a race that has no file (course
// outside 01-10, Year not four digits, Kaiji not two digits, no mark folder).
std::string TargetMarkDiskPath(std::string_view year, std::string_view jyo_cd, std::string_view kaiji);

enum class TargetMarkWrite {
  kWritten,
  kNoFile,       // the race has no mark file (see TargetMarkDiskPath)
  kNoLine,       // Nichiji is not a number of at least 1 or RaceNum is outside 1-12: nothing is written
  kFileTooShort  // the file ends before the race's line (a torn file that the extension cannot reach)
};

// Writes one race's line. A missing or empty file is created whole with 96 blank lines (8 racing days),
// or Nichiji x 12 for a later day; a shorter file is first extended with blank lines to Nichiji x 12 lines.
// A new or extended file is written to a temporary file and renamed over the old one; an existing file long
// enough gets the one line written in place. Other lines never change. FileError when the file cannot be
// read or written (the file is then as it was).
TargetMarkWrite WriteTargetMarks(std::string_view Year, std::string_view JyoCD, std::string_view RaceNum,
                                 std::string_view Kaiji, std::string_view Nichiji, const TargetRaceMarks& marks);

}  // namespace kelto
