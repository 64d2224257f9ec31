#pragma once
// The past-run analysis of one entry of a race: the horse's latest stored results condensed into the row
// of 33 items that fills most columns of the runner table (figures/past_run_result.h describes the row),
// and for the race card ("frmMain") the entry's five past-run cells.
//
// The walk reads the horse's race index newest first and skips days on or after today's race. For each
// remaining day it looks up the horse's runner line in that day's SE file (an index entry without a line
// there is skipped, and so is a day whose file does not exist). Results (DataKubun "7" or "A") are
// analysed and counted, and the walk ends right after the fifth; overseas runs (DataKubun "B") met on the
// way add their figure and, when nothing newer did, the last-run summary; any other line only feeds the
// running style. Each result gets a first, second and run figure from the figure routines (time, class or
// local figure; weighted-time or class-finish figure) and feeds the accumulators of PastRunTotals.
//
// Options read: ComputeTrackVariant, ClassFigureCentral, ClassFigureLocal, WeightPerKg (the caller runs
// LoadComputeSettings first) and CardFromLocalSearch. Only reads the store. Within a read cache scope
// (platform/fs/files.h) what a past run gives whatever today's race (its runner line, figures, variants)
// and each horse's race index are kept for the scope's later rows, while nothing changes through the file
// door and the options stay the same; outside a scope nothing is kept between calls.
// FileError when a file that exists cannot be read (the row is then not produced).
#include <string>
#include <string_view>
#include <vector>

#include "figures/past_run_result.h"

namespace kelto {

// The row of the entry. Inputs are today's race and entry as texts (each trimmed here): FormName, Year,
// MonthDay, JyoCD, KettoNum (10 digits, the first four the year of birth), KisyuCode, KisyuCodeBefore,
// ChokyosiCode, CourseText (芝, ダ or 障 in bytes 1-2, the distance in 3-6, an optional side mark after),
// FutanKg in kilograms ("55", "57.5"), SyubetuCD, JyokenCD5, GradeCD, JyuryoCD, BaTaijyu, SexCD (not read),
// TozaiCD ("4" a horse trained abroad) and RowIndex, the entry's 1-based position in the runner table.
// A horse without a race index gives 32 bare commas and writes nothing else. For "frmMain" the cells of
// entry RowIndex - 1 are written when set A was sized to hold it (InitRaceCardArrays).
std::string AnalysePastRuns(std::string_view form_name, std::string_view year, std::string_view month_day,
                            std::string_view jyo_cd, std::string_view ketto_num, std::string_view kisyu_code,
                            std::string_view kisyu_code_before, std::string_view chokyosi_code,
                            std::string_view course_text, std::string_view futan_kg, std::string_view syubetu_cd,
                            std::string_view jyoken_cd5, std::string_view grade_cd, std::string_view jyuryo_cd,
                            std::string_view ba_taijyu, std::string_view sex_cd, std::string_view tozai_cd,
                            int row_index);

// The inputs of the call above gathered in the text members of a PastRunToday (the derived members are left
// to the analysis).
PastRunToday PastRunTodayOf(std::string_view form_name, std::string_view year, std::string_view month_day,
                            std::string_view jyo_cd, std::string_view ketto_num, std::string_view kisyu_code,
                            std::string_view kisyu_code_before, std::string_view chokyosi_code,
                            std::string_view course_text, std::string_view futan_kg, std::string_view syubetu_cd,
                            std::string_view jyoken_cd5, std::string_view grade_cd, std::string_view jyuryo_cd,
                            std::string_view ba_taijyu, std::string_view sex_cd, std::string_view tozai_cd,
                            int row_index);

// The same with the inputs gathered in the text members of `today` (the derived members are filled here).
std::string AnalysePastRuns(PastRunToday today);

// The row's 33 items exactly as SplitPastRunRow gives them back from the row (33 empty items for a horse
// without a race index), without joining them into text first: for callers that store the items.
std::vector<std::string> AnalysePastRunItems(PastRunToday today);
// The same into `items` (what its texts held is dropped, their room is used again): for a caller that
// analyses entry after entry. `today`'s texts are trimmed in place and every derived member is filled
// afresh, so one `today` serves entry after entry.
void AnalysePastRunItemsInto(PastRunToday& today, std::vector<std::string>& items);

// Within a read cache scope, asks ahead for the memory that the walks of a race's runners (the horses
// `ketto_nums`, on the day Year + MonthDay) start with, for all of them at once, before the first of them
// runs. Only a hint: it reads no file and changes no result; outside a scope it does nothing.
void PrefetchPastRunWalks(std::string_view year, std::string_view month_day,
                          const std::vector<std::string_view>& ketto_nums);

// Sets the bytes the past runs kept in a scope may take before the least recently read horses are dropped
// (0: the usual budget).
void SetPastRunBudgetForTests(std::size_t bytes);

}  // namespace kelto
