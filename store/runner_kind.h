#pragma once
// The runner kind SE: one 566-byte line per runner of a race, keyed by TRaceId (characters 10-25) and
// KettoNum (29-38), one file per day and JRA course, one per day for all local tracks and one per day for
// all overseas races.
//
// Characters 1-534 are the JV-Data SE fields DataKubun .. RecordUpKubun by the stored-line rule; the
// record's data-mining prediction is dropped, so KyakusituKubun (535) follows directly. Then the race
// summary copied from the race's stored RA line (536-562: TrackCD, Kyori, SyubetuCD, JyokenCD5, GradeCD,
// KigoCD, Ryakusyo6) and the user's own mark UserYoso (563-564), which no record ever carries.
#include <string>
#include <string_view>

#include "store/store_frame.h"

namespace kelto {

inline constexpr int kSeLineLength = 566;

// 75 names: the JV-Data names DataKubun .. KyakusituKubun (Jyuni1c-Jyuni4c, reserved1-reserved4,
// ChakuUma_KettoNum1-3 and ChakuUma_Bamei1-3 among them), the seven summary names and UserYoso.
const KindLayout& SeLayout();

// Stores RecordSE; JyoCD (the record's course code) chooses the file.
//  - IJyoCD 1 to 4 (scratched, excluded twice, did not finish) store "96" to "99" in both NyusenJyuni and
//    KakuteiJyuni, whatever the record holds there.
//  - The race summary comes from the race's stored RA line; without one it is 27 spaces until the runner is
//    stored again after its RA line.
//  - Replacing a stored line keeps its UserYoso and, at local tracks (JyoCD above 10), its corner positions
//    Jyuni1c-Jyuni4c and HaronTimeL3; everything else comes from the record.
//  - Afterwards a final result (DataKubun "7") at a JRA course writes the runner's SD line, and a runner
//    whose KettoNum is a number above zero adds its race day to the horse race index.
// A record whose file pieces fail their checks is skipped and counted in SkippedKeyRecords. FileError when a
// file cannot be written; the SD line and the index entry are then not written either.
void StoreSERecord(std::string_view jyo_cd);
// The same line into the same file; a final result's SD line goes in the previous SD layout.
void StoreSERecordOld(std::string_view jyo_cd);

// The Odds field (tenths, "0123") as the lists show it, "12.3": its first three characters and its fourth,
// each read as a number; "" when the whole reads as 0 or as no number.
std::string WinOddsText(std::string_view odds);

// The field of a stored line by name (exact, case-sensitive), as stored; "" for an unknown name.
std::string GetSEField(std::string_view line, std::string_view field_name);
// The same bytes as a view into `line`, for callers that only compare or convert: valid while the line's
// bytes are (never a temporary line).
std::string_view SEFieldView(std::string_view line, std::string_view field_name);

// Finders: the first matching stored line without CR LF, or "" (a piece of the wrong width or not allowed
// in a path, a missing file, no match). Every piece at its full width with leading zeros. FileError when the
// file exists but cannot be read.
std::string FindSERecordByUmaban(std::string_view year, std::string_view month_day, std::string_view jyo_cd,
                                 std::string_view race_num, std::string_view umaban);
std::string FindSERecordByHorse(std::string_view year, std::string_view month_day, std::string_view jyo_cd,
                                std::string_view race_num, std::string_view ketto_num);
// That horse on that day at that course, whatever the race.
std::string FindSERecordByDayCourseHorse(std::string_view year, std::string_view month_day,
                                         std::string_view jyo_cd, std::string_view ketto_num);
// That horse on that day in the file of the course's group: JyoCD only chooses the file, so a local-track
// run is found through the day's shared local file whatever the track.
std::string FindSERecordByDayHorse(std::string_view year, std::string_view month_day, std::string_view jyo_cd,
                                   std::string_view ketto_num);
// The horse's line on the newest day of its race index; "" without an index line.
std::string FindLatestRunOfHorse(std::string_view ketto_num);

}  // namespace kelto
