#pragma once
// The 27-column horse list stgUmaList of the sire and dam window (tab "産駒"), the owner window ("持ち馬一覧"),
// the breeder window ("生産馬一覧") and the trainer window ("管理馬一覧"): one row per horse, hidden key columns
// beside the shown ones (sorting and the double-clicks read them), the scans that fill it, the sort toggle,
// the drawing rule and what a double-click opens. people/ui/horse_list_view.h binds it to widgets; each
// window hosts one HorseList.
//
// Scans read whole year folders of the store line by line (SK folders by birth year, or every UM file of
// the birth years) and then look each kept horse up with the finders. A missing folder, file or line
// leaves cells empty (or "--", "未出走"); a file that exists but cannot be read raises FileError to the
// caller, and what was listed so far stays. The grid grows as needed: no scan refuses a horse.
// All texts are CP932.
#include <string>
#include <string_view>
#include <vector>

#include "platform/base/grid.h"
#include "platform/base/progress.h"
#include "store/grid_columns.h"

namespace kelto {

enum HorseListCol {
  kUlName = 0,           // 馬名
  kUlKettoNum = 1,       // hidden
  kUlSex = 2,            // 性
  kUlSexCD = 3,          // hidden
  kUlAge = 4,            // 齢: age, or "--"
  kUlAgeKey = 5,         // hidden: age as a number (0 without a birth year)
  kUlState = 6,          // 状: 現 / 消 / "--" (no UM line)
  kUlDelKubun = 7,       // hidden
  kUlTrainer = 8,        // 調教師名, or "--"
  kUlTrainerCode = 9,    // hidden
  kUlTrainerKana = 10,   // hidden: the trainer's kana, the sort key of column 8
  kUlRegion = 11,        // 所属, or "--"
  kUlTozaiCD = 12,       // hidden
  kUlRecord = 13,        // 中央成績: " 1- 2- 0-  5"
  kUlRecordKey = 14,     // hidden
  kUlPrize = 15,         // 賞金 (10,000 yen), or "未出走"
  kUlPrizeKey = 16,      // hidden: integer, or "-1"
  kUlSire = 17,          // 父名
  kUlSireNum = 18,       // hidden
  kUlDam = 19,           // 母名
  kUlDamNum = 20,        // hidden
  kUlDamSire = 21,       // 母父
  kUlDamSireNum = 22,    // hidden
  kUlOwner = 23,         // 馬主名
  kUlOwnerCode = 24,     // hidden
  kUlBreeder = 25,       // 生産者名
  kUlBreederCode = 26,   // hidden
  kUlColumnCount = 27,
};

// One horse as a grid row.
struct HorseRow {
  std::vector<std::string> cells = std::vector<std::string>(kUlColumnCount);
  int starts = 0;  // JRA starts (0 for a horse without a UM line)
};

// The row of a horse with a stored UM line, built from that line (and its trainer's CH line for the kana).
// `sire_name`: the sire list shows the window's own header name in column 17; "" takes the UM line's.
// `now_year`: the current calendar year, for the age.
HorseRow RegisteredHorseRow(std::string_view um_line, std::string_view sire_name, int now_year);
// The row of a foal from its SK line: its UM line when the store has one, else its newest run, its name
// origin, its breeder and its parents' HN lines; an unnamed foal is "(" + dam + "の" + birth year + ")".
HorseRow ProduceHorseRow(std::string_view sk_line, std::string_view sire_name, int now_year);

// Which registration states a list shows (the check boxes; all start ticked).
struct HorseStateFilter {
  bool active = true;        // 現役: 現
  bool deleted = true;       // 抹消: 消
  bool unregistered = true;  // 未登録: "--"
  bool Keeps(const std::string& state) const;
  bool Any() const { return active || deleted || unregistered; }
};

// The birth years an age range reads: now_year - to_age up to now_year - from_age; empty (first > last)
// when from_age is above to_age.
struct BirthYears {
  int first = 0, last = -1;
  bool empty() const { return last < first; }
};
BirthYears BirthYearRange(int now_year, int from_age, int to_age);
// The sire list reads at most this many birth years: the newest ones of a wider range.
inline constexpr int kMaxSireListYears = 35;

// What a double-click on a data cell opens after its hand-over variables were set: "TfrUmaRes",
// "TfrChokyo", "TfrSbData", "TfrBnData" or "TfrBrData"; empty when the cell opens nothing.
struct HorseListOpen {
  std::string form_name;
};

class HorseList {
 public:
  HorseList();

  Grid stgUmaList;
  ListSort sort{kUlName, false};  // lbl_ClNum, lbl_SrtAsc
  std::string count_text;  // stxtPickCnt: rows listed, "---" when none or cancelled
  int rows_written = 0;
  // The sire and dam window draws column 23 red when the owner code is no number above 0.
  bool red_owner_without_code = false;

  // Empties every data cell and leaves the list at its empty state (title and one empty row).
  void Clear();

  // The sire list: the foals in SK files of the birth years (the newest kMaxSireListYears of the range)
  // whose HansyokuNum1 is `hansyoku_num`; rows by the filter, oldest first. `sire_name` goes to column 17.
  // False when cancelled (a cancel while collecting leaves an empty list and count; a cancel while the rows
  // are built keeps them and shows "---").
  bool ListSireOffspring(std::string_view hansyoku_num, std::string_view sire_name, int from_age, int to_age,
                         const HorseStateFilter& filter, Progress& progress);
  // The breeder list: the same over SK BreederCode, every year of the range.
  bool ListBredHorses(std::string_view breeder_code, int from_age, int to_age, const HorseStateFilter& filter,
                      Progress& progress);
  // The dam list: for each birth year from the dam's birth year + 3 to now (at most 35 years), the first
  // foal of the year whose HansyokuNum2 is the dam's number, or one of her other numbers (same English name)
  // confirmed by her sire's number as the foal's dam's sire. No filter, no progress, no cancel.
  void ListDamOffspring(std::string_view hansyoku_num, int dam_birth_year);
  // The owner list: UM lines of the birth years whose BanusiCode is the code; registered rows that pass
  // the 現役 / 抹消 boxes and have started (or `include_unstarted`). Oldest first.
  bool ListOwnedHorses(std::string_view banusi_code, int from_age, int to_age, const HorseStateFilter& filter,
                       bool include_unstarted, Progress& progress);
  // The trainer's managed horses: UM lines of the birth years whose ChokyosiCode is the code, by the
  // 現役 / 抹消 boxes (filter.unregistered is not read), in horse-name order.
  bool ListManagedHorses(std::string_view chokyosi_code, int from_age, int to_age, const HorseStateFilter& filter,
                         Progress& progress);

  // A double-click on the title cell of column `col` (the horse grid's rule, HorseGridColumns).
  void SortToggle(int col);
  // Sets the hand-over variables of what a double-click on data cell (col, row) opens. `top`, `left`: the
  // window's place, handed to the opened window.
  HorseListOpen OpenFromCell(int col, int row, int top, int left) const;
  // The tooltip text of a cell: the trimmed text of a data cell in columns 0, 17, 19, 21, 23 and 25.
  std::string HintText(int col, int row) const;

 private:
  void WriteRow(const HorseRow& row);
  void FinishRows(bool cancelled);
  bool ListFromProduce(int key_field_kind, std::string_view key, std::string_view sire_name, BirthYears years,
                       const HorseStateFilter& filter, Progress& progress);
  bool ListFromMaster(bool owner, std::string_view code, BirthYears years, const HorseStateFilter& filter,
                      bool include_unstarted, Progress& progress);
};

}  // namespace kelto
