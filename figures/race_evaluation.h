#pragma once
// The race evaluation: scores every entry of one race from the runner table the caller filled and writes
// six ranking keys per entry, from which the prediction marks are given. It also publishes the race's pace
// forecast as four texts the race card shows in its header.
//
// The evaluation is one fixed sequence. Before the entry loop: the race-wide values and the pace forecast
// (PrepareRaceEvaluation). For every entry, in horse-number order: the per-entry values are unpacked from
// the runner table (UnpackEntry), then the first group of rules runs (EvaluateFirstGroup: base figures and
// class terms; pace, draw, aptitude, body-weight and position terms; going, odds and race-history terms),
// then the second group (EvaluateSecondGroup), then the newcomer scoring and the ranking keys
// (ComposeRankingKeys). Later rules read and overwrite what earlier ones set, so the order is binding.
//
// Every value a rule names lives in one record per entry (EntryValues); the race-wide values and the views
// of the runner table live in RaceContext. A runner-table text that is not a number reads as the default
// of its value (0, -1, 99 or -150); -150 marks a value without data, and a value of -149 or more is present.
#include <array>
#include <cstdint>
#include <iosfwd>
#include <memory>
#include <span>
#include <string>
#include <string_view>
#include <vector>

#include "figures/held_race_line.h"
#include "figures/past_run_result.h"
#include "figures/runner_table.h"

namespace kelto {

// ---- pace texts of the last evaluation ------------------------------------------------------------------
// Written by every EvaluateRace call, whatever its set; the race card shows them after "標3F:", "平3F:",
// "位置:" and "予Ｐ:".
extern std::string PaceStd3FText;
extern std::string PaceAvg3FText;
extern std::string PacePositionText;
extern std::string PaceClassText;
// Empties the four texts (tests).
void ResetPaceTexts();

// The parameters of one evaluation, all texts as the caller passes them.
struct EvaluationParams {
  std::string FormName;    // selects the runner-table set
  std::string Year;        // four digits
  std::string MonthDay;    // four digits
  std::string JyoCD;       // two characters
  std::string RaceNum;     // two characters
  std::string CourseText;  // 芝, ダ or 障 + four-digit distance, optionally followed by 外
  std::string GoingText;   // 良, 稍, 重 or 不
  std::string GradeCD;
  std::string JyokenCD5;   // 701 新馬, 702 未出走, 703 未勝利, 999 open, otherwise the class code
  std::string SyubetuCD;
  std::string KigoCD;
  std::string JyuryoCD;    // "1" is a handicap
  std::string Ryakusyo6;   // short race name
  HeldRaceLine RaceLine;   // the race's RA line when the caller holds it (else the forecast finds it)
  // Entry by entry, the numbers of the past-run texts the caller has just had the analysis store in the set
  // (an entry without exact numbers, or past the end, has its texts read). Only a caller that wrote the
  // texts through the hand-over and changed none of them since passes these; any other caller leaves them out.
  std::span<const PastRunRowValues> RowValues;
};

// The texts of one column of a runner-table set, seen in place as the column stood when it was seen (its
// texts may change, its size must not): entry i's text, an empty text past the column's end (a caller that
// sized it by hand) or for no column.
class SetColumn {
 public:
  SetColumn() = default;
  explicit SetColumn(const std::vector<std::string>& texts) : texts_(texts.data()), count_(texts.size()) {}
  // (A const view: a text is changed in the set, never through its view.)
  const std::string_view operator[](std::size_t i) const {
    return i < count_ ? std::string_view(texts_[i]) : std::string_view();
  }
  std::size_t size() const { return count_; }

 private:
  const std::string* texts_ = nullptr;
  std::size_t count_ = 0;
};

// The race-wide values and the views of the runner table of one evaluation.
struct RaceContext {
  EvaluationParams Params;
  RunnerTableSet Set;
  int N = 0;  // entries of the set (scratched and excluded ones included)

  // The set's texts, seen in place (an entry past the end of a column reads as an empty text): the evaluation
  // writes only ranking keys and summaries into the set, so they stay valid through it.
  std::array<SetColumn, kRunnerTableColumns> Values;
  SetColumn Odds;
  SetColumn KettoNums;
  SetColumn Popularity;

  int RaceYearNum = 0;
  int RaceMonthDayNum = 0;   // 1225 for 25 December
  bool RaceDateValid = false;      // Year + MonthDay is a date
  std::int64_t RaceDayNumber = 0;  // and its civil day number (DaysFromCivil)
  int JyoNum = 0;
  int JyokenNum = 0;
  std::string RaceSurface;   // "芝", "ダ" or "障"
  int RaceDistance = -150;
  std::string RaceCourseSide;  // "外" or ""
  bool LocalTrack = false;     // JyoNum 1-4, 7 or 10
  bool FemaleOnlyRace = false;
  bool OffJra = false;         // JyoNum below 1 or above 10
  int NamedRace = -1;          // the named race of the rotation rules that Ryakusyo6 holds (FindNamedRace)

  std::string ForecastText;
  std::string PaceClass = "--";
  std::string PaceClass2 = "--";
  int PaceAvg3F = 0;           // tenths
  int PaceAvg3FValue = 0;
  int PaceStd3F = 0;
  double PacePosition = 0;
  std::string PacePositionText;  // as published in the global PacePositionText

  int MaxUmaban = 0;
  std::string MaxUmabanText;
  int MaxFig8 = -150;  // the field's highest Fig8 (best run figure)
  int ZeroPaceCount = 0;
  int StarterCount = 0;
  int FieldSameDistBestAvg = 0;
  double MinOddsValue = 1000.0;
  double DebutMinOdds = 1000.0;
  int DebutFavPopularity = 0;
  int FieldBestSpeedAvg = 0;
  int FieldBestSpeedMin = 999;
};

// A text of an entry's record. The evaluation sees the texts it unpacks where they lie in the runner table
// (no copy: the set's texts stay as they are through one evaluation); a text assigned to it (a rule's, a
// test's) is copied into the record's own room. Reads as a string_view either way.
class EntryText {
 public:
  EntryText() = default;
  EntryText(const EntryText& other) { *this = other; }
  EntryText(EntryText&&) noexcept = default;  // an own text keeps its place: the view stays right
  EntryText& operator=(const EntryText& other) {
    if (this != &other) {
      if (other.owned_) *this = other.view_;
      else See(other.view_);
    }
    return *this;
  }
  EntryText& operator=(EntryText&&) noexcept = default;
  ~EntryText() = default;

  EntryText& operator=(std::string_view text) {
    if (own_ == nullptr) own_ = std::make_unique<std::string>(text);
    else own_->assign(text.data(), text.size());
    view_ = *own_;
    owned_ = true;
    return *this;
  }
  // Sees `text` in place: it must stay as it is while the record reads it, or until Own().
  void See(std::string_view text) {
    view_ = text;
    owned_ = false;
  }
  // The text seen in place copied into the record's own room (for a record that outlives its table).
  void Own() {
    if (!owned_) *this = view_;
  }

  std::string_view view() const { return view_; }
  operator std::string_view() const { return view_; }
  bool empty() const { return view_.empty(); }
  std::size_t size() const { return view_.size(); }
  bool starts_with(std::string_view prefix) const { return view_.starts_with(prefix); }

  friend bool operator==(const EntryText& a, const EntryText& b) { return a.view_ == b.view_; }
  friend bool operator==(const EntryText& a, std::string_view b) { return a.view_ == b; }
  friend std::string operator+(const EntryText& a, const EntryText& b) {
    std::string joined;
    joined.reserve(a.size() + b.size());
    return joined.append(a.view_).append(b.view_);
  }
  friend std::ostream& operator<<(std::ostream& out, const EntryText& text);

 private:
  std::string_view view_;             // the text, seen in place or in own_
  std::unique_ptr<std::string> own_;  // the record's own room, made when a text is first assigned
  bool owned_ = false;
};

// Every per-entry value and term. A fresh record starts every value at 0 (texts empty) before unpacking.
struct EntryValues {
  int Index = 0;  // entry index in the set
  EntryText KettoNum;
  EntryText OddsText;

  // ---- unpacked from the runner table ----
  int Umaban = 0;
  int Popularity = 0;
  double Odds = 0;
  EntryText JockeyCode, PrevJockeyCode, TrainerTozai;
  EntryText SexText;
  int Age = 0;
  // The figures are items of the past-run row (figures/past_run_result.h) as the runner table holds them:
  // columns 2-16 are items 1-15, 17 item 0, 21-24 items 16-19, 26-29 items 20-23, 31-39 items 24-32.
  int Fig2 = 0;  // column 2: the best first figure (class-weight rule)
  int Fig3 = 0;  // column 3: the best second figure (class-weight rule)
  int Fig8 = 0;  // column 8: the best run figure (class-weight rule)
  int RestPts = 0;
  int Fig11 = 0;   // column 11: the best run figure of the three newest results on today's surface
  int Fig12 = 0;   // column 12: the best recent run figure
  int Fig14 = 0;   // column 14: the second-best run figure
  int Fig15 = 0;   // column 15: the best run figure at today's course key
  int Fig13a = 0;  // column 13, first field: the mean run figure without the worst
  int LatestFig = 0;     // column 17, first field: the last run's first figure (the overseas one if there is one)
  int LatestFigRaw = 0;  // column 17, second field: the overseas figure
  // Column 35: the best run figures by course, surface and class.
  int Col35Fig1 = 0;   // the class-relevant best
  int Col35Fig2 = 0;   // at today's course on today's surface
  int Col35Fig3 = 0;   // at today's course and distance
  int Col35Fig4 = 0;   // on today's surface
  int Col35Fig5 = 0;   // on today's surface at today's distance
  int Col35Fig6 = 0;   // graded, on today's surface
  int Col35Fig7 = 0;   // open special, on today's surface
  int Col35Fig8 = 0;   // open special, at today's course
  int Col35Fig9 = 0;   // graded, at today's course
  int Col35Fig10 = 0;  // at today's course inside the distance window
  int BestGradedPlace = 0;
  EntryText GradedPlacingsText;
  int GradedPlace1 = 0, GradedPlace2 = 0, GradedPlace3 = 0, GradedPlace4 = 0;
  int AllFig1 = 0, AllFig2 = 0, AllFig3 = 0;  // column 39: the three newest run figures of all results
  int Last3FigBest = 0, Last3FigSecond = 0;    // the best and second best of AllFig1-3
  int SurfaceFig1 = 0, SurfaceFig2 = 0, SurfaceFig3 = 0;     // column 39: the same on today's surface
  int SurfDistFig1 = 0, SurfDistFig2 = 0, SurfDistFig3 = 0;  // column 39: the same, inside the window too
  int SurfaceBestFig = 0;  // column 28, first field: the best standard-time difference on today's surface
  int Col28Fig4 = 0;       // column 28, fourth field: the best standard time minus the run's time
  int TodayBodyWeight = 0, MinBodyWeight = 0, MaxBodyWeight = 0, AvgBodyWeight = 0;
  int WeighedRunCount = 0, PastRunCount = 0;

  // last-run block
  EntryText LastRunYear, LastRunMonthDay;
  int LastRunJyoCD = 0;
  EntryText LastRunJyoCDText;
  EntryText LastRunName;
  int LastRunJyokenCD = 0;
  EntryText LastRunGradeCD;
  EntryText LastRunSyubetuCD;
  int LastRunPlace = 0;
  EntryText LastRunPlaceText;
  int LastRunTimeDiff = 0;
  int LastRunBodyWeight = 0;
  int LastRunInterval = 0;
  int Age2 = 0;
  EntryText LastRunSurface;
  int LastRunDistance = 0;
  EntryText LastRunDistanceText;
  int LastRunTime = 0;
  EntryText LastRunTimeText;
  int LastRunLast3F = 0;
  EntryText LastRunLast3FText;
  int LastRunPlace2 = 0;
  int LastRunTimeDiff2 = 0;
  int LastRunFigure = 0;
  int LastRunCorner2 = 0, LastRunCorner3 = 0, LastRunCorner4 = 0;

  int BestPlace = 0, WorstPlace = 0, AvgPlaceX10 = 0, PlaceCount = 0, SameDistWorstPlace = 0,
      SameDistBestPlace = 0;
  EntryText PlaceList1, PlaceList2;  // the first two place texts (the rules read the others' items only)
  int PlaceList1Item1 = 0, PlaceList1Item2 = 0, PlaceList1Item3 = 0, PlaceList1Item4 = 0, PlaceList1Item5 = 0;
  int PlaceList2Item1 = 0, PlaceList2Item2 = 0, PlaceList2Item3 = 0, PlaceList2Item4 = 0, PlaceList2Item5 = 0;
  int PlaceList3Item1 = 0, PlaceList3Item2 = 0, PlaceList3Item3 = 0, PlaceList3Item4 = 0, PlaceList3Item5 = 0;
  int PlaceList4Item1 = 0, PlaceList4Item2 = 0, PlaceList4Item3 = 0, PlaceList4Item4 = 0, PlaceList4Item5 = 0;
  int PlaceList5Item1 = 0, PlaceList5Item2 = 0, PlaceList5Item3 = 0, PlaceList5Item4 = 0, PlaceList5Item5 = 0;
  int PlaceList6Item1 = 0, PlaceList6Item2 = 0, PlaceList6Item3 = 0, PlaceList6Item4 = 0, PlaceList6Item5 = 0;
  int BestLast3FSurface = 0;
  int BestSpeed = 0;
  double FutanKg = 0;
  int MinDistance = 0, MaxDistance = 0, AvgDistance = 0;
  int DistLow = 0, DistHigh = 0;
  double Position = 0;
  EntryText PositionText;
  int EarlyPace = 0;  // set by the pace rules (JRA races only)
  int Col24Value = 0;
  int RestDays = 0;
  bool LayoffBeforeLast = false;
  int ClassChange = 0;
  EntryText LastRunGoingText;
  int LastFigureChange = 0;

  // ---- base figures and class terms ----
  int LastRunPts = 0, LastWinPts = 0;
  int OddsValue = 0;
  int MainFigure = 0;
  int Fig21a = 0;  // column 21: the best run figure at today's distance
  int Fig21b = 0;  // column 21: the best below today's distance, inside the window
  int Fig21c = 0;  // column 21: the best above today's distance, inside the window
  int Fig22 = 0;   // column 22: the best from today's distance to the window's top
  int Fig23 = 0;   // column 23: the best inside the distance window
  int PaceFigBase = 0;
  int PaceFigure = 0;
  int HeavyGoingDistPts = 0;
  bool SlowPaceMidDistance = false;
  int AltFigure = 0;
  int DistanceStretchPts = 0;

  // ---- pace, draw, aptitude, body-weight and position terms ----
  int ChukyoSprintDrawPts = 0;
  int RunningStylePts = 0;
  int DrawBiasPts = 0;
  EntryText UmabanText;
  int MaxUmabanNum = 0;
  bool LowClassFlag = false;
  int DrawFromOutside = 0;
  int StraightCourseDrawPts = 0;
  int PaceReference = 0;
  int EarlyPacePts = 0;
  int CourseMark = 0, DistanceMark = 0, AptitudePts = 0;
  int DistStarts = 0;
  double DistWinRatio = 0, DistTop2Ratio = 0, DistTop3Ratio = 0;
  int CourseStarts = 0;
  double CourseWinRatio = 0, CourseTop2Ratio = 0, CourseTop3Ratio = 0;
  int JockeyAptitudePts = 0;
  int WeightChange = 0;
  int WeightVsAvg = 0, WeightVsMin = 0, WeightVsMax = 0;
  int AvgBandLow = 0, AvgBandHigh = 0, WeightBandLow = 0, WeightBandHigh = 0;
  int BodyWeightPts = 0, BodyWeightPts2 = 0;
  int LightWeightPts = 0;
  int CoursePositionPts = 0;
  int SlowPaceBackPts = 0;
  int SecondStartPts = 0;

  // ---- going, odds and race-history terms ----
  int HeavyGoingPts = 0;
  double PositionF = 0;
  int OddsRangePts = 0;
  bool DebutOddsMode = false;
  int DebutOddsFigure = 0;  // kept from the previous entry while DebutOddsMode is off
  int DistanceAptitudeMark = 0;
  bool SameKindLast = false;
  bool MidDistanceBand = false;
  int OpenStepPts = 0, AgeStepPts = 0;
  int BigDefeatPts = 0, BigDefeatPts2 = 0;
  int StepDistLow = 0, StepDistHigh = 0;
  int Col35GapPts = 0;
  int GradedPlacingPts = 0, NoFigureG1Pts = 0, NoFigureTurfPts = 0;
  int SameTripRepeatPts = 0, SecondRunFavouritePts = 0;
  int ProgressPts = 0;
  int HandicapUpgradePts = 0;
  int JuvenileFormPts = 0, JuvenileFormWeightPts = 0;
  int CourseSpecialPts = 0;

  // ---- terms of the second group (0 until a rule of that group sets them) ----
  int FieldBestSpeedPts = 0;
  int TurfToDirtPts = 0;
  int HandicapPtsA = 0, HandicapPtsB = 0;
  int RotationPtsA = 0, RotationPtsB = 0;
  int MaidenFavouritePts = 0;
  int EarlyPaceGainPts = 0;
  int WinStreakPtsA = 0, WinStreakPtsB = 0;
  int FigureRisePts = 0;
  int HeavyDefeatPts = 0;
  int GradedWinnerPts = 0;
  int GradedTop3Pts = 0;
  int SurfaceFigurePts = 0;
  int ClassFigurePts = 0;
  int FigureDropPts = 0;
  int CourseGradedRecordPts = 0;
  int DebutFavouriteFlag = 0;
  int StableRegionPts = 0;
  int CoursePlacingsPts = 0;
  int NewcomerFutanPts = 0;
  int SurfaceDistanceDropPts = 0;

  // ---- results ----
  std::array<std::int32_t, kRankKeyCount> RankKeys{};

  bool operator==(const EntryValues&) const = default;  // every value alike (tests)
};

// ---- the evaluation -------------------------------------------------------------------------------------

// Scores the entries of the set FormName selects (sized and filled by the caller) and writes its ranking
// keys, in newcomer races for set A also its summaries, and the four pace texts. The option flags are read as
// they stand. An empty set still gets its pace texts written.
void EvaluateRace(std::string_view FormName, std::string_view Year, std::string_view MonthDay,
                  std::string_view JyoCD, std::string_view RaceNum, std::string_view CourseText,
                  std::string_view GoingText, std::string_view GradeCD, std::string_view JyokenCD5,
                  std::string_view SyubetuCD, std::string_view KigoCD, std::string_view JyuryoCD,
                  std::string_view Ryakusyo6, const HeldRaceLine& RaceLine = {},
                  std::span<const PastRunRowValues> RowValues = {});

// The same sequence, returning every entry's record after the last rule (for inspection and tests; the
// records' texts are their own).
std::vector<EntryValues> EvaluateRaceEntries(const EvaluationParams& params);

// Phases before the entry loop: pace texts emptied, race-wide values, pace forecast and pace texts, the
// views of the set and the two race-wide passes.
RaceContext PrepareRaceEvaluation(const EvaluationParams& params);
// The per-entry values of entry i, unpacked from the views of the set (the texts copied into the record);
// every other value starts at 0.
EntryValues UnpackEntry(const RaceContext& race, int i);
// The first group of rules, in their fixed order.
void EvaluateFirstGroup(const RaceContext& race, EntryValues& e);
// The second group of rules (runs right after the first group).
void EvaluateSecondGroup(const RaceContext& race, EntryValues& e);
// The newcomer scoring (JyokenCD5 "701" or "702") and the six ranking keys of the entry, written into the set
// (and, in newcomer races for set A, its summary).
void ComposeRankingKeys(const RaceContext& race, EntryValues& e);

// ---- the pace forecast ----------------------------------------------------------------------------------

// Standard early-pace field (5), entries' average early-pace field (5), average position field (4), then the
// pace class twice: "HH", "Ｈ", "LH", "Ｍ", "LS", "Ｓ" or "SS" ("--" without a standard). Eighteen hyphens
// when the entries give no average early pace or position, or the race key does not read as a number.
// The fields are not padded to fixed positions when a value has other than three integer digits.
std::string ForecastPace(std::string_view FormName, std::string_view Year, std::string_view MonthDay,
                         std::string_view JyoCD, std::string_view RaceNum);
// The same with the race's RA line as the caller holds it: taken instead of finding the line again while
// nothing changed through the file door since it was read and its key is the race's.
// With RowValues, as EvaluationParams::RowValues.
std::string ForecastPace(std::string_view FormName, std::string_view Year, std::string_view MonthDay,
                         std::string_view JyoCD, std::string_view RaceNum, const HeldRaceLine& RaceLine,
                         std::span<const PastRunRowValues> RowValues = {});

// ---- routines the rules call ----------------------------------------------------------------------------

// Class level of a race condition number and grade code (0 for an unrecognised class).
int GetClassLevel(int JyokenNum, std::string_view GradeCD);
// Today's level minus the earlier race's; 0 when either level is 0. Codes that are not numbers read as 0.
int GetClassChange(std::string_view PrevJyokenCD5, std::string_view PrevGradeCD, std::string_view JyokenCD5,
                   std::string_view GradeCD);

// Points for the running style (from the mean position) against the pace class at the course. EarlyPace and
// PaceAvg3F are accepted and not used.
int RunningStylePoints(std::string_view JyoCD, std::string_view CourseText, std::string_view GradeCD,
                       std::string_view JyokenCD5, std::string_view PositionText, std::string_view PaceClass,
                       int EarlyPace, int PaceAvg3F);
// -1, 0 or +1 for the draw on turf courses with a known draw bias; 0 on other surfaces.
int DrawBiasPoints(std::string_view JyoCD, std::string_view CourseText, std::string_view UmabanText,
                   std::string_view MaxUmabanText, std::string_view PositionText, std::string_view GradeCD,
                   std::string_view JyokenCD5, std::string_view PaceClass);

// The horse's graded (A to C) placings at this course on today's surface in races before today: wins,
// seconds, thirds and others, each a decimal number padded with spaces to 3 characters (12 in all).
std::string GetGradedRecordAtCourse(std::string_view Year, std::string_view MonthDay, std::string_view JyoCD,
                                    std::string_view CourseText, std::string_view KettoNum);

}  // namespace kelto
