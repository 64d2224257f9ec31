#pragma once
// The hill-training list (TfrHcList, "坂路調教一覧"): every stored hill-training workout (HC lines) of one
// date, joined with the horse's master line (UM) and the trainer's kana name (CH). The window
// (records/ui/hill_training_list_window.h) shows stgHcList and the messages BuildList asks for.
//
// Nothing is written. A missing HC file gives an empty list and a message; a file that exists but cannot be
// read raises FileError to the caller. All texts are CP932.
#include <string>
#include <string_view>

#include "platform/base/grid.h"
#include "platform/base/progress.h"
#include "records/horse_search.h"
#include "store/grid_columns.h"

namespace kelto {

enum HillListCol {
  kHlDate = 0, kHlChokyoDate = 1, kHlWeekday = 2, kHlWeekdayNum = 3, kHlTime = 4, kHlCentre = 5,
  kHlTresenKubun = 6, kHlBamei = 7, kHlKettoNum = 8, kHlSexAge = 9, kHlSexCD = 10, kHlAge = 11,
  kHlTrainer = 12, kHlTrainerCode = 13, kHlTrainerKana = 14, kHlRegion = 15, kHlTozaiCD = 16, kHlPrize = 17,
  kHlPrizeKey = 18, kHlHaron = 19, kHlHaronTime4 = 20, kHlLap4 = 21, kHlLap4Raw = 22, kHlLap3 = 23,
  kHlLap3Raw = 24, kHlLap2 = 25, kHlLap2Raw = 26, kHlLap1 = 27, kHlLap1Raw = 28, kHlMakeDate = 29,
  kHlDataKubun = 30, kHlColumnCount = 31,
};

// How a build ended, for the messages the window shows.
enum class HillListOutcome {
  kListed,     // the date had workouts (the list may still be empty after the deletions)
  kNoWorkout,  // the file holds no workout of the date: count "0"
  kNoFile,     // no HC file for the date's third of the month
};

// The window a double-click opens ("TfrUmaRes", "TfrChokyo") after its hand-over was set; empty: nothing.
struct HillListOpen {
  std::string form_name;
};

class HillTrainingList {
 public:
  HillTrainingList();

  Grid stgHcList;  // what the window shows
  Grid stgTmpList; // the work grid a build fills, sorts and de-duplicates
  std::string caption;      // "坂路調教一覧 [YYYY.MM.DD]" after a build
  std::string stxtDataNum;  // the listed rows
  ListSort sort;             // lbl_ClNum, lbl_SrtAsc
  TrainerKanaTable trainer_kana;

  // The list of one date (Year "2024", MonthDay "0315"). The progress bar runs over the date's lines with a
  // Pump after each; a cancel stops reading, and the rows read so far are sorted, de-duplicated and listed.
  HillListOutcome BuildList(std::string_view year, std::string_view month_day, Progress& progress);

  // The two de-duplications (exposed for tests): DedupRows on the work grid and the copy into the list
  // grid, DropAdjacentDuplicates on the list grid.
  void DedupRows();
  void DropAdjacentDuplicates();

  // A heading double-click: ascending for a new column, toggled for the sorted one.
  void SortByColumn(int col);
  // Sets the hand-over of a double-click on data cell (col, row) and names the window to open. FileError
  // when a trainer master file exists but cannot be read.
  HillListOpen OpenFromCell(int col, int row) const;

  // The close: both grids and the kana table emptied.
  void Clear();

  // The message of a date without an HC file: "2024年3月の坂路調教データは" CR LF "登録されていません。".
  static std::string NoFileMessage(std::string_view year, std::string_view month_day);
  // True when DataDir + "hcadfin.dat" exists and its first line is not empty.
  static bool HillDataPresent();
  // The notice shown when HillDataPresent is false.
  static std::string NoHillDataNotice();

 private:
  void FillRow(int row, std::string_view hc_line, std::string_view list_year);
};

}  // namespace kelto
