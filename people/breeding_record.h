#pragma once
// TfrSbData's logic: the record of one breeding horse, a sire (mode "種牡馬") or a broodmare (any other
// mode), from its stored HN line: the header, the fourteen ancestor panels of tab "血統表" and the offspring
// list of tab "産駒" (people/horse_list.h): built on demand for an age range in sire mode, at once when the
// window opens in dam mode. people/ui/breeding_window.h binds it to widgets.
//
// A breeding number without a stored line is no error: the header and the panels stay empty (each panel
// keeps the number it was looked up by). A store file that exists but cannot be read raises FileError.
#include <array>
#include <string>
#include <string_view>

#include "people/horse_list.h"

namespace kelto {

// Who the window shows and where it goes, from BreedingOpenKind, BreedingOpenNum, BreedingOpenName and
// BreedingOpenTop / BreedingOpenLeft (plus 25 each).
struct BreedingHandover {
  std::string kind;  // "種牡馬" selects sire mode
  std::string number;
  std::string name;
  int top = 0;
  int left = 0;
};
BreedingHandover TakeBreedingHandover();

inline constexpr int kPedigreePanels = 14;
inline constexpr std::uint32_t kMalePanelColor = 0xA0C9E6;
inline constexpr std::uint32_t kFemalePanelColor = 0xDDA0DD;

// One ancestor panel pne01 .. pne14 (index 0 .. 13).
struct PedigreePanel {
  std::string name;       // lbl_nmNN
  std::string number;     // lbl_ktnN: the breeding number it was looked up by
  std::string english;    // panels 1-6: BameiEng when it differs from Bamei
  std::string birth_year;
  std::string coat;       // panels 1-6
  std::string origin;     // panels 1-2
  bool male() const;      // set by the panel's place
  int index = 0;
  // The mode a double-click opens: "種牡馬" for the odd (male) panels, "繁殖牝馬" for the even ones.
  std::string OpenKind() const;
};

class BreedingRecord {
 public:
  // FormCreate's share: takes the hand-over, fills the header and the panels and, in dam mode, the
  // offspring list.
  void Open(const BreedingHandover& handover);
  bool sire_mode() const;

  std::string lbl_mode;
  std::string lbl_ha_num;
  std::string caption;  // "種牡馬データ - " / "繁殖牝馬データ - " + the handed-over name

  // Header.
  std::string lbl_Uname;     // Bamei (empty for a missing line)
  std::string lbl_Uname_EN;  // BameiEng when it differs from Bamei
  std::string lbl_ktnum;     // the horse's own KettoNum
  std::string lbl_Color;
  std::string lbl_home;
  std::string lbl_BYear;
  std::string lbl_InYear;
  bool import_year_visible = false;  // "輸入" lbl_InYear "年": hidden for an empty or "0000" year
  bool racing_record = false;        // "競争馬データを開く" shown: the store holds the horse's UM line

  std::array<PedigreePanel, kPedigreePanels> panels;
  HorseList offspring;

  // Fills the header, the panels and (dam mode) the offspring list from the HN line of `hansyoku_num`.
  void ShowPedigree(std::string_view hansyoku_num);
  // "一覧取得" of the sire list: only when the breeding number and the header's birth year are non-zero
  // numbers. False when nothing was listed for that reason or the run was cancelled.
  bool CanListOffspring() const;
  bool ListSireOffspring(int from_age, int to_age, const HorseStateFilter& filter, Progress& progress);

  // The hand-over of a double-click on panel `index` (0-13): sets the BreedingOpen variables (the position
  // from `top`, `left`) and gives true, or false when the panel's name or number is empty.
  bool OpenBreedingHorseRecord(int index, int top, int left) const;
  // The hand-over of "競争馬データを開く": the horse window's variables; false without a non-zero KettoNum.
  bool OpenRacingRecord(int top, int left) const;
};

}  // namespace kelto
