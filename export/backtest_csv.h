#pragma once
// The back-test's CSV text: one tab's grid (the race table or a summary table) as CP932 lines ended by
// CR LF, its fixed header first, then one line per data row in the order the grid holds them. Each field is
// its cell with leading and trailing blanks removed; a field holding a comma, a double quote or a line
// break is quoted (RFC 4180), every other field is written as it stands.
#include <string>

#include "platform/base/grid.h"

namespace kelto {

// The window's tabs, in their order: レース別, 日付別, 年別, 月別, 競馬場別, クラス別, 距離別, 性別重量.
enum class BacktestTab { kRaces, kDate, kYear, kMonth, kCourse, kClass, kDistance, kType };

// The header line of a tab, without CR LF. The fourth summary field reads 軸連率 whatever the bet type.
std::string BacktestCsvHeader(BacktestTab tab);
// One data row as a line without CR LF: race table columns 0, 1, 3, 4, 5, 6, 9, 11 to 16; date and year
// columns 0 to 9; the other tables column 0, then 2 to 10 (their hidden key is never written).
std::string BacktestCsvLine(const Grid& grid, int row, BacktestTab tab);
// The whole file: header and every data row, each line ended by CR LF.
std::string BacktestCsvText(const Grid& grid, BacktestTab tab);

}  // namespace kelto
