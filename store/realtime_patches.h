#pragma once
// Real-time changes written into stored lines in place: win odds, body weights, scratches, jockey changes,
// start-time and course changes, weather and going. Each updater rewrites only the bytes of the fields it
// changes (one positioned write per patched line covering those fields), so every other byte of the file,
// the line length and the line order stay as they were. A missing file or line, or a line that fails the
// updater's condition, does nothing and reports nothing.
//
// Keys are compared as stored: Year (4), MonthDay (4), JyoCD (2), RaceNum (2) and Umaban (2) at full width.
// Where an Umaban does not read as a positive number ("00"), the runner is told by its name as well: Bamei
// must equal the line's Bamei with its surrounding spaces removed. Value arguments are left-justified to
// their field's width; a value wider than its field is a program fault (std::invalid_argument, nothing
// written). FileError when a file exists but cannot be read or written.
#include <string_view>

namespace kelto {

// SE Odds (4) and Ninki (2) of the first runner line with that horse number, whatever its DataKubun.
void UpdateStoredOdds(std::string_view year, std::string_view month_day, std::string_view jyo_cd,
                      std::string_view race_num, std::string_view umaban, std::string_view odds,
                      std::string_view ninki);

// SE BaTaijyu (3), ZogenFugo (1) and ZogenSa (3) of the first matching runner line, whatever its DataKubun.
void UpdateStoredHorseWeight(std::string_view year, std::string_view month_day, std::string_view jyo_cd,
                             std::string_view race_num, std::string_view umaban, std::string_view bamei,
                             std::string_view ba_taijyu, std::string_view zogen_fugo, std::string_view zogen_sa);

// SE IJyoCD (1) of the first matching runner line whose DataKubun is "1" or "2".
void UpdateStoredScratch(std::string_view year, std::string_view month_day, std::string_view jyo_cd,
                         std::string_view race_num, std::string_view umaban, std::string_view bamei,
                         std::string_view i_jyo_cd);

// SE Futan/FutanBefore (3), KisyuCode/KisyuCodeBefore (5), KisyuRyakusyo/KisyuRyakusyoBefore (8) and
// MinaraiCD/MinaraiCDBefore (1) of the first matching runner line whose DataKubun is "1" or "2"; Blinker and
// the reserved character behind it stay.
void UpdateStoredJockeyChange(std::string_view year, std::string_view month_day, std::string_view jyo_cd,
                              std::string_view race_num, std::string_view umaban, std::string_view bamei,
                              std::string_view futan_before, std::string_view kisyu_code_before,
                              std::string_view kisyu_ryakusyo_before, std::string_view minarai_cd_before,
                              std::string_view futan, std::string_view kisyu_code,
                              std::string_view kisyu_ryakusyo, std::string_view minarai_cd);

// RA HassoTime and HassoTimeBefore (4 each) of the race's line when its DataKubun is "1" or "2".
void UpdateStoredStartTime(std::string_view year, std::string_view month_day, std::string_view jyo_cd,
                           std::string_view race_num, std::string_view hasso_time_before,
                           std::string_view hasso_time);

// RA Kyori, KyoriBefore (4 each), TrackCD, TrackCDBefore (2 each) of the race's line when its DataKubun is
// "1" or "2"; then, when the RA file exists, the race summary's TrackCD and Kyori of every runner line of the
// race whose DataKubun is "1" or "2" (whether or not the RA line was patched).
void UpdateStoredCourseChange(std::string_view year, std::string_view month_day, std::string_view jyo_cd,
                              std::string_view race_num, std::string_view kyori_before,
                              std::string_view track_cd_before, std::string_view kyori, std::string_view track_cd);

// RA TenkoCD, SibaBabaCD and DirtBabaCD of every race of the day and course whose DataKubun is "2" and whose
// HassoTime (0 when no number) is not before FromTime (hhmm). TenkoCD "0" (or blank) keeps the stored weather;
// a going that reads as 0 or as no number was not announced. A new going is used only where the race runs on
// that surface: turf (TrackCD 10-22) takes the turf going, dirt (23-29) the dirt going, the jump race over
// turf and dirt (52) both only when both are announced, the other jump races (51, 53-59) the turf going.
void UpdateStoredWeatherGoing(std::string_view year, std::string_view month_day, std::string_view from_time,
                              std::string_view jyo_cd, std::string_view tenko_cd, std::string_view siba_baba_cd,
                              std::string_view dirt_baba_cd);

}  // namespace kelto
