#pragma once
// The seven summary tables of a back-test run, regrouping the rows of the race table (backtest.h) by date,
// year, month, racecourse, class, distance and race type. Each table is a Grid with one title row; rates
// are relative to all races of a group (unscored ones included).
#include <array>
#include <string>
#include <string_view>

#include "export/backtest_scoring.h"
#include "platform/base/grid.h"

namespace kelto {

enum class SummaryTable { kDate, kYear, kMonth, kCourse, kClass, kDistance, kType };
inline constexpr int kSummaryTableCount = 7;

// Columns of the 10-column tables (date, year); the 11-column tables have the hidden key in column 1 and the
// same columns one place further right.
inline constexpr int kSummaryDateColumns = 10;
inline constexpr int kSummaryKeyedColumns = 11;

// The title of the axis-rate column: "軸勝率" for 単勝 and 馬単, "軸複率" for 3連複, "軸連率" for 馬連.
std::string AxisRateTitle(BetKind bet);

// An empty table: its title row (the axis-rate title of `bet`) and one blank row, as after a run without rows.
Grid EmptySummaryTable(SummaryTable table, BetKind bet);

// The table built from the race table's data rows (row 1 on, read in the order they stand, which after a run
// is date order). A race table without data rows gives EmptySummaryTable.
Grid BuildSummaryTable(SummaryTable table, const Grid& race_table, BetKind bet);

// All seven, in the order of SummaryTable.
std::array<Grid, kSummaryTableCount> BuildSummaryTables(const Grid& race_table, BetKind bet);

// Slot routines of the class, distance and race-type tables; -1 when there is no slot.
int ClassIndex(std::string_view class_label);
std::string ClassGroupLabel(int slot);
int DistanceBandIndex(std::string_view course_key);
int DistanceIndex(std::string_view course_key);
std::string DistanceBandLabel(int slot);
std::string DistanceLabel(int slot);
int SexGroupIndex(std::string_view code);
int WeightGroupIndex(std::string_view jyuryo_cd);
int AgeGroupIndex(std::string_view syubetu_cd);
std::string TypeGroupLabel(int slot);

}  // namespace kelto
