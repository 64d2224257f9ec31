/*
 * Looks up a horse's ancestors and its dam's other foals by following breeding numbers through the
 * stored master files. ShowPedigree fills numbered panels, odd for males and even for females, and
 * the double-click and colour functions rely on that numbering. Siblings gets the foals' SK lines
 * from FindDamFoals, turns each into a grid row with SiblingRow and sorts by age. Double-clicks
 * pass the choice to the next window through shared hand-over variables, so these must be set
 * before that window opens.
 */
#include "records/horse_pedigree.h"

#include <cstdio>
#include <vector>

#include "platform/fs/files.h"
#include "platform/text/sj.h"
#include "platform/text/width.h"
#include "store/breeding_kinds.h"
#include "store/code_tables.h"
#include "store/file_utils.h"
#include "store/folders.h"
#include "store/grid_columns.h"
#include "store/grid_sort.h"
#include "store/horse_master.h"
#include "store/owner_breeder_masters.h"
#include "store/person_masters.h"
#include "store/runner_kind.h"
#include "store/store_frame.h"
#include "store/text_helpers.h"
#include "store/window_handover.h"

namespace kelto {

using namespace kelto::literals;

// ---- the pedigree ---------------------------------------------------------------------------------------

namespace {

std::string Hn(std::string_view line, std::string_view name) { return Trim(GetHNField(line, name)); }

// Expects breeding_num to be set. Without an HN line the panel keeps what the caller put in, so a
// name from the UM line survives. Detail shrinks with distance: panels 1-2 get everything, 3-6
// lack the origin, and later ones get name, birth year and number only.
void FillFromHN(PedigreePanel& p, int panel, bool name_from_hn) {
  const std::string line = FindHNRecord(p.breeding_num);
  if (line.empty()) return;
  if (name_from_hn) p.name = Hn(line, "Bamei");
  p.birth_year = Hn(line, "BirthYear");
  p.ketto_num = Hn(line, "KettoNum");
  if (panel <= 6) {
    const std::string eng = Hn(line, "BameiEng");
    // An English name equal to the main name is left out so it does not show twice. The name must
    // be settled before this comparison.
    p.name_eng = eng == p.name ? std::string() : eng;
    p.coat = CoatColorText(Hn(line, "KeiroCD"));
  }
  if (panel <= 2) p.origin = Hn(line, "SanchiName");
}

}  // namespace

Pedigree ShowPedigree(std::string_view ketto_num) {
  Pedigree pedigree;
  const std::string um = FindUMRecord(Trim(ketto_num));
  // The SK line is a fallback, read only when the horse has no UM line. With neither, all panels
  // stay blank.
  const std::string sk = um.empty() ? FindSKRecord(Trim(ketto_num)) : std::string();
  for (int i = 1; i <= kPedigreePanels; ++i) {
    PedigreePanel& p = pedigree.panels[i - 1];
    const std::string n = IntToStr(i);
    if (!um.empty()) {
      p.name = Trim(GetUMField(um, "Ketto3InfoBamei" + n));
      p.breeding_num = Trim(GetUMField(um, "Ketto3InfoHansyokuNum" + n));
    } else if (!sk.empty()) {
      p.breeding_num = Trim(GetSKField(sk, "HansyokuNum" + n));
    }
    // A UM line carries the ancestors' names itself; an SK line has only their numbers, so the
    // names must then come from HN.
    if (!p.breeding_num.empty()) FillFromHN(p, i, um.empty());
  }
  return pedigree;
}

// Returns an empty name for a panel out of range, without a number or without an HN line. The
// hand-over is written only after these checks, so a click that opens nothing leaves the previous
// one intact.
std::string PreparePedigreeDoubleClick(const Pedigree& pedigree, int panel, int top, int left) {
  if (panel < 1 || panel > kPedigreePanels) return "";
  const std::string num = pedigree.panels[panel - 1].breeding_num;
  if (num.empty()) return "";
  const std::string line = FindHNRecord(num);
  if (line.empty()) return "";
  BreedingOpenTop = top;
  BreedingOpenLeft = left;
  // The panel's parity decides the kind: panel 1, the sire, is a stallion and panel 2, the dam, a
  // broodmare.
  BreedingOpenKind = panel % 2 == 1 ? "種牡馬"_sj : "繁殖牝馬"_sj;
  BreedingOpenNum = num;
  BreedingOpenName = Hn(line, "Bamei");
  return "TfrSbData";
}

std::uint32_t PedigreePanelColor(int panel) { return panel % 2 == 1 ? 0xA0C9E6 : 0xDDA0DD; }

// ---- the siblings ---------------------------------------------------------------------------------------

namespace {

constexpr std::array<GridColumn, kHsColumnCount> kHeadings = HorseGridColumns({.name = 150});

constexpr std::uint32_t kSortedColumnColor = 0xE0FFEE;

// The first three 10-character items of a text, each defaulting to the one before.
std::array<std::string, 3> FirstThree(std::string_view list) {
  std::array<std::string, 3> items;
  // A short list repeats its last item: two numbers A and B give A, B, B. An empty list gives
  // three empty items, which FindDamFoals skips.
  for (int i = 0; i < 3; ++i) {
    items[i] = Copy(list, i * 10 + 1, 10);
    if (items[i].empty() && i > 0) items[i] = items[i - 1];
  }
  return items;
}

std::string TrainerKana(std::string_view ch_line) {
  return ch_line.empty() ? std::string() : ToFullWidth(ReplaceAll(Trim(GetCHField(ch_line, "ChokyosiNameKana")), " ", ""));
}

std::string HnName(const std::string& num) {
  if (num.empty()) return "";
  const std::string line = FindHNRecord(num);
  return line.empty() ? std::string() : Hn(line, "Bamei");
}

// Builds a sibling's row from the best source there is: the UM line, else the latest run, else the
// HY name with the sex from SK. Outside the UM case, parents and breeder come from the SK line.
HorseGridRow SiblingRow(const std::string& sk, int current_year) {
  const std::string ketto = Trim(GetSKField(sk, "KettoNum"));
  const std::string sk_year = Copy(GetSKField(sk, "BirthDate"), 1, 4);
  HorseGridRow row;
  std::string birth_year = sk_year;
  if (const std::string um = FindUMRecord(ketto); !um.empty()) {
    row = HorseRowFromUM(um);
    // The UM birth date replaces the SK year, so a UM line without a readable one gives an unknown
    // age.
    birth_year = Copy(GetUMField(um, "BirthDate"), 1, 4);
    row[kHsTrainerKana] = TrainerKana(FindCHRecord(GetUMField(um, "ChokyosiCode")));
  } else {
    row[kHsKettoNum] = ketto;
    if (const std::string se = FindLatestRunOfHorse(ketto); !se.empty()) {
      row[kHsBamei] = Trim(GetSEField(se, "Bamei"));
      row[kHsSexCD] = Trim(GetSEField(se, "SexCD"));
      row[kHsTrainer] = Trim(GetSEField(se, "ChokyosiRyakusyo"));
      row[kHsOwner] = Trim(GetSEField(se, "BanusiName"));
      row[kHsOwnerCode] = Trim(GetSEField(se, "BanusiCode"));
      // The trainer's code, kana and region are looked up by the short name in the run; if nothing
      // is found they stay empty and the region later shows "--".
      if (const std::string ch = FindTrainerByShortName(row[kHsTrainer]); !ch.empty()) {
        row[kHsTrainerKana] = TrainerKana(ch);
        row[kHsTrainerCode] = Trim(GetCHField(ch, "ChokyosiCode"));
        row[kHsTozaiCD] = Trim(GetCHField(ch, "TozaiCD"));
      }
    } else {
      const std::string hy = FindHYRecord(ketto);
      row[kHsBamei] = hy.empty() ? std::string() : Trim(GetHYField(hy, "Bamei"));
      row[kHsSexCD] = Trim(GetSKField(sk, "SexCD"));
    }
    // These texts are derived from the codes, so they must come after the branches that fill them.
    row[kHsSex] = SexText(row[kHsSexCD]);
    row[kHsRegion] = StableRegionText(row[kHsTozaiCD]);
    row[kHsBreederCode] = Trim(GetSKField(sk, "BreederCode"));
    const std::string br = FindBRRecord(row[kHsBreederCode]);
    row[kHsBreeder] = br.empty() ? std::string() : Trim(GetBRField(br, "BreederName"));
    row[kHsSireNum] = Trim(GetSKField(sk, "HansyokuNum1"));
    row[kHsDamNum] = Trim(GetSKField(sk, "HansyokuNum2"));
    row[kHsDamSireNum] = Trim(GetSKField(sk, "HansyokuNum5"));
    row[kHsSire] = HnName(row[kHsSireNum]);
    row[kHsDam] = HnName(row[kHsDamNum]);
    row[kHsDamSire] = HnName(row[kHsDamSireNum]);
    // Needs the dam's name from the lines above. A nameless foal of 2022 shows as the dam's name
    // with "の2022" in brackets.
    if (row[kHsBamei].empty()) row[kHsBamei] = "(" + row[kHsDam] + "の"_sj + sk_year + ")";
    row[kHsStatus] = "--";
    SetHorseRecordCells(row, "", "");  // no start: "未出走" and empty counts
    row[kHsRecord].clear();
    row[kHsRecordKey].clear();
  }
  if (row[kHsTrainer].empty()) row[kHsTrainer] = "--";
  if (row[kHsRegion].empty()) row[kHsRegion] = "--";
  const int year = StrToIntDef(birth_year, 0);
  // A birth year of 2021 seen in 2024 gives 3 in both columns. An unknown year shows "--" but
  // holds 0 in kHsAgeNum, which ShowSiblings sorts by.
  row[kHsAge] = year > 0 ? IntToStr(current_year - year) : std::string("--");
  row[kHsAgeNum] = year > 0 ? IntToStr(current_year - year) : std::string("0");
  return row;
}

}  // namespace

// Returns copies of the SK lines of the dam's foals, by ascending year folder and at most one for
// each year. first_year is the dam's birth year.
std::vector<std::string> FindDamFoals(std::string_view dam_num_text, int first_year, int current_year,
                                      std::string_view except_ketto_num) {
  std::vector<std::string> kept;
  const std::string dam_num = Trim(dam_num_text);
  // A dam number that is zero or not numeric, or a missing birth year, gives an empty result
  // before any file is read.
  if (StrToInt64Def(dam_num, 0) == 0 || first_year <= 0) return kept;
  const std::string self = Trim(except_ketto_num);

  // The same dam may be stored under other breeding numbers (imported mares): the HN lines of her English
  // name give them with their sires, which must match the dam's sire as well.
  const std::string dam_line = FindHNRecord(dam_num);
  const std::string eng = dam_line.empty() ? std::string() : Trim(GetHNField(dam_line, "BameiEng"));
  const std::string lists = GetBreedingNumbersByEngName(eng);  // "\"<numbers>\",\"<sires>\""
  // The cut is by position: with ten characters in each part the text has 25, split is 11, numbers
  // is substr(1, 10) and sires is substr(14, 10). Two empty parts give split 1 and two empty
  // texts.
  const std::size_t split = lists.find("\",\"");
  const std::string numbers = split == std::string::npos ? "" : lists.substr(1, split - 1);
  const std::string sires =
      split == std::string::npos ? "" : lists.substr(split + 3, lists.size() >= split + 4 ? lists.size() - split - 4 : 0);
  // alt and alt_sire belong together by index, so both are padded by the same rule.
  const std::array<std::string, 3> alt = FirstThree(numbers);
  const std::array<std::string, 3> alt_sire = FirstThree(sires);

  // The search starts at the year the dam turns three and covers at most 35 folders: a dam born in
  // 2010 is searched from 2013 to 2047, or to current_year if that comes first.
  for (int year = first_year + 3, n = 0; year <= current_year && n < 35; ++year, ++n) {
    char folder[16];
    std::snprintf(folder, sizeof folder, "%.4d", year);
    std::vector<std::string> files;
    CollectKindFiles(DataDir + "SK/" + folder, "SK", files, "*.datn", false);
    bool found = false;
    for (const std::string& path : files) {
      const std::shared_ptr<const FileContent> content = ReadFileShared(path);
      if (!content) continue;
      for (std::string_view line : SplitStoredLines(*content, SkLayout().line_length)) {
        const std::string dam = Trim(GetSKField(line, "HansyokuNum2"));
        if (dam == dam_num) {
          // The horse itself is left out but still sets found, since its own year needs no further
          // search.
          if (self.empty() || Trim(GetSKField(line, "KettoNum")) != self) kept.emplace_back(line);
          found = true;
        } else if (!dam.empty()) {
          // A different dam number counts only if it is one of the alternatives and the dam's sire
          // matches too, which keeps out another mare with the same English name.
          const std::string dam_sire = Trim(GetSKField(line, "HansyokuNum5"));
          for (int i = 0; i < 3 && !found; ++i)
            if (!alt[i].empty() && dam == alt[i] && dam_sire == alt_sire[i]) {
              kept.emplace_back(line);
              found = true;
            }
        }
        if (found) break;
      }
      if (found) break;
    }
  }
  return kept;
}

Siblings::Siblings() {
  SetUpListGrid(stgUmaList, kHeadings, {.row_height = 18, .font_name = "ＭＳ Ｐゴシック"_sjv});
  stgUmaList.draw_rule = [this](const Grid& g, int col, int row) {
    CellStyle style;
    if (row < g.fixed_rows) return style;
    if (col == sort.col) style.background = kSortedColumnColor;
    // An owner without a positive code gets its own font colour; an empty or unreadable code
    // counts as 0.
    if (col == kHsOwner && StrToInt64Def(Trim(g.Cell(kHsOwnerCode, row)), 0) <= 0) style.font_color = 0xFF0000;
    if (col == kHsSex || col == kHsAge || col == kHsStatus || col == kHsRegion) style.align = CellStyle::kCenter;
    if (col == kHsPrize) style.align = CellStyle::kRight;
    return style;
  };
}

void Siblings::SortSiblings(int col) { SortListByColumn(stgUmaList, kHeadings, sort, col); }

void Siblings::ShowSiblings(std::string_view ketto_num, std::string_view dam_num_text,
                            std::string_view dam_birth_year, int current_year) {
  // Going down to the header first discards the old rows, so the early returns below leave one
  // blank row and not the previous horse's siblings.
  stgUmaList.SetRowCount(1);
  stgUmaList.SetRowCount(2);
  // Set before the lookups so that the shaded column matches the order given at the end. The
  // shading is on the visible age, while the sort uses the numeric column beside it.
  sort = {kHsAge, false};
  const std::string dam_num = Trim(dam_num_text);
  if (StrToInt64Def(dam_num, 0) == 0) return;
  const std::vector<std::string> kept =
      FindDamFoals(dam_num, StrToIntDef(Trim(dam_birth_year), 0), current_year, Trim(ketto_num));
  if (kept.empty()) return;
  // Each sibling is looked up in several masters that share files: each file is read once.
  const ScopedReadCache masters_cache;
  stgUmaList.SetRowCount(static_cast<int>(kept.size()) + 1);
  for (std::size_t i = 0; i < kept.size(); ++i) {
    HorseGridRow row = SiblingRow(kept[i], current_year);
    // Row 0 is the header, so sibling i goes to row i + 1. The cells can be moved out because row
    // is built anew for each sibling.
    for (int c = 0; c < kHsColumnCount; ++c) stgUmaList.SetCell(c, static_cast<int>(i) + 1, std::move(row[c]));
  }
  // Puts the oldest first, with unknown ages, held as 0, at the end.
  if (kept.size() >= 2) SortGridDescending(stgUmaList, kHsAgeNum, true);
}

// Unlike the pedigree double-click, this stores the position before it is known whether the cell
// opens anything.
std::string Siblings::PrepareDoubleClick(int col, int row, int top, int left) const {
  OpenerTop = top;
  OpenerLeft = left;
  return OpenHorseGridCell(stgUmaList, col, row, top, left, "競走馬"_sj, "競走馬"_sj).form_name;
}

// Offers the full text of the name columns as a hint. The row is checked before the cell is read;
// a column outside the listed ones falls to the default.
std::string Siblings::HintAt(int col, int row) const {
  if (row < stgUmaList.fixed_rows || row >= stgUmaList.row_count()) return "";
  switch (col) {
    case kHsBamei: case kHsSire: case kHsDam: case kHsDamSire: case kHsOwner: case kHsBreeder:
      return stgUmaList.Cell(col, row);
    default:
      return "";
  }
}

}  // namespace kelto
