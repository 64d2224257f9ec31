#pragma once
// Helpers for the race-evaluation tests: a hand-made race context, a runner table filled column by column
// and a last-run block built from its fields at written-down positions.
#include <gtest/gtest.h>

#include <map>
#include <string>
#include <vector>

#include "figures/compute_options.h"
#include "figures/evaluation_rules.h"
#include "figures/evaluation_sources.h"
#include "figures/race_evaluation.h"
#include "figures/runner_table.h"
#include "platform/text/sj.h"
#include "store/text_helpers.h"

namespace kelto::evaltest {

using namespace kelto::literals;

// Every evaluation test starts from empty sets, default options and sources, and no pace texts.
class EvaluationTest : public ::testing::Test {
 protected:
  void SetUp() override { ResetAll(); }
  void TearDown() override { ResetAll(); }
  static void ResetAll() {
    ResetRunnerTables();
    ResetComputeSettings();
    ResetEvaluationSources();
    ResetPaceTexts();
  }
};

inline EvaluationParams Params(std::string jyo_cd, std::string course_text, std::string jyoken_cd5 = "005",
                               std::string grade_cd = "", std::string syubetu_cd = "13",
                               std::string month_day = "0601") {
  EvaluationParams p;
  p.FormName = "frTest";
  p.Year = "2024";
  p.MonthDay = std::move(month_day);
  p.JyoCD = std::move(jyo_cd);
  p.RaceNum = "11";
  p.CourseText = std::move(course_text);
  p.GoingText = "良"_sj;
  p.GradeCD = std::move(grade_cd);
  p.JyokenCD5 = std::move(jyoken_cd5);
  p.SyubetuCD = std::move(syubetu_cd);
  p.KigoCD = "000";
  p.JyuryoCD = "3";
  p.Ryakusyo6 = "";
  return p;
}

// The race-wide values of a race with no entries in its set (no pace forecast); the set then holds `n`
// entries of empty texts, so that rules reading columns find empty texts (SetText fills one).
inline RaceContext Race(const EvaluationParams& p, int n = 1) {
  InitRaceCardArrays(p.FormName, 0);
  RaceContext r = PrepareRaceEvaluation(p);
  InitRaceCardArrays(p.FormName, n);
  r.N = n;
  for (int c = 0; c < kRunnerTableColumns; ++c) r.Values[c] = SetColumn((*r.Set.values)[c]);
  r.Odds = SetColumn(*r.Set.odds);
  r.KettoNums = SetColumn(*r.Set.ketto_nums);
  r.Popularity = SetColumn(*r.Set.popularity);
  return r;
}

// The text of column `column` of entry `entry` in the set the context sees.
inline void SetText(const RaceContext& r, int column, int entry, std::string_view text) {
  (*r.Set.values)[static_cast<std::size_t>(column)][static_cast<std::size_t>(entry)] = text;
}

// An entry record with every figure missing, as a horse without data arrives from the table.
inline EntryValues Entry() {
  EntryValues e;
  e.Fig2 = e.Fig3 = e.Fig8 = e.Fig11 = e.Fig12 = e.Fig14 = e.Fig15 = e.Fig13a = -150;
  e.LatestFig = e.LatestFigRaw = -150;
  e.Fig21a = e.Fig21b = e.Fig21c = e.Fig22 = e.Fig23 = -150;
  e.MinDistance = e.MaxDistance = e.AvgDistance = -150;
  e.SexText = "牡"_sj;
  return e;
}

// The last-run block of column 31, field by field (widths 4 4 2 2 12 3 1 2 2 4 3 | 4 2 2 4 4 3 2 4 4 1 1 6).
struct LastRun {
  std::string year = "2024", month_day = "0505", jyo_cd = "05", race_num = "11", name = "";
  std::string jyoken = "005", grade = "_", syubetu = "13", place = "01", time_diff = "-003", weight = "480";
  std::string interval = "0035", age = "04", surface = "芝"_sj, distance = "1600", time = "1343",
              last3f = "345", place2 = "02", time_diff2 = "+002", figure = "0088", turf_going = "1",
              dirt_going = "2", corners = "030201";
  std::string Text() const {
    return year + month_day + jyo_cd + race_num + PadRight(name, 12) + jyoken + grade + syubetu + place +
           time_diff + weight + interval + age + PadRight(surface, 2) + distance + time + last3f + place2 +
           time_diff2 + figure + turf_going + dirt_going + corners;
  }
};

// Sets one entry of the set of `form`: column texts by index, plus odds, popularity and horse key.
struct TableEntry {
  std::map<int, std::string> columns;
  std::string odds;
  std::string popularity;
  std::string ketto_num;
};

inline void FillSet(const std::string& form, const std::vector<TableEntry>& entries) {
  InitRaceCardArrays(form, static_cast<int>(entries.size()));
  RunnerTableSet set = SelectRunnerTableSet(form);
  for (std::size_t i = 0; i < entries.size(); ++i) {
    for (const auto& [c, text] : entries[i].columns) (*set.values)[c][i] = text;
    (*set.odds)[i] = entries[i].odds;
    (*set.popularity)[i] = entries[i].popularity;
    (*set.ketto_nums)[i] = entries[i].ketto_num;
  }
}

}  // namespace kelto::evaltest
