/*
 * Shows one trainer picked in another window. TakeTrainerHandover turns the opener's shared
 * variables into a code, a name and a window place; Open stores code and name in the labels, from
 * which the later calls find the master line and list the managed horses. Open therefore has to
 * run first.
 */
#include "people/trainer_record.h"

#include "platform/text/sj.h"
#include "store/cp932_find.h"
#include "store/person_masters.h"
#include "store/text_helpers.h"
#include "store/window_handover.h"

namespace kelto {

using namespace kelto::literals;

// TrainerOpenKind decides which variables hold the trainer. An unknown kind returns the place with
// empty code and name.
TrainerHandover TakeTrainerHandover() {
  TrainerHandover h;
  h.top = OpenerTop + 20;
  h.left = OpenerLeft + 50;
  // A list window at 100, 200 gives 120, 250; a closed one leaves the place derived from the
  // opener.
  const auto from_list_window = [&h](const ListWindowPlace& place) {
    if (!place.open) return;
    h.top = place.top + 20;
    h.left = place.left + 50;
  };
  if (TrainerOpenKind == "通常"_sj) {
    h.code = CardSelTrainerCode;
    h.name = CardSelTrainerName;
    return h;
  }
  if (TrainerOpenKind == "地方"_sj) {
    // Without a grid the code and name stay empty.
    if (LocalCardGrid) {
      h.code = Trim(LocalCardGrid->Cell(8, LocalCardRow));
      h.name = Trim(LocalCardGrid->Cell(7, LocalCardRow));
    }
    h.left = OpenerLeft + 60;
    return h;
  }
  const bool known = TrainerOpenKind == "結果"_sj || TrainerOpenKind == "一覧"_sj || TrainerOpenKind == "競走馬"_sj ||
                     TrainerOpenKind == "馬検索"_sj || TrainerOpenKind == "坂路"_sj || TrainerOpenKind == "調教映像"_sj;
  if (!known) return h;
  h.code = TrainerOpenCode;
  h.name = TrainerOpenName;
  if (TrainerOpenKind == "馬検索"_sj) from_list_window(frUmaSch);
  if (TrainerOpenKind == "坂路"_sj) from_list_window(frHcList);
  if (TrainerOpenKind == "調教映像"_sj) h.left = OpenerLeft + 20;
  return h;
}

// The labels are set first because the profile lookup reads them, and the profile before its 地方
// test, which sets exactly one of the two boxes.
void TrainerRecord::Open(const TrainerHandover& handover) {
  lbl_Chnum = handover.code;
  lbl_CNam = handover.name;
  ShowTrainerProfile(Trim(lbl_CNam));
  if (!cboCond.empty()) ShowConditionTable(0);
  caption = "調教師データ - "_sj + Trim(lbl_CNam);
  const bool local = ContainsOnCharBoundary(Trim(profile.lbl_Shozoku), "地方"_sjv);
  chkGen = !local;
  chkDel = local;
}

// A number of 1 or more decides alone; the name is not tried when that lookup finds nothing.
std::string TrainerRecord::FindMasterLine(std::string_view name) const {
  const std::string code = Trim(lbl_Chnum);
  if (StrToIntDef(code, 0) >= 1) return FindCHRecord(code);
  return FindTrainerByShortName(name);
}

void TrainerRecord::ShowTrainerProfile(std::string_view name) {
  const std::string line = FindMasterLine(name);
  profile = BuildPersonProfile(PersonKind::kTrainer, line, Trim(lbl_CNam));
  cboCond = ConditionPeriodItems(PersonKind::kTrainer, line);
}

// period counts from 0, the grid's from 1: 2 becomes 3, and anything outside 0 to 2 is shown as
// the first.
void TrainerRecord::ShowConditionTable(int period) {
  if (period < 0 || period > 2) period = 0;
  FillConditionGrid(stgChaList, PersonKind::kTrainer, FindMasterLine(Trim(lbl_CNam)), period + 1);
}

bool TrainerRecord::CanList() const { return StrToIntDef(Trim(lbl_Chnum), 0) > 0; }

// The reset comes first so that an earlier cancel cannot stop this scan.
bool TrainerRecord::ListManagedHorses(int from_age, int to_age, bool active, bool deleted, Progress& progress) {
  progress.ResetCancel();
  if (!CanList()) return false;
  return managed.ListManagedHorses(Trim(lbl_Chnum), from_age, to_age, HorseStateFilter{active, deleted, false},
                                   progress);
}

}  // namespace kelto
