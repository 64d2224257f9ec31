#pragma once
// What the race evaluation reads outside its runner table: the race's stored RA line, the standard first-3F
// time, the class points, a horse's race index and runner lines, the horse's distance aptitude, and for
// newcomer races the horse master, the runner-count line and the jockey master.
//
// The evaluation reaches them only through the current EvaluationSources, so its rules can be tested on
// hand-made data. The defaults read the store and the figure routines; a test replaces single members of
// DefaultEvaluationSources() and installs the result with SetEvaluationSources, then restores the defaults
// with ResetEvaluationSources.
#include <functional>
#include <string>
#include <string_view>

namespace kelto {

struct EvaluationSources {
  // The race's stored RA line, "" when it is missing.
  std::function<std::string(std::string_view year, std::string_view month_day, std::string_view jyo_cd,
                            std::string_view race_num)>
      find_race_line;
  // A field of an RA line by its JV-Data name, as stored ("" for an unknown name).
  std::function<std::string(std::string_view line, std::string_view field_name)> race_field;
  // Standard first-3F time of the course in tenths as text; "-150" when there is none.
  std::function<std::string(std::string_view jyo_cd, std::string_view course_key)> standard_early_pace;
  // Class points of a JRA race relative to an average race (the track-variant class points).
  std::function<int(std::string_view month_day, std::string_view jyo_cd, std::string_view track_cd,
                    std::string_view syubetu_cd, std::string_view jyoken_cd5, std::string_view grade_cd,
                    std::string_view kigo_cd, std::string_view ryakusyo6)>
      class_points;
  // The horse's race days, newest first, as 10-character entries YYYYMMDD + JyoCD; "" without an index.
  std::function<std::string(std::string_view ketto_num)> horse_race_index;
  // The horse's runner line on a day at a course (whatever the race), "" when missing.
  std::function<std::string(std::string_view year, std::string_view month_day, std::string_view jyo_cd,
                            std::string_view ketto_num)>
      find_runner_line_of_day;
  // A field of a runner line by its JV-Data name, as stored.
  std::function<std::string(std::string_view line, std::string_view field_name)> runner_field;
  // The horse's distance-aptitude mark for today's race (3, 2, -3 or 0).
  std::function<int(std::string_view year, std::string_view month_day, std::string_view jyo_cd,
                    std::string_view race_num, std::string_view course_text, std::string_view ketto_num,
                    std::string_view grade_cd)>
      horse_distance_aptitude;
  // The horse's UM line, "" when missing; a field of a UM line by its JV-Data name, as stored.
  std::function<std::string(std::string_view ketto_num)> find_horse_line;
  std::function<std::string(std::string_view line, std::string_view field_name)> horse_field;
  // The horse's CK line of the race, "" when missing; a field of a CK line by name, as stored.
  std::function<std::string(std::string_view year, std::string_view month_day, std::string_view jyo_cd,
                            std::string_view race_num, std::string_view ketto_num)>
      find_runner_counts_line;
  std::function<std::string(std::string_view line, std::string_view field_name)> runner_counts_field;
  // The jockey's KS line, "" when missing; a field of a KS line by name, as stored.
  std::function<std::string(std::string_view kisyu_code)> find_jockey_line;
  std::function<std::string(std::string_view line, std::string_view field_name)> jockey_field;
};

// The store-backed sources.
EvaluationSources DefaultEvaluationSources();
// The sources the evaluation uses now.
const EvaluationSources& CurrentEvaluationSources();
// Installs other sources (tests); a member left empty falls back to its default.
void SetEvaluationSources(EvaluationSources sources);
// Back to DefaultEvaluationSources().
void ResetEvaluationSources();
// Whether the current find_race_line and race_field are the defaults: a caller may then read the race's line
// and its fields in place, as those would read them, without going through the members.
bool DefaultRaceLineSource();
bool DefaultRaceFieldSource();

}  // namespace kelto
