#pragma once
// Class points: a number for a race's class, age group, sex restriction, course and season, with named
// exceptions for individual graded races. The figures add them to put runs of different classes on one
// scale. All three tables give -150 for a class they do not recognise; callers treat that as missing.
//
// Inputs are the race's stored fields as texts; Ryakusyo6 is the trimmed 6-character short name, compared
// exactly with the named races. MonthDay is MMDD; a blank or non-numeric field simply matches nothing.
#include <string_view>

namespace kelto {

// Points relative to an average JRA race (about -29 to +14), used by the track variants and the pace
// forecast. On a minor course (any but 東京, 中山, 京都, 阪神) 2 is taken off from 0101 to 0614 and from 0908 to
// 1231, also from -150 (giving -152). TrackCD is not read.
int ClassPointsJRA(std::string_view month_day, std::string_view jyo_cd, std::string_view track_cd,
                   std::string_view syubetu_cd, std::string_view jyoken_cd5, std::string_view grade_cd,
                   std::string_view kigo_cd, std::string_view ryakusyo6);

// The absolute class level of a JRA race (about 76 to 103), the base of the class figure. A prize-class race
// on a minor course gets 2 less. TrackCD is not read.
int ClassPointsJRAFigure(std::string_view month_day, std::string_view jyo_cd, std::string_view track_cd,
                         std::string_view syubetu_cd, std::string_view jyoken_cd5, std::string_view grade_cd,
                         std::string_view kigo_cd, std::string_view ryakusyo6);

// The absolute class level of a race at a racecourse outside the JRA (about 69 to 102). The short name is
// compared up to a "（", if any. KigoCD is not read.
int ClassPointsLocal(std::string_view jyo_cd, std::string_view syubetu_cd, std::string_view jyoken_cd5,
                     std::string_view grade_cd, std::string_view kigo_cd, std::string_view ryakusyo6);

// Whole days from the first YYYYMMDD date to the second (negative when the second is earlier). A blank or
// invalid date on either side gives 0.
int DaysBetween(std::string_view from_ymd, std::string_view to_ymd);

}  // namespace kelto
