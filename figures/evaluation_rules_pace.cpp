// Pace, draw, aptitude, body-weight and position terms: the entry's fit to the forecast pace and the course,
// its aptitude and jockey marks, its body weight against its own history and a maiden's second start.
#include <charconv>
#include <cstdlib>

#include "figures/compute_options.h"
#include "figures/evaluation_rules.h"
#include "store/text_helpers.h"

namespace kelto {

using namespace kelto::evalx;

// ---- course routines ------------------------------------------------------------------------------------

namespace {

// RunningStylePoints from the values its texts read as: course number c, distance d (a distance that is no
// number may come as 0 or -150, which meet the same bounds), the surface, whether the grade is A to D and
// the condition code is "703", and the mean position p.
int RunningStylePointsOf(int c, int d, bool turf, bool dirt, bool graded, bool maiden_code, double p,
                         std::string_view PaceClass) {
  // Courses 1, 2, 3, 6, 7 and 10 count as front courses at every distance and on every surface;
  // course 4 counts only on dirt up to 1800 and course 5 only on dirt up to 1400. The closer test
  // below takes courses 4 and 5 only on turf, and 8 and 9, so the two flags are not set together
  // and e and f never add up on one course.
  const bool front = c == 1 || c == 2 || c == 3 || c == 6 || c == 7 || c == 10 || (c == 4 && dirt && d <= 1800) ||
                     (c == 5 && dirt && d <= 1400);
  const bool closer =
      ((c == 4 || c == 5) && turf && (graded || maiden_code)) || ((c == 8 || c == 9) && (d >= 3000 || maiden_code));

  enum Style { kLeader, kForward, kStalker, kCloser, kDeepCloser };
  Style style;
  // e is the course adjustment added to the pace term in each branch below. On a front course it
  // is 1 for a leader, 2 for the next two bands, 0 for p from 6 to under 10, and -1 from 10 up.
  int e = 0;
  // The bands include their lower bound: p = 2 is already kForward and p = 10 is kDeepCloser. A
  // position of 0 lands in kLeader.
  if (p < 2) {
    style = kLeader;
    e = front ? 1 : 0;
  } else if (p < 4) {
    style = kForward;
    e = front ? 2 : 0;
  } else if (p < 6) {
    style = kStalker;
    e = front ? 2 : 0;
  } else if (p < 10) {
    style = kCloser;
  } else {
    style = kDeepCloser;
    e = front ? -1 : 0;
  }
  // Bonus for the two rear bands on a closer course. Only the kPaceS and kPaceSS branches read it,
  // where it offsets part of the penalty for running behind.
  const int f = (style == kCloser || style == kDeepCloser) && closer ? 2 : 0;
  // g shrinks as p nears 6, so the fast-pace deductions weigh most on horses furthest forward. h
  // is negative for p above 1, so adding its rounded share in the slow-pace branches takes points
  // away from horses further back.
  const double g = 6 - p;
  const double h = 1 - p;
  const auto R = [](double x) { return RoundOff(x); };

  // Example on a front course with p = 3: e = 2 and g = 3, so 3 / 2.5 = 1.2 rounds to 1 and the
  // result is 2 - 1 - 1 = 0. With p = 8 the default branch gives 0 + 1 = 1.
  if (SameText(PaceClass, kPaceHH)) {
    switch (style) {
      case kLeader: return e - 2 - R(g / 2);
      case kForward: return e - 1 - R(g / 2.5);
      case kStalker: return e - 1 - R(g / 3);
      default: return e + 1;
    }
  }
  if (SameText(PaceClass, kPaceH)) {
    switch (style) {
      case kLeader: return e - 1 - R(g / 2);
      case kForward: return e - 1 - R(g / 2.5);
      case kStalker: return e - R(g / 3);
      case kCloser: return e + 1;
      default: return e;
    }
  }
  if (SameText(PaceClass, kPaceLH)) {
    switch (style) {
      case kLeader: return e - 1 - R(g / 3);
      case kForward:
      case kStalker: return e - R(g / 3);
      default: return e;
    }
  }
  if (SameText(PaceClass, kPaceM)) return e;
  if (SameText(PaceClass, kPaceLS)) {
    switch (style) {
      case kLeader:
      case kForward: return e + 1;
      case kStalker: return e;
      // Both rear bands land here. With p = 9, h / 4 is -8 / 4 = -2, and e is 0 for that band, so
      // the entry gets -2.
      default: return e + R(h / 4);
    }
  }
  if (SameText(PaceClass, kPaceS)) {
    switch (style) {
      case kLeader:
      case kForward: return e + 1;
      case kStalker: return e - 1;
      // With p = 9 on a closer course this is 0 + 2 - 1 - 2 = -1; without the closer bonus it
      // would be -3.
      case kCloser: return e + f - 1 + R(h / 4);
      default: return e + f - 1 + R(h / 3);
    }
  }
  if (SameText(PaceClass, kPaceSS)) {
    switch (style) {
      case kLeader:
      case kForward: return e + 1;
      case kStalker: return e + R(h / 4);
      case kCloser: return e + f - 1 + R(h / 3);
      default: return e + f - 2 + R(h / 3);
    }
  }
  // A pace class that matches none of the seven scores 0, and the course adjustment e is dropped
  // with it.
  return 0;
}

// DrawBiasPoints on turf from the values its texts read as: the course code's number (TwoDigitCode), distance
// d (0 or -150 when it is no number), draw u, largest draw m, mean position p, the grade and condition.
int TurfDrawBiasPointsOf(int code, int d, int u, int m, double p, bool graded, int jyoken, std::string_view PaceClass) {
  // A course without a case, such as 7, scores 0 here; RulePaceBlock has a separate draw term for
  // course 7. The first matching return decides, so the tests inside a case do not add up.
  switch (code) {
    case 1:
      if ((d == 1200 && u >= 11) || (d == 2000 && u >= 10)) return -1;
      break;
    case 2:
      if ((d == 1200 && u >= 12) || (d == 1800 && u >= 11)) return -1;
      break;
    case 3:
      if ((d == 1800 && u >= 13) || (d == 2000 && u >= 12)) return -1;
      break;
    case 4:
      if (d == 1000) {
        // The inside test comes first, so it wins where the two ranges overlap in a small field.
        // With m = 18, draws 1 to 5 get -1 and 14 to 18 get 1; with m = 8, draws 4 and 5 also
        // satisfy u >= m - 4 but still get -1.
        if (InRange(u, 1, 5)) return -1;
        if (u >= m - 4) return 1;
      } else if (d == 2000 && u >= 14 && !graded) {
        return -1;
      }
      break;
    case 5:
      if (InRange(d, 1400, 1600) && u >= 13) {
        // Outside draws always lose a point when the condition is not 999. In a 999 race they lose
        // it only at a slow pace or with a mean position of 8.5 or more; otherwise control leaves
        // the switch with 0.
        if (jyoken != 999) return -1;
        if (SameText(PaceClass, kPaceSS) || SameText(PaceClass, kPaceS)) return -1;
        if (p >= 8.5) return -1;
      } else if (d == 2000 && u >= 16) {
        return -1;
      }
      break;
    case 6:
      // The bonus for draws 1 to 7 depends on the distance, but the penalty from 13 up applies at
      // every turf distance of this course. Draws 8 to 12 score 0.
      if (InRange(d, 1200, 1800) && InRange(u, 1, 7)) return 1;
      if (u >= 13) return -1;
      break;
    case 8:
      if ((d == 1200 && u >= 13) || (d == 1800 && u >= 16) || (InRange(d, 2000, 2400) && u >= 14)) return -1;
      break;
    case 9:
      if ((d == 1200 && u >= 14) || (d == 1400 && u >= 14 && !graded) || (d == 1600 && u >= 14)) return -1;
      break;
    case 10:
      if ((d == 1200 && u >= 14) || (d == 1800 && u >= 14 && !graded)) return -1;
      break;
    default:
      break;
  }
  return 0;
}

// A three-character count or mark of the aptitude column, as ReadIntTrimmed(field, 0) reads it: the forms
// the column is written in ("5  ", "12 ", "123", "-3 ") are read in place, any other text the long way.
int AptitudeField(std::string_view field) {
  if (field.size() == 3) {
    // The subtraction is unsigned, so a character below '0', a space or a minus sign for instance,
    // wraps to a huge value and the single test <= 9 is enough to recognise a digit.
    const unsigned first = static_cast<unsigned char>(field[0]) - static_cast<unsigned>('0');
    const unsigned second = static_cast<unsigned char>(field[1]) - static_cast<unsigned>('0');
    const unsigned third = static_cast<unsigned char>(field[2]) - static_cast<unsigned>('0');
    if (first <= 9) {
      if (field[1] == ' ' && field[2] == ' ') return static_cast<int>(first);
      if (second <= 9 && field[2] == ' ') return static_cast<int>(first * 10 + second);
      // Reached only when all three places must be digits: "123" gives 100 + 20 + 3. A text such
      // as "1 2" fails the tests here and goes on to ReadIntTrimmed.
      if (second <= 9 && third <= 9) return static_cast<int>(first * 100 + second * 10 + third);
    } else if (field[0] == '-' && second <= 9 && field[2] == ' ') {
      return -static_cast<int>(second);
    }
  }
  // Takes whatever the fast forms did not match, including fields that are not three characters
  // long, "-12" and text with leading spaces. A new fast form must give the same value as this
  // call.
  return ReadIntTrimmed(field, 0);
}

}  // namespace

// Text front end of RunningStylePointsOf. CopyView counts from 1, so the surface is the first two
// bytes of CourseText and the distance the four after it. The last two parameters are accepted but
// have no effect on the result.
int RunningStylePoints(std::string_view JyoCD, std::string_view CourseText, std::string_view GradeCD,
                       std::string_view JyokenCD5, std::string_view PositionText, std::string_view PaceClass,
                       int /*EarlyPace*/, int /*PaceAvg3F*/) {
  const std::string_view surface = CopyView(CourseText, 1, 2);
  return RunningStylePointsOf(ReadInt(JyoCD, 0), ReadInt(CopyView(CourseText, 3, 4), 0), SameText(surface, kTurf),
                              SameText(surface, kDirt), GradeAtoD(GradeCD), SameText(JyokenCD5, "703"),
                              ReadReal(PositionText, 0), PaceClass);
}

// Text front end of TurfDrawBiasPointsOf. The surface is trimmed and compared first, so a race off
// the turf returns 0 before any number is read.
int DrawBiasPoints(std::string_view JyoCD, std::string_view CourseText, std::string_view UmabanText,
                   std::string_view MaxUmabanText, std::string_view PositionText, std::string_view GradeCD,
                   std::string_view JyokenCD5, std::string_view PaceClass) {
  if (TrimSpacesView(CopyView(CourseText, 1, 2)) != kTurf) return 0;
  return TurfDrawBiasPointsOf(TwoDigitCode(JyoCD), ReadInt(CopyView(CourseText, 3, 4), 0), ReadInt(UmabanText, 0),
                              ReadInt(MaxUmabanText, 0), ReadReal(PositionText, 0), GradeAtoD(GradeCD),
                              ReadInt(JyokenCD5, 0), PaceClass);
}

// ---- rules of the entry loop ----------------------------------------------------------------------------

// 1-2. Running style, draw and early pace against the forecast (JRA races only).
void RulePaceBlock(const RaceContext& r, EntryValues& e) {
  // Cleared before the off-JRA exit because the rule further down only ever sets it to -2. That
  // exit zeroes the point terms only; working fields such as EarlyPace, PaceReference and
  // DrawFromOutside keep what they held.
  e.ChukyoSprintDrawPts = 0;
  if (r.OffJra) {
    e.RunningStylePts = 0;
    e.DrawBiasPts = 0;
    e.StraightCourseDrawPts = 0;
    e.EarlyPacePts = 0;
    return;
  }
  const EvaluationParams& p = r.Params;
  // 2.1
  e.EarlyPace = ReadInt(r.Values[7][e.Index], 0);
  // The texts RunningStylePoints and DrawBiasPoints read stand here as the numbers they read as: the course
  // and distance as the race holds them, the position as the entry read it from PositionText, the draw as
  // UmabanText writes it.
  const bool turf = IsTurf(r);
  const bool graded = GradeAtoD(p.GradeCD);
  const int code = TwoDigitCode(p.JyoCD);  // the course as its code is written: 5 for "05"
  // This call and the draw one use PaceClass2, whereas the early-pace points in 2.9 read
  // PaceClass.
  e.RunningStylePts = RunningStylePointsOf(r.JyoNum, r.RaceDistance, turf, IsDirt(r), graded,
                                           SameText(p.JyokenCD5, "703"), e.Position, r.PaceClass2);
  // 2.2 (PaceStd3F and PaceAvg3FValue come with the race)
  if (e.Umaban >= 0 && e.Umaban <= 99) {
    // IntToStr's text of a horse number, seen in a table of them.
    static constexpr char kPairs[] =
        "00010203040506070809101112131415161718192021222324252627282930313233343536373839"
        "40414243444546474849505152535455565758596061626364656667686970717273747576777879"
        "8081828384858687888990919293949596979899";
    // Each number takes two characters at offset 2 * Umaban. For 12 that is offset 24 and length
    // 2; for 7 the leading zero is skipped, giving offset 15 and length 1. The table is static, so
    // a view into it outlives this call, which one into the local buffer of the other branch would
    // not.
    e.UmabanText.See(e.Umaban < 10 ? std::string_view(kPairs + 2 * e.Umaban + 1, 1)
                                   : std::string_view(kPairs + 2 * e.Umaban, 2));
  } else {
    char digits[12];  // IntToStr's text, written into the entry's own room
    e.UmabanText = std::string_view(digits, std::to_chars(digits, digits + sizeof digits, e.Umaban).ptr - digits);
  }
  // 2.3
  if (r.JyoNum == 7 && turf && r.RaceDistance == 1200 && e.Umaban <= 8 && r.RaceDistance >= e.MaxDistance)
    e.ChukyoSprintDrawPts = -2;
  // 2.4
  e.MaxUmabanNum = ReadInt(r.MaxUmabanText, 0);
  // On dirt the term starts at 0, so only step 2.5 can give a dirt race draw points.
  e.DrawBiasPts = turf ? TurfDrawBiasPointsOf(code, r.RaceDistance, e.Umaban, e.MaxUmabanNum, e.Position, graded,
                                              r.JyokenNum, r.PaceClass2)
                       : 0;
  e.LowClassFlag = r.JyokenNum == 703 || InRange(r.JyokenNum, 1, 10);
  // 2.5 Outside draws at a slow pace.
  if ((code == 5 || code == 6 || code == 8 || code == 9) && e.LowClassFlag && r.RaceDistance <= 2000 &&
      e.MaxUmabanNum >= 12 && IsOneOf(r.PaceClass2, kPaceS, kPaceSS)) {
    // 0 is the outermost draw. The value is written only when the race passes the test above;
    // otherwise the field keeps its earlier content.
    e.DrawFromOutside = e.MaxUmabanNum - e.Umaban;
    // The second test keeps an entry that already lost a point by its draw from losing more. The
    // penalised zone is one draw wider above 15 runners: draw 13 of 15 has d = 2 and loses 1, draw
    // 12 of 15 has d = 3 and also loses 1, while draw 14 of 16 has d = 2 and loses 2.
    if (e.Position >= 7.5 && e.DrawBiasPts >= 0) {
      const int d = e.DrawFromOutside;
      if (e.MaxUmabanNum <= 15) {
        if (d == 0 || d == 1) e.DrawBiasPts -= 2;
        else if (d == 2 || d == 3) e.DrawBiasPts -= 1;
      } else {
        if (InRange(d, 0, 2)) e.DrawBiasPts -= 2;
        else if (d == 3 || d == 4) e.DrawBiasPts -= 1;
      }
    }
  }
  // 2.6
  e.StraightCourseDrawPts = (code == 4 && turf && r.RaceDistance == 1000) ? e.DrawBiasPts : 0;
  // 2.7
  if (r.PaceAvg3FValue <= 0 || r.PaceStd3F <= 0) e.PaceReference = 0;
  else if (r.PaceStd3F < r.PaceAvg3FValue) e.PaceReference = AverageOf(r.PaceAvg3FValue, r.PaceStd3F);
  else e.PaceReference = r.PaceAvg3FValue;
  // 2.8 A negative style score does not hold against a horse faster early than the race.
  if (e.PaceReference > 0 && e.EarlyPace > 0 && e.RunningStylePts < 0 &&
      (InRange(r.JyokenNum, 1, 5) || r.JyokenNum == 703)) {
    // A smaller pace figure is the faster one. Beating both figures is stricter than beating
    // PaceReference, as course 6 asks: with an average of 360, a standard of 350 and a reference
    // of 355, an entry at 352 passes on course 6 but not where both must be beaten.
    const bool faster_than_both = e.EarlyPace < r.PaceAvg3FValue && e.EarlyPace < r.PaceStd3F;
    // Courses 5 and 7 also require SyubetuCD 11 or 12. On courses not named here a negative style
    // score stands, and the forgiven value is what RuleCoursePosition later copies for course 5.
    if (code == 5 || code == 7) {
      if ((SameText(p.SyubetuCD, "11") || SameText(p.SyubetuCD, "12")) && faster_than_both) e.RunningStylePts = 0;
    } else if (code == 8 || code == 9) {
      if (faster_than_both) e.RunningStylePts = 0;
    } else if (code == 6) {
      if (e.EarlyPace < e.PaceReference) e.RunningStylePts = 0;
    }
  }
  // 2.9 Fast early pace in dirt sprints.
  e.EarlyPacePts = 0;
  if (IsDirt(r) && InRange(r.RaceDistance, 1000, 1800) && r.PaceStd3F > 0 && r.PaceAvg3FValue > 0 &&
      e.EarlyPace > 0) {
    // Positive when the entry is faster early than the race average. An average of 360 against 348
    // gives 12, worth 12 / 4 = 3 points at 1300 on course 5 and 12 / 3 = 4 at 1400.
    const double diff = r.PaceAvg3FValue - e.EarlyPace;
    const bool fast = IsOneOf(r.PaceClass, kPaceHH, kPaceH, kPaceLH);
    const bool fast_or_middle = fast || SameText(r.PaceClass, kPaceM);
    const int d = r.RaceDistance;
    int pts = 0;
    switch (r.JyoNum) {
      case 5:
        if (d == 1300 && fast_or_middle) pts = RoundOff(diff / 4);
        else if (d == 1400 && fast) pts = RoundOff(diff / 3);
        break;
      case 6:
        if (d == 1200 && fast_or_middle) pts = RoundOff(diff / 3);
        break;
      case 8:
        if (d == 1200 && fast) pts = RoundOff(diff / 3);
        else if (d == 1400 && fast) pts = RoundOff(diff / 4);
        break;
      case 9:
        if (d == 1400 && fast_or_middle) pts = RoundOff(diff / 4);
        break;
      default: break;
    }
    // A slower entry gives a negative quotient; it is held at 0, so this term can only add points.
    e.EarlyPacePts = pts < 0 ? 0 : pts;
  }
}

// 3. The horse's aptitude marks and its record at today's distance and course.
void RuleAptitudeMarks(const RaceContext& r, EntryValues& e) {
  // With the option off the marks and ratios are left as they were, not cleared.
  if (!UseDistanceAptitude) return;
  const std::string_view col18 = r.Values[18][e.Index];
  int f[10];
  // The column is ten fields of three characters: two marks, then three placing counts and the
  // starts for the distance, then the same four for the course. The direct slices need all 30
  // bytes; a shorter text goes through CopyView, whose positions count from 1, hence the + 1.
  if (col18.size() >= 30) {
    for (int k = 0; k < 10; ++k) f[k] = AptitudeField(std::string_view(col18.data() + 3 * k, 3));
  } else {
    for (int k = 0; k < 10; ++k) f[k] = AptitudeField(CopyView(col18, 3 * k + 1, 3));
  }
  e.CourseMark = f[0];
  e.DistanceMark = f[1];
  e.AptitudePts = e.CourseMark + e.DistanceMark;
  e.DistStarts = f[5];
  // The ratios are cumulative and the zero test guards the division. Counts of 2, 1 and 1 in 8
  // starts give 0.25, 0.375 and 0.5.
  if (e.DistStarts > 0) {
    e.DistWinRatio = static_cast<double>(f[2]) / e.DistStarts;
    e.DistTop2Ratio = static_cast<double>(f[2] + f[3]) / e.DistStarts;
    e.DistTop3Ratio = static_cast<double>(f[2] + f[3] + f[4]) / e.DistStarts;
  } else {
    e.DistWinRatio = e.DistTop2Ratio = e.DistTop3Ratio = 0;
  }
  e.CourseStarts = f[9];
  if (e.CourseStarts > 0) {
    e.CourseWinRatio = static_cast<double>(f[6]) / e.CourseStarts;
    e.CourseTop2Ratio = static_cast<double>(f[6] + f[7]) / e.CourseStarts;
    e.CourseTop3Ratio = static_cast<double>(f[6] + f[7] + f[8]) / e.CourseStarts;
  } else {
    e.CourseWinRatio = e.CourseTop2Ratio = e.CourseTop3Ratio = 0;
  }
}

// 4. The jockey's distance and course flags.
void RuleJockeyMarks(const RaceContext& r, EntryValues& e) {
  // As with the aptitude marks, switching the option off leaves the earlier value in place.
  if (!UseJockeyAptitude) return;
  e.JockeyAptitudePts = ReadInt(r.Values[19][e.Index], 0) + ReadInt(r.Values[20][e.Index], 0);
}

// 5. Body weight against the horse's own history.
void RuleBodyWeight(const RaceContext& r, EntryValues& e) {
  e.WeightChange = 0;
  // Fewer than three weighed runs give no usable history. WeightChange has just been set to 0, so
  // after this exit RuleWeightChange finds no change and adds nothing, although it does not test
  // the option itself. The WeightVs fields and the bands are not refreshed here.
  if (!UseBodyWeight || r.OffJra || e.TodayBodyWeight <= 0 || e.AvgBodyWeight <= 0 || e.WeighedRunCount < 3) {
    e.BodyWeightPts = 0;
    e.BodyWeightPts2 = 0;
    return;
  }
  if (e.TodayBodyWeight > 0 && e.LastRunBodyWeight > 0) e.WeightChange = e.TodayBodyWeight - e.LastRunBodyWeight;
  e.WeightVsAvg = e.TodayBodyWeight - e.AvgBodyWeight;
  e.WeightVsMin = e.TodayBodyWeight - e.MinBodyWeight;
  e.WeightVsMax = e.TodayBodyWeight - e.MaxBodyWeight;
  const bool female = IsFemale(e);
  const std::string& syubetu = r.Params.SyubetuCD;
  const int avg = e.AvgBodyWeight;

  // Maiden races are judged twice: against the average with the AvgBand limits, then against the
  // lowest and highest past weight with the WeightBand limits. All of these are offsets in weight,
  // and the band depends on the horse's average.
  if (r.JyokenNum == 703) {
    if (avg >= 520) e.AvgBandLow = -24, e.AvgBandHigh = 24, e.WeightBandLow = -12, e.WeightBandHigh = 12;
    else if (avg >= 490) e.AvgBandLow = -20, e.AvgBandHigh = 20, e.WeightBandLow = -10, e.WeightBandHigh = 10;
    else if (avg >= 470) e.AvgBandLow = -18, e.AvgBandHigh = 18, e.WeightBandLow = -10, e.WeightBandHigh = 8;
    else if (avg >= 450) e.AvgBandLow = -16, e.AvgBandHigh = 16, e.WeightBandLow = -10, e.WeightBandHigh = 6;
    else e.AvgBandLow = -14, e.AvgBandHigh = 14, e.WeightBandLow = -10, e.WeightBandHigh = 6;
    // The widening for three-year-olds hangs on the else, so it reaches only horses that are not
    // female.
    if (female) e.AvgBandHigh -= 2;
    else if (e.Age2 == 3 && avg >= 450) e.WeightBandHigh += 4;
    // The limit on WeightChange has no lower bound, so a mare that lost weight gets the wider band
    // too.
    if (IsDirt(r) && female && e.WeightChange <= 10) {
      if (SameText(syubetu, "11")) {
        e.AvgBandHigh += 4;
        e.WeightBandHigh += 4;
      } else if (SameText(syubetu, "12")) {
        e.WeightBandHigh += 4;
      }
    }
    // Reaching a limit already counts as outside. Take a male not aged three with average 480 and
    // highest 490: 496 is 16 over the average (limit 18) and 6 over the highest (limit 8), so no
    // penalty; 499 is 19 over the average and gets -7 and -5.
    if (e.WeightVsAvg <= e.AvgBandLow || e.WeightVsAvg >= e.AvgBandHigh) {
      e.BodyWeightPts = -7;
      e.BodyWeightPts2 = -5;
    } else if (e.WeightVsMin <= e.WeightBandLow || e.WeightVsMax >= e.WeightBandHigh) {
      e.BodyWeightPts = -5;
      e.BodyWeightPts2 = -5;
    } else {
      e.BodyWeightPts = 0;
      e.BodyWeightPts2 = 0;
    }
    return;
  }

  // Outside maiden races only the lowest and highest past weights count; the AvgBand fields are
  // not set on this path.
  if (avg >= 520) e.WeightBandLow = -12, e.WeightBandHigh = 12;
  else if (avg >= 490) e.WeightBandLow = -10, e.WeightBandHigh = 10;
  else if (avg >= 470) e.WeightBandLow = -10, e.WeightBandHigh = 8;
  else e.WeightBandLow = -10, e.WeightBandHigh = 6;
  const bool graded = GradeAtoD(r.Params.GradeCD);
  if (!graded && female && r.JyokenNum >= 6) e.WeightBandHigh -= 2;
  if (graded) {
    // The date is month times 100 plus day, so this is 1 July to 15 September. The range for
    // three-year-olds below starts at 916, so at most one of the two widenings applies.
    if (InRange(r.RaceMonthDayNum, 701, 915)) {
      if (avg >= 460) e.WeightBandHigh += female ? 4 : 8;
      else if (avg >= 430) e.WeightBandHigh += female ? 2 : 6;
    }
    if (e.Age2 == 3 && InRange(r.RaceMonthDayNum, 916, 1031) && avg >= 440) e.WeightBandHigh += 2;
  }
  if (r.LocalTrack && e.Age2 != 3 && !female && InRange(e.RestDays, 100, 365)) e.WeightBandHigh += 2;
  if (IsDirt(r) && InRange(r.JyokenNum, 1, 5)) {
    // The two tests ask for different SyubetuCD values, so the dirt widening of 4 is added at most
    // once.
    if (female && (SameText(syubetu, "11") || SameText(syubetu, "12"))) e.WeightBandHigh += 4;
    if (SameText(syubetu, "13") && r.LocalTrack && e.WeightChange <= 10 && e.Age2 == 3) e.WeightBandHigh += 4;
  }
  if (e.WeightVsMin <= e.WeightBandLow || e.WeightVsMax >= e.WeightBandHigh) {
    e.BodyWeightPts = -7;
    e.BodyWeightPts2 = -5;
  } else {
    e.BodyWeightPts = 0;
    e.BodyWeightPts2 = 0;
  }
  // Softens only the second term, and only for a horse at or above its highest weight; a horse
  // penalised for being light has a negative WeightVsMax and keeps -5. With WeightBandHigh at 10,
  // 12 over the highest gives -7 and -1, while 15 over stays at -7 and -5.
  if (IsDirt(r) && r.RaceDistance >= 1400 && InRange(r.JyokenNum, 1, 10) && e.Age2 != 3 && !female &&
      e.BodyWeightPts2 < 0 && InRange(e.WeightVsMax, 0, e.WeightBandHigh + 4))
    e.BodyWeightPts2 = -1;
}

// 6. A large change of weight since the last run.
void RuleWeightChange(const RaceContext& r, EntryValues& e) {
  const int j = r.JyokenNum;
  // The last part lets through only condition numbers below 1 or from 6 up, so classes 1 to 5 are
  // left out along with maidens and 999 races of grade E or L.
  if (j == 703 || (j == 999 && GradeEorL(r.Params.GradeCD)) || !(j < 1 || j >= 6)) return;
  // The rule applies only where the band rule left both terms at 0, so the two penalties never
  // stack.
  if (e.BodyWeightPts != 0 || e.BodyWeightPts2 != 0) return;
  const bool female = IsFemale(e);
  const int w = e.WeightChange;
  bool hit;
  if (GradeAtoD(r.Params.GradeCD)) {
    const bool big = female ? (w >= 12 || w <= -12) : (w >= 14 || w <= -14);
    // In graded races a big change alone is not enough: today's weight must also lie outside the
    // range of past weights.
    hit = big && (e.TodayBodyWeight < e.MinBodyWeight || e.TodayBodyWeight > e.MaxBodyWeight);
  } else if (r.LocalTrack && e.Age2 != 3 && InRange(e.RestDays, 100, 365)) {
    // After a long rest a male may gain up to 15 without penalty, but the limit for a loss stays
    // at 14.
    hit = female ? (w >= 12 || w <= -12) : (w >= 16 || w <= -14);
  } else {
    hit = female ? (w >= 12 || w <= -12) : (w >= 14 || w <= -14);
  }
  if (hit) {
    e.BodyWeightPts = -2;
    e.BodyWeightPts2 = -2;
  }
}

// 7. A male inside his usual band keeps key 1 free of the weight penalty (whatever the option).
void RuleBodyWeightBandReset(const RaceContext& r, EntryValues& e) {
  if (IsFemale(e)) return;
  const int j = r.JyokenNum;
  if (!IsDirt(r) && !InRange(j, 1, 5) && j != 703 && r.RaceDistance > 1200) {
    // From here on the WeightBand fields hold actual weights, no longer the offsets RuleBodyWeight
    // stored. A three-year-old with past weights from 470 to 490 gets 460 to 506; a horse aged
    // four gets 460 to 502.
    e.WeightBandLow = e.MinBodyWeight - 10;
    e.WeightBandHigh = e.MaxBodyWeight + ((e.Age2 == 2 || e.Age2 == 3) ? 16 : 12);
  } else if (IsDirt(r) && GradeAtoD(r.Params.GradeCD) && r.RaceDistance > 1200) {
    e.WeightBandLow = e.MinBodyWeight - 10;
    e.WeightBandHigh = e.MaxBodyWeight + 12;
  } else {
    return;
  }
  // Clears a -2 from RuleWeightChange as well as a band penalty, but leaves BodyWeightPts alone.
  // When the weight is outside, both terms stay as they were.
  if (InRange(e.TodayBodyWeight, e.WeightBandLow, e.WeightBandHigh)) e.BodyWeightPts2 = 0;
}

// 8. Young horses still growing: no key-0 penalty inside a wider band.
void RuleYoungHorseWeightReset(const RaceContext& r, EntryValues& e) {
  const std::string& syubetu = r.Params.SyubetuCD;
  // The counterpart of the previous rule: it can only clear BodyWeightPts, and its limits are
  // local, so the stored bands do not change.
  if (!UseBodyWeight || !(SameText(syubetu, "11") || SameText(syubetu, "12"))) return;
  if (SameText(r.Params.JyokenCD5, "999") && GradeEorL(r.Params.GradeCD)) return;
  const bool female = IsFemale(e);
  const int low = e.MinBodyWeight - 10;
  if (!GradeAtoD(r.Params.GradeCD)) {
    // In races that are not graded the relief is for males on turf up to 2000 only; other entries
    // keep their penalty.
    if (IsTurf(r) && r.RaceDistance <= 2000 && !female) {
      const int high = e.MaxBodyWeight + (e.AvgBodyWeight > 459 ? 14 : 12);
      if (InRange(e.TodayBodyWeight, low, high)) e.BodyWeightPts = 0;
    }
  } else if (!female) {
    const int high = e.MaxBodyWeight + (e.AvgBodyWeight > 459 ? 14 : 12);
    // Being inside the band is not enough in a graded race: the male must also be two years old,
    // run from July on, or have at most three past runs.
    if (InRange(e.TodayBodyWeight, low, high) &&
        (e.Age2 == 2 || r.RaceMonthDayNum > 700 || e.PastRunCount <= 3))
      e.BodyWeightPts = 0;
  } else {
    // This replaces the signed change with its size. RuleWeightChange needs the sign to tell gain
    // from loss, so it has to run before this; rules that run afterwards see the size only.
    e.WeightChange = std::abs(e.TodayBodyWeight - e.LastRunBodyWeight);
    const bool wide = e.AvgBodyWeight > 459;
    const int high = e.MaxBodyWeight + (wide ? 12 : 10);
    // Older females qualify until the end of June and two-year-olds from October. Outside those
    // seasons the change must be under 10, or under 8 when the average is 459 or less.
    const bool season = (e.Age2 != 2 && r.RaceMonthDayNum < 701) || (e.Age2 == 2 && r.RaceMonthDayNum > 1000);
    if (InRange(e.TodayBodyWeight, low, high) && (season || e.WeightChange < (wide ? 10 : 8)))
      e.BodyWeightPts = 0;
  }
}

// 9. Light horses.
void RuleLightWeight(const RaceContext& r, EntryValues& e) {
  e.LightWeightPts = 0;
  // Runs without the weight history RuleBodyWeight asks for; today's weight is enough.
  if (!UseBodyWeight || e.TodayBodyWeight <= 0 || r.RaceDistance >= 2200) return;
  const std::string& jyoken = r.Params.JyokenCD5;
  const std::string& syubetu = r.Params.SyubetuCD;
  const bool female = IsFemale(e);
  int male_limit = 0, female_limit = 0, pts = 0;
  if (SameText(jyoken, "999")) {
    pts = -5;
    if (SameText(r.Params.GradeCD, "A")) {
      male_limit = SameText(syubetu, "11") ? 430 : 440;
      female_limit = SameText(syubetu, "11") ? 416 : 420;
    } else {
      male_limit = SameText(syubetu, "11") ? 420 : 430;
      female_limit = SameText(syubetu, "11") ? 416 : 420;
    }
  } else if (!SameText(jyoken, "703")) {
    pts = -3;
    male_limit = IsDirt(r) ? 410 : 424;
    female_limit = IsDirt(r) ? 406 : 420;
  } else {
    // Maiden races leave with the 0 set at the top.
    return;
  }
  // The limit itself is not penalised: a male at 409 on dirt outside 999 and maiden races gets -3,
  // and one at 410 gets 0.
  if (e.TodayBodyWeight < (female ? female_limit : male_limit)) e.LightWeightPts = pts;
}

// 10. Course-specific points for the running position.
void RuleCoursePosition(const RaceContext& r, EntryValues& e) {
  const double p = e.Position;
  const bool maiden = IsMaiden(r);
  const int d = r.RaceDistance;
  const auto threshold_points = [&](double threshold) { return p >= threshold ? -3 : 0; };
  const bool slow2 = IsOneOf(r.PaceClass2, kPaceSS, kPaceS, kPaceLS);

  if (r.JyoNum == 4) {
    if (IsDirt(r) && InRange(d, 1000, 1800)) {
      // On course 4 dirt the style points are taken over, with a further deduction for back
      // runners up to 1200 only. Style points of -2 become -5 at position 9 and -8 at position 11.
      if (d > 1200 || p < 8) e.CoursePositionPts = e.RunningStylePts;
      else if (p < 11) e.CoursePositionPts = e.RunningStylePts - 3;
      else e.CoursePositionPts = e.RunningStylePts - 6;
    } else {
      e.CoursePositionPts = 0;
    }
    return;
  }
  if (r.JyoNum == 5) {
    // RunningStylePts is read after RulePaceBlock may have forgiven a negative score, so a
    // forgiven entry gets 0 here as well.
    e.CoursePositionPts = (IsDirt(r) && InRange(d, 1000, 1400)) ? e.RunningStylePts : 0;
    return;
  }
  if (!IsTurf(r)) {
    e.CoursePositionPts = 0;
    // The lowest threshold in the switch is 7, so this exit changes no result. A lower threshold
    // added below would also need this bound lowered.
    if (!IsDirt(r) || p < 6.5) return;
    switch (r.JyoNum) {
      case 1: e.CoursePositionPts = threshold_points(maiden ? 8.5 : 8); break;
      case 2: e.CoursePositionPts = threshold_points(maiden ? 7 : 8.5); break;
      case 3: e.CoursePositionPts = threshold_points(8.5); break;
      case 6:
      case 7: e.CoursePositionPts = threshold_points(maiden ? 8.5 : 8); break;
      case 9:
        // Course 9 scores only at a slow PaceClass2: maidens at every distance, other races only
        // in condition 5 up to 1400.
        if (maiden ? slow2 : (r.JyokenNum == 5 && d <= 1400 && slow2)) e.CoursePositionPts = threshold_points(10.5);
        break;
      case 10: e.CoursePositionPts = threshold_points(9); break;
      default: break;
    }
    return;
  }
  e.CoursePositionPts = 0;
  // No turf score starts below position 7, which is why course 2 can give -3 without a threshold
  // of its own.
  if (GradeAtoD(r.Params.GradeCD) || p < 7) return;
  switch (r.JyoNum) {
    case 1: e.CoursePositionPts = threshold_points(maiden ? 9 : 8); break;
    case 2: e.CoursePositionPts = -3; break;
    case 3: e.CoursePositionPts = threshold_points(8.5); break;
    case 6:
      if (!SameText(r.Params.JyokenCD5, "999")) e.CoursePositionPts = threshold_points(maiden ? 7 : 7.7);
      break;
    case 7:
      if (d == 2000 && r.N >= 15) e.CoursePositionPts = threshold_points(r.JyokenNum == 16 ? 12 : 10.5);
      break;
    case 8:
      if (d == 1200 && r.N >= 15) e.CoursePositionPts = threshold_points(10.5);
      break;
    case 9:
      if (d == 1200 && r.N >= 15) e.CoursePositionPts = threshold_points(r.JyokenNum == 16 ? 10 : 9.5);
      break;
    case 10: e.CoursePositionPts = threshold_points(7.5); break;
    default: break;
  }
}

// 11. Back runners in a big field at a slow pace on turf.
void RuleSlowPaceBack(const RaceContext& r, EntryValues& e) {
  e.SlowPaceBackPts = 0;
  // The test on CoursePositionPts keeps an entry from being charged twice for running at the back,
  // so RuleCoursePosition must have run first. On courses 4 and 5 that rule gives turf entries 0,
  // so they can still be charged here.
  if (GradeAtoD(r.Params.GradeCD) || !IsTurf(r) || e.CoursePositionPts != 0 || r.MaxUmaban < 11 ||
      e.Position < 11)
    return;
  const int top = (r.JyoNum == 4 || r.JyoNum == 5) ? 2000 : 1800;
  if (!InRange(r.RaceDistance, 1200, top)) return;
  const int j = r.JyokenNum;
  const bool low_class = InRange(j, 1, 5) || j == 703;
  // r.PaceClass is the text published as PaceClassText.
  bool slow;
  // This case must be tested first, since its races would also match the next line, where kPaceLS
  // counts as slow too.
  if (r.JyoNum == 7 && low_class && r.RaceYearNum >= 2012) slow = IsOneOf(r.PaceClass, kPaceS, kPaceSS);
  else if (InRange(j, 1, 14) || j == 703) slow = IsOneOf(r.PaceClass, kPaceLS, kPaceS, kPaceSS);
  else slow = IsOneOf(r.PaceClass, kPaceS, kPaceSS);
  if (slow) e.SlowPaceBackPts = -3;
}

// 12. A maiden's second start.
void RuleSecondStart(const RaceContext& r, EntryValues& e) {
  e.SecondStartPts = 0;
  // Exactly one past run, and that one weighed. With so few weighed runs RuleBodyWeight has
  // already set its own terms to 0.
  if (e.WeighedRunCount != 1 || e.PastRunCount != 1 || !IsMaiden(r)) return;
  // Finishing sixth or worse earns more than a better placing: 6 against 4 with a figure under 70,
  // 3 against 2 from 70 up.
  const bool beaten = e.LastRunPlace > 5;
  if (e.MainFigure < 70) e.SecondStartPts = beaten ? 6 : 4;
  else e.SecondStartPts = beaten ? 3 : 2;
}

// Runs the rules for one entry in a binding order, with e carrying results from one to the next.
// The pace block supplies the style points RuleCoursePosition copies, and that rule's result
// decides whether RuleSlowPaceBack applies. RuleBodyWeight sets the change and the terms
// RuleWeightChange tests, and the two reset rules come after both because they clear penalties
// either may have set.
void EvaluatePaceDrawRules(const RaceContext& r, EntryValues& e) {
  RulePaceBlock(r, e);
  RuleAptitudeMarks(r, e);
  RuleJockeyMarks(r, e);
  RuleBodyWeight(r, e);
  RuleWeightChange(r, e);
  RuleBodyWeightBandReset(r, e);
  RuleYoungHorseWeightReset(r, e);
  RuleLightWeight(r, e);
  RuleCoursePosition(r, e);
  RuleSlowPaceBack(r, e);
  RuleSecondStart(r, e);
}

}  // namespace kelto
