#pragma once
// TfrChokyo's logic: the record of one trainer from the stored trainer master line (CH): the header and the
// condition table of tab "条件別成績" as the jockey window has them (people/person_profile.h), the managed
// horses of tab "管理馬一覧" (people/horse_list.h) and the race history of tab "管理馬成績"
// (people/race_history.h). people/ui/trainer_window.h binds it to widgets.
//
// A missing master line is no error: the window then shows the handed-over name and the markers of an
// empty record. A store file that exists but cannot be read raises FileError to the caller.
#include <string>
#include <string_view>
#include <vector>

#include "people/horse_list.h"
#include "people/person_profile.h"
#include "people/race_history.h"
#include "platform/base/grid.h"

namespace kelto {

// Who the window shows and where it goes, taken from the hand-over variables by TrainerOpenKind.
struct TrainerHandover {
  std::string code;  // lbl_Chnum: ChokyosiCode as handed over (may be empty)
  std::string name;  // lbl_CNam
  int top = 0;
  int left = 0;
};
// "通常" (race card), "結果", "一覧", "競走馬" (TrainerOpenCode / TrainerOpenName), "馬検索" and "坂路" (placed
// from the horse-search / hill-training list window, from the opener's place while that window does not
// exist), "調教映像" (20 right and below), "地方" (the local card's runner grid row: code column 8, name 7).
// Any other kind hands over nothing.
TrainerHandover TakeTrainerHandover();

class TrainerRecord {
 public:
  // FormCreate's share: takes the hand-over, fills the header, the period box, the condition table of
  // period 0, the caption and the initial state boxes of the managed-horse list.
  void Open(const TrainerHandover& handover);

  std::string lbl_Chnum;
  std::string lbl_CNam;
  std::string caption;  // "調教師データ - " + name
  PersonProfile profile;  // profile.lbl_Kname is the title lbl_Cname
  std::vector<std::string> cboCond;
  Grid stgChaList = MakeConditionGrid();
  HorseList managed;
  RaceHistory history{PersonKind::kTrainer};
  // The state boxes at creation: "現役" for a JRA trainer, "抹消(地方現役馬含む)" for a local one.
  bool chkGen = true;
  bool chkDel = false;

  // The master line: by code when the trimmed code reads as a number of 1 or more, else by the short name.
  std::string FindMasterLine(std::string_view name) const;
  void ShowTrainerProfile(std::string_view name);
  void ShowConditionTable(int period);
  // Both "一覧取得" buttons work only for a code that reads as a number above 0.
  bool CanList() const;
  // "一覧取得" of tab "管理馬一覧". False when nothing was done (no code) or the run was cancelled.
  bool ListManagedHorses(int from_age, int to_age, bool active, bool deleted, Progress& progress);
};

}  // namespace kelto
