#pragma once
// CK: a runner's placing counts at race time, condensed from the 6870-byte JV-Data CK record into a
// 234-byte line of the program's own (232 characters and CR LF): the horse's and the jockey's counts in
// the race's own distance band and at its course, on turf and on dirt, plus two prize totals. One file per
// day and course group (CkFilePath); key Year + MonthDay + JyoCD + Kaiji + Nichiji + RaceNum + KettoNum,
// characters 10-35.
//
// A count group is six counts: first to fifth place and out of the first five; 3 characters each for the
// horse, 4 for the jockey. Groups that do not apply are spaces.
#include <memory>
#include <optional>
#include <string>
#include <string_view>
#include <vector>

#include "platform/fs/files.h"
#include "store/store_frame.h"

namespace kelto {

// The stored line: DataKubun (1, 1), MakeDate (2, 8), Year (10, 4), MonthDay (14, 4), JyoCD (18, 2),
// Kaiji (20, 2), Nichiji (22, 2), RaceNum (24, 2), KettoNum (26, 10), RuikeiHonsyoHeiti (36, 9),
// RuikeiSyutokuHeichi (45, 9), TrackCD (54, 2), Kyori (56, 4), Uma_KyoriSiba (60, 18), Uma_KyoriDart (78, 18),
// Uma_JyoSiba (96, 18), Uma_JyoDart (114, 18), KisyuCode (132, 5), Kisyu_KyoriSiba (137, 24),
// Kisyu_KyoriDart (161, 24), Kisyu_JyoSiba (185, 24), Kisyu_JyoDart (209, 24). Its units are the line's own
// fields: the line is not the record's bytes moved by two.
const KindLayout& CkLayout();

// Distance band of a distance in metres: up to 1200 is 0, then 1201-1400 1, 1401-1600 2, 1601-1800 3,
// 1801-2000 4, 2001-2200 5, 2201-2400 6, 2401-2800 7, above 2800 8. A text that is no number counts as 0.
int CkDistanceBand(std::string_view kyori);

// ---- count readers of a record --------------------------------------------------------------------------
// Over a CK record as the data control delivers it (id first). A surface code (a TrackCD-like text read as
// a number) selects turf for 10-22 and dirt for 23-29; any other gives "". Every count is stored trimmed
// and left-justified to its width.

// The horse's six counts on that surface in the band of Kyori: 18 characters, or "".
std::string CKHorseDistanceCounts(std::string_view record, std::string_view surface_code, std::string_view kyori);
// The horse's six counts on that surface at course JyoCD (1-10): 18 characters, or "".
std::string CKHorseCourseCounts(std::string_view record, std::string_view jyo_cd, std::string_view surface_code);
// The jockey's six counts on that surface in the band of Kyori: 24 characters, or "".
std::string CKJockeyDistanceCounts(std::string_view record, std::string_view surface_code, std::string_view kyori);
// The jockey's turf then dirt counts at course JyoCD (1-10) when TrackCD is 10-29; always 48 characters
// (spaces when nothing applies).
std::string CKJockeyCourseCounts(std::string_view record, std::string_view jyo_cd, std::string_view track_cd);

// The same readers on RecordCK and (for the store conversion) RecordCKOld, which keeps every place read here.
std::string GetCKHorseDistanceCounts(std::string_view surface_code, std::string_view kyori);
std::string GetCKHorseCourseCounts(std::string_view jyo_cd, std::string_view surface_code);
std::string GetCKJockeyDistanceCounts(std::string_view surface_code, std::string_view kyori);
std::string GetCKJockeyCourseCounts(std::string_view jyo_cd, std::string_view track_cd);
std::string GetCKHorseDistanceCountsOld(std::string_view surface_code, std::string_view kyori);
std::string GetCKHorseCourseCountsOld(std::string_view jyo_cd, std::string_view surface_code);
std::string GetCKJockeyDistanceCountsOld(std::string_view surface_code, std::string_view kyori);
std::string GetCKJockeyCourseCountsOld(std::string_view jyo_cd, std::string_view track_cd);

// ---- writers --------------------------------------------------------------------------------------------
// Condenses RecordCK (RecordCKOld) into a CK line and upserts it. JyoCD (the record's own course code)
// chooses the file; the race's TrackCD and Kyori come from its stored RA line (blank, and every count group
// blank, when the race is not stored). A turf race reads the dirt groups with code "23", a dirt race the turf
// groups with code "11"; any other race (jumps, race not stored) leaves every count group blank. A path piece
// that fails its check skips the record (counted in SkippedKeyRecords). FileError when the file cannot be
// written.
void StoreCKRecord(std::string_view jyo_cd);
void StoreCKRecordOld(std::string_view jyo_cd);
// The line the writers store, built from a record (CR LF included, 234 bytes).
std::string BuildCKLine(std::string_view record);

// ---- reading --------------------------------------------------------------------------------------------

// The field of a stored CK line by name (exact, case-sensitive), as stored; "" for any other name.
std::string GetCKField(std::string_view line, std::string_view field_name);
// The same bytes as a view into `line` (valid while the line's bytes are).
std::string_view CKFieldView(std::string_view line, std::string_view field_name);

// The stored line (without CR LF) of that horse in that race (Kaiji and Nichiji play no part); "" when a
// piece fails its check, the file is missing or no line matches. FileError when the file cannot be read.
std::string FindCKRecord(std::string_view year, std::string_view month_day, std::string_view jyo_cd,
                         std::string_view race_num, std::string_view ketto_num);

// The stored lines (without CR LF) of that race, in file order: for a work that reads the lines of many of
// its horses, one read of the file instead of one per horse. Empty when a piece fails its check or the file
// is missing. FileError when the file cannot be read.
std::vector<std::string> FindRaceCKRecords(std::string_view year, std::string_view month_day, std::string_view jyo_cd,
                                           std::string_view race_num);
// The line FindCKRecord gives for the horse, from the race's lines (a view into them): the first with that
// KettoNum; empty when none has it or KettoNum is not at its field's width.
std::string_view CKRecordOfHorse(const std::vector<std::string>& race_lines, std::string_view ketto_num);
std::string_view CKRecordOfHorse(const std::vector<std::string_view>& race_lines, std::string_view ketto_num);

// FindRaceCKRecords' lines as views into the day's CK file, which the calling thread's read cache scope keeps
// grouped by race (store/day_file_races.h), so the races of a day read the file once; `held` keeps the
// views valid. nullopt outside a scope (and while the read cache is off): FindRaceCKRecords reads them.
std::optional<std::vector<std::string_view>> FindRaceCKLinesOfScope(std::string_view year, std::string_view month_day,
                                                                     std::string_view jyo_cd, std::string_view race_num,
                                                                     std::shared_ptr<const FileContent>& held);

}  // namespace kelto
