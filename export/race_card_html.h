#pragma once
// The race card as one HTML page in Shift_JIS (TfrHtmWrite's logic): a title row and a 17-column table
// (bracket, horse number, marks, name, sex and age, weight carried, jockey, trainer, 位, S3, 指 and the
// last five runs) with bracket colours and past runs coloured by finish. 37 + 19 x N lines for N runner
// rows. Every text that comes from the store or the card is HTML-escaped; the page's own markup is not.
#include <string>
#include <string_view>
#include <vector>

#include "export/race_card_export.h"
#include "platform/base/progress.h"

namespace kelto {

// The bracket cell's colour: "1" white, "2" black, "3" red, "4" blue, "5" yellow, "6" green, "7" orange,
// "8" magenta; anything else (special registrations: no bracket yet) #FAF0E6.
std::string BracketColour(std::string_view bracket);

// One past-run cell from its two-line text (FormatPastRunText or the card's newcomer hint); the colour by
// finish follows `colour_mode` (PastRunColourMode: "1" always, "2" only on today's surface).
std::string FormatPastRunHtmlCell(std::string_view text, std::string_view today_surface, std::string_view colour_mode);

// The page's lines (without line ends); empty when the card has no runner row.
std::vector<std::string> BuildHtmlRaceCard(const RaceCardSnapshot& card);

// Builds the page and writes it to `disk_path` (UTF-8) through WriteFileAtomic, lines joined by CR LF and
// stopping at the first line that is empty after trimming. False (nothing written) when the card has no
// runner row. FileError when the file cannot be written; the file under that name is then left as it was.
bool WriteHtmlRaceCard(const RaceCardSnapshot& card, const std::string& disk_path, Progress& progress);

}  // namespace kelto
