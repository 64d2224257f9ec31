#pragma once
// TfrBbAdj: the user's own track variants of one race (the RW and LS values of its two cells in the BB line
// of its day and course), as plain data. Opened by the race result window's "調整" after it has set
// TrackAdjustDate and TrackAdjustRaceLabel (store/window_handover.h).
//
// Rows: 未調整 the variant computed now from the race, 調整前 the stored variant when the dialog opened,
// 現在値 the stored variant now, 調整値 the two edits. A value is stored as the value text (-05, +07, 150);
// -99 to 199 are accepted.
#include <string>

#include "acquire/dialog_outcome.h"

namespace kelto {

class TrackAdjustForm {
 public:
  std::string caption;             // "馬場調整- " + the date + " " + the race label, from FormCreate
  std::string stxtFsRw, stxtFsLs;  // 未調整
  std::string stxtBfRw, stxtBfLs;  // 調整前
  std::string stxtNwRw, stxtNwLs;  // 現在値
  std::string edtAdRw, edtAdLs;    // 調整値, at most 3 characters each
  bool btnUpd_enabled = false;

  enum class Focus { kNone, kRw, kLs };

  // Reads the race from the hand-over, its RA line, standard times and variants. Loads the compute
  // settings first. The outcome carries the message of a course without standard times. FileError when a
  // store file exists but cannot be read.
  DialogOutcome FormCreate();
  // Stores the two edits. Out of range: the message, nothing written, and where the focus goes.
  DialogOutcome btnUpdClick(Focus* focus = nullptr);

  // The key filter of both edits: "+-0123456789", backspace and tab pass; Enter moves on (the window does
  // that); anything else is dropped.
  static bool KeyPasses(char c);

  const std::string& Year() const { return year_; }
  const std::string& MonthDay() const { return month_day_; }
  const std::string& JyoCD() const { return jyo_cd_; }
  const std::string& RaceNum() const { return race_num_; }

 private:
  std::string year_, month_day_, jyo_cd_, race_num_, course_key_;
};

}  // namespace kelto
