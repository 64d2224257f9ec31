// Base figures and class terms: the first rules of every entry. They choose MainFigure (key 0), AltFigure
// (key 1) and PaceFigure (key 4) and score a clear win last time, the odds and distances not yet run.
#include <cstdlib>

#include "figures/compute_options.h"
#include "figures/evaluation_rules.h"
#include "store/text_helpers.h"

namespace kelto {

using namespace kelto::evalx;

// Turns a race code into a rank from 1 to 10, with 0 for a code it does not rank. Grades are read
// only for code 999, where "A" ranks 10 and "E" or "L" ranks 6. Code 999 with another grade text
// gives 0.
int GetClassLevel(int JyokenNum, std::string_view GradeCD) {
  if (JyokenNum == 701 || JyokenNum == 702) return 1;
  if (JyokenNum == 703) return 2;
  if (InRange(JyokenNum, 2, 5)) return 3;
  if (InRange(JyokenNum, 6, 10)) return 4;
  if (InRange(JyokenNum, 11, 700)) return 5;
  if (JyokenNum == 999) {
    if (SameText(GradeCD, "A")) return 10;
    if (SameText(GradeCD, "B")) return 9;
    if (SameText(GradeCD, "C")) return 8;
    if (SameText(GradeCD, "D")) return 7;
    if (SameText(GradeCD, "E") || SameText(GradeCD, "L")) return 6;
  }
  return 0;
}

int GetClassChange(std::string_view PrevJyokenCD5, std::string_view PrevGradeCD, std::string_view JyokenCD5,
                   std::string_view GradeCD) {
  // A positive result is a step up. From code 703 (rank 2) to code 5 (rank 3) gives 1; from 999
  // with "B" (9) to 999 with "D" (7) gives -2.
  const int before = GetClassLevel(ReadInt(PrevJyokenCD5, 0), PrevGradeCD);
  const int today = GetClassLevel(ReadInt(JyokenCD5, 0), GradeCD);
  // An unranked race on either side gives 0, so 0 can mean either the same class or no comparison.
  // Without this test an unknown last race would count as a large rise.
  if (before == 0 || today == 0) return 0;
  return today - before;
}

// 1. A clear win last time when stepping up in class.
void RuleClassRisePoints(const RaceContext& r, EntryValues& e) {
  e.LastRunPts = 0;
  e.LastWinPts = 0;
  const std::string& grade = r.Params.GradeCD;
  if (r.JyokenNum == 999 && GradeEorL(grade)) return;
  const bool won = SameText(e.LastRunPlaceText, "01");
  // Both fields get the same points here; they part only if RuleDefeatOverSimilarTrip later
  // overwrites one of them.
  const auto give = [&](int pts) { e.LastRunPts = e.LastWinPts = pts; };
  // A winner's margin is a negative LastRunTimeDiff, so "< -2" asks for a win by more than 2.
  // Inside codes 1 to 5 the age decides, and a two-year-old there gets nothing.
  if (r.JyokenNum < 1 || r.JyokenNum > 5) {
    if (won && e.LastRunTimeDiff < -2 && !(e.Age2 == 2 && (SameText(grade, "A") || SameText(grade, "B")))) give(2);
  } else if (e.Age2 == 3) {
    if (InRange(r.RaceMonthDayNum, 101, 531) && won) {
      // A difference of -9 gives 3. From -8 to -6 gives 1, and only with Col24Value at 0. At -5
      // nothing is given.
      if (e.LastRunTimeDiff < -8) give(3);
      else if (e.LastRunTimeDiff <= -6 && e.Col24Value == 0) give(1);
    }
  } else if (e.Age2 >= 4) {
    if (won && e.LastRunTimeDiff < -4) give(1);
  }
}

// 2. A heavy defeat over a similar trip replaces LastRunPts only.
void RuleDefeatOverSimilarTrip(const RaceContext& r, EntryValues& e) {
  if (!SameText(r.RaceSurface, e.LastRunSurface)) return;
  // The last run may be up to 200 shorter but not longer: a race over 1600 accepts 1400 to 1600.
  if (!InRange(e.LastRunDistance, r.RaceDistance - 200, r.RaceDistance)) return;
  if (e.LastRunPlace < 10) return;
  const bool low = r.JyokenNum == 703 || InRange(r.JyokenNum, 1, 5);
  const bool mid = InRange(r.JyokenNum, 6, 10);
  // Race codes that are neither low nor mid, such as 999, leave LastRunPts as RuleClassRisePoints
  // set it. The other branch takes every surface that is not turf.
  if (IsTurf(r)) {
    if (low && e.LastRunTimeDiff >= 8) e.LastRunPts = -3;
    else if (mid && e.LastRunTimeDiff >= 10) e.LastRunPts = -1;
  } else {
    if (low && e.LastRunTimeDiff >= 10) e.LastRunPts = -2;
    else if (mid && e.LastRunTimeDiff >= 10) e.LastRunPts = -1;
  }
}

// 3. 500 minus the odds, with a bonus factor for short odds of young horses with one run in graded races.
void RuleOddsValue(const RaceContext& r, EntryValues& e) {
  if (!(e.Odds > 0)) {
    e.OddsValue = 0;
    return;
  }
  const double base = 500 - e.Odds;
  const std::string& grade = r.Params.GradeCD;
  bool factor = false;
  // Two-year-olds qualify only from 1006 in month-day form, three-year-olds on any day.
  if (e.PastRunCount == 1 && e.Age2 == 2) factor = GradeAtoD(grade) && r.RaceMonthDayNum >= 1006;
  else if (e.PastRunCount == 1 && e.Age2 == 3) factor = GradeAtoD(grade);
  double value = base;
  if (factor) {
    // Odds of 5 give 495 * 1.1 = 544.5, stored as 544. Odds of exactly 8 already fall to the 1.05
    // step, and from 11 upwards the base stays as it is.
    if (e.Odds < 8) value = base * 1.1;
    else if (e.Odds < 11) value = base * 1.05;
  }
  e.OddsValue = static_cast<int>(value);  // truncated toward zero
}

// 4. MainFigure starts as Fig11, with two fall-backs to Fig8.
void RuleMainFigureStart(const RaceContext& r, EntryValues& e) {
  e.MainFigure = e.Fig11;
  // For a jump race without Fig11, Fig8 stands in only when it is above 80 and the horse has run
  // 2000 or more, with a last run on turf that ended tenth or worse.
  if (SameText(r.RaceSurface, kJump) && e.MainFigure == -150 && e.Fig8 > 80 && e.MaxDistance >= 2000 &&
      e.LastRunPlace >= 10 && SameText(e.LastRunSurface, kTurf))
    e.MainFigure = e.Fig8;
  if (SameText(r.Params.JyokenCD5, "703") && e.Fig11 == -150 && IsDirt(r) && IsJra(r)) {
    // At JyoNum 4 and 6 the second fall-back is open to 1200 races only; other distances keep
    // -150.
    if ((r.JyoNum == 4 || r.JyoNum == 6) && r.RaceDistance != 1200) return;
    // Fig8 is accepted only if it is not far above a more recent figure. With Fig8 at 70, a
    // LatestFig of 62 passes and 61 fails; Fig13a then gets its own test with a limit of 6.
    if (Present(e.LatestFig) && e.Fig8 - e.LatestFig <= 8) e.MainFigure = e.Fig8;
    else if (Present(e.Fig13a) && e.Fig8 - e.Fig13a <= 6) e.MainFigure = e.Fig8;
  }
}

// 5. PaceFigure by race type, distance, surface, going and pace; a missing Fig21a is replaced first.
void RulePaceFigure(const RaceContext& r, EntryValues& e) {
  // Keeps Fig21a as read, because the next line may overwrite it for all later rules,
  // RuleCourseSpecial included. With Fig23 at 70 a missing Fig21a becomes 68; if both are missing
  // it stays -150.
  e.PaceFigBase = e.Fig21a;
  if (e.Fig21a == -150) e.Fig21a = e.Fig23 == -150 ? -150 : e.Fig23 - 2;

  const std::string& syubetu = r.Params.SyubetuCD;
  // The first matching case wins, so race type and distance come before surface, and going comes
  // before pace. The averages at the end are reached only by turf or jump races that met none of
  // the earlier cases.
  if (SameText(syubetu, "11") || SameText(syubetu, "12")) e.PaceFigure = e.Fig23;
  else if (r.RaceDistance > 2400) e.PaceFigure = e.Fig23;
  else if (IsDirt(r)) e.PaceFigure = e.Fig23;
  else if (r.RaceDistance == 1800) e.PaceFigure = e.Fig23;
  else if (HeavyGoing(r.Params.GoingText)) {
    if (UseGoingCorrection) e.PaceFigure = r.RaceDistance <= 1400 ? e.Fig21a : e.Fig22;
    else e.PaceFigure = e.Fig23;
  } else if (IsOneOf(r.PaceClass2, kPaceSS, kPaceS, kPaceLS)) {
    e.PaceFigure = e.Fig23;
  } else {
    e.PaceFigure = r.RaceDistance > 1200 ? AverageOf(e.Fig21a, e.Fig22) : AverageOf(e.Fig21a, e.Fig23);
  }
}

// 6. Horses with exactly two runs: a much better latest figure replaces PaceFigure.
void RuleTwoRunPaceFigure(const RaceContext& r, EntryValues& e) {
  if (e.PastRunCount != 2) return;
  // A missing PaceFigure of -150 makes the gap huge: 60 - (-150) = 210. The Present tests below
  // keep such a gap from counting, except for code 703 on turf, where the latest figure then fills
  // the hole.
  const int gap = e.LatestFig - e.PaceFigure;
  if (r.JyokenNum == 999) {
    // The distance test works one way only: a last run longer than today's race passes at any
    // difference.
    if (r.RaceDistance - e.LastRunDistance <= 400 && gap >= 15 && Present(e.PaceFigure) &&
        e.LastRunTimeDiff2 <= 12)
      e.PaceFigure = e.LatestFig;
  } else if (r.JyokenNum == 703) {
    if (IsTurf(r) && InRange(r.RaceDistance, 1000, 2200) && gap >= 15) e.PaceFigure = e.LatestFig;
  } else if (gap >= 15 && Present(e.PaceFigure)) {
    e.PaceFigure = e.LatestFig;
  }
}

// 7. MainFigure capped by PaceFigure.
void RuleMainFigureCap(const RaceContext& r, EntryValues& e) {
  // In these races a missing PaceFigure leaves MainFigure alone. Elsewhere it lowers MainFigure to
  // 0, so a figure of 72 is lost, while a MainFigure of -150 stays because nothing lies below it.
  if (GradeAtoD(r.Params.GradeCD) || r.JyoNum == 1 || r.JyoNum == 2 || r.JyoNum == 4 || r.JyoNum == 6) {
    if (Present(e.PaceFigure) && e.PaceFigure < e.MainFigure) e.MainFigure = e.PaceFigure;
  } else if (e.PaceFigure < e.MainFigure) {
    e.MainFigure = Present(e.PaceFigure) ? e.PaceFigure : 0;
  }
}

// 8. Heavy turf over a distance beyond the horse's runs.
void RuleHeavyGoingDistance(const RaceContext& r, EntryValues& e) {
  e.HeavyGoingDistPts = 0;
  if (e.PastRunCount < 3 || !UseGoingCorrection || !HeavyGoing(r.Params.GoingText) || !IsTurf(r) ||
      r.RaceDistance > 2000)
    return;
  // With a latest figure the stretch is counted from the last run, otherwise from the longest run.
  // Race 2000, last run 1600, longest 1800: stretch is 400 and gives -3. Race 1800 with both at
  // 1600 gives 200 and so only -1.
  const int stretch = Present(e.LatestFig) ? r.RaceDistance - e.LastRunDistance : r.RaceDistance - e.MaxDistance;
  const int beyond = r.RaceDistance - e.MaxDistance;
  if (r.JyoNum == 5 && IsOneOf(r.PaceClass, kPaceS, kPaceSS)) return;
  if (stretch >= 300) e.HeavyGoingDistPts = -3;
  else if (beyond >= 200) e.HeavyGoingDistPts = -1;
}

// 9. AltFigure: Fig8 at a slow pace over a middle distance, else Fig2.
void RuleAltFigure(const RaceContext& r, EntryValues& e) {
  e.SlowPaceMidDistance = IsOneOf(r.PaceClass, kPaceS, kPaceSS) && InRange(r.RaceDistance, 1200, 2000);
  e.AltFigure = e.SlowPaceMidDistance ? e.Fig8 : e.Fig2;
}

// 10. A race much longer than the horse's longest run.
void RuleDistanceStretch(const RaceContext& r, EntryValues& e) {
  // The comparison is strict. For a race over 2200 a longest run of 1600 is penalised, while 1700
  // is not, since 2200 is not below 2200.
  if (r.RaceDistance <= 2200 && e.MaxDistance + 500 < r.RaceDistance)
    e.DistanceStretchPts = SameText(r.Params.JyokenCD5, "703") ? -3 : -5;
  else
    e.DistanceStretchPts = 0;
}

// 11. Deductions for distances the horse has not run, by grade and race type.
void RuleDistanceDeductions(const RaceContext& r, EntryValues& e) {
  const std::string& grade = r.Params.GradeCD;
  const std::string& syubetu = r.Params.SyubetuCD;
  const int d = r.RaceDistance;
  // True when the race is more than m beyond the longest run. A longest run of 1400 and a race
  // over 1600 fail longer(200); a race over 1800 passes it.
  const auto longer = [&](int m) { return e.MaxDistance + m < d; };
  const bool turf = IsTurf(r);
  const bool dirt = IsDirt(r);

  if (!GradeAtoD(grade)) {
    if (!SameText(r.Params.JyokenCD5, "999")) {
      if (Present(e.MinDistance)) {
        // AltFigure loses points at the edges DistLow and DistHigh, MainFigure by the real
        // shortest and longest run. RuleAltFigure must have run already, or it would overwrite
        // these deductions.
        if (e.DistLow >= d) e.AltFigure -= 5;
        if (d == 1000 && e.MinDistance - 600 >= d) e.MainFigure -= 5;
      }
      if (Present(e.MaxDistance)) {
        if (d >= e.DistHigh) e.AltFigure -= 5;
        if ((d <= 2200 && longer(200)) || (InRange(d, 2201, 2600) && longer(300))) e.MainFigure -= 5;
      }
    } else if (!SameText(syubetu, "11")) {
      if ((turf && d <= 2400 && longer(300)) || (dirt && d <= 2300 && longer(200))) e.MainFigure -= 5;
    } else {
      if (d >= 1800 && longer(300)) e.MainFigure -= 5;
    }
    return;
  }
  if (GradeBtoD(grade)) {
    if (SameText(syubetu, "11")) {
      // A horse that won its last race by more than 4 is spared the deduction.
      if (d >= 1600 && longer(300) && e.LastRunTimeDiff >= -4) e.MainFigure -= 5;
    } else if (SameText(syubetu, "12")) {
      if (InRange(d, 1800, 2200) && longer(300)) e.MainFigure -= 5;
      else if (d > 2200 && longer(400)) e.MainFigure -= 5;
      else if (d < 1800 && longer(200)) e.MainFigure -= 2;
    } else {
      if ((turf && d <= 2400 && longer(300)) || (dirt && d <= 2100 && longer(200)) ||
          (dirt && d > 2100 && longer(500)))
        e.MainFigure -= 5;
    }
    return;
  }
  // GradeCD "A".
  if (turf) {
    if (d > 2400) return;
    if (r.JyoNum == 5 && d == 2400 && SameText(syubetu, "12") && r.RaceYearNum >= 2003) {
      // Both branches take 5 and only one can apply, so the loss is never 10. At 2400, longer(800)
      // means a longest run below 1600.
      if (longer(800)) e.MainFigure -= 5;
      else if (e.AvgDistance < 1600 || e.PastRunCount <= 3) e.MainFigure -= 5;
    } else if (longer(300)) {
      e.MainFigure -= 5;
    }
  } else if (dirt) {
    if ((d <= 2100 && longer(200)) || (d > 2100 && longer(500))) e.MainFigure -= 5;
  }
}

// 12. MainFigure blended with the latest figure.
void RuleLatestFigureBlend(const RaceContext& r, EntryValues& e) {
  if (!Present(e.LatestFig)) return;
  const int diff = e.LatestFig - e.MainFigure;
  const int avg = AverageOf(e.LatestFig, e.MainFigure);
  const int j = r.JyokenNum;
  const auto near_trip = [&] {
    return e.LastRunDistance > 0 && std::abs(e.LastRunDistance - r.RaceDistance) <= 600;
  };

  // From here to the return the latest figure is more than 5 below MainFigure and pulls it down. A
  // difference of exactly -5 belongs to the second half of the method.
  if (diff < -5) {
    if (j == 703) {
      if (SameText(r.RaceSurface, e.LastRunSurface) || diff < -7) e.MainFigure = avg;
    } else if (e.LayoffBeforeLast) {
      if (j == 999) {
        if (e.RestDays >= 60 || diff < -10) e.MainFigure = avg;
      } else if (diff < -10) {
        e.MainFigure = avg;
      }
    } else if (j == 999) {
      if (r.RaceDistance >= 2400) {
        e.MainFigure = avg;
      } else if (near_trip()) {
        // Fig14 may replace the average only without a drop in class and after a change of surface
        // or distance. Latest 60 and MainFigure 80 average 70; a Fig14 of 66 is then taken if
        // Fig15 is below 80 plus LastFigureChange.
        if (!SameText(r.RaceSurface, kJump) && e.ClassChange >= 0 &&
            (!SameText(r.RaceSurface, e.LastRunSurface) || r.RaceDistance != e.LastRunDistance) && Present(e.Fig14)) {
          if (e.Fig14 < avg && e.LatestFig < e.Fig14 && e.Fig15 < e.MainFigure + e.LastFigureChange)
            e.MainFigure = e.Fig14;
          else
            e.MainFigure = avg;
        } else {
          e.MainFigure = avg;
        }
      }
    } else if (r.RaceDistance >= 2400) {
      e.MainFigure = avg;
    } else if (InRange(j, 1, 9)) {
      e.MainFigure = avg;
    } else if (near_trip()) {
      if (e.LatestFig < e.Fig14) {
        // A short rest or a large drop makes the latest figure count more, so the lower of Fig14
        // and the average is taken; otherwise the higher. With latest 60, MainFigure 72 and Fig14
        // 64, the average is 66 and the result 64 or 66.
        const bool test = (j <= 10 || j >= 701) ? (e.RestDays < 40 || diff < -7) : (e.RestDays < 40 || diff < -9);
        if (test) e.MainFigure = e.Fig14 < avg ? e.Fig14 : avg;
        else e.MainFigure = avg < e.Fig14 ? e.Fig14 : avg;
      } else {
        e.MainFigure = e.Fig14 == -150 ? avg : e.Fig14;
      }
    }
    return;
  }
  if (j == 703) {
    const int d = e.MainFigure - e.Fig13a;
    // With MainFigure 80 and Fig13a 70, JyoNum 5 gives 75, while JyoNum 9 needs a gap of 12 and
    // keeps 80.
    const int need = (r.JyoNum == 4 || r.JyoNum == 5 || r.JyoNum == 6) ? 10 : 12;
    if (Present(e.Fig13a) && d >= need) e.MainFigure = (e.MainFigure + e.Fig13a) / 2;
  } else if (j < 1 || j >= 6) {
    // A raw latest figure that reaches Fig8 is taken outright, even if it is below MainFigure.
    if (Present(e.LatestFigRaw) && e.LatestFigRaw >= e.Fig8) e.MainFigure = e.LatestFigRaw;
    else if (Present(e.Fig13a) && e.MainFigure - e.Fig13a > 11) e.MainFigure = e.Fig13a;
  } else {
    // Codes 1 to 5 meet a wide gap halfway: 80 and 68 give 74, where the branch above would take
    // 68.
    if (Present(e.Fig13a) && e.MainFigure - e.Fig13a > 11) e.MainFigure = (e.MainFigure + e.Fig13a) / 2;
  }
}

// 13. A best recent figure far below MainFigure takes its place.
void RuleRecentFigureFloor(const RaceContext& r, EntryValues& e) {
  // Without a latest figure the rule is open to every race code, since RuleLatestFigureBlend has
  // then done nothing. Fig12 at 59 replaces a MainFigure of 70; at 60 it does not.
  if (!(r.JyokenNum == 703 || InRange(r.JyokenNum, 1, 16) || e.LatestFig == -150)) return;
  if (Present(e.Fig12) && Present(e.MainFigure) && e.Fig12 - e.MainFigure < -10) e.MainFigure = e.Fig12;
}

// The order matters, as the rules pass values on through the entry. PaceFigure must be final
// before the cap, the cap and the distance deductions come before the blend, and the last rule
// tests the blended MainFigure.
void EvaluateBaseFigureRules(const RaceContext& r, EntryValues& e) {
  RuleClassRisePoints(r, e);
  RuleDefeatOverSimilarTrip(r, e);
  RuleOddsValue(r, e);
  RuleMainFigureStart(r, e);
  RulePaceFigure(r, e);
  RuleTwoRunPaceFigure(r, e);
  RuleMainFigureCap(r, e);
  RuleHeavyGoingDistance(r, e);
  RuleAltFigure(r, e);
  RuleDistanceStretch(r, e);
  RuleDistanceDeductions(r, e);
  RuleLatestFigureBlend(r, e);
  RuleRecentFigureFloor(r, e);
}

}  // namespace kelto
