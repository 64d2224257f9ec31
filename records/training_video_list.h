#pragma once
// The weekly training-video list (TfrMvList, "調教映像一覧") as plain logic: the training videos the data
// control lists for one race weekend, each joined with the horse's master line (UM), its run of that
// weekend (SE), its accumulated prize at that run (CK) and the trainer's name reading (CH). The window
// (records/ui/training_video_list_window.h) shows stgMvList and the message the fetch returns.
//
// Nothing is written. FileError from a store file that exists but cannot be read goes to the caller. All
// texts are CP932.
#include <string>
#include <string_view>

#include "platform/base/grid.h"
#include "records/horse_search.h"
#include "store/grid_columns.h"

namespace kelto {

class JVLink;

enum TrainingVideoListCol {
  kMvDate = 0, kMvDateKey = 1, kMvWeekday = 2, kMvWeekdayNum = 3, kMvVideoKey = 4, kMvBamei = 5,
  kMvKettoNum = 6, kMvSexAge = 7, kMvSexCD = 8, kMvAge = 9, kMvCoat = 10, kMvKeiroCD = 11, kMvTrainer = 12,
  kMvTrainerKana = 13, kMvTrainerCode = 14, kMvRegion = 15, kMvTozaiCD = 16, kMvPrize = 17, kMvPrizeKey = 18,
  kMvRunDate = 19, kMvRunDateKey = 20, kMvCourse = 21, kMvJyoCD = 22, kMvRaceNum = 23, kMvRaceName = 24,
  kMvRaceKey = 25, kMvColumnCount = 26,
};

// The Saturday and Sunday (YYYYMMDD each, 16 characters) of the race weekend of `date` (YYYYMMDD) whose
// weekday number (Monday "1" to Sunday "7") is `weekday_number`: Monday and Tuesday belong to the weekend
// before them, Wednesday to Friday to the weekend after them.
std::string RaceWeekendOfDate(std::string_view date, std::string_view weekday_number);

// The window a double-click opens ("TfrUmaRes", "TfrChokyo") after its hand-over was set; empty: nothing.
struct TrainingVideoListOpen {
  std::string form_name;
};

class TrainingVideoList {
 public:
  TrainingVideoList();

  Grid stgMvList;
  std::string stxtMvNum;  // the listed rows
  ListSort sort;          // lbl_ClNum, lbl_SrtAsc
  TrainerKanaTable trainer_kana;

  // FillTrainingVideoList: the list of the race weekend of `date` (YYYYMMDD): opened for its Saturday, once
  // more for its Sunday when the Saturday has none, read to its end and closed (also after a failure).
  // Entries whose date is not 8 digits or whose horse number is not 10 digits are passed over. Returns the
  // message to show, or "".
  std::string FillTrainingVideoList(JVLink& jvlink, std::string_view date);

  // A heading double-click: the same column ascending again gives descending; anything else ascending.
  void SortByColumn(int col);
  TrainingVideoListOpen OpenFromCell(int col, int row) const;

  // The popup of a data row: PopupRaceKey is set to its video key; the caption of the play item.
  std::string PopupCaption(int row) const;

  // The close: every cell emptied and the name table released.
  void Clear();

 private:
  void AppendRow(std::string_view video_key, std::string_view cut_off, int list_year);
};

}  // namespace kelto
