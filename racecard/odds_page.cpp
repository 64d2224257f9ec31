/*
 * Fills and draws the card's odds page. Choosing a kind or an axis horse updates the state in
 * card.odds, and ShowOddsView rebuilds the matching grid from the race's stored odds line. Each
 * view also compares its combinations with the payout line and stars the winners in hidden marker
 * grids, which the cell style functions later read to colour the hits. The marker grids are shared
 * between the views, so every rebuild resets them before setting stars. Clicking a matrix cell
 * describes its combination from the grid's own labels.
 */
#include "racecard/odds_page.h"

#include <algorithm>
#include <array>
#include <vector>

#include "acquire/settings_file.h"
#include "platform/text/width.h"
#include "racecard/bet_panel.h"
#include "store/code_tables.h"
#include "store/odds_kinds.h"
#include "store/race_kinds.h"
#include "store/race_queries.h"
#include "store/text_helpers.h"

namespace kelto {

using namespace kelto::literals;

namespace {

constexpr int kOddsRowHeight = 20;

// Gives horse numbers the width used in the odds and payout keys: 7 becomes "07", 12 stays "12".
std::string TwoDigits(int n) { return n >= 0 && n < 10 ? "0" + IntToStr(n) : IntToStr(n); }

// The combinations of `width` characters in a winning-combinations text, from character `from` on.
bool IsWinning(std::string_view wins, std::string_view key, int width, int from = 1, int to = 0) {
  // A `to` of 0 means the end of the text. The search moves by whole combinations, so with width 4
  // the key "0203" is not found in "01020304", although those characters occur in it. An empty
  // text has no winners.
  const int end = to > 0 ? to : static_cast<int>(wins.size());
  for (int at = from; at + width - 1 <= end; at += width)
    if (Copy(wins, at, width) == key) return true;
  return false;
}

// Marker positions leave out the heading row and column: cell (3, 5) of a matrix has its star at
// (2, 4).
void MarkHit(Grid& markers, int col, int row) { markers.SetCell(col, row, "*"); }

bool IsHit(const Grid& markers, int col, int row) { return markers.Cell(col, row) == "*"; }

// The race's stored odds line of a kind (1-6) with its DataKubun and HappyoTime.
struct OddsLine {
  // An empty `line` is what the views test for a race without stored odds; they then leave the
  // odds texts blank.
  std::string line, data_kubun, happyo;
};

OddsLine ReadOddsLine(int kind, const CardRaceKey& key) {
  using Finder = std::string (*)(std::string_view, std::string_view, std::string_view, std::string_view);
  using Getter = std::string (*)(std::string_view, std::string_view, std::string_view);
  // Both tables are indexed by kind - 1 and must stay in the same order, or a line would be read
  // with another record's layout. The kind is not range-checked here, so callers must pass 1 to 6.
  static constexpr std::array<Finder, 6> kFind = {FindO1Record, FindO2Record, FindO3Record,
                                                  FindO4Record, FindO5Record, FindO6Record};
  static constexpr std::array<Getter, 6> kGet = {GetO1Field, GetO2Field, GetO3Field,
                                                 GetO4Field, GetO5Field, GetO6Field};
  OddsLine o;
  const std::size_t i = static_cast<std::size_t>(kind - 1);
  o.line = kFind[i](key.year, key.month_day, key.jyo_cd, key.race_num);
  o.data_kubun = TrimSpaces(kGet[i](o.line, "DataKubun", ""));
  o.happyo = TrimSpaces(kGet[i](o.line, "HappyoTime", ""));
  return o;
}

// The view's share of the page state: the "オッズ更新" rule and the caption of the line shown.
void FinishView(RaceCard& card, const OddsLine& o, const CardRaceKey& key) {
  // The race's own DataKubun is read from the store at this point, so the button follows the
  // race's present state and not only that of the odds line.
  card.odds.odds_get_enabled = OddsGetEnabledForView(
      o.data_kubun, GetRaceDataKubun(key.year, key.month_day, key.jyo_cd, key.race_num), key.jyo_cd);
  card.odds.stxtOddsDate = OddsStateCaption(o.data_kubun, o.happyo);
}

// The matrix grid: n x n, header row and column, rows 20 pixels, the corner text and column 0 100 wide.
void ShapeMatrix(RaceCard& card, int n, std::string_view corner) {
  card.odds.win_place_shown = false;
  ClearOddsMatrix(card);
  Grid& g = card.stgOddsList;
  g.SetSize(n, n);
  g.fixed_rows = 1;
  g.fixed_cols = 1;
  g.row_heights.assign(static_cast<std::size_t>(n), kOddsRowHeight);
  g.default_row_height = kOddsRowHeight;
  // This gives n x n markers although the horses need one row and column fewer; the heading offset
  // is taken off when stars are set and read.
  ResetHitMarkerGrids(card, n);
  g.SetCell(0, 0, std::string(corner));
  // With n = 0 there is no column whose width could be set.
  if (n > 0) g.col_widths[0] = 100;
}

// The row label and column header of horse `number` at place `k`.
void LabelHorse(RaceCard& card, int k, int number, int width) {
  Grid& g = card.stgOddsList;
  // Labels start with the number right-aligned in two characters, " 7:" or "12:". DescribeOddsCell
  // reads the horse back from these two characters, so the format must not change on one side
  // only.
  g.SetCell(0, k, PadLeft(IntToStr(number) + ":", 3) + ToHalfWidth(RunnerNameByNumber(card.stgUmaList, number)));
  // The unit character takes two bytes in CP932, so a width of 4 gives " 7番" and "12番", again with
  // the number in the first two characters.
  g.SetCell(k, 0, PadLeft(IntToStr(number) + "番"_sj, 4));
  if (k < g.col_count()) g.col_widths[static_cast<std::size_t>(k)] = width;
}

// The pair views: quinella (kind 2), wide (3) and exacta (4).
void ShowPairMatrix(RaceCard& card, int kind) {
  const CardRaceKey key = GetCardRaceKey(card);
  // The count includes the heading row, so horses 1 to n - 1 are shown and the matrix position is
  // itself the horse number.
  const int n = card.stgUmaList.row_count();
  const bool exacta = kind == 4, wide = kind == 3;
  card.odds.cboTarget_visible = false;
  ShapeMatrix(card, n, exacta ? "(相手＼頭)"_sjv : "(相手＼軸)"_sjv);
  for (int h = 1; h < n; ++h) LabelHorse(card, h, h, wide ? 80 : 42);

  const OddsLine o = ReadOddsLine(kind, key);
  const std::string_view kind_name = kind == 2 ? kOddsKindQuinella : exacta ? kOddsKindExacta : kOddsKindWide;
  const std::string wins = WinningCombinations(kind_name, key.year, key.month_day, key.jyo_cd, key.race_num);
  const std::string_view item_name = kind == 2 ? "OddsUmaren" : exacta ? "OddsUmatan" : "OddsWide";
  auto get = kind == 2 ? GetO2Field : exacta ? GetO4Field : GetO3Field;
  for (int c = 1; c < n; ++c)
    for (int r = 1; r < n; ++r) {
      // For the exacta the column is the first horse, so column 5, row 3 gives "0503". Quinella
      // and wide ignore order: that cell and its mirror both give "0305" and show the same odds.
      const std::string item_key =
          exacta ? TwoDigits(c) + TwoDigits(r) : TwoDigits(std::min(c, r)) + TwoDigits(std::max(c, r));
      const std::string item = o.line.empty() ? std::string() : get(o.line, item_name, item_key);
      std::string text;
      if (wide) {
        // The item begins with its four-character key. A wide item then has the lowest odds in
        // characters 5-9 and the highest in 10-14: "00123" and "00456" give "  12.3-  45.6".
        const std::string low = OddsDigitsText(Copy(item, 5, 5)), high = OddsDigitsText(Copy(item, 10, 5));
        // One readable end is enough to show the range; the other end is then only spaces.
        if (!low.empty() || !high.empty()) text = PadLeft(low, 6) + "-" + PadLeft(high, 6);
      } else {
        text = OddsDigitsText(Copy(item, 5, 6));
      }
      // The diagonal pairs a horse with itself and is filled with stars when it has no odds.
      if (text.empty() && c == r) text = "****";
      card.stgOddsList.SetCell(c, r, text);
      if (IsWinning(wins, item_key, 4)) MarkHit(card.stg_Kumi, c - 1, r - 1);
    }
  FinishView(card, o, key);
}

// The axis views: trio (kind 5) and trifecta (6).
void ShowAxisMatrix(RaceCard& card, int kind, int axis_index) {
  const CardRaceKey key = GetCardRaceKey(card);
  const bool trifecta = kind == 6;
  card.odds.cboTarget_visible = true;
  // An index outside the list, such as -1 for an empty one, gives an empty text instead of an
  // access past the end.
  const std::string item_text =
      axis_index >= 0 && axis_index < static_cast<int>(card.odds.cboTarget.size())
          ? card.odds.cboTarget[static_cast<std::size_t>(axis_index)]
          : std::string();
  // This relies on the list items starting with a two-character horse number. The same text goes
  // unchanged into the trifecta key.
  const std::string axis_text = Copy(item_text, 1, 2);
  // Without a readable axis the value is -1, which equals no horse number, so no runner is left
  // out of the matrix.
  const int axis = StrToIntDef(axis_text, -1);

  std::vector<int> others;
  for (int h = 1; h < card.stgUmaList.row_count(); ++h)
    if (h != axis) others.push_back(h);
  // The axis horse has no row or column of its own: 16 runners with axis 5 leave 15 others and n =
  // 16.
  const int n = static_cast<int>(others.size()) + 1;
  ShapeMatrix(card, n, "(相手＼軸)"_sjv);
  for (int k = 1; k < n; ++k) LabelHorse(card, k, others[static_cast<std::size_t>(k - 1)], trifecta ? 50 : 43);

  const OddsLine o = ReadOddsLine(kind, key);
  const std::string wins = WinningCombinations(trifecta ? kOddsKindTrifecta : kOddsKindTrio, key.year, key.month_day,
                                               key.jyo_cd, key.race_num);
  for (int kc = 1; kc < n; ++kc)
    for (int kr = 1; kr < n; ++kr) {
      // Positions are not horse numbers here. With axis 5, position 4 is horse 4 but position 5 is
      // horse 6, so the numbers must come from `others`.
      const int c = others[static_cast<std::size_t>(kc - 1)], r = others[static_cast<std::size_t>(kr - 1)];
      // In a trifecta key the order is axis, column, row: axis 5, column horse 2 and row horse 11
      // give "050211". The trio key is sorted, so the same three give "020511".
      const std::string item_key = trifecta ? axis_text + TwoDigits(c) + TwoDigits(r)
                                            : SortedTrioKey(IntToStr(axis), IntToStr(c), IntToStr(r));
      std::string item;
      if (!o.line.empty()) item = trifecta ? GetO6Field(o.line, "OddsSantan", item_key)
                                           : GetO5Field(o.line, "OddsSanren", item_key);
      // The odds follow the six-character key, seven digits for the trifecta and six for the trio.
      std::string text = OddsDigitsText(Copy(item, 7, trifecta ? 7 : 6));
      if (text.empty() && c == r) text = "****";
      card.stgOddsList.SetCell(kc, kr, text);
      if (IsWinning(wins, item_key, 6)) MarkHit(card.stg_Kumi, kc - 1, kr - 1);
    }
  FinishView(card, o, key);
}

std::string HorseText(int number, const Grid& runners) {
  return IntToStr(number) + "番"_sj + ToHalfWidth(RunnerNameByNumber(runners, number));
}

bool IsAxisKind(std::string_view kind) { return kind == kOddsKindTrio || kind == kOddsKindTrifecta; }

}  // namespace

// ---- texts ----------------------------------------------------------------------------------------------

std::string OddsDigitsText(std::string_view digits) {
  // The stored digits are tenths: "0123" becomes "12.3" and "0005" becomes "0.5". Zero, blanks and
  // text that is not a number give an empty string, which callers treat as no odds.
  const int tenths = StrToIntDef(digits, 0);
  if (tenths < 1) return "";
  return IntToStr(tenths / 10) + "." + IntToStr(tenths % 10);
}

std::string WinningCombinations(std::string_view kind, std::string_view year, std::string_view month_day,
                                std::string_view jyo_cd, std::string_view race_num) {
  struct Group {
    std::string_view prefix;
    int count;
  };
  std::vector<Group> groups;
  // With two characters per field, the win numbers fill characters 1-6, the place numbers 7-16 and
  // the brackets 17-22. ShowWinPlaceBracketOdds searches exactly these slices, so order and counts
  // here are tied to it.
  if (kind == "単複枠"_sjv) groups = {{"PayTansyoUmaban", 3}, {"PayFukusyoUmaban", 5}, {"PayWakurenKumi", 3}};
  else if (kind == kOddsKindQuinella) groups = {{"PayUmarenKumi", 3}};
  else if (kind == kOddsKindExacta) groups = {{"PayUmatanKumi", 6}};
  else if (kind == kOddsKindWide) groups = {{"PayWideKumi", 7}};
  else if (kind == kOddsKindTrio) groups = {{"PaySanrenpukuKumi", 3}};
  else if (kind == kOddsKindTrifecta) groups = {{"PaySanrentanKumi", 6}};
  else return "";
  const std::string line = FindHRRecord(year, month_day, jyo_cd, race_num);
  if (line.empty()) return "";
  std::string wins;
  // Fields are joined untrimmed and without separators. An unused field has to keep its blanks,
  // since a shorter one would shift the combinations behind it.
  for (const Group& g : groups)
    for (int i = 1; i <= g.count; ++i) wins += GetHRField(line, std::string(g.prefix) + IntToStr(i));
  return wins;
}

std::string OddsStateCaption(std::string_view data_kubun, std::string_view happyo_time) {
  if (data_kubun.empty()) return "[情報未取得]"_sj;
  if (data_kubun == "3") return "<最終オッズ>"_sj;
  if (data_kubun == "4" || data_kubun == "5") return "<確定オッズ>"_sj;
  if (data_kubun == "2") return "<前日売最終オッズ>"_sj;
  if (data_kubun == "9") return "<レース中止>"_sj;
  // For other codes the caption is the announcement time, read as month, day, hour and minute.
  // Month and hour lose their leading zero: "06010905" becomes " 6/01  9:05".
  return PadLeft(IntToStr(StrToIntDef(Copy(happyo_time, 1, 2), 0)), 2) + "/" + Copy(happyo_time, 3, 2) + " " +
         PadLeft(IntToStr(StrToIntDef(Copy(happyo_time, 5, 2), 0)), 2) + ":" + Copy(happyo_time, 7, 2);
}

bool OddsGetEnabledForView(std::string_view odds_data_kubun, std::string_view ra_data_kubun,
                           std::string_view jyo_cd) {
  const int course = StrToIntDef(jyo_cd, 0);
  if (UpdateMode == "禁止"_sjv || course < 1 || course > 10) return false;
  // From code 3 upward the odds are final, confirmed or of a cancelled race. An empty code
  // converts to 0 and so does not block a first fetch.
  if (StrToIntDef(odds_data_kubun, 0) >= 3) return false;
  return !(ra_data_kubun == "1" || ra_data_kubun == "7" || ra_data_kubun == "9");
}

std::string SortedTrioKey(std::string_view a, std::string_view b, std::string_view c) {
  std::array<int, 3> n{StrToIntDef(a, 0), StrToIntDef(b, 0), StrToIntDef(c, 0)};
  // Sorting is done on numbers, not texts, so "11", "5" and "2" give "020511". A part that cannot
  // be read counts as 0 and becomes "00".
  std::sort(n.begin(), n.end());
  return TwoDigits(n[0]) + TwoDigits(n[1]) + TwoDigits(n[2]);
}

std::string RunnerNameByNumber(const Grid& runners, int number) {
  // Zero has to be refused: a runner row without a readable number also converts to 0 and would
  // otherwise match.
  if (number < 1) return "";
  // Rows are searched by their number cell, so the result does not depend on the order of the
  // runner grid.
  for (int r = 1; r < runners.row_count(); ++r)
    if (StrToIntDef(TrimSpaces(runners.Cell(kRcUmaban, r)), 0) == number) return TrimSpaces(runners.Cell(kRcName, r));
  return "";
}

std::string TrioCombinationText(int n1, int n2, int n3, std::string_view name1, std::string_view name2,
                                std::string_view name3) {
  // Number and name are paired before sorting, so each name stays with its horse. The stable sort
  // keeps the given order for equal numbers.
  std::array<std::pair<int, std::string_view>, 3> horses{{{n1, name1}, {n2, name2}, {n3, name3}}};
  std::stable_sort(horses.begin(), horses.end(), [](const auto& a, const auto& b) { return a.first < b.first; });
  std::string text;
  for (const auto& [number, name] : horses) {
    if (!text.empty()) text += "－"_sj;
    text += IntToStr(number) + "番"_sj + std::string(name);
  }
  return text;
}

// ---- grids ----------------------------------------------------------------------------------------------

void ResetHitMarkerGrids(RaceCard& card, int n) {
  // Stars from the previous view would colour wrong cells in the next one, so both grids are
  // emptied together. Negative sizes are raised to 0.
  card.stg_Kumi.SetSize(std::max(n, 0), std::max(n, 0));
  card.stg_Kumi.ClearCells();
  card.stg_Kumi2.SetSize(9, 9);
  card.stg_Kumi2.ClearCells();
}

void ClearOddsMatrix(RaceCard& card) { card.stgOddsList.ClearCells(); }

void ClearWinPlaceGrids(RaceCard& card) {
  card.stgTanfuku.ClearCells();
  card.stgWakuren.ClearCells();
}

// ---- the page -------------------------------------------------------------------------------------------

void InitOddsTab(RaceCard& card) {
  card.odds.cboTarget_visible = false;
  card.odds.cboTarget.clear();
  // The list follows the rows of the runner grid, and each item begins with the number cell that
  // the axis views later cut out again.
  for (int r = 1; r < card.stgUmaList.row_count(); ++r)
    card.odds.cboTarget.push_back(TrimSpaces(card.stgUmaList.Cell(kRcUmaban, r)) + "番："_sj +
                                  TrimSpaces(card.stgUmaList.Cell(kRcName, r)));
  card.odds.cboTarget_index = card.odds.cboTarget.empty() ? -1 : 0;
  // The kind is set directly and not through SelectOddsKind, which returns early when the kind is
  // unchanged and would not refill the page.
  card.odds.OddsKind = kOddsKindWinPlace;
  card.odds.stxtKumi.clear();
  // With the placeholder start time the win and place grids are not filled, though the horse list
  // and the selection are still prepared.
  if (card.lbl_h_time != "--：--"_sjv) ShowWinPlaceBracketOdds(card);
  card.odds.hidden = TrimSpaces(card.stgUmaList.Cell(kRcFrame, 1)) == "仮"_sjv;
}

void ShowWinPlaceBracketOdds(RaceCard& card) {
  const CardRaceKey key = GetCardRaceKey(card);
  const Grid& runners = card.stgUmaList;
  card.odds.win_place_shown = true;
  card.odds.cboTarget_visible = false;
  ClearWinPlaceGrids(card);

  Grid& t = card.stgTanfuku;
  const int rows = runners.row_count();
  t.SetSize(13, rows);
  t.fixed_rows = 1;
  t.fixed_cols = 0;
  // Columns 5 and 9 have width -1 and empty headings; they carry the values copied from runner
  // columns 5 and 10.
  t.col_widths = {17, 18, 16, 16, 115, -1, 26, 27, 55, -1, 50, 36, 76};
  static constexpr std::string_view kHeaders[] = {"枠"_sjv, "番"_sjv,  "PC",        "US",       "馬名"_sjv,
                                                  "",        "齢"_sjv, "斤"_sjv,    "騎手"_sjv, "",
                                                  "体重"_sjv, "単勝"_sjv, "複勝"_sjv};
  for (int c = 0; c < 13; ++c) t.SetCell(c, 0, std::string(kHeaders[c]));
  t.row_heights.assign(static_cast<std::size_t>(rows), kOddsRowHeight);
  t.default_row_height = kOddsRowHeight;
  ResetHitMarkerGrids(card, rows);

  Grid& w = card.stgWakuren;
  w.SetSize(9, 9);
  w.fixed_rows = 0;
  w.fixed_cols = 0;
  w.col_widths.assign(9, 45);
  w.col_widths[0] = 38;
  w.row_heights.assign(9, kOddsRowHeight);
  w.default_row_height = kOddsRowHeight;
  w.SetCell(0, 0, "(枠番)"_sj);
  for (int i = 1; i <= 8; ++i) {
    w.SetCell(i, 0, IntToStr(i) + "枠"_sj);
    w.SetCell(0, i, IntToStr(i) + "枠"_sj);
  }

  for (int r = 1; r < rows; ++r) {
    // Each pair is a runner grid column and its target here. The win odds in column 11 thus come
    // from runner column 14, not from the odds line read below, which supplies the place and
    // bracket odds.
    static constexpr std::array<std::pair<int, int>, 10> kCopied = {
        {{0, 0}, {1, 1}, {3, 3}, {4, 4}, {5, 5}, {6, 6}, {7, 7}, {9, 8}, {10, 9}, {14, 11}}};
    for (const auto& [from, to] : kCopied) t.SetCell(to, r, runners.Cell(from, r));
    t.SetCell(2, r, TrimSpaces(runners.Cell(kRcPcMark, r)));  // the current PC mark, shown as drawn
    const std::string weight = TrimSpaces(runners.Cell(kRcBodyWeight, r));
    // The change is padded to three characters so the brackets line up: "480" with "+2" gives
    // "480( +2)". Without a weight the change is left out too.
    t.SetCell(10, r,
              weight.empty() ? std::string()
                             : weight + "(" + PadLeft(TrimSpaces(runners.Cell(kRcWeightChange, r)), 3) + ")");
  }

  const OddsLine o = ReadOddsLine(1, key);
  const std::string wins = WinningCombinations("単複枠"_sjv, key.year, key.month_day, key.jyo_cd, key.race_num);
  // Row k is taken as horse k, for the place odds as well as for the hit marks.
  for (int k = 1; k < rows; ++k) {
    const std::string number = TwoDigits(k);
    const std::string item = o.line.empty() ? std::string() : GetO1Field(o.line, "OddsFukusyo", number);
    // Behind the two-character number come four digits for the lowest and four for the highest
    // place odds.
    std::string low = OddsDigitsText(Copy(item, 3, 4)), high = OddsDigitsText(Copy(item, 7, 4));
    if (low.empty()) low = "***";
    if (high.empty()) high = "***";
    // One missing end is shown as "***"; with both missing the cell stays empty.
    t.SetCell(12, k, low == "***" && high == "***" ? std::string() : PadLeft(low, 5) + "～"_sj + PadLeft(high, 5));
    // Marker column 1 stands for place and column 0 for win; TanfukuCellStyle reads them with the
    // same meaning.
    if (IsWinning(wins, number, 2, 7, 16)) MarkHit(card.stg_Kumi, 1, k - 1);
    if (IsWinning(wins, number, 2, 1, 6)) MarkHit(card.stg_Kumi, 0, k - 1);
  }
  for (int i = 1; i <= 8; ++i)
    for (int j = 1; j <= 8; ++j) {
      // The smaller bracket comes first, so (5, 2) and (2, 5) both look up "25" and the table is
      // symmetric.
      const std::string item_key = IntToStr(std::min(i, j)) + IntToStr(std::max(i, j));
      const std::string item = o.line.empty() ? std::string() : GetO1Field(o.line, "OddsWakuren", item_key);
      std::string text = OddsDigitsText(Copy(item, 3, 5));
      // Two horses of one bracket can be a real bet, so the diagonal shows its odds when present
      // and stars only without them.
      if (text.empty() && i == j) text = "****";
      w.SetCell(i, j, text);
      if (IsWinning(wins, item_key, 2, 17, 22)) MarkHit(card.stg_Kumi2, i - 1, j - 1);
    }
  FinishView(card, o, key);
}

void ShowQuinellaOdds(RaceCard& card) { ShowPairMatrix(card, 2); }
void ShowExactaOdds(RaceCard& card) { ShowPairMatrix(card, 4); }
void ShowWideOdds(RaceCard& card) { ShowPairMatrix(card, 3); }
void ShowTrioOdds(RaceCard& card, int axis_index) { ShowAxisMatrix(card, 5, axis_index); }
void ShowTrifectaOdds(RaceCard& card, int axis_index) { ShowAxisMatrix(card, 6, axis_index); }

// A kind that matches none of the names falls through to the win, place and bracket view.
void ShowOddsView(RaceCard& card) {
  const std::string& kind = card.odds.OddsKind;
  if (kind == kOddsKindQuinella) ShowQuinellaOdds(card);
  else if (kind == kOddsKindExacta) ShowExactaOdds(card);
  else if (kind == kOddsKindWide) ShowWideOdds(card);
  else if (kind == kOddsKindTrio) ShowTrioOdds(card, card.odds.cboTarget_index);
  else if (kind == kOddsKindTrifecta) ShowTrifectaOdds(card, card.odds.cboTarget_index);
  else ShowWinPlaceBracketOdds(card);
}

void SelectOddsKind(RaceCard& card, std::string_view kind) {
  card.odds.cboTarget_visible = IsAxisKind(kind);
  card.odds.stxtKumi.clear();
  // Choosing the present kind again clears the described combination but neither reloads the grid
  // nor moves the axis.
  if (card.odds.OddsKind == kind) return;
  card.odds.OddsKind = std::string(kind);
  // A newly chosen axis kind starts at the first horse, also on a change between trio and
  // trifecta. This must precede ShowOddsView, which reads the index.
  if (IsAxisKind(kind)) card.odds.cboTarget_index = card.odds.cboTarget.empty() ? -1 : 0;
  ShowOddsView(card);
}

void SelectOddsAxis(RaceCard& card, int axis_index) {
  card.odds.stxtKumi.clear();
  // The index is stored for any kind, but only trio and trifecta redraw, because the other views
  // do not depend on it.
  card.odds.cboTarget_index = axis_index;
  if (IsAxisKind(card.odds.OddsKind)) ShowOddsView(card);
}

void DescribeOddsCell(RaceCard& card, int col, int row) {
  // A click on a heading leaves the last description in place.
  if (col < 1 || row < 1) return;
  const Grid& g = card.stgOddsList;
  const std::string& cell = g.Cell(col, row);
  const std::string odds = TrimSpaces(cell).empty() ? std::string("----") : cell + "倍"_sj;
  const int index = card.odds.cboTarget_index;
  const std::string axis_item = index >= 0 && index < static_cast<int>(card.odds.cboTarget.size())
                                    ? card.odds.cboTarget[static_cast<std::size_t>(index)]
                                    : std::string();
  const int axis = StrToIntDef(Copy(axis_item, 1, 2), 0);
  // Horses are read from the labels and not from col and row, because the axis views skip a horse
  // and their positions differ from the numbers.
  const int row_horse = StrToIntDef(Copy(g.Cell(0, row), 1, 2), 0);
  const int col_horse = StrToIntDef(Copy(g.Cell(col, 0), 1, 2), 0);
  const Grid& runners = card.stgUmaList;
  const std::string sep = "： "_sj;
  const std::string& kind = card.odds.OddsKind;
  std::string text;
  // On the diagonal both labels name the same horse; the text stays empty and clears the previous
  // description.
  if (row_horse != col_horse) {
    if (kind == kOddsKindQuinella || kind == kOddsKindWide)
      text = HorseText(std::min(row_horse, col_horse), runners) + "－"_sj +
             HorseText(std::max(row_horse, col_horse), runners) + sep + odds;
    else if (kind == kOddsKindExacta)
      text = HorseText(col_horse, runners) + "→"_sj + HorseText(row_horse, runners) + sep + odds;
    else if (kind == kOddsKindTrio)
      text = TrioCombinationText(axis, row_horse, col_horse, ToHalfWidth(RunnerNameByNumber(runners, axis)),
                                 ToHalfWidth(RunnerNameByNumber(runners, row_horse)),
                                 ToHalfWidth(RunnerNameByNumber(runners, col_horse))) +
             sep + odds;
    else if (kind == kOddsKindTrifecta)
      text = HorseText(axis, runners) + "→"_sj + HorseText(col_horse, runners) + "→"_sj +
             HorseText(row_horse, runners) + sep + odds;
  }
  card.odds.stxtKumi = text;
}

// ---- drawing --------------------------------------------------------------------------------------------

CellStyle OddsListCellStyle(const RaceCard& card, const Grid& grid, int col, int row) {
  CellStyle s;
  s.align = col == 0 ? CellStyle::kLeft : CellStyle::kRight;
  // The heading test comes first, since headings have no marker and subtracting one would give a
  // position of -1.
  if (row >= grid.fixed_rows && col >= grid.fixed_cols && IsHit(card.stg_Kumi, col - 1, row - 1))
    s.background = kOddsHitColor;
  return s;
}

CellStyle TanfukuCellStyle(const RaceCard& card, const Grid& grid, int col, int row) {
  CellStyle s;
  if (row < grid.fixed_rows) return s;
  if (col == 0) ApplyFrameStyle(grid.Cell(0, row), s);
  // Win and place hits use the first two columns of the marker grid that the matrix views use as a
  // full square.
  if (col == 11 && IsHit(card.stg_Kumi, 0, row - 1)) s.background = kOddsHitColor;
  if (col == 12 && IsHit(card.stg_Kumi, 1, row - 1)) s.background = kOddsHitColor;
  if (col <= 3) s.align = CellStyle::kCenter;
  else if (col == 11) s.align = CellStyle::kRight;
  return s;
}

CellStyle WakurenCellStyle(const RaceCard& card, const Grid& grid, int col, int row) {
  CellStyle s;
  if (col == 0 || row == 0) {
    // The corner is the one heading cell with equal indexes and gets no frame colour. From the
    // others the first character is the bracket number, "3" in "3枠".
    if (col != row) ApplyFrameStyle(Copy(grid.Cell(col, row), 1, 1), s);
    return s;
  }
  s.align = CellStyle::kRight;
  if (IsHit(card.stg_Kumi2, col - 1, row - 1)) s.background = kOddsHitColor;
  return s;
}

void SetupOddsAndBetGrids(RaceCard& card) {
  // The rules keep a reference to the card and read its markers at drawing time, so the card must
  // stay at its address for as long as the grids can be drawn.
  card.stgOddsList.draw_rule = [&card](const Grid& g, int col, int row) { return OddsListCellStyle(card, g, col, row); };
  card.stgTanfuku.draw_rule = [&card](const Grid& g, int col, int row) { return TanfukuCellStyle(card, g, col, row); };
  card.stgWakuren.draw_rule = [&card](const Grid& g, int col, int row) { return WakurenCellStyle(card, g, col, row); };
  for (Grid* g : {&card.stgUmaren, &card.stgUmatan1, &card.stgUmatan2, &card.stgRenfuku}) g->draw_rule = BetCellStyle;
}

}  // namespace kelto
