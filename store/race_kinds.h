#pragma once
// The race kinds RA (race details), TK (special registration: up to 300 nominees) and HR (payouts).
// All three lines begin with the same header and share one key, the race id `TRaceId` at characters
// 10-25 (Year, MonthDay, JyoCD, Kaiji, Nichiji, RaceNum). Other code reads these lines only through the
// extractors and finders below.
#include <string>
#include <string_view>
#include <vector>

#include "store/store_frame.h"

namespace kelto {

// ---- layouts --------------------------------------------------------------------------------------------

// RA: 1270-byte lines, 85 names (the lap times only as "LapTimeALL"; corners as Corner1-4, Syukaisu1-4,
// Jyuni1-4). TK: 21655-byte lines, the 35 header and race names plus "TokuUmaInfo" (item by index).
// HR: 717-byte lines, 133 names (flag arrays under one name each; payouts as PayTansyoUmaban1 ...,
// PayReserved1_1 ... PayReserved3_3).
const KindLayout& RaLayout();
const KindLayout& TkLayout();
const KindLayout& HrLayout();

// TRaceId, the key of RA, TK and HR lines (and the writers of other race-keyed kinds).
const std::vector<KeyRange>& RaceIdKey();
// Year, MonthDay, JyoCD and RaceNum: the race key the finders match (Kaiji and Nichiji left out).
const std::vector<KeyRange>& RaceKeyRanges();

// ---- writers --------------------------------------------------------------------------------------------
// Each builds the stored line from its record buffer and upserts it by TRaceId (an existing line of the
// race is replaced in place, a new race appended). A record whose path pieces fail their checks is skipped
// and counted in SkippedKeyRecords. FileError when the file cannot be written.

// Stores RecordTK; Year and MonthDay (the caller's reading of the record's race key) choose the file.
void StoreTKRecord(std::string_view year, std::string_view month_day, std::string_view jyo_cd,
                   std::string_view race_num);
// Stores RecordRA; JyoCD (the record's course code) chooses the file group, Year and MonthDay come from
// the record.
void StoreRARecord(std::string_view jyo_cd);
// Stores RecordHR; Year and MonthDay of the record choose the file.
void StoreHRRecord();

// ---- field extractors -----------------------------------------------------------------------------------
// The field of a stored line by its JV-Data name (exact, case-sensitive), exactly as stored (trailing
// spaces kept; shorter when the line ends earlier); "" for a name the kind does not have.

std::string GetRAField(std::string_view line, std::string_view field_name);
// The same bytes as a view into `line` (valid while the line's bytes are).
std::string_view RAFieldView(std::string_view line, std::string_view field_name);
// Index counts nominee items from 0 and matters only for "TokuUmaInfo" (70 characters from
// 654 + 70 x Index; "" outside 0-299). "TokuUmaInfo_all": the 21000 characters of the items with spaces
// and control bytes removed at both ends.
std::string GetTKField(std::string_view line, std::string_view field_name, int index = 0);
std::string GetHRField(std::string_view line, std::string_view field_name);

// ---- finders --------------------------------------------------------------------------------------------
// The first stored line (without CR LF) of the race Year + MonthDay + JyoCD + RaceNum, each piece at its
// full width; "" when a piece fails its check, the file is missing or no line matches. FileError when the
// file exists but cannot be read.

std::string FindRARecord(std::string_view year, std::string_view month_day, std::string_view jyo_cd,
                         std::string_view race_num);
// FindRARecord for a writer that reads the same race's line for record after record (each runner of a
// race): the answer is kept while nothing can have changed the race's file (store/kept_lookups.h). It stays
// valid until the next call on the same thread.
const std::string& FindRARecordForWriter(std::string_view year, std::string_view month_day,
                                         std::string_view jyo_cd, std::string_view race_num);
std::string FindTKRecord(std::string_view year, std::string_view month_day, std::string_view jyo_cd,
                         std::string_view race_num);
std::string FindHRRecord(std::string_view year, std::string_view month_day, std::string_view jyo_cd,
                         std::string_view race_num);

}  // namespace kelto
