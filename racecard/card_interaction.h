#pragma once
// What the race card's runner grid answers to the mouse, as plain logic: the hint of a past run, the popup
// on a past run, which window a double-click opens (with the hand-over it sets first), the PC / US mark
// switch, and carrying marks, weights, jockeys and odds from the runner grid into another grid by horse
// name. racecard/ui/race_card_window.cpp binds them to the grid's signals.
#include <string>
#include <string_view>

#include "platform/base/grid.h"
#include "racecard/race_card.h"
#include "racecard/race_video_popup.h"

namespace kelto {

class JVLink;

// True for the runner-grid columns that hold a past run's two-line cell (17, 20, 23, 26, 29).
bool IsPastRunColumn(int col);

// For every target row below the header, the first source row whose trimmed horse name (column 4) equals
// the target row's gives its columns 2, 3, 7, 8, 9, 10 and 11 to the same target columns and its column 14
// (win odds) to target column 12. Target rows without a match keep their cells.
void CopyMarksToGrid(const Grid& source, Grid& target);

// The hint over a cell of the runner grid: "" on the header or outside the past-run columns, or on an
// empty past-run cell; `current` unchanged on the newcomer hint ("基..."); otherwise the past run's date,
// race name with its class, place, time, last 3F, margin, body weight and jockey, from the stored RA and SE
// lines of the run (a missing line leaves its parts out).
std::string PastRunHintText(const Grid& runner_grid, int col, int row, const std::string& current);

// The right-click popup on a past run: the list windows' race-video popup (racecard/race_video_popup.h).
using PastRunPopup = RaceVideoPopup;
// Builds the popup of a past-run cell (columns 17 to 29, rows below the header) and sets PopupRaceKey and
// OpenCardYear .. OpenCardRaceNum for its two items. With `video_enabled` the play item asks the data
// control whether the race has a video.
PastRunPopup MakePastRunPopup(const Grid& runner_grid, int col, int row, bool video_enabled, JVLink* jvlink);

// Where a window is on the screen: the main window's top left and the card's inside it.
struct CardPlacement {
  int main_top = 0, main_left = 0;
  int card_top = 0, card_left = 0;
};

// Registry names of the windows a runner-grid double-click opens.
inline constexpr std::string_view kUserMarkFormName = "TfrUserYoso";
inline constexpr std::string_view kHorseFormName = "TfrUmaRes";
inline constexpr std::string_view kJockeyFormName = "TfrKishu";
inline constexpr std::string_view kTrainerFormName = "TfrChokyo";
inline constexpr std::string_view kResultFormName = "TfrResult";

// What a card's grid row holds of a runner for the windows it opens (each trimmed).
struct RunnerKeys {
  std::string name, ketto_num, sex_age, owner_code, trainer_code;
};
// The horse window's hand-over from a card ("通常"): the runner's keys, its sex code and the card's date,
// race and course labels. Returns the horse window's registry name.
std::string PrepareHorseOpen(const RaceCard& card, const RunnerKeys& keys);
// The jockey window's hand-over ("通常"): found by code when it is a number above 0, else by short name.
// "" when the name is empty or "**", or no jockey line is found.
std::string PrepareJockeyOpen(std::string_view name, std::string_view code);

// A double-click on a cell: sets the hand-over of the window it opens and returns that window's registry
// name, or "" when nothing opens (the header row, an empty cell, "**" in the jockey or trainer column, a
// jockey or trainer without a stored line, the newcomer hint). `caption` is the card's window caption; a
// card whose caption does not begin "出馬表 -" hands over UserMarkNoSave "nosave".
std::string PrepareRunnerDoubleClick(RaceCard& card, int col, int row, std::string_view caption,
                                     const CardPlacement& placement);

// The PC / US radios: with MarkSwitchResetsGrids the three bet grids get 6 rows; on a loaded card the US
// switch copies the grid's user marks into column 1 of the race-card runner table. False when the card
// shows no race (nothing more to do).
bool ApplyMarkSwitch(RaceCard& card, bool user_marks);

}  // namespace kelto
