#include "figures/predict_stored_race.h"

#include <algorithm>
#include <array>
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

std::string StoredOddsText(std::string_view odds, std::string_view ijyo_cd, bool one_yen_or_more) {
  const std::string o = TrimSpaces(odds);
  if (ijyo_cd == "1") return "取消"_sj;
  if (ijyo_cd == "2" || ijyo_cd == "3") return "除外"_sj;
  if (o == "----") return "取消"_sj;
  const std::int64_t tenths = StrToIntDef(o, 0);
  if ((one_yen_or_more ? tenths / 10 : tenths) == 0) return "";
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

namespace {

// The race's runner lines (Umaban not "00") of the day file, as the options read them.
std::vector<std::string_view> RaceRunnerLines(std::string_view content, const std::string& race_key, int limit,
                                              const StoredRaceOptions& options) {
  std::vector<std::string_view> lines;
  // The race key's fields, looked up once: a day file is compared line by line in place.
  static const std::array<const FieldSpec*, 4> kKey = {SeLayout().Find("Year"), SeLayout().Find("MonthDay"),
                                                       SeLayout().Find("JyoCD"), SeLayout().Find("RaceNum")};
  const auto of_race_key = [&race_key](std::string_view line) {
    std::size_t at = 0;
    for (const FieldSpec* f : kKey) {
      const std::size_t len = static_cast<std::size_t>(f->length);
      const std::size_t from = static_cast<std::size_t>(f->start - 1);
      if (from + len > line.size() || at + len > race_key.size() ||
          line.compare(from, len, race_key, at, len) != 0)
        return false;
      at += len;
    }
    return at == race_key.size();
  };
  bool in_race = false;
  for (std::string_view line : SplitStoredLines(content, kSeLineLength)) {
    const bool of_race = of_race_key(line);
    if (!of_race) {
      if (in_race && options.stop_after_race) break;
      continue;
    }
    in_race = true;
    if (GetSEField(line, "Umaban") == "00") continue;
    if (static_cast<int>(lines.size()) >= limit) break;
    lines.push_back(line);
  }
  if (options.horse_number_order) {
    const auto umaban_of = [](std::string_view line) {
      return StrToIntDef(TrimSpaces(GetSEField(line, "Umaban")), 0);
    };
    std::stable_sort(lines.begin(), lines.end(),
                     [&](std::string_view a, std::string_view b) { return umaban_of(a) < umaban_of(b); });
  }
  return lines;
}

}  // namespace

StoredRaceRunners PredictRaceFromStore(std::string_view FormName, std::string_view Year, std::string_view MonthDay,
                                       std::string_view JyoCD, std::string_view RaceNum,
                                       std::string_view CourseText, std::string_view GoingText,
                                       std::string_view JyokenCD5, std::string_view GradeCD,
                                       std::string_view JyuryoCD, std::string_view SyubetuCD,
                                       std::string_view KigoCD, std::string_view Ryakusyo6,
                                       const StoredRaceOptions& options) {
  StoredRaceRunners result;
  // Every runner's past runs read the same day files, race lines and variants again: one read each.
  const ScopedReadCache read_cache;
  if (options.load_compute_settings) LoadComputeSettings();
  const std::string c8 = TrimSpaces(Copy(CourseText, 1, 8));
  result.course_text = c8;

  // The race's runner lines. A missing day file, or one gone since it was counted, leaves the set empty.
  const int limit = options.max_entries > 0 ? options.max_entries : CountRunners(Year, MonthDay, JyoCD, RaceNum);
  const std::string path = SeFilePath(Year, MonthDay, JyoCD);
  const std::shared_ptr<const std::string> content = (path.empty() || limit <= 0) ? nullptr : ReadFileShared(path);
  std::string race_key;
  race_key.append(Year).append(MonthDay).append(JyoCD).append(RaceNum);
  const std::vector<std::string_view> lines =
      content ? RaceRunnerLines(*content, race_key, limit, options) : std::vector<std::string_view>();
  const int count = static_cast<int>(lines.size());
  InitRaceCardArrays(FormName, count);
  result.entries = count;
  if (count == 0) return result;
  result.kaiji = TrimSpaces(GetSEField(lines[0], "Kaiji"));
  result.nichiji = TrimSpaces(GetSEField(lines[0], "Nichiji"));
  result.track_cd = TrimSpaces(GetSEField(lines[0], "TrackCD"));
  if (options.outer_course_mark && (result.track_cd == "12" || result.track_cd == "18"))
    result.course_text = c8 + "外"_sj;

  // One entry per line.
  const RunnerTableSet set = SelectRunnerTableSet(FormName);
  TRunnerTable& values = *set.values;
  const int course = StrToIntDef(JyoCD, 0);
  const bool jra_course = course >= 1 && course <= 10;
  for (int i = 0; i < count; ++i) {
    const std::string_view line = lines[i];
    const auto field = [line](std::string_view name) { return TrimSpaces(GetSEField(line, name)); };
    const std::string umaban = field("Umaban");
    const std::string ketto_num = field("KettoNum");
    const std::string track_cd = field("TrackCD");
    const std::string kyori = field("Kyori");
    result.umaban.push_back(std::string(GetSEField(line, "Umaban")));
    result.kakutei_jyuni.push_back(field("KakuteiJyuni"));
    result.ijyo_cd.push_back(field("IJyoCD"));

    (*set.odds)[i] = StoredOddsText(field("Odds"), field("IJyoCD"), options.odds_of_one_yen_or_more);
    (*set.popularity)[i] = field("Ninki");
    values[1][i] = field("UserYoso");
    values[25][i] = umaban;
    if (!options.analyse) continue;

    (*set.ketto_nums)[i] = ketto_num;
    std::string futan = field("Futan");
    if (options.futan_before_fallback && StrToIntDef(futan, 0) / 10 == 0) futan = field("FutanBefore");
    const std::string row = AnalysePastRuns(
        FormName, Year, MonthDay, JyoCD, ketto_num, field("KisyuCode"), field("KisyuCodeBefore"),
        field("ChokyosiCode"), c8, FutanKgText(futan), field("SyubetuCD"), JyokenCD5, GradeCD, JyuryoCD,
        field("BaTaijyu"), field("SexCD"), field("TozaiCD"), i + 1);
    StorePastRunItems(FormName, i, SplitPastRunRow(row));
    values[30][i] = PadRight(SexText(field("SexCD")), 2) + PadRight(field("Barei"), 2);

    if (UseDistanceAptitude && jra_course)
      values[18][i] = HorseAptitudeText(Year, MonthDay, JyoCD, RaceNum, ketto_num, track_cd, kyori, GradeCD);
    if (UseJockeyAptitude && jra_course) {
      const std::string flags =
          JockeyAptitudeFlags(Year, MonthDay, JyoCD, RaceNum, ketto_num, track_cd, kyori, field("KisyuCode"));
      values[19][i] = Copy(flags, 1, 1);
      values[20][i] = Copy(flags, 2, 1);
    }
  }

  // Evaluation and marks only for more than four entries.
  if (options.analyse && count > 4) {
    const std::string& course_text = result.course_text;
    EvaluateRace(FormName, Year, MonthDay, JyoCD, RaceNum, course_text, GoingText, GradeCD, JyokenCD5, SyubetuCD,
                 KigoCD, JyuryoCD, Ryakusyo6);
    AssignPredictionMarks(FormName, Year, MonthDay, JyoCD, RaceNum, course_text, GoingText, GradeCD, JyokenCD5,
                          SyubetuCD, KigoCD, count);
  }
  return result;
}

}  // namespace kelto
