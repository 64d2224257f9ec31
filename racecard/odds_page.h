#pragma once
// The race card's odds page (オッズ): the stored odds of the card's race for one bet kind at a time (win,
// place and bracket quinella together, or one of quinella, exacta, wide, trio and trifecta), the winning
// combinations highlighted once the payouts are stored, and the description of a selected cell.
//
// Odds come from the race's stored O1 to O6 lines, payouts from its HR line. The page's grids live in
// RaceCard (stgTanfuku, stgWakuren, stgOddsList and the hidden hit markers stg_Kumi, stg_Kumi2), the rest of
// its state in RaceCard::odds. The race is always the one the card's labels name (GetCardRaceKey). A stored
// file that exists but cannot be read raises FileError. Every text is CP932.
#include <cstdint>
#include <string>
#include <string_view>

#include "platform/base/grid.h"
#include "platform/text/sj.h"
#include "racecard/race_card.h"

namespace kelto {

// The kinds the radio buttons choose (RaceCard::odds.OddsKind).
namespace odds_kinds {
using namespace kelto::literals;
inline constexpr std::string_view kOddsKindWinPlace = "単複"_sjv;
inline constexpr std::string_view kOddsKindQuinella = "馬連"_sjv;
inline constexpr std::string_view kOddsKindExacta = "馬単"_sjv;
inline constexpr std::string_view kOddsKindWide = "ワイド"_sjv;
inline constexpr std::string_view kOddsKindTrio = "３連複"_sjv;
inline constexpr std::string_view kOddsKindTrifecta = "３連単"_sjv;
}  // namespace odds_kinds
using odds_kinds::kOddsKindExacta;
using odds_kinds::kOddsKindQuinella;
using odds_kinds::kOddsKindTrifecta;
using odds_kinds::kOddsKindTrio;
using odds_kinds::kOddsKindWide;
using odds_kinds::kOddsKindWinPlace;

// The background of a winning combination's cell (0xRRGGBB).
inline constexpr std::uint32_t kOddsHitColor = 0xFFC800;

// The odds text of odds digits in tenths: 0123 shows "12.3", 0012 "1.2"; "" when they read as a number below
// 1 (zeros, blanks, dashes, asterisks, no item).
std::string OddsDigitsText(std::string_view digits);

// The race's winning combinations from its HR line, concatenated without separators: for "単複枠" the three
// win numbers, the five place numbers and the three bracket combinations (2 characters each); for "馬連",
// "馬単", "ワイド", "３連複" and "３連単" 3, 6, 7, 3 and 6 combinations of 4, 4, 4, 6 and 6 characters. "" without
// an HR line or for any other kind.
std::string WinningCombinations(std::string_view kind, std::string_view year, std::string_view month_day,
                                std::string_view jyo_cd, std::string_view race_num);

// The odds state caption of a stored odds line: "<最終オッズ>" (DataKubun 3), "<確定オッズ>" (4, 5),
// "<前日売最終オッズ>" (2), "<レース中止>" (9), the announcement time " 6/05  9:30" from HappyoTime (MMDDhhmm) for
// any other DataKubun, "[情報未取得]" without a line (empty DataKubun).
std::string OddsStateCaption(std::string_view data_kubun, std::string_view happyo_time);

// Whether "オッズ更新" may be used on a view whose stored odds line has `odds_data_kubun` (a number of 3 or
// more: final odds) in a race with `ra_data_kubun` ("1", "7" or "9": no odds to come). As the card's load
// does, the settings' update mode "禁止" and a course other than the ten JRA courses keep it off.
bool OddsGetEnabledForView(std::string_view odds_data_kubun, std::string_view ra_data_kubun,
                           std::string_view jyo_cd);

// The three horse numbers read as integers, sorted ascending, each written with two digits, joined.
std::string SortedTrioKey(std::string_view a, std::string_view b, std::string_view c);
// The trimmed horse name of the runner-grid row whose horse number is `number`; "" below 1 or without one.
std::string RunnerNameByNumber(const Grid& runners, int number);
// The three horses sorted by number, each as number + "番" + name, joined by "－".
std::string TrioCombinationText(int n1, int n2, int n3, std::string_view name1, std::string_view name2,
                                std::string_view name3);

// stg_Kumi becomes n x n and stg_Kumi2 9 x 9, both emptied.
void ResetHitMarkerGrids(RaceCard& card, int n);
void ClearOddsMatrix(RaceCard& card);     // empties stgOddsList
void ClearWinPlaceGrids(RaceCard& card);  // empties stgTanfuku and stgWakuren

// The page after a load: the axis list (one item per runner), the kind "単複", the win/place view when the
// race has a start time; a card whose brackets are not drawn yet ("仮") gets odds.hidden.
void InitOddsTab(RaceCard& card);

// The six views; each rebuilds its grids, hit markers, caption and the "オッズ更新" state. `axis_index` is an
// item of the axis list (-1: none).
void ShowWinPlaceBracketOdds(RaceCard& card);
void ShowQuinellaOdds(RaceCard& card);
void ShowExactaOdds(RaceCard& card);
void ShowWideOdds(RaceCard& card);
void ShowTrioOdds(RaceCard& card, int axis_index);
void ShowTrifectaOdds(RaceCard& card, int axis_index);
// The view of odds.OddsKind (the axis views with the chosen axis item).
void ShowOddsView(RaceCard& card);

// A kind radio: the axis list shows for the trio and trifecta only and the description empties; a new kind
// is shown (the axis views from the first axis item).
void SelectOddsKind(RaceCard& card, std::string_view kind);
// The axis list's choice: the description empties and the trio or trifecta view follows the new axis.
void SelectOddsAxis(RaceCard& card, int axis_index);
// The description of the selected matrix cell (column and row above 0) in odds.stxtKumi.
void DescribeOddsCell(RaceCard& card, int col, int row);

// Draw rules of the three grids.
CellStyle OddsListCellStyle(const RaceCard& card, const Grid& grid, int col, int row);
CellStyle TanfukuCellStyle(const RaceCard& card, const Grid& grid, int col, int row);
CellStyle WakurenCellStyle(const RaceCard& card, const Grid& grid, int col, int row);
// Binds the draw rules of the odds grids and the bet grids to the card.
void SetupOddsAndBetGrids(RaceCard& card);

}  // namespace kelto
