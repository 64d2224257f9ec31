#pragma once
// The built-in standard times every speed figure and track variant is measured against, and the distance
// multiplier that scales them.
//
// Seven tables of 34 text rows each, keyed by a course key (芝 or ダ and four digits, see CourseKeyText):
// a row is the key, a comma and the comma-separated values. Six course tables hold eleven values per row,
// one for each JRA course "01" to "10" and an eleventh for every other course; the common table holds a
// standard time and a standard last-3F time for every course. An empty value means the course runs no such
// race. Times are MSSF texts ("1343" is 1:34.3); weighted and 3F values are tenths of a second.
#include <string>
#include <string_view>
#include <vector>

namespace kelto {

inline constexpr int kStdTimeRowCount = 34;

// Together these seven are the standard-time tables, read-only: only InitStandardTimeTables and
// ResetStandardTimeTables change them, and each keeps the lookups' index of the rows in step. Empty until
// InitStandardTimeTables.
extern const std::vector<std::string>& StandardTimeTable;
extern const std::vector<std::string>& StandardWeightedTable;
extern const std::vector<std::string>& VariantStandardTimeTable;
extern const std::vector<std::string>& VariantStandardWeightedTable;
extern const std::vector<std::string>& PaceThreeFTable;          // standard first-3F times of the pace forecast
extern const std::vector<std::string>& StandardLastThreeFTable;  // last-3F times belonging to the standard times
extern const std::vector<std::string>& CommonStandardTable;

// Fills the seven tables (34 rows each) and indexes their rows by key, so a lookup finds its row without
// passing over the others; called once at start-up before any figure is computed.
void InitStandardTimeTables();
// Empties the seven tables (tests): every lookup then gives its not-found result.
void ResetStandardTimeTables();

// The lookups return the value as stored (trimmed) when it is a number above 0, else the not-found result.
// JyoCD is read as an integer ("A4" reads as 0); 1-10 select that course's value.

// Standard time (MSSF); "**" when missing. JyoCD above 10 reads the other-courses value, 0 or below gives
// "**" at once. The course key "ダ1860" is read from the ダ1870 row.
std::string LookupStandardTime(std::string_view jyo_cd, std::string_view course_key);
// Standard weighted time (tenths); "-150" when missing. Any JyoCD outside 1-10 reads the other-courses value.
std::string LookupStandardWeighted(std::string_view jyo_cd, std::string_view course_key);
// The standards of the track variants; note the argument order. "-150" when missing.
std::string LookupVariantStandardTime(std::string_view course_key, std::string_view jyo_cd);
std::string LookupVariantStandardWeighted(std::string_view course_key, std::string_view jyo_cd);
// Standard first-3F time of the pace forecast; JRA courses only ("-150" at once for any other JyoCD).
std::string LookupStandardL3F(std::string_view jyo_cd, std::string_view course_key);
// Standard last-3F time belonging to the standard time; "-150" when missing.
std::string LookupStandardL3F2(std::string_view jyo_cd, std::string_view course_key);
// Course-independent standard: which "1" the time (MSSF), "2" the last 3F (tenths); anything else, or a
// missing value, gives "**".
std::string LookupCommonStandard(std::string_view course_key, std::string_view which);

// The same lookups as the figures compute with them, without a text: a found value as TimeToTenths reads
// it (a time, a last 3F) or as a number (a weighted time); 0 (for the weighted time -150, as its text reads)
// where the text lookup gives its not-found result. A found value reads above 0.
int StandardTimeTenths(std::string_view jyo_cd, std::string_view course_key);     // LookupStandardTime
int StandardWeightedValue(std::string_view jyo_cd, std::string_view course_key);  // LookupStandardWeighted
int StandardL3F2Tenths(std::string_view jyo_cd, std::string_view course_key);     // LookupStandardL3F2
int CommonStandardTenths(std::string_view course_key, int which);                 // LookupCommonStandard

// The distance multiplier of the figures and track variants as a 32-bit float, by surface (the first
// character of the key) and distance band (characters 3-6; 0 when not a number). A surface other than turf
// or dirt gives 1.0.
float DistanceMultiplier(std::string_view course_key);

}  // namespace kelto
