#pragma once
// TfrKishu's logic: the record of one jockey from the stored jockey master line (KS). The header texts
// (name with reading, affiliation, data date, birth and licence, the career / this year / last year rows
// of flat and jump placings, the latest graded wins), the period box and the condition table of tab
// "条件別成績", and the race history of tab "騎乗成績" (people/race_history.h). people/ui/jockey_window.h binds
// it to widgets.
//
// A missing master line is no error: the window then shows the handed-over name and the markers of an
// empty record. A master file that exists but cannot be read raises FileError to the caller.
#include <string>
#include <string_view>
#include <vector>

#include "people/person_profile.h"
#include "people/person_results.h"
#include "people/race_history.h"
#include "platform/base/grid.h"

namespace kelto {

// Who the window shows and where it goes, taken from the hand-over variables by JockeyOpenKind.
struct JockeyHandover {
  std::string code;  // lbl_ksnum: KisyuCode as handed over (may be empty)
  std::string name;  // lbl_knam
  int top = 0;       // the window's top and left: the opener's position plus the kind's offsets
  int left = 0;
};
// "通常" (race card), "競争馬" (horse window), "結果" (result window, record-time list, trainer's race history),
// "一覧" (jockey list), "地方" (local graded race card: its runner grid's row). Any other kind hands over
// nothing.
JockeyHandover TakeJockeyHandover();

// The header texts of the window.
using JockeyProfile = PersonProfile;

class JockeyRecord {
 public:
  JockeyRecord();

  // FormCreate's share: takes the hand-over, fills the header, the period box, the condition table of
  // period 0 and the caption. The race history stays empty until ListRaceHistory.
  void Open(const JockeyHandover& handover);

  std::string lbl_ksnum;  // the code as handed over
  std::string lbl_knam;   // the name as handed over
  std::string caption;    // "騎手データ - " + name
  JockeyProfile profile;
  std::vector<std::string> cboCond;  // "YYYY年平地成績", "YYYY年平地成績", "通算平地成績"; empty without a line
  Grid stgChaList = MakeConditionGrid();
  RaceHistory history{PersonKind::kJockey};

  // The master line: by code when the trimmed code reads as a number of 1 or more, else by the short
  // name `name`; "" when not found.
  std::string FindMasterLine(std::string_view name) const;
  // Fills the header from the master line found with `name`.
  void ShowJockeyProfile(std::string_view name);
  // Fills the condition grid with period `period` (0 this year, 1 last year, 2 career); an empty table when
  // the master line is missing.
  void ShowConditionTable(int period);
  // "一覧取得" works only for a code that reads as a number above 0.
  bool CanListHistory() const;
};

}  // namespace kelto
