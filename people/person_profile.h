#pragma once
// The header of the jockey and trainer record windows (TfrKishu, TfrChokyo) from the person's master line
// (KS / CH): name with reading, affiliation, data date, birth and licence, the career / this year / last
// year rows of flat and jump placings, the latest graded wins, and the items of the period box. A missing
// line (empty) gives the handed-over name and the markers of an empty record. Nothing here reads a file.
#include <string>
#include <string_view>
#include <vector>

#include "people/person_results.h"

namespace kelto {

struct PersonProfile {
  std::string lbl_Kname;     // name（reading）: the jockey window's lbl_Kname, the trainer window's lbl_Cname
  std::string lbl_Shozoku;   // region・trainer / region・Syotai / region・フリー
  std::string lbl_MakeDate;  // YYYY年MM月DD日現在
  std::string lbl_bd_yr, lbl_bd_mt, lbl_bd_dy;
  bool licence_visible = false;  // the six licence labels (regions 1 and 2 only)
  std::string lbl_ish_yr;
  std::string lbl_del_kbn;  // 抹消 or 現役
  PeriodBlockTexts career_flat, career_jump;  // （通算）: lbl_Hira*, lbl_Sho*
  std::string lbl_Hon_Year;                   // （YYYY年）
  PeriodBlockTexts this_flat, this_jump;      // lbl_Hon_Hira*, lbl_Hon_Sho*
  std::string lbl_Zen_Year;
  PeriodBlockTexts last_flat, last_jump;  // lbl_Zen_Hira*, lbl_Zen_Sho*
  std::string stxtGrdWin1, stxtGrdWin2, stxtGrdWin3;
};


// The header of `line` (a KS line for kJockey, CH for kTrainer); `handed_name` stands in for an empty name.
// Affiliation: a jockey's region・stable trainer, Syotai (regions 3 and 4) or フリー; a trainer's region・Syotai
// for regions 3 and 4, else the region alone.
PersonProfile BuildPersonProfile(PersonKind kind, std::string_view line, std::string_view handed_name);

// The period box: "YYYY年平地成績" of this and last year, "通算平地成績"; empty for an empty line.
std::vector<std::string> ConditionPeriodItems(PersonKind kind, std::string_view line);

}  // namespace kelto
