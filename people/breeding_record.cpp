/*
 * Turns the stored line of one breeding horse into what its window shows, and prepares the opening
 * of an ancestor's window or of the horse's racing record. TakeBreedingHandover copies the
 * variables left by the opener, Open takes mode, number and name from that copy, and ShowPedigree
 * fills the header, the panels and, for a dam, the offspring list. A sire's offspring wait for
 * ListSireOffspring, which needs an age range. The two opening methods leave the record itself
 * unchanged and write only shared hand-over variables.
 */
#include "people/breeding_record.h"

#include "platform/text/sj.h"
#include "store/breeding_kinds.h"
#include "store/code_tables.h"
#include "store/horse_master.h"
#include "store/text_helpers.h"
#include "store/window_handover.h"

namespace kelto {

using namespace kelto::literals;

BreedingHandover TakeBreedingHandover() {
  BreedingHandover h;
  h.kind = BreedingOpenKind;
  h.number = BreedingOpenNum;
  h.name = BreedingOpenName;
  h.top = BreedingOpenTop + 25;
  h.left = BreedingOpenLeft + 25;
  return h;
}

// The index counts from 0, so even indexes are the odd-numbered panels: index 0 (pne01) is the
// sire, index 1 (pne02) the dam.
bool PedigreePanel::male() const { return index % 2 == 0; }

std::string PedigreePanel::OpenKind() const { return male() ? "種牡馬"_sj : "繁殖牝馬"_sj; }

bool BreedingRecord::sire_mode() const { return lbl_mode == "種牡馬"_sj; }

void BreedingRecord::Open(const BreedingHandover& handover) {
  lbl_mode = handover.kind;
  lbl_ha_num = handover.number;
  lbl_Uname = handover.name;
  caption = (sire_mode() ? "種牡馬データ - "_sj : "繁殖牝馬データ - "_sj) + handover.name;
  offspring.red_owner_without_code = true;
  ShowPedigree(handover.number);
}

void BreedingRecord::ShowPedigree(std::string_view hansyoku_num) {
  const std::string line = FindHNRecord(Trim(hansyoku_num));
  const auto f = [&line](std::string_view name) { return Trim(GetHNField(line, name)); };
  lbl_Uname = f("Bamei");
  lbl_Uname_EN = f("BameiEng") != lbl_Uname ? f("BameiEng") : "";
  lbl_ktnum = f("KettoNum");
  lbl_Color = CoatColorText(f("KeiroCD"));
  lbl_home = f("SanchiName");
  lbl_BYear = f("BirthYear");
  lbl_InYear = f("ImportYear");
  import_year_visible = !lbl_InYear.empty() && lbl_InYear != "0000";

  // Generation by generation: panel k (1-based) is the sire (odd k) or dam (even k) of panel (k - 1) / 2,
  // panel 0 being the horse itself.
  std::array<std::string, kPedigreePanels + 1> lines;
  // The slot read for panel k is filled before it is needed, since (k - 1) / 2 is below k: panels
  // 13 and 14 both read slot 6, the dam's dam.
  lines[0] = line;
  for (int k = 1; k <= kPedigreePanels; ++k) {
    PedigreePanel& p = panels[static_cast<std::size_t>(k - 1)];
    p = PedigreePanel{};
    p.index = k - 1;
    const std::string& parent = lines[static_cast<std::size_t>((k - 1) / 2)];
    p.number = Trim(GetHNField(parent, k % 2 == 1 ? "HansyokuFNum" : "HansyokuMNum"));
    const std::string& own = lines[static_cast<std::size_t>(k)] = FindHNRecord(p.number);
    const auto g = [&own](std::string_view name) { return Trim(GetHNField(own, name)); };
    p.name = g("Bamei");
    p.birth_year = g("BirthYear");
    if (k <= 6) {
      p.coat = CoatColorText(g("KeiroCD"));
      p.english = g("BameiEng") != p.name ? g("BameiEng") : "";
    }
    if (k <= 2) p.origin = g("SanchiName");
  }

  // The dam is named by lbl_ha_num, not by the argument, so it has to be set before this runs, as
  // Open does.
  if (!sire_mode()) offspring.ListDamOffspring(lbl_ha_num, StrToIntDef(lbl_BYear, 0));
  racing_record = !lbl_ktnum.empty() && !FindUMRecord(lbl_ktnum).empty();
}

bool BreedingRecord::CanListOffspring() const {
  return StrToInt64Def(Trim(lbl_ha_num), 0) != 0 && StrToIntDef(Trim(lbl_BYear), 0) != 0;
}

bool BreedingRecord::ListSireOffspring(int from_age, int to_age, const HorseStateFilter& filter, Progress& progress) {
  // Done before the check and the run, so that a cancel left from an earlier run does not end this
  // one.
  progress.ResetCancel();
  if (!CanListOffspring()) return false;
  return offspring.ListSireOffspring(Trim(lbl_ha_num), lbl_Uname, from_age, to_age, filter, progress);
}

bool BreedingRecord::OpenBreedingHorseRecord(int index, int top, int left) const {
  if (index < 0 || index >= kPedigreePanels) return false;
  const PedigreePanel& p = panels[static_cast<std::size_t>(index)];
  const std::string name = Trim(p.name);
  const std::string number = Trim(p.number);
  // Both tests come before the first assignment, so a refused double-click leaves the hand-over
  // variables as they were.
  if (name.empty() || number.empty()) return false;
  BreedingOpenTop = top;
  BreedingOpenLeft = left;
  BreedingOpenKind = p.OpenKind();
  BreedingOpenNum = number;
  BreedingOpenName = name;
  return true;
}

bool BreedingRecord::OpenRacingRecord(int top, int left) const {
  if (StrToInt64Def(Trim(lbl_ktnum), 0) == 0) return false;
  OpenerTop = top;
  OpenerLeft = left;
  HorseOpenKind = "競走馬"_sj;
  HorseOpenName = Trim(lbl_Uname);
  HorseOpenKettoNum = Trim(lbl_ktnum);
  return true;
}

}  // namespace kelto
