#pragma once
// Course records (RC), hill training (HC) and the program's own sire-data lines (SD).
//
// RC: one 499-byte line per kind of record (RecInfoKubun "1" course record, "2" G1 race record) and race,
//     one file per course, upserted by RecInfoKubun + Year + MonthDay + JyoCD + RaceNum.
// HC: one 58-byte line per timed hill run, one file per training month and third of the month; appended,
//     never replaced.
// SD: one 201-byte line (previous layout 197) per runner of a final JRA result, with the race summary and
//     the horse's sire and dam's sire from its UM line; key characters 2-13 and 16-25.
//
// There are no finders: the views read these files whole and take fields with the extractors.
#include <string>
#include <string_view>

#include "store/store_frame.h"

namespace kelto {

// RC names: DataKubun ... DirtBabaCD and RecUmaInfo1-3 (130 characters each; inside an item KettoNum at 1,
// Bamei 11, UmaKigoCD 47, SexCD 49, ChokyosiCode 50, ChokyosiName 55, Futan 89, KisyuCode 92, KisyuName 97).
const KindLayout& RcLayout();
// HC names: DataKubun, MakeDate, TresenKubun, ChokyoDate, ChokyoTime, KettoNum, HaronTime4, LapTime4,
// HaronTime3, LapTime3, HaronTime2, LapTime2, LapTime1. The two dates are stored as year, month and day,
// each trimmed and padded on its own.
const KindLayout& HcLayout();
// SD names: DataKubun, Year, MonthDay, JyoCD, RaceNum, Umaban, KettoNum, Bamei, IJyoCD, KakuteiJyuni,
// Honsyokin, Fukasyokin, TrackCD, Kyori, SyubetuCD, JyokenCD5, GradeCD, KigoCD, Ryakusyo6,
// Ketto3InfoHansyokuNum1, Ketto3InfoBamei1, Ketto3InfoHansyokuNum5, Ketto3InfoBamei5.
const KindLayout& SdLayout();
const KindLayout& SdLayoutOld();  // the two breeding numbers 8 characters wide

// The 27-character race summary that SE and SD lines carry: TrackCD 2, Kyori 4, SyubetuCD 2, JyokenCD5 3,
// GradeCD 1, KigoCD 3, Ryakusyo6 12.
inline constexpr int kRaceSummaryLength = 27;

// Stores RecordRC in the file of its JyoCD, replacing the line of the same kind of record and race.
void StoreRCRecord();
// The same for an RC record held in a buffer of the caller's own (the record-time completion keeps one).
void StoreRCRecordOf(const std::string& record);
// Appends RecordHC to the file of its training date. Every caller appends: `upsert` exists for the callers'
// signature and must be false (true is a program fault: std::invalid_argument, nothing written).
void StoreHCRecord(bool upsert = false);
// Appends the HC line of `record` (a buffer of the caller's own) to the file StoreHCRecord would use, but
// below `hc_folder` (ending with "/") instead of DataDir + "HC/": the hill-training addition builds a new
// set of files beside the store's before it takes their place.
void AppendHCRecordUnder(const std::string& record, const std::string& hc_folder);

// Derives and stores the SD line of the runner in RecordSE. Year and MonthDay are the race date, JyoCD the
// course the SE writer was given, KettoNum the runner's horse, SeFile the SE file the runner was written to,
// RaceSummary the 27 characters stored in the SE line. Only races at the JRA courses "01" to "10" have SD
// lines: a local or overseas course code, or an SE file named for the shared local or overseas file of a
// day, writes nothing. Decided from the course and the file's own name, never from the folders above it.
// A horse without a stored UM line gets blank pedigree fields. Pieces that make no path are skipped and
// counted in SkippedKeyRecords. FileError when the file cannot be written.
void StoreSDLine(std::string_view year, std::string_view month_day, std::string_view jyo_cd,
                 std::string_view ketto_num, std::string_view se_file, std::string_view race_summary);
// The same in the previous layout (conversion of an old store): SdFilePathOld, the previous UM layout.
void StoreSDLineOld(std::string_view year, std::string_view month_day, std::string_view jyo_cd,
                    std::string_view ketto_num, std::string_view se_file, std::string_view race_summary);

// StoreSDLine (StoreSDLineOld with `previous_layout`) for the SE writer, which has the runner's fields at
// hand: `runner_fields` holds characters 1-534 of the SE line built from RecordSE by the stored-line rule
// (with the record's own places, before any abnormal outcome replaces them), each unit the stored form of
// the record field the SD line takes; the day, the horse and the fields come from it.
void StoreSDLineOfRunner(bool previous_layout, std::string_view runner_fields, std::string_view jyo_cd,
                         std::string_view se_file, std::string_view race_summary);

// The SD line (current layout, CR LF included) of the runner of a stored SE line, as the sire-data build
// makes it: the runner fields and the race summary exactly as the SE line holds them, the pedigree from the
// horse's stored UM line `um_line` (blank when it is "").
std::string SireDataLineFromStoredSE(std::string_view se_line, std::string_view um_line);

// True when the file's own name (never a folder above it) ends with "A.dat" or "B.dat": the shared SE file
// of a day's local tracks ("...0A.dat") or overseas races ("...0B.dat").
bool IsSharedDayFile(std::string_view se_file);

// The field of a stored line by name (exact, case-sensitive), as stored; "" for an unknown name.
std::string GetRCField(std::string_view line, std::string_view field_name);
std::string GetHCField(std::string_view line, std::string_view field_name);
std::string GetSDField(std::string_view line, std::string_view field_name);  // current layout only

}  // namespace kelto
