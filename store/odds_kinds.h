#pragma once
// The odds kinds, one stored line per race and kind: O1 (win, place and bracket quinella), O2 (quinella),
// O3 (quinella-place "wide"), O4 (exacta), O5 (trio) and O6 (trifecta). A later record of the same race
// (intermediate, then final, then confirmed odds) replaces the race's line in place.
//
// Every line begins with the race header (characters 1-25, the key TRaceId at 10-25), HappyoTime (26, 8),
// TorokuTosu (34, 2) and SyussoTosu (36, 2). O1 then holds four flags, the win, place and bracket item
// tables and three vote totals; O2 to O6 one sale flag at 38, one item table from 39 and one vote total.
#include <string>
#include <string_view>

#include "store/store_frame.h"

namespace kelto {

// ---- layouts --------------------------------------------------------------------------------------------
// Lines of 960, 2040, 2652, 4029, 12291 and 83283 bytes. Item tables are one name each ("OddsTansyo",
// "OddsFukusyo", "OddsWakuren", "OddsUmaren", "OddsWide", "OddsUmatan", "OddsSanren", "OddsSantan") with
// their item count and size; every sub-field of an item is stored as its own trimmed field.
const KindLayout& O1Layout();
const KindLayout& O2Layout();
const KindLayout& O3Layout();
const KindLayout& O4Layout();
const KindLayout& O5Layout();
const KindLayout& O6Layout();

// ---- writers --------------------------------------------------------------------------------------------
// Each stores its record buffer (RecordO1 .. RecordO6): Year and MonthDay (O6 also JyoCD) choose the file,
// the key is the TRaceId of the built line; RaceNum (and JyoCD for O1 to O5) is accepted and not used.
// A path piece that fails its check skips the record (counted in SkippedKeyRecords). FileError when the
// file cannot be written.
void StoreO1Record(std::string_view year, std::string_view month_day, std::string_view jyo_cd,
                   std::string_view race_num);
void StoreO2Record(std::string_view year, std::string_view month_day, std::string_view jyo_cd,
                   std::string_view race_num);
void StoreO3Record(std::string_view year, std::string_view month_day, std::string_view jyo_cd,
                   std::string_view race_num);
void StoreO4Record(std::string_view year, std::string_view month_day, std::string_view jyo_cd,
                   std::string_view race_num);
void StoreO5Record(std::string_view year, std::string_view month_day, std::string_view jyo_cd,
                   std::string_view race_num);
void StoreO6Record(std::string_view year, std::string_view month_day, std::string_view jyo_cd,
                   std::string_view race_num);

// ---- field extractors -----------------------------------------------------------------------------------
// A plain field by name (exact, case-sensitive), as stored; shorter when the line ends earlier.
// An item table's name gives the whole first item whose key (its first 2 characters in O1, 4 in O2 to O4,
// 6 in O5 and O6) equals `key`: in O1 to O5 the item's key characters are first stripped of spaces and
// control bytes at both ends (so an empty key finds the first blank item); in O6 they are compared as
// stored (an empty key finds nothing). Keys compare as texts: "3" does not find "03".
// "" for a name the kind does not have or a key that no item holds. `key` is ignored by plain fields.
std::string GetO1Field(std::string_view line, std::string_view field_name, std::string_view key = {});
std::string GetO2Field(std::string_view line, std::string_view field_name, std::string_view key = {});
std::string GetO3Field(std::string_view line, std::string_view field_name, std::string_view key = {});
std::string GetO4Field(std::string_view line, std::string_view field_name, std::string_view key = {});
std::string GetO5Field(std::string_view line, std::string_view field_name, std::string_view key = {});
std::string GetO6Field(std::string_view line, std::string_view field_name, std::string_view key = {});

// ---- finders --------------------------------------------------------------------------------------------
// The stored line (without CR LF) of the race Year + MonthDay + JyoCD + RaceNum, each at its full width;
// "" when a piece fails its check, the file is missing or no line matches. FileError when the file exists
// but cannot be read.
std::string FindO1Record(std::string_view year, std::string_view month_day, std::string_view jyo_cd,
                         std::string_view race_num);
std::string FindO2Record(std::string_view year, std::string_view month_day, std::string_view jyo_cd,
                         std::string_view race_num);
std::string FindO3Record(std::string_view year, std::string_view month_day, std::string_view jyo_cd,
                         std::string_view race_num);
std::string FindO4Record(std::string_view year, std::string_view month_day, std::string_view jyo_cd,
                         std::string_view race_num);
std::string FindO5Record(std::string_view year, std::string_view month_day, std::string_view jyo_cd,
                         std::string_view race_num);
std::string FindO6Record(std::string_view year, std::string_view month_day, std::string_view jyo_cd,
                         std::string_view race_num);

}  // namespace kelto
