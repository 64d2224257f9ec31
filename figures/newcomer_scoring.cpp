/*
 * Turns a newcomer's breeding and jockey records into a NewcomerScore, and that score into
 * sortable rank keys. Last year's counts come through one fixed-column reader; a missing file or
 * unmatched name becomes empty text, then zero counts, so the runner is still scored.
 * ScoreNewcomer must run first, because NewcomerRankKeys reads its grade, base and penalties and
 * writes DamSireScore2 back into the same object. Both consult UseOdds, so the flag must not
 * change between the two calls.
 */
#include "figures/newcomer_scoring.h"

#include <algorithm>
#include <optional>

#include "figures/compute_options.h"
#include "figures/evaluation_rules.h"
#include "figures/evaluation_sources.h"
#include "platform/fs/files.h"
#include "store/folders.h"
#include "store/text_helpers.h"

namespace kelto {

using namespace kelto::literals;
using namespace kelto::evalx;

namespace {

// Where a statistics file keeps its key and its eight count groups.
struct StatsLayout {
  std::string_view file_suffix;
  int key_from, key_len;
  int turf_total, other_total;
  std::array<int, 3> turf_bands, other_bands;
};

constexpr StatsLayout kJockeyStats{"sbks.txt", 9, 5, 14, 23, {32, 41, 50}, {59, 68, 77}};
constexpr StatsLayout kSireStats{"sbum.txt", 1, 36, 37, 46, {55, 64, 73}, {82, 91, 100}};
constexpr StatsLayout kDamSireStats{"sbbs.txt", 1, 36, 37, 46, {55, 64, 73}, {82, 91, 100}};
// Two digits each for wins, seconds and thirds plus three for the rest; it is also the step
// between group starts, as in 14, 23, 32.
constexpr int kGroupWidth = 9;

std::string ReadDebutStats(const StatsLayout& layout, std::string_view year, std::string_view key,
                           std::string_view course_text) {
  // An empty key would match a blank line; a runner without a name has no counts.
  if (key.empty() || FileDir.empty()) return "";
  // A race year of "2024" opens the 2023 file, so the season being scored does not feed its own
  // counts.
  const int stats_year = StrToIntDef(TrimSpacesView(year), 1) - 1;
  const std::string path = FileDir + "shbdat/" + IntToStr(stats_year) + std::string(layout.file_suffix);
  const std::optional<std::string> content = ReadFileIfExists(path);
  if (!content) return "";

  const bool turf = TrimSpacesView(CopyView(course_text, 1, 2)) == kTurf;
  const int distance = StrToIntDef(CopyView(course_text, 3, 4), 0);
  // For "芝1600" the band is 1, so the jockey layout takes the groups at 14 and 41. A distance that
  // is not a number became 0 and falls in the shortest band.
  const int band = distance < 1500 ? 0 : (distance < 1900 ? 1 : 2);
  const int surface_at = turf ? layout.turf_total : layout.other_total;
  const int band_at = turf ? layout.turf_bands[band] : layout.other_bands[band];

  std::string_view rest = *content;
  while (!rest.empty()) {
    const std::size_t end = rest.find('\n');
    std::string_view line = rest.substr(0, end);
    // A last line without a newline must empty the rest here: npos + 1 wraps to 0 and would read
    // that line again without end.
    rest = end == std::string_view::npos ? std::string_view() : rest.substr(end + 1);
    if (!line.empty() && line.back() == '\r') line.remove_suffix(1);
    // Only the file's side is trimmed, so a key passed with padding spaces finds no line.
    if (TrimSpacesView(CopyView(line, layout.key_from, layout.key_len)) == key)
      return Copy(line, surface_at, kGroupWidth) + Copy(line, band_at, kGroupWidth);
  }
  return "";
}

int Count(std::string_view stats, int from, int len) { return ReadIntTrimmed(CopyView(stats, from, len), 0); }

// Top-2 rate of six 4-character counts: (1st + 2nd) / starts, 0 without starts.
double Top2Rate(std::string_view counts) {
  int c[6];
  int sum = 0;
  for (int k = 0; k < 6; ++k) {
    c[k] = Count(counts, 4 * k + 1, 4);
    sum += c[k];
  }
  // The cast keeps the division out of integers: counts 2, 1, 0, 0, 3, 4 give 3 / 10 = 0.3, not 0.
  return sum < 1 ? 0.0 : static_cast<double>(c[0] + c[1]) / sum;
}

// Taking a long double keeps the half of an odd sum: 7 arrives at RoundOff as 3.5 instead of being
// cut to 3.
long double Half(long double x) { return x / 2; }

}  // namespace

std::string ReadJockeyDebutStats(std::string_view Year, std::string_view KisyuCode, std::string_view CourseText) {
  return ReadDebutStats(kJockeyStats, Year, KisyuCode, CourseText);
}

std::string ReadSireDebutStats(std::string_view Year, std::string_view SireName, std::string_view CourseText) {
  return ReadDebutStats(kSireStats, Year, SireName, CourseText);
}

std::string ReadDamSireDebutStats(std::string_view Year, std::string_view BroodmareSireName,
                                  std::string_view CourseText) {
  return ReadDebutStats(kDamSireStats, Year, BroodmareSireName, CourseText);
}

// From "020103014010000005" come 2 wins, 1 second, 3 thirds, 14 others and 1 band win. The band's
// thirds and others are left unread, so Runs() counts the whole surface (20 here), not the band.
DebutCounts SplitDebutStats(std::string_view stats) {
  DebutCounts c;
  c.Wins = Count(stats, 1, 2);
  c.Seconds = Count(stats, 3, 2);
  c.Thirds = Count(stats, 5, 2);
  c.Others = Count(stats, 7, 3);
  c.BandWins = Count(stats, 10, 2);
  c.BandSeconds = Count(stats, 12, 2);
  return c;
}

bool IsNewcomerRace(std::string_view JyokenCD5) { return JyokenCD5 == "701" || JyokenCD5 == "702"; }

NewcomerScore ScoreNewcomer(const RaceContext& r, const EntryValues& e) {
  const EvaluationSources& src = CurrentEvaluationSources();
  const EvaluationParams& p = r.Params;
  NewcomerScore s;

  // Breeding and jockey records in newcomer races of last year.
  const std::string ketto_num = TrimSpaces(e.KettoNum);
  // Without a horse number or a UM line both sire names stay empty, and the readers answer an
  // empty key with no counts.
  const std::string um = ketto_num.empty() ? std::string() : src.find_horse_line(ketto_num);
  if (!um.empty()) {
    s.SireName = TrimSpaces(src.horse_field(um, "Ketto3InfoBamei1"));
    s.DamSireName = TrimSpaces(src.horse_field(um, "Ketto3InfoBamei5"));
  }
  s.Jockey = SplitDebutStats(ReadJockeyDebutStats(p.Year, e.JockeyCode, p.CourseText));
  s.Sire = SplitDebutStats(ReadSireDebutStats(p.Year, s.SireName, p.CourseText));
  s.DamSire = SplitDebutStats(ReadDamSireDebutStats(p.Year, s.DamSireName, p.CourseText));

  const int jockey_runs = s.Jockey.Runs();
  if (jockey_runs >= 1) {
    s.JockeyWinRate = static_cast<double>(s.Jockey.Wins) / jockey_runs;
    s.JockeyTop2Rate = static_cast<double>(s.Jockey.Wins + s.Jockey.Seconds) / jockey_runs;
  }
  // The larger divisor makes the same record weigh less in sprints: 12 wins and seconds score 4 at
  // 1200 m but 6 at 1600 m.
  const long double d = r.RaceDistance <= 1300 ? 3 : 2;
  s.JockeyScore = RoundOff((s.Jockey.Wins + s.Jockey.Seconds) / d);
  s.JockeyBandScore =
      RoundOff((s.Jockey.Wins + s.Jockey.Seconds + s.Jockey.BandWins + s.Jockey.BandSeconds) / d);
  // The surface group covers all distances, so results in today's band count twice: 8 on the
  // surface with 3 of them in the band give 11 / 2.
  s.SireScore = RoundOff(Half(s.Sire.Wins + s.Sire.Seconds + s.Sire.BandWins + s.Sire.BandSeconds));
  s.DamSireScore =
      RoundOff(Half(s.DamSire.Wins + s.DamSire.Seconds + s.DamSire.BandWins + s.DamSire.BandSeconds));
  s.DamSireScore2 = s.DamSireScore;

  // The jockey's grade from its record in today's distance band and at today's course.
  s.JockeyChanged = ReadInt(e.PrevJockeyCode, 0) > 0;
  // A changed jockey gets a flat grade and leaves CkJockeyCode empty, which also rules out the
  // LocalJockeyPts penalty below.
  if (s.JockeyChanged) {
    s.JockeyGrade = 60;
  } else {
    const std::string ck =
        ketto_num.empty() ? std::string()
                          : src.find_runner_counts_line(p.Year, p.MonthDay, p.JyoCD, p.RaceNum, ketto_num);
    if (!ck.empty()) {
      s.CkJockeyCode = TrimSpaces(src.runner_counts_field(ck, "KisyuCode"));
      const bool turf = IsTurf(r);
      s.JockeyDistTop2Rate =
          Top2Rate(TrimSpaces(src.runner_counts_field(ck, turf ? "Kisyu_KyoriSiba" : "Kisyu_KyoriDart")));
      s.JockeyCourseTop2Rate =
          Top2Rate(TrimSpaces(src.runner_counts_field(ck, turf ? "Kisyu_JyoSiba" : "Kisyu_JyoDart")));
    }
    const double sum = s.JockeyDistTop2Rate + s.JockeyCourseTop2Rate;
    // When both rates are low the better one is doubled instead of summed: 0.08 and 0.02 give 8 +
    // 50 = 58, where the sum would give 55. Without a CK line both are 0 and the grade is 50.
    if (sum < 0.2 && s.JockeyDistTop2Rate < 0.1 && s.JockeyCourseTop2Rate < 0.1) {
      const double m = std::max(s.JockeyDistTop2Rate, s.JockeyCourseTop2Rate);
      s.JockeyGrade = RoundOff(static_cast<long double>(m) * 2 * 50) + 50;
    } else {
      s.JockeyGrade = RoundOff(static_cast<long double>(sum) * 50) + 50;
    }
  }

  // The reference weight of the season: the weight-for-age scale steps up in October.
  const bool female = IsFemale(e);
  // The number reads as month and day, so 930 is 30 September; a value below 1 takes the later
  // scale.
  if (r.RaceMonthDayNum >= 1 && r.RaceMonthDayNum <= 930) {
    s.StandardFutan = p.SyubetuCD == "11" ? 54 : (female ? 54 : 56);
  } else if (p.SyubetuCD == "11") {
    s.StandardFutan = female ? 54 : 55;
  } else {
    s.StandardFutan = female ? 55 : 57;
  }

  // A jockey of the other region, weak in newcomer races, riding away from home.
  if (jockey_runs >= 25 && s.JockeyWinRate < 0.05 && s.JockeyTop2Rate < 0.1 && !s.CkJockeyCode.empty()) {
    const std::string ks = src.find_jockey_line(s.CkJockeyCode);
    const std::string tozai = ks.empty() ? std::string() : TrimSpaces(src.jockey_field(ks, "TozaiCD"));
    if ((tozai == "1" && InRange(r.JyoNum, 3, 6)) || (tozai == "2" && InRange(r.JyoNum, 7, 10)))
      s.LocalJockeyPts = -2;
  }

  if (UseOdds) {
    // Odds of 60 cost 5 points at 2000 m and nothing at 1600 m; from 100 the distance no longer
    // matters.
    if (e.Odds >= 100) s.LongOddsPts = -10;
    else if (r.RaceDistance >= 1800 && e.Odds >= 50) s.LongOddsPts = -5;
  }

  if (IsTurf(r)) {
    // The 50 puts the base on the footing of JockeyGrade, with which key 0 compares it. Jockey 4,
    // sire 6 and no broodmare-sire score at 1600 m give 58.
    s.NewcomerBase = s.JockeyScore + s.SireScore + 50;
    if (s.DamSireScore == 0) s.NewcomerBase -= r.RaceDistance >= 2000 ? 1 : 2;
    if (s.DamSireScore >= 14) s.NewcomerBase += 2;
  } else {
    // A changed jockey, graded 60, always lands here. Below that grade a sire score from 10 counts
    // twice: sire 12 and jockey 4 give 28, sire 9 and jockey 4 only 13.
    if (s.JockeyGrade >= 60) s.NewcomerBase = 0;
    else if (s.SireScore >= 10) s.NewcomerBase = 2 * s.SireScore + s.JockeyScore;
    else s.NewcomerBase = s.JockeyScore + s.SireScore;
    if (UseOdds) {
      if (s.DamSireScore == 0) s.NewcomerBase -= 1;
      if (s.DamSireScore >= 10) s.NewcomerBase += 2;
    }
  }
  return s;
}

RankKeys64 NewcomerRankKeys(const RaceContext& r, const EntryValues& e, NewcomerScore& s) {
  using I = std::int64_t;
  const I U = e.Umaban;
  // Positive when the runner carries less than the reference: 55 against 53 kg gives 2.
  const I W = RoundOff(static_cast<long double>(s.StandardFutan) - e.FutanKg);
  const I G = s.JockeyGrade;
  const I E = static_cast<I>(e.NewcomerFutanPts) + 300 + s.LocalJockeyPts;
  const I N = s.NewcomerBase;
  const I o = RoundOff(static_cast<long double>(e.Odds));
  // The deduction starts with a jump: odds of 9.9 cost nothing, odds of 10 cost 10.
  const bool odds_count = UseOdds && e.Odds >= 10;
  const int dist = r.RaceDistance;
  const I L = UseOdds ? s.LongOddsPts : 0;
  RankKeys64 k{};

  if (IsTurf(r)) {
    // A base below the grade is lifted to their mean, so 58 and 70 give 64; a base at or above the
    // grade stands alone.
    I inner = N < G ? static_cast<I>(RoundOff(Half(static_cast<long double>(G + N)))) + E : N + E;
    if (odds_count) inner -= o;
    // The factor 100 leaves the last two digits for the tie-break, where the lower Umaban gives
    // the higher key: 364 with Umaban 3 becomes 36497. An Umaban above 100 would eat into the
    // score itself.
    k[0] = inner * 100 + 100 - U;

    // Fewer than 5 runs are replaced by half the sire's score. This must come before the sums,
    // which use the new value below 1800 m.
    if (UseOdds && s.DamSire.Runs() < 5) s.DamSireScore2 = RoundOff(Half(s.SireScore));
    const I J = UseOdds ? s.JockeyScore : RoundOff(1.5L * s.JockeyScore);
    I sum;
    // These limits, 1400 and 1800 m, are not those of the statistics bands. From 1800 m the
    // broodmare sire drops out and each kilogram counts 6 instead of 10.
    if (dist < 1400) sum = 10 * W + G + 300 + s.JockeyBandScore + s.SireScore + s.DamSireScore2 + L;
    else if (dist < 1800) sum = 10 * W + G + 300 + J + s.SireScore + s.DamSireScore2 + L;
    else sum = 6 * W + G + 300 + J + s.SireScore + L;
    k[1] = sum * 100 + 100 - U;
  } else {
    I inner = G + N + E;
    if (odds_count) inner -= o;
    k[0] = inner * 100 + 100 - U;

    const I J15 = RoundOff(1.5L * s.JockeyScore);
    I sum;
    // Only sprints use the broodmare sire here, at 2.5 points per band win or second.
    if (dist < 1400)
      sum = J15 + G + 300 + s.SireScore + RoundOff(2.5L * (s.DamSire.BandWins + s.DamSire.BandSeconds)) + L + 10 * W;
    else if (dist < 1800) sum = J15 + G + 300 + s.SireScore + L + 10 * W;
    else sum = J15 + G + 300 + s.SireScore + L + 6 * W;
    k[1] = sum * 100 + 100 - U;
  }

  // A runner with a long-odds penalty gets no OddsValue, so its grade stands alone.
  if (UseOdds) k[2] = (s.LongOddsPts < 0 ? G : G + e.OddsValue) * 1000 + 1000 - U;
  else k[2] = (G + s.JockeyBandScore + s.SireScore) * 1000 + 1000 - U;

  k[3] = (W + G + s.JockeyScore + s.SireScore + 300) * 100 + 100 - U;
  k[4] = k[3];
  // The bare grade carries no Umaban, so runners of equal grade tie on this key.
  k[5] = G;
  return k;
}

// Shows DamSireScore, not DamSireScore2, so the text is the same before and after
// NewcomerRankKeys. A changed jockey shows a course rate of 0, since its CK line was not read.
std::string NewcomerSummary(const NewcomerScore& s) {
  return PadRight(IntToStr(RoundOff(static_cast<long double>(s.JockeyCourseTop2Rate) * 2 * 50)), 4) +
         PadRight(IntToStr(s.SireScore), 4) + PadRight(IntToStr(s.DamSireScore), 4) +
         PadRight(IntToStr(s.JockeyGrade), 4);
}

}  // namespace kelto
