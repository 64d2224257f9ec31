#pragma once
// The 血統表 and 兄弟 pages of the horse window (TfrUmaRes): the three-generation pedigree in 14 panels and
// the siblings out of the same dam found in the stored produce lines. records/ui/horse_pedigree_pages.h binds
// them to widgets. Both are filled once while the window is created.
//
// A missing line leaves its cells empty; a file that exists but cannot be read raises FileError.
#include <array>
#include <string>
#include <string_view>
#include <vector>

#include "platform/base/grid.h"
#include "records/horse_search.h"

namespace kelto {

// ---- the pedigree ---------------------------------------------------------------------------------------

inline constexpr int kPedigreePanels = 14;

// One ancestor, in the Ketto3Info order: 1 sire, 2 dam, 3 父父, 4 父母, 5 母父, 6 母母, 7 to 14 the
// great-grandparents. Odd panels are male.
struct PedigreePanel {
  std::string name;          // lbl_nmNN
  std::string birth_year;    // lbl_byrN
  std::string breeding_num;  // lbl_ktnN (hidden)
  std::string ketto_num;     // the ancestor's own horse key (its name turns navy when it has a UM line)
  std::string name_eng;      // lbl_enNN, panels 1 to 6, empty when equal to the name
  std::string coat;          // lbl_iroN, panels 1 to 6
  std::string origin;        // lbl_sanN, panels 1 and 2
};

struct Pedigree {
  std::array<PedigreePanel, kPedigreePanels> panels;
  // lbl_ha_num: the dam's breeding number; the siblings start from it and from the dam's birth year.
  std::string dam_num() const { return panels[1].breeding_num; }
  std::string dam_birth_year() const { return panels[1].birth_year; }
};

// The pedigree of `ketto_num` from its UM line, or for an unregistered foal from its SK line (names from the
// breeding horses' HN lines).
Pedigree ShowPedigree(std::string_view ketto_num);

// A double-click on panel `panel` (1 to 14): with a stored HN line for its number the sire and dam window's
// hand-over is set ("種牡馬" for odd panels, "繁殖牝馬" for even) and "TfrSbData" returned; else "".
std::string PreparePedigreeDoubleClick(const Pedigree& pedigree, int panel, int top, int left);

// Panel colours: male #A0C9E6, female #DDA0DD.
std::uint32_t PedigreePanelColor(int panel);

// ---- the siblings ---------------------------------------------------------------------------------------

// The foals of a dam in the stored produce lines, as SK lines in year order: for each birth year from the
// dam's birth year + 3 up to `current_year` (at most 35 years), the first line of the year (folder listing
// order) whose HansyokuNum2 is `dam_num`, or one of the dam's other breeding numbers (the HN lines of her
// English name) whose HansyokuNum5 is that number's sire. A line of `except_ketto_num` ends its year but is
// not returned. Nothing without a dam number or a birth year above 0.
std::vector<std::string> FindDamFoals(std::string_view dam_num, int dam_birth_year, int current_year,
                                      std::string_view except_ketto_num = {});

// The 27 columns of the horse grid (kHs... in records/horse_search.h).
class Siblings {
 public:
  Siblings();

  Grid stgUmaList;
  ListSort sort{kHsAge, false};  // lbl_ClNum, lbl_SrtAsc

  // The siblings of `ketto_num` out of the dam `dam_num` (born `dam_birth_year`): at most one a year from
  // the dam's fourth year to `current_year` (at most 35 years), oldest first. A dam number that is not a
  // non-zero number, or an unknown birth year, leaves only the header and one empty row.
  void ShowSiblings(std::string_view ketto_num, std::string_view dam_num, std::string_view dam_birth_year,
                    int current_year);
  // A header double-click.
  void SortSiblings(int col);
  // A double-click on a data cell: sets the hand-over and names the window ("" nothing).
  std::string PrepareDoubleClick(int col, int row, int top, int left) const;
  // The grid's hint over a data cell: the text in the name columns, else "".
  std::string HintAt(int col, int row) const;
};

}  // namespace kelto
