/*
 * Turns one earlier start of a horse into report text and counts the horse's placings by distance
 * and by course. ReadPastRunLines fetches the race line and the runner line, and the helpers read
 * their fields from that pair. ComputePastRunFigures chooses the figure calculation by course
 * number and surface and serves both the PDF cell and the HTML text. The PDF cell joins
 * fixed-width pieces without separators between its segments, so every piece has to keep its
 * width. Placings come from a CK line or from the horse's race index and end in the same layout.
 */
#include "export/past_run_summary.h"

#include "figures/compute_options.h"
#include "figures/speed_figures.h"
#include "figures/track_variant.h"
#include "platform/text/cp932.h"
#include "platform/text/sj.h"
#include "store/code_tables.h"
#include "store/course_codes.h"
#include "store/cp932_find.h"
#include "store/horse_race_index.h"
#include "store/race_kinds.h"
#include "store/runner_counts.h"
#include "store/runner_kind.h"
#include "store/text_helpers.h"

namespace kelto {
namespace {

// A figure text as an integer; -150 for anything that is not a number.
int FigureValue(std::string_view figure) { return StrToIntDef(figure, -150); }

// Trimming matters because the codes are compared as whole texts, for instance with "999".
std::string Ra(const PastRunLines& run, std::string_view field) { return TrimSpaces(GetRAField(run.ra, field)); }
std::string Se(const PastRunLines& run, std::string_view field) { return TrimSpaces(GetSEField(run.se, field)); }

// A code that is not a number gives 0, which ComputePastRunFigures sends down the same path as an
// overseas course.
int CourseNumber(const PastRunLines& run) { return StrToIntDef(run.jyo_cd, 0); }

std::string CourseKey(const PastRunLines& run) {
  return CourseKeyText(GetRAField(run.ra, "TrackCD"), GetRAField(run.ra, "Kyori"));
}

// Code 5 counts as abnormal for the PDF alone; in other kinds such a run keeps its calculated
// figures and its finishing place.
bool IsAbnormal(const PastRunLines& run, ExportKind kind) {
  const int ijyo = StrToIntDef(Se(run, "IJyoCD"), 0);
  return ijyo >= 1 && ijyo <= (kind == ExportKind::kPdf ? 5 : 4);
}

// Grade wording of the PDF race text.
std::string GradeWord(std::string_view grade_cd, std::string_view ryakusyo6) {
  if (grade_cd == "A") {
    // Races with one of these names show "Jpn1" although their grade code is "A". The search
    // respects character boundaries because the second byte of one two-byte character can look
    // like the start of another.
    for (std::string_view named : {"ＪＢＣクラシ"_sjv, "ＪＢＣスプリ"_sjv, "ＪＢＣレディ"_sjv, "ＭＣＳ南部杯"_sjv}) {
      if (ContainsOnCharBoundary(ryakusyo6, named)) return "Jpn1";
    }
    return "Ｇ１"_sj;
  }
  if (grade_cd == "B") return "Ｇ２"_sj;
  if (grade_cd == "C") return "Ｇ３"_sj;
  if (grade_cd == "D") return "重賞"_sj;
  if (grade_cd == "E") return "ＯＰ"_sj;
  if (grade_cd == "F") return "J-G1";
  if (grade_cd == "G") return "J-G2";
  if (grade_cd == "H") return "J-G3";
  if (grade_cd == "L") return "Ｌ"_sj;
  return "";
}

std::string AgeWord(std::string_view syubetu_cd) {
  if (syubetu_cd == "11") return "２歳"_sj;
  if (syubetu_cd == "12") return "３歳"_sj;
  if (syubetu_cd == "13") return "３歳上"_sj;
  if (syubetu_cd == "14") return "４歳上"_sj;
  if (syubetu_cd == "18" || syubetu_cd == "19") return "障害"_sj;
  return "";
}

// The condition code is tested first; the grade matters only for "999" and, at courses above 10,
// for "000". `has_short_name` affects nothing but the older prize wording at the end.
std::string ConditionWord(const PastRunLines& run, bool has_short_name) {
  const std::string jyoken = Ra(run, "JyokenCD5");
  const std::string grade_cd = Ra(run, "GradeCD");
  const std::string ryakusyo6 = Ra(run, "Ryakusyo6");
  if (jyoken == "999") {
    const std::string grade = GradeWord(grade_cd, ryakusyo6);
    // Grade codes that GradeWord does not know appear as ＯＰ.
    return grade.empty() ? "ＯＰ"_sj : grade;
  }
  if (jyoken == "701") return "新馬"_sj;
  if (jyoken == "702") return "未出走"_sj;
  if (jyoken == "703") return "未勝利"_sj;
  if (jyoken == "000") {
    // Also catches course number 0, so only courses above 10 reach the grade words below.
    if (CourseNumber(run) <= 10) return "****";
    if (grade_cd == "A") return ryakusyo6 == "東京大賞典"_sj ? "Ｇ１"_sj : "Jpn1";
    if (grade_cd == "B") return "Jpn2";
    if (grade_cd == "C") return "Jpn3";
    if (grade_cd == "D") return "重賞"_sj;
    return "****";
  }
  const int n = StrToIntDef(jyoken, 0);
  // The date selects the wording: "010" reads ２勝 from 20190601 on and 1000万 before that. A date
  // that is not a number counts as 0 and takes the older wording.
  if (StrToInt64Def(run.year + run.month_day, 0) >= 20190601) {
    if (n >= 1 && n <= 5) return "１勝"_sj;
    if (n >= 6 && n <= 10) return "２勝"_sj;
    if (n >= 11 && n <= 16) return "３勝"_sj;
    return "----";
  }
  // The code counts in units of a hundred: "005" becomes "500万", or plain "500" inside the
  // brackets after a short name.
  return IntToStr(n) + (has_short_name ? "00" : "00万"_sj);
}

// With a short name the text is that name padded to 6 and the condition in brackets; without one,
// the age wording takes its place, without brackets.
std::string RaceText(const PastRunLines& run) {
  const std::string short_name = Ra(run, "Ryakusyo3");
  if (!short_name.empty()) return PadRight(short_name, 6) + "(" + ConditionWord(run, true) + ")";
  return AgeWord(Ra(run, "SyubetuCD")) + ConditionWord(run, false);
}

// For jump races the track code picks the field, "52" meaning the dirt going. For the others the
// turf going is used when it is above zero and the dirt going otherwise, without looking at the
// surface in the key.
std::string PastGoingText(const PastRunLines& run, std::string_view course_key) {
  if (course_key.substr(0, 2) == "障"_sjv) {
    return GoingText(Ra(run, Ra(run, "TrackCD") == "52" ? "DirtBabaCD" : "SibaBabaCD"));
  }
  const std::string siba = Ra(run, "SibaBabaCD");
  return GoingText(StrToIntDef(siba, 0) > 0 ? siba : Ra(run, "DirtBabaCD"));
}

// MSSF (1343) as M.SS.F (1.34.3).
std::string TimeText(std::string_view time) {
  if (time.empty()) return "";
  return DottedRaceTime(time);
}

// Sign and three digits (+005) as the sign, the next two digits as a number, ".", the last digit (+0.5).
std::string MarginText(std::string_view time_diff) {
  if (time_diff.empty()) return "";
  // Going through a number drops the leading zero: "-123" gives "-12.3" and "+012" gives "+1.2".
  return Copy(time_diff, 1, 1) + IntToStr(StrToIntDef(Copy(time_diff, 2, 2), 0)) + "." + Copy(time_diff, 4, 1);
}

// Tenths (365) as 36.5.

std::string FinishTextPdf(const PastRunLines& run) {
  // Codes 2 and 3 share one wording. Code 0 and those above 5 show the finishing place,
  // right-aligned in two columns as in " 3着"; a place that is not a number appears as 0.
  switch (StrToIntDef(Se(run, "IJyoCD"), 0)) {
    case 1: return "取消"_sj;
    case 2:
    case 3: return "除外"_sj;
    case 4: return "中止"_sj;
    case 5: return "失格"_sj;
    default: return PadLeft(IntToStr(StrToIntDef(Se(run, "KakuteiJyuni"), 0)), 2) + "着"_sj;
  }
}

std::string Corners(const PastRunLines& run) {
  std::string second = ToCircledNumber(Se(run, "Jyuni2c"));
  const std::string third = ToCircledNumber(Se(run, "Jyuni3c"));
  // Without a second-corner position the third corner's text is shown twice, so the result keeps
  // its three parts.
  if (second == "**") second = third;
  return second + "-" + third + "-" + ToCircledNumber(Se(run, "Jyuni4c"));
}

std::string FigureLine(const PastRunFigures& f) {
  return PadLeft(f.total, 3) + "(" + PadLeft(f.fig1, 3) + "/" + PadLeft(f.fig2, 3) + ")";
}

// Four place counts, each right-aligned in 2, joined by "-"; empty counts give blanks.
std::string JoinCounts(const std::string (&counts)[4]) {
  // Gives 11 columns as long as each count has at most two digits.
  return PadLeft(counts[0], 2) + "-" + PadLeft(counts[1], 2) + "-" + PadLeft(counts[2], 2) + "-" + PadLeft(counts[3], 2);
}

}  // namespace

// The first padding lengthens short texts and the cut shortens long ones. The second padding
// restores the width if the cut comes out short, as it can where a two-byte character would
// straddle the edge.
std::string FitRight(std::string_view s, int width) {
  return PadRight(CutToWidth(PadRight(s, width), static_cast<std::size_t>(width)), width);
}

// Short texts are right-aligned. A text that is too long keeps its left part, and blanks missing
// after the cut are added on the right.
std::string FitLeft(std::string_view s, int width) {
  const std::string padded = PadLeft(s, width);
  if (static_cast<int>(padded.size()) <= width) return padded;
  return PadRight(CutToWidth(padded, static_cast<std::size_t>(width)), width);
}

// The second figure can raise the total but not lower it: "50" and "60" give 55, while "60" and
// "50" give "60". A missing second figure reads as -150 and leaves the first one unchanged.
std::string CombinedTotal(std::string_view fig1, std::string_view fig2) {
  const int first = FigureValue(fig1);
  const int second = FigureValue(fig2);
  if (first <= -150) return "**";
  if (second > first) return IntToStr(RoundOff((static_cast<long double>(first) + second) / 2));
  return std::string(fig1);
}

// The key parts are copied into the result, so it does not depend on the caller's views
// afterwards.
PastRunLines ReadPastRunLines(std::string_view year, std::string_view month_day, std::string_view jyo_cd,
                              std::string_view race_num, std::string_view ketto_num) {
  PastRunLines run;
  run.year = std::string(year);
  run.month_day = std::string(month_day);
  run.jyo_cd = std::string(jyo_cd);
  run.race_num = std::string(race_num);
  run.ra = FindRARecord(year, month_day, jyo_cd, race_num);
  run.se = FindSERecordByHorse(year, month_day, jyo_cd, race_num, ketto_num);
  return run;
}

// Course numbers 1 to 10 use the jump figure or the two time figures, higher numbers the time or
// local figure, and 0 or below the overseas figure. An abnormal run returns before any of these is
// calculated.
PastRunFigures ComputePastRunFigures(const PastRunLines& run, ExportKind kind) {
  if (IsAbnormal(run, kind)) {
    if (kind == ExportKind::kPdf) return {"**", "**", "**"};
    const int ijyo = StrToIntDef(Se(run, "IJyoCD"), 0);
    // Only codes 1 to 4 get here, so the last wording stands for 2 and 3.
    return {ijyo == 1 ? "消"_sj : ijyo == 4 ? "止"_sj : "除"_sj, "--", "--"};
  }
  const int j = CourseNumber(run);
  const std::string key = CourseKey(run);
  const std::string time = Se(run, "Time");
  const std::string futan = Se(run, "Futan");
  const std::string jyoken = Ra(run, "JyokenCD5");
  const std::string kigo = Ra(run, "KigoCD");
  const auto local_figure = [&] {
    return CalcLocalFigure(run.year, run.month_day, run.jyo_cd, run.race_num, time, key, futan, Ra(run, "SyubetuCD"),
                           jyoken, Ra(run, "GradeCD"), kigo, Ra(run, "Ryakusyo6"));
  };
  // Called only in the branches that need a variant, so the other runs avoid the lookup. The text
  // holds two values of four characters each, the first for the time figure and the second for the
  // weighted one. Calculation applies just to courses 1 to 10 with the option on; otherwise the
  // value is read.
  const auto variants = [&] {
    const std::string v = ComputeTrackVariant && j >= 1 && j <= 10
                              ? CalcTrackVariant(run.year, run.month_day, run.jyo_cd, run.race_num, key)
                              : ReadTrackVariant(run.year + run.month_day, run.jyo_cd, run.race_num, key);
    return std::pair<std::string, std::string>(TrimSpaces(Copy(v, 1, 4)), TrimSpaces(Copy(v, 5, 4)));
  };

  PastRunFigures f;
  // Branches that produce no second figure leave this mark, and CombinedTotal then returns the
  // first figure as the total.
  f.fig2 = "**";
  if (j >= 1 && j <= 10) {
    if (key.substr(0, 2) == "障"_sjv) {
      f.fig1 = CalcJumpFigure(run.year, run.month_day, run.jyo_cd, run.race_num, time, key, futan,
                              Ra(run, "SyubetuCD"), jyoken, Ra(run, "GradeCD"), kigo, Ra(run, "Ryakusyo6"));
    } else {
      const auto [v1, v2] = variants();
      f.fig1 = CalcTimeFigure(run.jyo_cd, key, time, futan, jyoken, kigo, v1);
      f.fig2 = CalcWeightedTimeFigure(run.jyo_cd, key, time, Se(run, "HaronTimeL3"), futan, Se(run, "TimeDiff"),
                                      jyoken, kigo, v2);
    }
    f.total = CombinedTotal(f.fig1, f.fig2);
    return f;
  }
  if (j > 10) {
    // With this option on, the time figure is not tried at all; with it off, the local figure is
    // the fallback when the time figure gives no number.
    if (ClassFigureLocal) {
      f.fig1 = local_figure();
    } else {
      f.fig1 = CalcTimeFigure(run.jyo_cd, key, time, futan, jyoken, kigo, variants().first);
      if (FigureValue(f.fig1) == -150) f.fig1 = local_figure();
    }
  } else {
    // An overseas run needs a positive time to get a figure, although the calculation itself works
    // from finish, margin and grade.
    f.fig1 = StrToIntDef(time, 0) > 0 ? CalcOverseasFigure(run.jyo_cd, key, futan, Se(run, "KakuteiJyuni"),
                                                           Se(run, "TimeDiff"), Ra(run, "GradeCD"), jyoken)
                                      : "**";
  }
  // There is no second figure on this path, so nothing is averaged.
  f.total = FigureValue(f.fig1) <= -150 ? "**" : f.fig1;
  return f;
}

// The five segments take 22, 25, 22, 17 and 22 columns, 108 in all, with a kanji counted as two.
// Missing values are replaced by marks or blanks of the same width, so the later segments do not
// shift.
std::string FormatPastRunCell(std::string_view year, std::string_view month_day, std::string_view jyo_cd,
                              std::string_view race_num, std::string_view ketto_num) {
  const PastRunLines run = ReadPastRunLines(year, month_day, jyo_cd, race_num, ketto_num);
  const std::string key = CourseKey(run);
  const bool abnormal = IsAbnormal(run, ExportKind::kPdf);

  // 1: date, course, runners, horse number, popularity.
  const std::string month = Copy(month_day, 1, 2);
  // "0105" becomes "1.05": the month loses its leading zero and the day keeps it, which fits the
  // five columns of "12.28".
  const std::string date = (month.substr(0, 1) == "0" ? Copy(month, 2, 1) : month) + "." + Copy(month_day, 3, 2);
  const int ninki = StrToIntDef(Se(run, "Ninki"), 0);
  std::string seg1 = FitLeft(date, 5) + FitRight(CourseCodeToName(jyo_cd), 4) + " " +
                     FitLeft(IntToStr(StrToIntDef(Ra(run, "SyussoTosu"), 0)), 2) + "頭"_sj +
                     FitLeft(IntToStr(StrToIntDef(Se(run, "Umaban"), 0)), 2) + "番"_sj +
                     FitLeft(ninki > 0 ? IntToStr(ninki) : "*", 2) + "人"_sj;

  // 2: race text, weight carried, jockey.
  const std::string futan = Se(run, "Futan");
  // The weight is in tenths, and the third digit is shown only when it is 5: "565" stays "565",
  // "560" becomes "56".
  const std::string weight = Copy(futan, 3, 1) == "5" ? Copy(futan, 1, 3) : Copy(futan, 1, 2);
  std::string seg2 = FitRight(RaceText(run), 14) + " " + FitRight(weight, 3) + " " +
                     FitRight(CutToWidth(GetSEField(run.se, "KisyuRyakusyo"), 6), 6);

  // 3: course key, going, time, margin.
  std::string seg3 = FitRight(key, 6) + " " + FitRight(PastGoingText(run, key), 2) + " " +
                     FitRight(abnormal ? "" : TimeText(Se(run, "Time")), 6) + " " +
                     FitRight(abnormal ? "" : MarginText(Se(run, "TimeDiff")), 5);

  // 4: figures and finish.
  const PastRunFigures f = ComputePastRunFigures(run, ExportKind::kPdf);
  std::string seg4 = FitLeft(f.total, 3) + "(" + FitLeft(f.fig1, 3) + "/" + FitLeft(f.fig2, 3) + ") " +
                     FitLeft(FinishTextPdf(run), 4);

  // 5: corners, early and last 3F, body weight.
  const std::string l3f = Se(run, "HaronTimeL3");
  // Both marks stay unless the last-3F time is positive, since the early pace is derived from it
  // as well.
  std::string early = "**.*", last = "**.*";
  if (StrToIntDef(l3f, 0) > 0) {
    early = DottedTenths(IntToStr(EarlyPaceTime(Se(run, "Time"), key, l3f, 6)));
    last = DottedTenths(l3f);
  }
  const std::string body = Se(run, "BaTaijyu");
  std::string seg5 = FitRight(Corners(run), 8) + " " + FitRight(early, 4) + " " + FitRight(last, 4) + " " +
                     FitRight(StrToIntDef(body, 0) > 0 ? body : "***", 3);
  return seg1 + seg2 + seg3 + seg4 + seg5;
}

// Returns two lines: course, shortened course key and finish, then the figures. A blank race key
// gives an empty text without any lookup.
std::string FormatPastRunText(std::string_view race_key, std::string_view ketto_num) {
  const std::string key = TrimSpaces(race_key);
  if (key.empty()) return "";
  // The key is cut by position: "202405120511" gives year 2024, day 0512, course 05 and race 11.
  const PastRunLines run = ReadPastRunLines(Copy(key, 1, 4), Copy(key, 5, 4), Copy(key, 9, 2), Copy(key, 11, 2), ketto_num);
  const bool abnormal = IsAbnormal(run, ExportKind::kHtml);
  // The reason for an abnormal run still shows, because ComputePastRunFigures puts its wording in
  // place of the total.
  const std::string finish = abnormal ? "--" : Se(run, "KakuteiJyuni");
  return FitLeft(CourseCodeToName(run.jyo_cd), 4) + FitLeft(CutToWidth(CourseKey(run), 4), 4) + " " +
         FitLeft(finish, 2) + "\r\n" + FigureLine(ComputePastRunFigures(run, ExportKind::kHtml));
}

// The input is six counts of three digits, for places 1 to 5 and the rest; the last three are
// added up. "001002000003001004" gives " 1- 2- 0- 8".
std::string FormatPlaceCounts(std::string_view six_counts) {
  const auto count = [&](int i) { return StrToIntDef(Copy(six_counts, 1 + 3 * i, 3), 0); };
  const std::string counts[4] = {IntToStr(count(0)), IntToStr(count(1)), IntToStr(count(2)),
                                 IntToStr(count(3) + count(4) + count(5))};
  return JoinCounts(counts);
}

CourseDistanceRecords RecordsFromCKLine(std::string_view ck_line) {
  // The order is distance on turf, distance on dirt, course on turf, course on dirt, and
  // CountCourseDistanceRecords has to return the same.
  return {FormatPlaceCounts(GetCKField(ck_line, "Uma_KyoriSiba")), FormatPlaceCounts(GetCKField(ck_line, "Uma_KyoriDart")),
          FormatPlaceCounts(GetCKField(ck_line, "Uma_JyoSiba")), FormatPlaceCounts(GetCKField(ck_line, "Uma_JyoDart"))};
}

// Walks the horse's race index and reads the runner line of each earlier day. Turf and dirt are
// both counted whatever the surface in `course_key`, from which only the distance is taken.
CourseDistanceRecords CountCourseDistanceRecords(std::string_view year, std::string_view month_day,
                                                 std::string_view jyo_cd, std::string_view course_key,
                                                 std::string_view ketto_num) {
  const std::string index = GetHorseRaceIndex(ketto_num);
  if (index.empty()) {
    // A horse without an index gets blanks, which sets it apart from one whose counts are all 0.
    const std::string blanks[4] = {"", "", "", ""};
    const std::string empty = JoinCounts(blanks);
    return {empty, empty, empty, empty};
  }
  // [surface 0 turf / 1 dirt][0 distance / 1 course][place 0-3]
  int counts[2][2][4] = {};
  const std::string today = std::string(year) + std::string(month_day);
  const std::string distance = Copy(course_key, 3, 4);
  // An entry is 10 characters, the date in 8 and the course in 2; a shorter remainder is ignored,
  // and a blank entry ends the list.
  for (std::size_t at = 0; at + 10 <= index.size(); at += 10) {
    const std::string entry = index.substr(at, 10);
    if (TrimSpaces(entry).empty()) break;
    // Dates of eight digits compare correctly as text. Runs on the day itself are left out along
    // with later ones.
    if (entry.substr(0, 8) >= today) continue;
    const std::string se = FindSERecordByDayCourseHorse(entry.substr(0, 4), entry.substr(4, 4), entry.substr(8, 2), ketto_num);
    const int place = StrToIntDef(GetSEField(se, "KakuteiJyuni"), 0);
    // Runs without a finishing place are not counted, so the four counts can add up to less than
    // the number of starts.
    if (place < 1) continue;
    const int slot = place >= 4 ? 3 : place - 1;
    const int track = StrToIntDef(GetSEField(se, "TrackCD"), 0);
    // Track codes 10 to 22 count as turf and 23 to 29 as dirt; runs on other codes are skipped.
    const int surface = track >= 10 && track <= 22 ? 0 : track >= 23 && track <= 29 ? 1 : -1;
    if (surface < 0) continue;
    // The two tests are independent: a run at the same course and distance is counted in both
    // records.
    if (GetSEField(se, "JyoCD") == jyo_cd) ++counts[surface][1][slot];
    if (GetSEField(se, "Kyori") == distance) ++counts[surface][0][slot];
  }
  const auto record = [&](int surface, int kind) {
    const std::string texts[4] = {IntToStr(counts[surface][kind][0]), IntToStr(counts[surface][kind][1]),
                                  IntToStr(counts[surface][kind][2]), IntToStr(counts[surface][kind][3])};
    return JoinCounts(texts);
  };
  return {record(0, 0), record(1, 0), record(0, 1), record(1, 1)};
}

}  // namespace kelto
