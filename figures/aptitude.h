#pragma once
// Aptitude marks from a runner's CK line: the placing counts of the horse and of its jockey under today's
// race conditions, as stored when the race was taken in (store/runner_counts.h).
//
// The surface is today's TrackCD read as a number: 10-22 turf, 23-29 dirt; any other value (jumps, blank)
// selects no counts, so every count is 0. A missing CK file or line gives empty fields, and a count that is
// empty or not a number is 0: none of these routines fails for missing data. A CK file that exists but
// cannot be read raises FileError.
//
// A count group is six counts (1st, 2nd, 3rd, 4th, 5th, out of the first five). The top-2 and top-3 rates
// of a group are 32-bit floats (0 without starts) compared with the thresholds as written, so a rate that
// a float cannot hold exactly sits on the float's side of its threshold (7 of 20 is just below 0.35).
#include <string>
#include <string_view>

namespace kelto {

// Two characters, the jockey's distance flag then course flag, each "1" or "0". Both "0" unless the CK line
// holds the same KisyuCode and Kyori (exact comparison of the stored field, trailing blanks aside).
//  - distance flag, s = starts in the distance band on today's surface: below 50 "0"; 50-99 "1" at a top-2
//    rate of 0.25 or a top-3 rate of 0.3; 100 and more at 0.23 or 0.28;
//  - course flag, s = starts at the course on today's surface: below 50 "0"; 50-149 at 0.25 or 0.3; 150
//    and more at 0.23 or 0.28.
std::string JockeyAptitudeFlags(std::string_view year, std::string_view month_day, std::string_view jyo_cd,
                                std::string_view race_num, std::string_view ketto_num, std::string_view track_cd,
                                std::string_view kyori, std::string_view kisyu_code);

// Ten fields of 3 characters ("%d" padded with blanks): course mark, distance mark, then 1st, 2nd, 3rd and
// starts in the distance band, then 1st, 2nd, 3rd and starts at the course (the horse's counts on today's
// surface, whatever distance the line was stored for).
//  - course mark: with 3 or more course starts, -3 when the course top-3 rate is below 0.28 (graded race,
//    GradeCD A-D) or below 0.25 (any other race), else 0;
//  - distance mark: only when the line's Kyori equals Kyori; with 4 or more starts in the band, -5 when,
//    in a graded race at 03, 07 or 10, the top-3 rate is below 0.28; in a graded race elsewhere, the top-2
//    rate is below 0.2 or the top-3 rate below 0.35; in any other race, the top-3 rate is below 0.2. A
//    graded race's mark that is still 0 becomes -3 when the band has 3 or more starts and no top-3 place.
std::string HorseAptitudeText(std::string_view year, std::string_view month_day, std::string_view jyo_cd,
                              std::string_view race_num, std::string_view ketto_num, std::string_view track_cd,
                              std::string_view kyori, std::string_view grade_cd);

// The same two from the horse's CK line as FindCKRecord gives it (empty: no line), for a caller that reads
// the race's lines once (FindRaceCKRecords).
std::string JockeyAptitudeFlagsOfLine(std::string_view ck_line, std::string_view track_cd, std::string_view kyori,
                                      std::string_view kisyu_code);
std::string HorseAptitudeTextOfLine(std::string_view ck_line, std::string_view jyo_cd, std::string_view track_cd,
                                    std::string_view kyori, std::string_view grade_cd);
// The same into `text` (its earlier content replaced, its room kept).
void HorseAptitudeTextOfLineInto(std::string& text, std::string_view ck_line, std::string_view jyo_cd,
                                 std::string_view track_cd, std::string_view kyori, std::string_view grade_cd);

// The horse's distance aptitude for the evaluation of G1 races, from its distance-band counts on turf when
// CourseText begins with 芝, on dirt otherwise: 3 when every start was a 1st or 2nd place and there were 3
// or more such places, 2 for fewer; otherwise -3 with 3 or more starts at a top-3 rate of 0.1 or less;
// otherwise 0. GradeCD is accepted and not used.
int HorseDistanceAptitude(std::string_view year, std::string_view month_day, std::string_view jyo_cd,
                          std::string_view race_num, std::string_view course_text, std::string_view ketto_num,
                          std::string_view grade_cd);

}  // namespace kelto
