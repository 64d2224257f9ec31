#pragma once
// The race card's page 血統 (stgSubList1): every runner in the runner grid's order with its coat colour,
// sire, dam and dam's sire, silks, owner and breeder as the store knows them, and the windows its
// double-clicks open. Row r of the page is row r of the runner grid.
#include <string>
#include <string_view>

#include "platform/base/grid.h"
#include "racecard/card_interaction.h"
#include "racecard/race_card.h"

namespace kelto {

// Registry names of the windows the card's pages open besides those of the runner grid.
inline constexpr std::string_view kBreedingFormName = "TfrSbData";
inline constexpr std::string_view kOwnerFormName = "TfrBnData";
inline constexpr std::string_view kBreederFormName = "TfrBrData";

enum PedigreeCol {
  kPdCoat = 13,
  kPdSire = 14,         // 15: its breeding number
  kPdDam = 16,          // 17
  kPdDamSire = 18,      // 19
  kPdSilks = 20,        // the picture named in column 23
  kPdOwner = 21,        // 22: BanusiCode
  kPdSilksPath = 23,
  kPdBreeder = 24,      // 25: BreederCode
  kPdTotal = 26,        // 指
};

// What the store knows of a horse's pedigree, owner and breeder (each trimmed; "" when not stored).
struct PedigreeValues {
  std::string keiro_cd;
  std::string sire, sire_num, dam, dam_num, dam_sire, dam_sire_num;
  std::string owner_name, owner_code, breeder_name, breeder_code;
  bool operator==(const PedigreeValues&) const = default;
};
// From the horse's UM line; without one, the owner from the runner line of its latest stored race and
// the rest from its SK line, the breeder's BR line and the HN lines of the three breeding numbers.
// FileError when a file that exists cannot be read.
PedigreeValues LookUpPedigree(std::string_view ketto_num);

// Fills the page from the card's runner grid and the store: as many rows as the runner grid, its
// columns 0-11 (the program's mark and the win odds as they stand now), 34 and 37, and the looked-up
// values. Works on any card whose runner grid is filled. FileError as above.
void FillPedigreeTab(RaceCard& card);
// The style of a page cell (frame colour, red weight and jockey after a change, owner and breeder in red
// without a usable code, the silks picture).
CellStyle PedigreeCellStyle(const Grid& grid, int col, int row);
// The hint over a cell: the full name in columns 4, 14, 16, 18, 21 and 24 of a data row, else "".
std::string PedigreeHintText(const Grid& grid, int col, int row);

// A double-click on a data cell: sets the hand-over and returns the registry name of the window to open
// ("" for nothing): the user-mark dialog (3), the horse (4), the jockey (9), the sire and broodmare
// window (14, 16, 18), the owner (21) and the breeder (24), each only with the key its row holds.
// `caption` is the card's window caption (a card not captioned "出馬表 -" opens a no-save mark dialog).
std::string PreparePedigreeDoubleClick(RaceCard& card, int col, int row, std::string_view caption,
                                       const CardPlacement& placement);

// Runner-grid columns 0-11 of a page row (rows in the runner grid's order), with the program's mark in
// column 2 and the win odds (runner column 14) in column 12: the part every sub-page shares.
void CopyRunnerIdentity(const Grid& runners, int row, Grid& page);
// After the runner grid's program marks, win odds or body weights changed without a new load (オッズ更新,
// レース結果): the pages 血統 and 各成績 take the mark (column 2) and the win odds (their column 12) again, and
// 調教映像 the mark, the win odds and the body weight and its change (columns 2 and 14-16), row for row.
void RefreshRunnerCopies(RaceCard& card);
// The cell style the sub-pages share: headings plain; frame colour in column 0, the weight carried (7)
// and the jockey (9) red after a change (columns 8, 11), columns 0-3 and 12 centred.
CellStyle SubPageCellStyle(const Grid& grid, int col, int row);

}  // namespace kelto
