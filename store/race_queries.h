#pragma once
// Small read-only questions about one race or one day: how far the race has got, whether its odds are final
// or it was cancelled, which race comes before or after it on the same day, how many runners it has, and
// how many final results the store holds. Year, MonthDay, JyoCD and RaceNum are texts of 4, 4, 2 and 2
// characters as stored. Missing files and lines never raise: false, "" or 0. FileError when a file exists
// but cannot be read.
#include <string>
#include <string_view>

namespace kelto {

// The stored RA line of the race has DataKubun "6", "7", "A" or "B".
bool IsRaceResultFinal(std::string_view year, std::string_view month_day, std::string_view jyo_cd,
                       std::string_view race_num);

// DataKubun of the race's stored RA line without surrounding spaces; "" when the line is missing.
std::string GetRaceDataKubun(std::string_view year, std::string_view month_day, std::string_view jyo_cd,
                             std::string_view race_num);

// "FIN" when the DataKubun of the race's stored O2 line and of its stored O4 line both read as numbers of
// at least 3 (a missing line or a DataKubun that is no number reads as 0); "" otherwise.
std::string GetOddsFinalMark(std::string_view year, std::string_view month_day, std::string_view jyo_cd,
                             std::string_view race_num);

// DataKubun "9" in the race's stored RA line or in its stored O1 line.
bool IsRaceCancelled(std::string_view year, std::string_view month_day, std::string_view jyo_cd,
                     std::string_view race_num);

// The TRaceKey (Year + MonthDay + JyoCD + RaceNum) of the race after (next true) or before the given race
// in the day's order: the day's races of the JRA and local course groups (overseas races left out), lines
// with DataKubun "0" left out and, unless include_cancelled, lines with DataKubun "9"; ordered by JyoCD +
// RaceNum (byte order), ties in the order read (the JRA file first). So the race after the last race of
// one course is the first race of the next course. "" at either end of the day or when the given race is
// not among the day's races.
// The answer is taken in one pass that keeps only the given race and its two best neighbours found so far,
// so the day may hold any number of races (the day's list never grows past three entries).
std::string GetAdjacentRaceKey(std::string_view year, std::string_view month_day, std::string_view jyo_cd,
                               std::string_view race_num, bool next, bool include_cancelled);

// Runner lines of the race in the day's SE file: all of them (entries), those with a horse number other
// than "00" (runners), and of those the ones whose DataKubun is not "0" (valid runners). Scratched and
// excluded runners count like any other.
int CountEntries(std::string_view year, std::string_view month_day, std::string_view jyo_cd,
                 std::string_view race_num);
int CountRunners(std::string_view year, std::string_view month_day, std::string_view jyo_cd,
                 std::string_view race_num);
int CountValidRunners(std::string_view year, std::string_view month_day, std::string_view jyo_cd,
                      std::string_view race_num);

// With `all` (every caller): the stored RA lines with DataKubun "7" in every JRA-group RA file of the store
// (names ending in "0.dat"); Year, MonthDay and JyoCD play no part. Without it: the final races of that day
// at that course only.
int CountFinalRaces(std::string_view year, std::string_view month_day, std::string_view jyo_cd, bool all);

}  // namespace kelto
