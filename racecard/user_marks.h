#pragma once
// TfrUserYoso's logic: the user's own mark of one runner of a race card. The marks show in column 3 of the
// card's grids and are stored in bytes 563-564 (UserYoso) of the runner's SE line, the only place this
// program writes them. ◎, ○ and ▲ go to one runner of a race each; △ × ☆ 注 to any number.
//
// The dialog reads what its opener handed over (store/window_handover.h): UserMarkNoSave, UserMarkGrids,
// UserMarkRow, UserMarkCurrent, UserMarkUmaban, CardSelHorseName, CardSelDate, CardSelRaceText,
// CardSelPostTime, OpenerTop and OpenerLeft.
#include <array>
#include <string>
#include <string_view>

#include "platform/base/grid.h"

namespace kelto {

inline constexpr int kUserMarkKinds = 7;
// ◎ ○ ▲ △ × ☆ 注, CP932.
const std::array<std::string, kUserMarkKinds>& UserMarkTexts();

// 1 to 7 for ◎ ○ ▲ △ × ☆ 注, 0 for anything else (the empty mark among them).
int MarkIndex(std::string_view mark);
// Seven characters "0" or "1", one per mark: "1" when some data row of the runner grid carries the mark in
// column 3 (trimmed). The current mark's own place is "0" again when it is ◎, ○ or ▲ (it may keep it).
std::string TakenMarks(const Grid& runner_grid, std::string_view current_mark);

// What the dialog shows when it opens.
struct UserMarkDialogState {
  int row = -1;                     // the runner's row in the handed-over grids
  int top = 0, left = 0;            // screen position: the opener's + 120 and + 200
  std::string lbl_Unum, lbl_Uname;  // "5番", the horse name
  std::array<bool, 8> radio_enabled{};  // rbtn01 (◎) .. rbtn08 (無印)
  int selected = 8;                 // 1 .. 8
  std::string lbltoku;              // "nosave" or ""
};
UserMarkDialogState OpenUserMarkDialog();

// "印を入力": radio 1 to 7 gives its mark, anything else none. The mark goes into column 3 of the kept row
// of the runner grid and the grids 3 to 6 (UserMarkGrids), then by horse name into the index grid
// (CopyMarksToGrid), and is stored unless the dialog is a no-save one. True when a line was stored.
// FileError when the day file cannot be read or written (the grids already show the mark).
bool EnterUserMark(const UserMarkDialogState& dialog, int radio);

// Rewrites the stored mark of the handed-over runner: the day's SE file of the race the card's labels name
// (CardSelDate, CardSelRaceText, CardSelPostTime), the first line whose race key, horse number
// (UserMarkUmaban) and trimmed horse name (CardSelHorseName) match gets `mark` padded to two bytes at bytes
// 563-564, written back in place as one line. False when there is no file or no such line (nothing
// written). FileError when the file cannot be read or written.
bool SaveUserMark(std::string_view mark);

}  // namespace kelto
