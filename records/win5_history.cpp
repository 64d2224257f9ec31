/*
 * Builds the list of past WIN5 results and answers clicks on it. ListWin5Years offers the years;
 * FillWin5History turns the settled lines of one year's file into one row per PayInfo item, taking
 * race names from the RA lines and the winners' popularities from the SE lines. Formatted texts go
 * into visible columns and plain values into hidden neighbours, which serve sorting and the click
 * handlers. OpenFromCell and PopupFor read dates and race keys back from those hidden cells, so
 * Win5HistoryCol, kHeadings and the fill loop must stay in step.
 */
#include "records/win5_history.h"

#include <algorithm>

#include "platform/fs/files.h"
#include "platform/text/sj.h"
#include "records/win5_day.h"
#include "store/code_tables.h"
#include "store/file_utils.h"
#include "store/folders.h"
#include "store/grid_columns.h"
#include "store/grid_sort.h"
#include "store/race_kinds.h"
#include "store/runner_kind.h"
#include "store/store_frame.h"
#include "store/store_paths.h"
#include "store/text_helpers.h"
#include "store/win5_kind.h"
#include "store/window_handover.h"

namespace kelto {

using namespace kelto::literals;

namespace {

// The dates and amounts sort by their hidden keys, the favourites by their sum, ties by their digits. Every
// column starts descending: the newest day, the largest amount first.
constexpr ColumnSort kOwnTextDown = SortByOwnText().StartingDescending();
// Entries match Win5HistoryCol by position, so a column added there needs its entry at the same
// place here. Hidden columns have width -1.
constexpr GridColumn kHeadings[kWhColumnCount] = {
    {"", -1},
    {"日付"_sjv, 73, SortBy({kWhDateKey, true}).StartingDescending()},
    {"", -1},
    {"的中馬番"_sjv, 90, kOwnTextDown},
    {"払戻金"_sjv, 83, SortBy({kWhPayoutKey, true}).StartingDescending()},
    {"", -1},
    {"的中数"_sjv, 58, SortBy({kWhTicketsKey, true}).StartingDescending()},
    {"", -1},
    {"発売票数"_sjv, 80, SortBy({kWhSalesKey, true}).StartingDescending()},
    {"", -1},
    {"ＣＯ残高"_sjv, 83, SortBy({kWhCarryOverKey, true}).StartingDescending()},
    {"", -1},
    {"単勝人気"_sjv, 90, SortBy({kWhNinkiDigits, false}, {kWhNinkiSum, true}).StartingDescending()},
    {"", -1},
    {"", -1},
    {"第１Ｒ"_sjv, 76, kOwnTextDown},
    {"", -1},
    {"第２Ｒ"_sjv, 76, kOwnTextDown},
    {"", -1},
    {"第３Ｒ"_sjv, 76, kOwnTextDown},
    {"", -1},
    {"第４Ｒ"_sjv, 76, kOwnTextDown},
    {"", -1},
    {"第５Ｒ"_sjv, 76, kOwnTextDown},
    {"", -1}};

constexpr int kLegCount = 5;
constexpr int kPayInfoItems = 243;
constexpr std::uint32_t kSortedColumnColor = 0xE0FFEE;

void SetUpGrid(Grid& g) { SetUpListGrid(g, kHeadings, {.row_height = 15, .font_name = "ＭＳ ゴシック"_sjv}); }

// A whole number field as plain digits (up to fifteen), "0" when it holds none.
std::string PlainNumber(std::string_view text) { return IntToStr(StrToInt64Def(Trim(text), 0)); }

// Race data of one leg, gathered once per WF line and repeated in each row of that line. The key
// joins date, course and race number: "20240107", "06" and "09" give "202401070609".
struct Leg {
  std::string jyo, race_num, key, name;
};

}  // namespace

Win5History::Win5History() {
  SetUpGrid(stgWFList);
  // The rule captures this and reads sort whenever it runs, so the coloured column follows a new
  // sort without setting the rule again. It must not outlive this object.
  stgWFList.draw_rule = [this](const Grid& g, int col, int row) {
    CellStyle style;
    if (row < g.fixed_rows) return style;
    if (col == sort.col) style.background = kSortedColumnColor;
    if (col == kWhCombination || col == kWhPayout || col == kWhTickets || col == kWhSales || col == kWhCarryOver ||
        col == kWhNinki)
      style.align = CellStyle::kRight;
    return style;
  };
}

void Win5History::ListWin5Years() {
  cboYear.clear();
  std::vector<std::string> files;
  ListKindFiles(DataDir + "WF/", "WF", files, "*.dat");
  for (const std::string& path : files) {
    const std::string_view name = FileNameOf(path);
    if (Copy(name, 1, 2) != "WF" || !name.ends_with(".dat")) continue;
    // Copy counts from 1, so "WF2024.dat" yields "2024". For four-digit years the text order used
    // below is also the order of the years.
    const std::string year = Copy(name, 3, 4);
    if (!year.empty()) cboYear.push_back(year);
  }
  std::sort(cboYear.begin(), cboYear.end(), std::greater<>());
}

bool Win5History::FillWin5History(std::string_view year) {
  Grid& g = stgWFList;
  // Going down to the heading row first drops the previous year's rows; the second call leaves the
  // single empty data row shown when nothing is found.
  g.SetRowCount(1);
  g.SetRowCount(2);
  const std::string path = WfFilePath(year);
  const std::shared_ptr<const FileContent> content = path.empty() ? nullptr : ReadFileShared(path);
  // Returning here leaves sort as it was; only a fill that got a file resets it.
  if (!content) return false;
  int rows = 0;
  for (std::string_view line : SplitStoredLines(*content, WfLayout().line_length)) {
    const auto field = [line](std::string_view name, int index = 0) { return Trim(GetWFField(line, name, index)); };
    const std::string kubun = field("DataKubun");
    if (kubun != "3" && kubun != "7") continue;
    const std::string y = field("Year"), md = field("MonthDay");
    const std::string sales = PlainNumber(field("Hatsubai_Hyo")), carry = PlainNumber(field("COZanDaka"));
    Leg legs[kLegCount];
    for (int i = 0; i < kLegCount; ++i) {
      const std::string info = GetWFField(line, "RaceInfo", i);
      Leg& leg = legs[i];
      leg.jyo = Copy(info, 1, 2);
      leg.race_num = Copy(info, 7, 2);
      leg.key = y + md + leg.jyo + leg.race_num;
      const std::string ra = FindRARecord(y, md, leg.jyo, leg.race_num);
      leg.name = Trim(GetRAField(ra, "Ryakusyo6"));
      // Without text in Ryakusyo6 the leg is named by its class, derived from the two codes and
      // the day.
      if (leg.name.empty())
        leg.name = Trim(RaceClassTextNarrow(Trim(GetRAField(ra, "SyubetuCD")), Trim(GetRAField(ra, "JyokenCD5")), y + md));
    }
    // The first blank item ends the loop, so a line without payouts adds no row.
    for (int item = 0; item < kPayInfoItems; ++item) {
      const std::string pay = GetWFField(line, "PayInfo", item);
      if (Trim(pay).empty()) break;
      const int row = ++rows;
      // Row 1 already exists, so the first item does not grow the grid; the second one, row 2,
      // raises the count to 3.
      if (row + 1 > g.row_count()) g.SetRowCount(row + 1);
      // Within an item, characters 1-10 are the horse numbers, 11-19 the payout and 20-29 the
      // tickets. A payout of "000123400" is kept as "123400" in its key column.
      const std::string payout = PlainNumber(Copy(pay, 11, 9)), tickets = PlainNumber(Copy(pay, 20, 10));
      g.SetCell(kWhDataKubun, row, kubun);
      g.SetCell(kWhDate, row, DottedDate(y + md));
      g.SetCell(kWhDateKey, row, y + md);
      g.SetCell(kWhCombination, row, Win5CombinationText(pay));
      g.SetCell(kWhPayout, row, FormatThousands(payout, 0) + "円"_sj);
      g.SetCell(kWhPayoutKey, row, payout);
      g.SetCell(kWhTickets, row, FormatThousands(tickets, 0) + "票"_sj);
      g.SetCell(kWhTicketsKey, row, tickets);
      g.SetCell(kWhSales, row, FormatThousands(sales, 0) + "票"_sj);
      g.SetCell(kWhSalesKey, row, sales);
      g.SetCell(kWhCarryOver, row, FormatThousands(carry, 0) + "円"_sj);
      g.SetCell(kWhCarryOverKey, row, carry);
      std::string ninki_text, ninki_digits;
      int ninki_sum = 0;
      for (int i = 0; i < kLegCount; ++i) {
        const int umaban = StrToIntDef(Copy(pay, 1 + 2 * i, 2), 0);
        int ninki = 0;
        // A pair that is zero or not a number skips the lookup and counts as popularity 0.
        if (umaban > 0) {
          const std::string se = FindSERecordByUmaban(y, md, legs[i].jyo, legs[i].race_num, Copy(pay, 1 + 2 * i, 2));
          ninki = StrToIntDef(Trim(GetSEField(se, "Ninki")), 0);
        }
        if (i > 0) ninki_text += "-";
        // Popularities 1, 3, 11, 7 and 5 give the text " 1- 3-11- 7- 5", the digits "0103110705"
        // and the sum 27. The padding to two digits keeps the digit texts comparable.
        ninki_text += PadLeft(IntToStr(ninki), 2);
        ninki_digits += ninki < 10 ? "0" + IntToStr(ninki) : IntToStr(ninki);
        ninki_sum += ninki;
        g.SetCell(kWhLeg1Name + 2 * i, row, legs[i].name);
        g.SetCell(kWhLeg1Key + 2 * i, row, legs[i].key);
      }
      g.SetCell(kWhNinki, row, ninki_text);
      g.SetCell(kWhNinkiSum, row, IntToStr(ninki_sum));
      g.SetCell(kWhNinkiDigits, row, ninki_digits);
    }
  }
  if (rows > 0) SortGridDescending(g, kWhDateKey, true);
  // Records the order just made, so that the highlight and the next heading double-click start
  // from the date column, descending.
  sort = {kWhDate, false};
  return true;
}

void Win5History::SortByColumn(int col) { SortListByColumn(stgWFList, kHeadings, sort, col); }

// Although const, this sets the global hand-over values, which must be in place before the named
// window opens. An empty cell opens nothing, which covers the blank row of an empty year.
Win5HistoryOpen Win5History::OpenFromCell(int col, int row) const {
  const Grid& g = stgWFList;
  if (row < g.fixed_rows || row >= g.row_count() || col < 0 || col >= g.col_count()) return {};
  if (g.Cell(col, row).empty()) return {};
  if (col >= kWhDate && col <= kWhNinki) {
    Win5OpenDate = g.Cell(kWhDateKey, row);
    return {"TfrWinF", true};
  }
  // Leg names stand in columns 15, 17, 19, 21 and 23, each with its race key one column to the
  // right; the bound keeps col + 1 inside the grid.
  if (col > kWhNinkiDigits && col + 1 < g.col_count()) {
    ResultOpenKind = "過去"_sj;
    ResultOpenRaceKey = g.Cell(col + 1, row);
    return {"TfrResult", false};
  }
  return {};
}

std::pair<std::string, std::string> Win5History::PopupFor(int col, int row) const {
  const Grid& g = stgWFList;
  if (col < kWhLeg1Name || col > kWhLeg1Name + 8 || row < g.fixed_rows || row >= g.row_count()) return {};
  return {g.Cell(col + 1, row), g.Cell(col, row)};
}

}  // namespace kelto
