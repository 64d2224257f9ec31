/*
 * Holds the single definitions of the shared variables through which an opening window passes its
 * choices to the one it creates, and puts them all back to their starting values. Each is one slot
 * for the whole program, so a second opener overwrites what the first one set. The grids, lists
 * and labels are only pointed to, never owned or freed here.
 */
#include "store/window_handover.h"

namespace kelto {

int OpenCardCount = 0;
bool RaceListOpen = false;

bool OpenCardByKey = false;
std::string OpenCardYear, OpenCardMonthDay, OpenCardJyoCD, OpenCardRaceNum;
std::string GotoCardDate, GotoCardJyoCD, GotoCardRaceNum;
bool CardFromRaceList = false;
bool CardFromSpecialEntries = false;
bool CardFromLocalSearch = false;

int OpenerTop = 0, OpenerLeft = 0;

std::string HorseOpenKind;
std::string HorseOpenKettoNum, HorseOpenName;
std::string CardSelHorseName, CardSelKettoNum, CardSelDate, CardSelRaceText, CardSelCourseText, CardSelOwnerCode,
    CardSelSexAge, CardSelSexCD, CardSelTrainerCode, CardSelJockeyName, CardSelJockeyCode, CardSelTrainerName;

// Both pointers are borrowed and share LocalCardRow, so the row has a meaning only together with
// whichever pointer is set.
const std::vector<std::string>* LocalCandidateList = nullptr;
Grid* LocalCardGrid = nullptr;
// -1 rather than 0, because 0 is a valid row or item index.
int LocalCardRow = -1;

std::string RaceEditOpenKind;
RaceEditSource RaceEditFromHorse;
RaceEditSource RaceEditFromResult;

std::string Win5OpenDate;
std::string PopupRaceKey;

std::string TrackAdjustDate;
std::string TrackAdjustRaceLabel;

std::string JockeyOpenKind;
std::string JockeyOpenCode, JockeyOpenName;
std::string JockeyOpenCodeFromHorse, JockeyOpenNameFromHorse;
std::string TrainerOpenKind;
std::string TrainerOpenCode, TrainerOpenName;

std::string BreedingOpenKind;
std::string BreedingOpenNum, BreedingOpenName;
int BreedingOpenTop = 0, BreedingOpenLeft = 0;
// Unlike the plain top and left pairs, these carry an open flag, so a window standing at 0, 0
// differs from one that does not exist.
ListWindowPlace frUmaSch, frHcList;
std::string OwnerOpenCode, OwnerOpenName;
int OwnerOpenTop = 0, OwnerOpenLeft = 0;
std::string BreederOpenCode, BreederOpenName;
int BreederOpenTop = 0, BreederOpenLeft = 0;

std::string UserMarkNoSave;
// The empty braces make every slot null, so a grid that is not handed over can be told apart by
// its pointer.
std::array<Grid*, kUserMarkGridCount> UserMarkGrids{};
int UserMarkRow = -1;
std::string UserMarkCurrent, UserMarkUmaban;
std::string CardSelPostTime;
std::string ResultOpenKind;
std::string ResultOpenRaceKey;
std::string ResultOpenDate, ResultOpenCourseName, ResultOpenRaceNum;

ActiveCardRefs ActiveCard;

// Works from a list kept by hand: a variable added above must be added here as well, or it keeps
// its old value through a reset. Pointers are dropped without touching what they point to.
void ResetWindowHandover() {
  // Defined outside this group of variables, yet reset with them, so window numbering starts again
  // together with the open-card count.
  WindowCounter = 0;
  OpenCardCount = 0;
  RaceListOpen = false;
  OpenCardByKey = false;
  // Walks over addresses, so clear() empties the shared strings themselves; a list of plain
  // strings would hold copies and leave the originals filled.
  for (std::string* s : {&OpenCardYear, &OpenCardMonthDay, &OpenCardJyoCD, &OpenCardRaceNum, &GotoCardDate,
                         &GotoCardJyoCD, &GotoCardRaceNum, &HorseOpenKind, &HorseOpenKettoNum, &HorseOpenName,
                         &CardSelHorseName, &CardSelKettoNum, &CardSelDate, &CardSelRaceText, &CardSelCourseText,
                         &CardSelOwnerCode, &CardSelSexAge, &CardSelSexCD, &CardSelTrainerCode, &CardSelJockeyName,
                         &CardSelJockeyCode, &CardSelTrainerName, &RaceEditOpenKind, &Win5OpenDate, &PopupRaceKey,
                         &JockeyOpenKind, &JockeyOpenCode, &JockeyOpenName, &JockeyOpenCodeFromHorse,
                         &JockeyOpenNameFromHorse, &TrainerOpenKind, &TrainerOpenCode, &TrainerOpenName,
                         &BreedingOpenKind, &BreedingOpenNum, &BreedingOpenName, &OwnerOpenCode, &OwnerOpenName,
                         &BreederOpenCode, &BreederOpenName, &UserMarkNoSave, &UserMarkCurrent, &UserMarkUmaban,
                         &CardSelPostTime, &ResultOpenKind, &ResultOpenRaceKey, &ResultOpenDate,
                         &ResultOpenCourseName, &ResultOpenRaceNum})
    s->clear();
  TrackAdjustDate.clear();
  TrackAdjustRaceLabel.clear();
  CardFromRaceList = false;
  CardFromSpecialEntries = false;
  CardFromLocalSearch = false;
  OpenerTop = OpenerLeft = 0;
  LocalCandidateList = nullptr;
  LocalCardGrid = nullptr;
  LocalCardRow = -1;
  // Assigning a fresh value resets grid, row (-1) and texts in one step, and also covers members
  // added to the struct later.
  RaceEditFromHorse = RaceEditSource{};
  RaceEditFromResult = RaceEditSource{};
  BreedingOpenTop = BreedingOpenLeft = 0;
  frUmaSch = frHcList = ListWindowPlace{};
  OwnerOpenTop = OwnerOpenLeft = 0;
  BreederOpenTop = BreederOpenLeft = 0;
  UserMarkGrids.fill(nullptr);
  UserMarkRow = -1;
  // Nulls the grid pointer together with the labels, so empty() is true afterwards.
  ActiveCard = ActiveCardRefs{};
}

}  // namespace kelto
