#include "figures/predict_stored_race.h"

#include <algorithm>
#include <cstdint>
#include <memory>
#include <optional>
#include <string>
#include <vector>

#include "figures/aptitude.h"
#include "figures/compute_options.h"
#include "figures/past_run_analysis.h"
#include "figures/past_run_result.h"
#include "figures/prediction_marks.h"
#include "figures/race_evaluation.h"
#include "figures/runner_table.h"
#include "platform/fs/files.h"
#include "platform/text/sj.h"
#include "store/code_tables.h"
#include "store/race_queries.h"
#include "store/runner_kind.h"
#include "store/store_frame.h"
#include "store/store_paths.h"
#include "store/text_helpers.h"

namespace kelto {

using namespace kelto::literals;

std::string StoredOddsText(std::string_view odds, std::string_view ijyo_cd) {
  const std::string o = TrimSpaces(odds);
  if (ijyo_cd == "1") return "取消"_sj;
  if (ijyo_cd == "2" || ijyo_cd == "3") return "除外"_sj;
  if (o == "----") return "取消"_sj;
  if (StrToIntDef(o, 0) == 0) return "";
  return IntToStr(StrToIntDef(Copy(o, 1, 3), 0)) + "." + Copy(o, 4, 1);
}

std::string FutanKgText(std::string_view futan) {
  const std::int64_t tenths = StrToIntDef(TrimSpaces(futan), 0);
  const std::int64_t magnitude = tenths < 0 ? -tenths : tenths;
  std::string text;
  if (tenths < 0) text.push_back('-');
  text.append(IntToStr(magnitude / 10));
  if (magnitude % 10 != 0) {
    text.push_back('.');
    text.push_back(static_cast<char>('0' + magnitude % 10));
  }
  return text;
}

void PredictRaceFromStore(std::string_view FormName, std::string_view Year, std::string_view MonthDay,
                          std::string_view JyoCD, std::string_view RaceNum, std::string_view CourseText,
                          std::string_view GoingText, std::string_view JyokenCD5, std::string_view GradeCD,
                          std::string_view JyuryoCD, std::string_view SyubetuCD, std::string_view KigoCD,
                          std::string_view Ryakusyo6) {
  // Every runner's past runs read the same day files, race lines and variants again: one read each.
  const ScopedReadCache read_cache;
  // 1-2. Options, the number of runners, and the set sized for them.
  LoadComputeSettings();
  const int count = CountRunners(Year, MonthDay, JyoCD, RaceNum);
  InitRaceCardArrays(FormName, count);
  if (count <= 0) return;
  const std::string c8 = TrimSpaces(Copy(CourseText, 1, 8));

  // 3. The race's runner lines in file order. A day file gone since the count leaves the set empty.
  const std::string path = SeFilePath(Year, MonthDay, JyoCD);
  const std::shared_ptr<const std::string> content = path.empty() ? nullptr : ReadFileShared(path);
  if (!content) {
    InitRaceCardArrays(FormName, 0);
    return;
  }
  std::string race_key;
  race_key.append(Year).append(MonthDay).append(JyoCD).append(RaceNum);
  std::vector<std::string_view> lines;
  for (std::string_view line : SplitStoredLines(*content, kSeLineLength)) {
    if (static_cast<int>(lines.size()) >= count) break;
    if (GetSEField(line, "Year") + GetSEField(line, "MonthDay") + GetSEField(line, "JyoCD") +
            GetSEField(line, "RaceNum") !=
        race_key)
      continue;
    if (GetSEField(line, "Umaban") == "00") continue;
    lines.push_back(line);
  }

  // 4. Horse-number order; equal numbers keep their file order.
  const auto umaban_of = [](std::string_view line) { return StrToIntDef(TrimSpaces(GetSEField(line, "Umaban")), 0); };
  std::stable_sort(lines.begin(), lines.end(),
                   [&](std::string_view a, std::string_view b) { return umaban_of(a) < umaban_of(b); });

  // 5. One entry per line.
  const RunnerTableSet set = SelectRunnerTableSet(FormName);
  TRunnerTable& values = *set.values;
  const int course = StrToIntDef(JyoCD, 0);
  const bool jra_course = course >= 1 && course <= 10;
  for (int i = 0; i < static_cast<int>(lines.size()); ++i) {
    const std::string_view line = lines[i];
    const auto field = [line](std::string_view name) { return TrimSpaces(GetSEField(line, name)); };
    const std::string umaban = field("Umaban");
    const std::string ketto_num = field("KettoNum");
    const std::string track_cd = field("TrackCD");
    const std::string kyori = field("Kyori");

    (*set.ketto_nums)[i] = ketto_num;
    (*set.odds)[i] = StoredOddsText(field("Odds"), field("IJyoCD"));
    (*set.popularity)[i] = field("Ninki");

    const std::string row = AnalysePastRuns(
        FormName, Year, MonthDay, JyoCD, ketto_num, field("KisyuCode"), field("KisyuCodeBefore"),
        field("ChokyosiCode"), c8, FutanKgText(field("Futan")), field("SyubetuCD"), JyokenCD5, GradeCD, JyuryoCD,
        field("BaTaijyu"), field("SexCD"), field("TozaiCD"), i + 1);
    const std::vector<std::string> items = SplitPastRunRow(row);
    const auto item = [&items](int k) {
      return k < static_cast<int>(items.size()) ? TrimSpaces(items[k]) : std::string();
    };
    values[1][i] = field("UserYoso");
    for (int c = 2; c <= 16; ++c) values[c][i] = item(c - 1);
    values[17][i] = item(0);
    values[18][i].clear();
    values[19][i].clear();
    values[20][i].clear();
    for (int c = 21; c <= 24; ++c) values[c][i] = item(c - 5);
    values[25][i] = umaban;
    for (int c = 26; c <= 29; ++c) values[c][i] = item(c - 6);
    values[30][i] = PadRight(SexText(field("SexCD")), 2) + PadRight(field("Barei"), 2);
    for (int c = 31; c <= 39; ++c) values[c][i] = item(c - 7);

    if (UseDistanceAptitude && jra_course)
      values[18][i] = HorseAptitudeText(Year, MonthDay, JyoCD, RaceNum, ketto_num, track_cd, kyori, GradeCD);
    if (UseJockeyAptitude && jra_course) {
      const std::string flags =
          JockeyAptitudeFlags(Year, MonthDay, JyoCD, RaceNum, ketto_num, track_cd, kyori, field("KisyuCode"));
      values[19][i] = Copy(flags, 1, 1);
      values[20][i] = Copy(flags, 2, 1);
    }
  }

  // 6. Evaluation and marks only for more than four entries.
  if (count > 4) {
    EvaluateRace(FormName, Year, MonthDay, JyoCD, RaceNum, c8, GoingText, GradeCD, JyokenCD5, SyubetuCD, KigoCD,
                 JyuryoCD, Ryakusyo6);
    AssignPredictionMarks(FormName, Year, MonthDay, JyoCD, RaceNum, c8, GoingText, GradeCD, JyokenCD5, SyubetuCD,
                          KigoCD, count);
  }
}

}  // namespace kelto
