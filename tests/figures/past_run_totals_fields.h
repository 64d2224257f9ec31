#pragma once
// The members of PastRunTotals that tests fill with random values, by kind, in one fixed order (so a seed
// gives the same totals in every test that uses them).
#include <string>
#include <vector>

#include "figures/past_run_result.h"

namespace kelto::test {

// Figures and the other values that may take any int.
inline std::vector<int*> TotalsFigures(PastRunTotals& t) {
  return {&t.best_first,         &t.best_second,        &t.best_run,           &t.second_best_run,
          &t.lowest_run,         &t.best_recent_run,    &t.best_in_window,     &t.best_at_distance,
          &t.best_to_window_top, &t.best_below_distance, &t.best_above_distance, &t.class_relevant,
          &t.course_surface,     &t.course_distance,    &t.surface,            &t.surface_distance,
          &t.graded_surface,     &t.open_surface,       &t.open_course,        &t.graded_course,
          &t.course_window,      &t.course_key,         &t.std_diff_surface,   &t.std_diff_window,
          &t.std_diff_distance,  &t.std_minus_time,     &t.common_time,        &t.common_l3f,
          &t.last_first,         &t.last_run,           &t.days_since_last_valid, &t.days_since_last_run,
          &t.interval_before_last, &t.overseas,         &t.distance_min,       &t.distance_max,
          &t.weight_min,         &t.weight_max,         &t.finished_runs,      &t.best_l3f_all,
          &t.best_l3f_surface,   &t.best_speed,         &t.near_best,          &t.near_worst,
          &t.near_exact_best,    &t.near_exact_worst,   &t.summary_distance,   &t.last_line_course,
          &t.best_graded_place};
}

// Counts of the means.
inline std::vector<int*> TotalsCounts(PastRunTotals& t) {
  return {&t.first_count,    &t.second_count, &t.run_count,  &t.surface_up_to_distance_count,
          &t.distance_count, &t.weight_count, &t.near_count, &t.corner_count,
          &t.style_surface_count, &t.style_all_count, &t.early_pace_count};
}

// Sums of the means.
inline std::vector<long long*> TotalsSums(PastRunTotals& t) {
  return {&t.first_sum,    &t.second_sum, &t.run_sum,  &t.run_abs_sum, &t.surface_up_to_distance_sum,
          &t.distance_sum, &t.weight_sum, &t.near_sum, &t.early_pace_sum};
}

// Texts.
inline std::vector<std::string*> TotalsTexts(PastRunTotals& t) {
  return {&t.graded_places,       &t.jra_surface_places, &t.jra_window_places, &t.local_surface_places,
          &t.local_window_places, &t.course_distance_places, &t.course_window_places, &t.graded_figures,
          &t.all_figures,         &t.surface_figures,    &t.surface_window_figures, &t.summary_surface,
          &t.summary_time,        &t.summary_l3f,        &t.summary_corners,   &t.kept_place,
          &t.kept_margin,         &t.going_turf,         &t.going_dirt,        &t.last_sex_cd};
}

}  // namespace kelto::test
