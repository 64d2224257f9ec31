#pragma once
// What the exported race cards (PDF and HTML) show of a runner's earlier runs and records. The race card
// keeps only each past run's race key; the exports rebuild the run from the store: the race's RA line and
// the horse's SE line of that race, its speed figures and a few texts. Every text is CP932; widths are
// byte counts. A missing line gives empty fields and the markers below, never an error; FileError only for
// a file that exists but cannot be read.
#include <string>
#include <string_view>

namespace kelto {

enum class ExportKind { kPdf, kHtml };

// The three figure texts of a run: total, time figure (fig1) and last-3F-weighted figure (fig2).
struct PastRunFigures {
  std::string total, fig1, fig2;
  bool operator==(const PastRunFigures&) const = default;
};

// The run's two stored lines (either may be empty) and its key pieces.
struct PastRunLines {
  std::string year, month_day, jyo_cd, race_num;
  std::string ra, se;
};
PastRunLines ReadPastRunLines(std::string_view year, std::string_view month_day, std::string_view jyo_cd,
                              std::string_view race_num, std::string_view ketto_num);

// The figures of a run. An abnormal run (PDF: IJyoCD 1-5; HTML: 1-4, a disqualified run counts as
// normal there) gives "**" three times in the PDF, and in the HTML 消 / 除 / 止 with "--" figures. A JRA
// course takes the time and weighted-time figures over the race's track variants (the jump figure over
// fences), the total being the mean of the two rounded half away from zero when the second is the larger;
// another course the local or time figure; a course abroad (JyoCD not a number, read as 0) the overseas one.
PastRunFigures ComputePastRunFigures(const PastRunLines& run, ExportKind kind);

// The total of a JRA run: "**" when fig1 is -150 or less (or no number); the mean of the two rounded half
// away from zero when fig2 is the larger; else fig1.
std::string CombinedTotal(std::string_view fig1, std::string_view fig2);

// The PDF card's record of one run: five segments of 22, 25, 22, 17 and 22 bytes (108 in all):
//   1 date " 5.28" / "11.05", course, runners "16頭", horse number " 3番", popularity " 1人" (" *人");
//   2 race text (short name + "(" condition ")" or age + condition), weight carried, jockey;
//   3 course key, going, time M.SS.F and margin (both empty for an abnormal run);
//   4 total "(" fig1 "/" fig2 ") " and the finish ("取消", "除外", "中止", "失格" or " 1着");
//   5 corners "①-②-③", early 3F, last 3F ("**.*" without a last 3F) and body weight ("***" without).
// Each field is fitted to its width: padded, and cut on a character boundary when a stored text is longer.
std::string FormatPastRunCell(std::string_view year, std::string_view month_day, std::string_view jyo_cd,
                              std::string_view race_num, std::string_view ketto_num);

// The HTML card's text of one run: "" for an empty key; otherwise course name (4) + surface and distance
// hundreds (4) + " " + finish as stored ("01", "--" for an abnormal run), CR LF, total "(" fig1 "/" fig2 ")"
// each right-aligned in 3.
std::string FormatPastRunText(std::string_view race_key, std::string_view ketto_num);

// A CK count field (six 3-digit counts: 1st to 5th, out of the first five) as "1st-2nd-3rd-other", each
// right-aligned in 2, the fourth count the sum of the last three.
std::string FormatPlaceCounts(std::string_view six_counts);

// The runner's four records: same distance on turf and dirt, same course on turf and dirt.
struct CourseDistanceRecords {
  std::string turf_distance, dirt_distance, turf_course, dirt_course;
  bool operator==(const CourseDistanceRecords&) const = default;
};
// From the runner's CK line of today's race when there is one (prize then from RuikeiSyutokuHeichi),
// else counted from the horse's race index: every run dated before today's race, its place by KakuteiJyuni,
// its surface by TrackCD (turf 10-22, dirt 23-29; runs over fences count nowhere), same course by JyoCD and
// same distance by Kyori against characters 3-6 of course_key ("芝1600m", "ダ1200m"). A horse without a
// race index gives four records of blanks ("  -  -  -  ").
CourseDistanceRecords CountCourseDistanceRecords(std::string_view year, std::string_view month_day,
                                                 std::string_view jyo_cd, std::string_view course_key,
                                                 std::string_view ketto_num);
CourseDistanceRecords RecordsFromCKLine(std::string_view ck_line);

// A CP932 text fitted to exactly `width` bytes: PadRight (or PadLeft), then cut on a character boundary
// when longer (a cut two-byte character leaves a blank).
std::string FitRight(std::string_view s, int width);
std::string FitLeft(std::string_view s, int width);

}  // namespace kelto
