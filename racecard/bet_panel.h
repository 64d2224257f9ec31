#pragma once
// The race card's bet panel (page 買目 beside the runner grid): suggested tickets for quinella, exacta with
// the ◎ runner first and second, and trio, built from the card's marks (the program's, column 2, or the
// user's, column 3), each with its stored odds and, once the race's payouts are stored, "○" (won) or "×"
// (lost); each list's caption then says whether the kind hit.
//
// Tickets are strings of fixed-width items: a pair ticket is two 2-digit horse numbers (4 characters), a trio
// ticket three (6 characters). Every text is CP932.
#include <string>
#include <string_view>

#include "platform/base/grid.h"
#include "racecard/race_card.h"

namespace kelto {

// The three 2-character horse-number texts sorted ascending as texts and joined.
std::string SortedTrioText(std::string_view a, std::string_view b, std::string_view c);

// The tickets of the marks in `mark_col` (kRcPcMark or kRcUsMark) of rows 1..runner_count of the runner grid.
// Quinella: the first "◎" row is the axis; one ticket per other marked row that is not "◎", the smaller
// number first; none without a "◎".
std::string QuinellaTickets(const Grid& runners, int mark_col, int runner_count);
// Exacta: the quinella's rows, first each with the axis first, then each with the axis second.
std::string ExactaTickets(const Grid& runners, int mark_col, int runner_count);
// Trio: the last "◎", "○" and "▲" rows; with an "○", ◎-○-x for every other marked row that is not "◎" or
// "○"; then, with a "▲", ◎-▲-x for every marked row that is not "◎", "○" or "▲". None without a "◎" or
// without both "○" and "▲".
std::string TrioTickets(const Grid& runners, int mark_col, int runner_count);

// "TRUE" when the ticket equals one of the kind's winning combinations in the race's stored HR line
// (PayUmarenKumi1-3, PayUmatanKumi1-6 with dead heats, PaySanrenpukuKumi1-3), "FALSE" when none, "" when the
// race has no HR line. FileError when the HR file exists but cannot be read.
std::string IsQuinellaHit(std::string_view year, std::string_view month_day, std::string_view jyo_cd,
                          std::string_view race_num, std::string_view ticket);
std::string IsExactaHit(std::string_view year, std::string_view month_day, std::string_view jyo_cd,
                        std::string_view race_num, std::string_view ticket);
std::string IsTrioHit(std::string_view year, std::string_view month_day, std::string_view jyo_cd,
                      std::string_view race_num, std::string_view ticket);

// The odds text of a ticket from the six odds characters of its item: "12.3" from 000123, "0.0" from all
// zeros, "--.-" when the item is missing or its odds are no number.
std::string TicketOddsText(std::string_view six_digits);

// The captions back to "馬連", "馬単１着付け", "馬単２着付け" and "３連複".
void ResetBetCaptions(RaceCard& card);

// Rebuilds the four lists of the race `key` from the card's marks (the user's when bets_from_user_marks):
// tickets, odds from the stored O2, O4 and O5 lines, hit marks from the HR line, row counts (the pair grids
// tickets + 1 rows, 6 without tickets; the trio grid tickets + 1, 5 without) and captions ("<的中>" when a
// ticket won, else "<ﾊｽﾞﾚ>" when one lost). FileError when a stored file cannot be read.
void FillBetPanel(RaceCard& card, const CardRaceKey& key);

// The style of a cell of a bet grid: the header centred, the tickets right-aligned.
CellStyle BetCellStyle(const Grid& grid, int col, int row);

}  // namespace kelto
