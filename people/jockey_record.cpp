/*
 * Takes one jockey's code, name and window place from the hand-over variables and shows the record
 * from the stored master line. TakeJockeyHandover supplies what Open needs; Open stores code and
 * name first, because the later lookups read them back from the object. The line is looked up anew
 * for the header and for each condition table.
 */
#include "people/jockey_record.h"

#include "platform/text/sj.h"
#include "store/code_tables.h"
#include "store/person_masters.h"
#include "store/text_helpers.h"
#include "store/window_handover.h"

namespace kelto {

using namespace kelto::literals;

JockeyHandover TakeJockeyHandover() {
  JockeyHandover h;
  // The race card kind replaces the left offset: an opener at 100 gives 150 there and 160
  // otherwise.
  h.top = OpenerTop + 20;
  h.left = OpenerLeft + 60;
  if (JockeyOpenKind == "通常"_sj) {
    h.code = CardSelJockeyCode;
    h.name = CardSelJockeyName;
    h.left = OpenerLeft + 50;
  } else if (JockeyOpenKind == "競争馬"_sj) {
    h.code = JockeyOpenCodeFromHorse;
    h.name = JockeyOpenNameFromHorse;
  } else if (JockeyOpenKind == "結果"_sj || JockeyOpenKind == "一覧"_sj) {
    h.code = JockeyOpenCode;
    h.name = JockeyOpenName;
  } else if (JockeyOpenKind == "地方"_sj) {
    if (LocalCardGrid) {
      h.code = Trim(LocalCardGrid->Cell(6, LocalCardRow));
      h.name = Trim(LocalCardGrid->Cell(5, LocalCardRow));
    }
  }
  return h;
}

JockeyRecord::JockeyRecord() {}

void JockeyRecord::Open(const JockeyHandover& handover) {
  lbl_ksnum = handover.code;
  lbl_knam = handover.name;
  ShowJockeyProfile(Trim(lbl_knam));
  // Must follow ShowJockeyProfile, which fills the box tested here.
  if (!cboCond.empty()) ShowConditionTable(0);
  caption = "騎手データ - "_sj + Trim(lbl_knam);
}

std::string JockeyRecord::FindMasterLine(std::string_view name) const {
  const std::string code = Trim(lbl_ksnum);
  if (StrToIntDef(code, 0) >= 1) return FindKSRecord(code);
  return FindJockeyByShortName(name);
}

bool JockeyRecord::CanListHistory() const { return StrToIntDef(Trim(lbl_ksnum), 0) > 0; }

void JockeyRecord::ShowJockeyProfile(std::string_view name) {
  const std::string line = FindMasterLine(name);
  profile = BuildPersonProfile(PersonKind::kJockey, line, Trim(lbl_knam));
  cboCond = ConditionPeriodItems(PersonKind::kJockey, line);
}

void JockeyRecord::ShowConditionTable(int period) {
  // An out-of-range period becomes 0. The grid filler is passed period + 1, so 2 goes on as 3 and
  // 7 as 1.
  if (period < 0 || period > 2) period = 0;
  const std::string line = FindMasterLine(Trim(lbl_knam));
  FillConditionGrid(stgChaList, PersonKind::kJockey, line, period + 1);
}

}  // namespace kelto
