/*
 * Fills the pedigree page from the runner grid and the stored master lines, styles its cells and
 * answers hints and double clicks on it. Page row r is always runner row r, which lets clicks on
 * shared columns go to the runner grid's own handler. LookUpPedigree gathers one horse's names and
 * codes, and FillPedigreeTab writes them in pairs that the draw rule and the double click read
 * back. RefreshRunnerCopies later renews just the copied cells that change, without another
 * lookup.
 */
#include "racecard/pedigree_page.h"

#include <algorithm>

#include "platform/text/sj.h"
#include "racecard/silks_page.h"
#include "store/breeding_kinds.h"
#include "store/code_tables.h"
#include "store/horse_master.h"
#include "store/horse_race_index.h"
#include "store/owner_breeder_masters.h"
#include "store/runner_kind.h"
#include "store/text_helpers.h"
#include "store/window_handover.h"

namespace kelto {

using namespace kelto::literals;

namespace {

constexpr int kPedigreeColumns = 27;

// Blank, non-numeric and all-zero codes count as no code: "000" gives false, "012" true.
bool CodeAboveZero(std::string_view code) { return StrToIntDef(TrimSpaces(code), 0) > 0; }

}  // namespace

// Takes everything from the UM line when there is one, even if some of its fields are blank; the
// other sources are never mixed in. Without it the result is pieced together, and whatever no line
// supplies stays empty.
PedigreeValues LookUpPedigree(std::string_view ketto_num) {
  PedigreeValues v;
  const std::string um = FindUMRecord(ketto_num);
  const auto um_field = [&um](std::string_view name) { return TrimSpaces(GetUMField(um, name)); };
  if (!um.empty()) {
    v.keiro_cd = um_field("KeiroCD");
    v.sire = um_field("Ketto3InfoBamei1");
    v.dam = um_field("Ketto3InfoBamei2");
    v.dam_sire = um_field("Ketto3InfoBamei5");
    v.sire_num = um_field("Ketto3InfoHansyokuNum1");
    v.dam_num = um_field("Ketto3InfoHansyokuNum2");
    v.dam_sire_num = um_field("Ketto3InfoHansyokuNum5");
    v.owner_name = um_field("BanusiName");
    v.owner_code = um_field("BanusiCode");
    v.breeder_name = um_field("BreederName");
    v.breeder_code = um_field("BreederCode");
    return v;
  }
  // No master line: the owner of the latest stored run, the rest from the produce line and its kin.
  const std::string index = GetHorseRaceIndex(ketto_num);
  if (!index.empty()) {
    // The index starts with the run's key: characters 1-4, 5-8 and 9-10 are cut out as the first
    // three arguments, counting from 1.
    const std::string se = FindSERecordByDayHorse(Copy(index, 1, 4), Copy(index, 5, 4), Copy(index, 9, 2), ketto_num);
    v.owner_name = TrimSpaces(GetSEField(se, "BanusiName"));
    v.owner_code = TrimSpaces(GetSEField(se, "BanusiCode"));
  }
  const std::string sk = FindSKRecord(ketto_num);
  if (!sk.empty()) {
    v.keiro_cd = TrimSpaces(GetSKField(sk, "KeiroCD"));
    v.sire_num = TrimSpaces(GetSKField(sk, "HansyokuNum1"));
    v.dam_num = TrimSpaces(GetSKField(sk, "HansyokuNum2"));
    v.dam_sire_num = TrimSpaces(GetSKField(sk, "HansyokuNum5"));
    v.breeder_code = TrimSpaces(GetSKField(sk, "BreederCode"));
  }
  // Needs the code set from the SK line above, so a horse without that line gets neither breeder
  // code nor name.
  if (!v.breeder_code.empty()) v.breeder_name = TrimSpaces(GetBRField(FindBRRecord(v.breeder_code), "BreederName"));
  const auto name_of = [](const std::string& number) {
    return number.empty() ? std::string() : TrimSpaces(GetHNField(FindHNRecord(number), "Bamei"));
  };
  // The SK line gives numbers only, so each name comes from a second lookup in the HN lines; an
  // empty number gives an empty name without searching.
  v.sire = name_of(v.sire_num);
  v.dam = name_of(v.dam_num);
  v.dam_sire = name_of(v.dam_sire_num);
  return v;
}

void CopyRunnerIdentity(const Grid& runners, int row, Grid& page) {
  for (int c = kRcFrame; c <= kRcJockeyChanged; ++c) page.SetCell(c, row, TrimSpaces(runners.Cell(c, row)));
  page.SetCell(12, row, TrimSpaces(runners.Cell(kRcOdds, row)));
}

void RefreshRunnerCopies(RaceCard& card) {
  const Grid& runners = card.stgUmaList;
  for (Grid* page : {&card.stgSubList1, &card.stgSubList2}) {
    // The smaller row count keeps both grids in range: a page still at 2 rows beside a runner grid
    // of 17 gets row 1 alone, and one with just a header row gets nothing.
    const int rows = std::min(page->row_count(), runners.row_count());
    for (int r = 1; r < rows; ++r) {
      page->SetCell(kRcPcMark, r, TrimSpaces(runners.Cell(kRcPcMark, r)));
      page->SetCell(12, r, TrimSpaces(runners.Cell(kRcOdds, r)));
    }
  }
  // The training-video page holds the runner grid's columns 0-16 as they stand (FillTrainingVideoTab).
  Grid& videos = card.stgSubList3;
  const int rows = std::min(videos.row_count(), runners.row_count());
  for (int r = 1; r < rows; ++r)
    for (int c : {int{kRcPcMark}, int{kRcOdds}, int{kRcBodyWeight}, int{kRcWeightChange}})
      videos.SetCell(c, r, runners.Cell(c, r));
}

void FillPedigreeTab(RaceCard& card) {
  const Grid& runners = card.stgUmaList;
  Grid& g = card.stgSubList1;
  // Keeps at least one blank row under the header even when the runner grid has no runners.
  g.SetSize(kPedigreeColumns, std::max(runners.row_count(), 2));
  // Emptied first because a runner without a horse number skips the lookup below; its row would
  // otherwise keep the pedigree of the horse shown there before.
  for (int r = 1; r < g.row_count(); ++r)
    for (int c = 0; c < kPedigreeColumns; ++c) g.SetCell(c, r, "");
  for (int r = 1; r < runners.row_count(); ++r) {
    CopyRunnerIdentity(runners, r, g);
    g.SetCell(kPdTotal, r, TrimSpaces(runners.Cell(kRcTotal, r)));
    g.SetCell(kPdSilksPath, r, TrimSpaces(runners.Cell(kRcSilksPath, r)));
    const std::string ketto = TrimSpaces(runners.Cell(kRcKettoNum, r));
    // The identity columns, total and silks path are already copied by now, so such a runner still
    // shows them.
    if (ketto.empty()) continue;
    const PedigreeValues v = LookUpPedigree(ketto);
    g.SetCell(kPdCoat, r, CoatColorShort(v.keiro_cd));
    g.SetCell(kPdSire, r, v.sire);
    // Each name has its number or code in the next column. The draw rule and the double click rely
    // on finding it at col + 1, so a pair must stay adjacent when columns move.
    g.SetCell(kPdSire + 1, r, v.sire_num);
    g.SetCell(kPdDam, r, v.dam);
    g.SetCell(kPdDam + 1, r, v.dam_num);
    g.SetCell(kPdDamSire, r, v.dam_sire);
    g.SetCell(kPdDamSire + 1, r, v.dam_sire_num);
    g.SetCell(kPdOwner, r, v.owner_name);
    g.SetCell(kPdOwner + 1, r, v.owner_code);
    g.SetCell(kPdBreeder, r, v.breeder_name);
    g.SetCell(kPdBreeder + 1, r, v.breeder_code);
  }
  g.default_row_height = kRunnerRowHeight;
  g.draw_rule = PedigreeCellStyle;
}

CellStyle SubPageCellStyle(const Grid& grid, int col, int row) {
  CellStyle s;
  if (row < grid.fixed_rows) return s;
  ApplyRunnerIdentityColours(grid, col, row, s);
  if (col <= kRcUsMark || col == 12) s.align = CellStyle::kCenter;
  return s;
}

CellStyle PedigreeCellStyle(const Grid& grid, int col, int row) {
  CellStyle s = SubPageCellStyle(grid, col, row);
  if (row < grid.fixed_rows) return s;
  // The colour of the name depends on the code beside it: without one above zero, the owner or
  // breeder is drawn in the changed colour.
  if (col == kPdOwner || col == kPdBreeder)
    s.font_color = CodeAboveZero(grid.Cell(col + 1, row)) ? 0x000000 : kCardChangedColor;
  else if (col == kPdTotal)
    s.align = CellStyle::kRight;
  else if (col == kPdSilks) {
    s.picture = true;
    s.image_path = SilksPictureToShow(grid.Cell(kPdSilksPath, row));
  }
  return s;
}

std::string PedigreeHintText(const Grid& grid, int col, int row) {
  if (row < grid.fixed_rows || row >= grid.row_count()) return "";
  switch (col) {
    case kRcName: case kPdSire: case kPdDam: case kPdDamSire: case kPdOwner: case kPdBreeder:
      return TrimSpaces(grid.Cell(col, row));
    default:
      return "";
  }
}

// Returns the name of the form to open, or "" for none, after leaving that form's position and key
// in the handover variables. OpenerTop and OpenerLeft are set for any valid row, even when the
// clicked column opens nothing.
std::string PreparePedigreeDoubleClick(RaceCard& card, int col, int row, std::string_view caption,
                                       const CardPlacement& placement) {
  const Grid& g = card.stgSubList1;
  if (row < 1 || row >= g.row_count()) return "";
  OpenerTop = placement.card_top;
  OpenerLeft = placement.card_left;
  // The page's rows are the runner grid's: the runner grid's own answers serve columns 3, 4 and 9.
  if (col == kRcUsMark || col == kRcJockey) return PrepareRunnerDoubleClick(card, col, row, caption, placement);
  if (col == kRcName) {
    std::string form = PrepareRunnerDoubleClick(card, col, row, caption, placement);
    // Added only once the runner grid's handler has agreed to open a form; the owner code comes
    // from this page's own column.
    if (!form.empty()) CardSelOwnerCode = g.Cell(kPdOwner + 1, row);
    return form;
  }
  const std::string cell = TrimSpaces(g.Cell(col, row));
  const std::string key = TrimSpaces(g.Cell(col + 1, row));
  if (col == kPdSire || col == kPdDam || col == kPdDamSire) {
    // Without a usable number there is nothing to look up, so no form opens and the breeding
    // handover values keep their last contents.
    if (StrToIntDef(key, 0) == 0) return "";
    BreedingOpenTop = placement.card_top;
    BreedingOpenLeft = placement.card_left;
    // Only the dam opens as a broodmare; the sire and the dam's sire both open as stallions.
    BreedingOpenKind = col == kPdDam ? "繁殖牝馬"_sj : "種牡馬"_sj;
    BreedingOpenNum = key;
    BreedingOpenName = cell;
    return std::string(kBreedingFormName);
  }
  if (col == kPdOwner) {
    if (StrToIntDef(key, 0) == 0) return "";
    OwnerOpenTop = placement.card_top;
    OwnerOpenLeft = placement.card_left;
    OwnerOpenName = cell;
    OwnerOpenCode = key;
    return std::string(kOwnerFormName);
  }
  if (col == kPdBreeder) {
    if (StrToIntDef(key, 0) == 0) return "";
    BreederOpenTop = placement.card_top;
    BreederOpenLeft = placement.card_left;
    BreederOpenName = cell;
    BreederOpenCode = key;
    return std::string(kBreederFormName);
  }
  return "";
}

}  // namespace kelto
