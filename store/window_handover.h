#pragma once
// The variables windows hand each other. An opener sets the variables of the window it is about to create
// (its opener kind, a key, a name and its own position), then creates the window, whose creation reads
// them. Nothing clears them afterwards unless a window's own rule says so. All texts are CP932.
//
// They live here, below every window folder, because windows open each other in every direction.
#include <array>
#include <string>
#include <vector>

#include "platform/base/grid.h"
#include "platform/base/window_counter.h"

namespace kelto {

// ---- window numbering and the race list -----------------------------------------------------------------

extern int OpenCardCount;   // race cards open now
extern bool RaceListOpen;   // the race-list window exists

// ---- opening a race card on a race ----------------------------------------------------------------------

extern bool OpenCardByKey;  // open the race of OpenCardYear .. OpenCardRaceNum
extern std::string OpenCardYear, OpenCardMonthDay, OpenCardJyoCD, OpenCardRaceNum;
extern std::string GotoCardDate, GotoCardJyoCD, GotoCardRaceNum;  // or: this date (YYYYMMDD), course, race
extern bool CardFromRaceList;        // the card is opened from the race list's selected row
extern bool CardFromSpecialEntries;  // the card is opened from the special-registration list
extern bool CardFromLocalSearch;     // on only while the user-built local race card fills its runner grid

// ---- the opener's position ------------------------------------------------------------------------------

extern int OpenerTop, OpenerLeft;

// ---- horse window (TfrUmaRes) ---------------------------------------------------------------------------

// "通常", "服色", "結果", "検索", "坂路", "地方", "地方２", "Ｒ検", "調教映像", "競走馬"
extern std::string HorseOpenKind;
extern std::string HorseOpenKettoNum, HorseOpenName;

// A race card's selected runner, handed to the horse, jockey and trainer windows it opens.
extern std::string CardSelHorseName, CardSelKettoNum, CardSelDate, CardSelRaceText, CardSelCourseText,
    CardSelOwnerCode, CardSelSexAge, CardSelSexCD, CardSelTrainerCode, CardSelJockeyName, CardSelJockeyCode,
    CardSelTrainerName;

// The local graded race window hands over its candidate list or its runner grid and a row of it.
// The pointers name data the opener keeps alive while the opened window is created (or, for the runner
// editor, while the editor is open); nullptr when nothing is handed over.
extern const std::vector<std::string>* LocalCandidateList;
extern Grid* LocalCardGrid;
extern int LocalCardRow;  // a row of LocalCardGrid or an item index of LocalCandidateList; -1 none

// ---- stored-result editor (TfrUdtEdit) ------------------------------------------------------------------

extern std::string RaceEditOpenKind;  // "結果" (race result window) or "一覧" (horse window)

// The row being edited and its values; the editor writes the last-3F and positions cells of that row back.
struct RaceEditSource {
  Grid* grid = nullptr;
  int row = -1;
  std::string date;         // YYYYMMDD (from the horse window) or the date label (from the result window)
  std::string course_name;  // from the horse window
  std::string race_num;     // the race number (horse window) or the race label (result window)
  std::string race_name;
  std::string horse_name;   // from the result window
  std::string ketto_num;
  std::string jockey;
  std::string last3f_text;     // its first four characters are the time (horse window)
  std::string positions_text;
};
extern RaceEditSource RaceEditFromHorse;
extern RaceEditSource RaceEditFromResult;

// ---- WIN5 window and popups -----------------------------------------------------------------------------

extern std::string Win5OpenDate;  // YYYYMMDD; empty: the race list's picked date
// The key of the grid row under a popup menu: a 12-character race key or an 18-character video key.
extern std::string PopupRaceKey;

// ---- track-variant adjustment (TfrBbAdj), opened by the race result window ------------------------------

extern std::string TrackAdjustDate;       // the race date, yyyymmdd
extern std::string TrackAdjustRaceLabel;  // the result window's race label: course name (4 bytes), RaceNum, "R"

// ---- jockey and trainer windows (TfrKishu, TfrChokyo) ---------------------------------------------------

extern std::string JockeyOpenKind;  // "通常", "競争馬", "結果", "一覧", "地方"
extern std::string JockeyOpenCode, JockeyOpenName;
extern std::string JockeyOpenCodeFromHorse, JockeyOpenNameFromHorse;
extern std::string TrainerOpenKind;  // "通常", "馬検索", "結果", "坂路", "地方"
extern std::string TrainerOpenCode, TrainerOpenName;

// The place of the horse-search (frUmaSch) and hill-training list (frHcList) windows, which place the trainer
// window they open from their own position; `open` is false while the window does not exist.
struct ListWindowPlace {
  bool open = false;
  int top = 0, left = 0;
};
extern ListWindowPlace frUmaSch, frHcList;

// ---- sire and dam, owner and breeder windows (TfrSbData, TfrBnData, TfrBrData) --------------------------

extern std::string BreedingOpenKind;  // "種牡馬" or "繁殖牝馬"
extern std::string BreedingOpenNum, BreedingOpenName;
extern int BreedingOpenTop, BreedingOpenLeft;
extern std::string OwnerOpenCode, OwnerOpenName;
extern int OwnerOpenTop, OwnerOpenLeft;
extern std::string BreederOpenCode, BreederOpenName;
extern int BreederOpenTop, BreederOpenLeft;

// ---- user-mark dialog (TfrUserYoso) and result window (TfrResult) -------------------------------------------

// "nosave": the mark is shown in the grids but not stored (a card other than a race's own, e.g. special
// registrations); empty: stored in the runner's line.
extern std::string UserMarkNoSave;
// The card's runner grid, index grid, the three sub-page grids and the win-odds grid, in this order; each
// holds the user's mark in column 3 with its runners in the runner grid's row order. The card keeps them
// alive while the modal dialog is open; nullptr for a grid that is not handed over.
inline constexpr int kUserMarkGridCount = 6;
extern std::array<Grid*, kUserMarkGridCount> UserMarkGrids;
extern int UserMarkRow;  // the runner's row in those grids; -1 none
extern std::string UserMarkCurrent, UserMarkUmaban;
extern std::string CardSelPostTime;  // the card's start-time label ("15：40", "--：--")

// "過去", "過去2", "過去3": the race of ResultOpenRaceKey; "競争馬" (a run in a list of runs): the race of
// ResultOpenDate, ResultOpenCourseName and ResultOpenRaceNum; any other value (the race card sets "通常"):
// the card's CardSelDate, CardSelRaceText and CardSelPostTime.
extern std::string ResultOpenKind;
extern std::string ResultOpenRaceKey;  // Year + MonthDay + JyoCD + RaceNum of the race to show
// Kind "競争馬": the race by its date (YYYYMMDD; only the first 8 characters are read), course name (two
// characters) and race number.
extern std::string ResultOpenDate, ResultOpenCourseName, ResultOpenRaceNum;

// ---- the active race card -------------------------------------------------------------------------------

// What the exports read of the race card that was activated last: its runner grid and header label texts.
// Set when a card is activated, emptied when it is deactivated. The card keeps the pointed-to data.
struct ActiveCardRefs {
  const Grid* stgUmaList = nullptr;
  const std::string* lbl_Date = nullptr;
  const std::string* lbl_RaceNum = nullptr;
  const std::string* lbl_RaceName = nullptr;
  const std::string* lbl_h_time = nullptr;
  const std::string* lbl_Crs = nullptr;
  const std::string* lbl_biko = nullptr;
  const std::string* lbl_cls3f = nullptr;
  const std::string* lbl_ave3f = nullptr;
  const std::string* lbl_pos = nullptr;
  const std::string* lbl_pace = nullptr;

  bool empty() const { return stgUmaList == nullptr; }
};
extern ActiveCardRefs ActiveCard;

// Every variable above back to its initial value (0, false, "", nullptr, -1 for the rows).
void ResetWindowHandover();

}  // namespace kelto
