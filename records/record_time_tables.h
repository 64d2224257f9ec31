#pragma once
// The built-in tables the record-time list (TfrRecList) consults: which course, track code and distance
// combinations still count, from which day a renewed course's records count, the birth years of old record
// holders without a horse key, kana readings of jockeys without a jockey master line, the G1 races (code,
// home course, season order, long name) and the three historical records that seed the JRA-wide listing.
//
// Pure functions of their arguments (exact compares on the trimmed texts, CP932), except AddBuiltinRecords,
// which writes grid rows.
#include <string>
#include <string_view>

#include "platform/base/grid.h"

namespace kelto {

// False for the fifteen course / track code / distance combinations that are no longer run, true for
// everything else.
bool IsCurrentCourseDistance(std::string_view jyo_cd, std::string_view track_cd, std::string_view kyori);

// True when Date8 (YYYYMMDD, 0 when not a number) is after the day the course reopened after its renewal;
// true for every course that was not renewed.
bool IsAfterCourseRenewal(std::string_view date8, std::string_view jyo_cd);

// The birth year of four old record holders that have no horse key; 0 for any other name.
int BirthYearByName(std::string_view bamei);

// The reading of four jockeys without a jockey master line, in half-width katakana: family name and given
// name, each left-justified in 15 bytes. Any other name is returned unchanged.
std::string JockeyKanaByName(std::string_view name);

// ---- G1 races ----
// The short name of the G1 race whose special-race number is TokuNum; RaceName unchanged for another code.
std::string G1RaceNameByCode(std::string_view race_name, std::string_view toku_num);
// True only when ShortName is a G1 race with a home course and JyoCD, TrackCD and Kyori are that course.
bool G1RaceCourseTable(std::string_view short_name, std::string_view jyo_cd, std::string_view track_cd,
                       std::string_view kyori);
// The season order of a G1 short name: "01" to "25" for the races run now, "101" to "103" for three
// former names; "999" for any other name.
std::string G1SeasonOrder(std::string_view short_name);
// The short name of a G1 race by its long name; any other name unchanged.
std::string G1ShortName(std::string_view race_name);

// ---- historical records ----
// The three fixed 177-byte texts of the records that seed the JRA-wide listing (index 0 to 2).
const std::string& BuiltinRecordText(int index);
// Cuts each text by byte position into grid rows 1 to 3 (each piece trimmed, into the record-time list's
// columns; the grid must have its 35 columns and at least 4 rows). Returns 3.
int AddBuiltinRecords(Grid& grid);

}  // namespace kelto
