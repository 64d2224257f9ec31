#pragma once
// The silks panel of the race card (dgrFuku on the page 服色 beside the runner grid): each runner's racing
// silks beside its frame, horse number and name, and the fetch that has the data control draw the
// pictures. Row r of the panel (from 0, no heading) is runner-grid row r + 1.
//
// The pictures are bitmap files in the data folder's FK/ folder, one per owner (SilksBitmapPath), made
// from the colour description of the owner's stored BN line; the first description that cannot be drawn
// leaves the shared placeholder FK/no_image.bmp. The fetch touches no file outside FK/: an owner code that
// is not six digits above 0, or whose runner row holds no silks path, is skipped.
#include <string>
#include <string_view>

#include "platform/base/grid.h"
#include "platform/base/progress.h"
#include "racecard/card_interaction.h"
#include "racecard/race_card.h"

namespace kelto {

class JVLink;

inline constexpr int kSilksRowHeight = 25;

// The placeholder picture: DataDir + "FK/no_image.bmp".
std::string SilksPlaceholderPath();
// The picture a silks cell shows: the runner's file when it exists, else the placeholder when it exists,
// else "" (an empty cell).
std::string SilksPictureToShow(std::string_view silks_path);

// dgrFuku: 4 columns (frame 12, horse number 12, silks 25, name 50 pixels), `row_count` rows of 25 pixels,
// no heading. The cells take the frame, horse number, half-width name and silks path of runner-grid rows
// 1 .. row_count. Works on any card whose runner grid is filled (a stored race or the local graded card).
void SetupSilksGrid(RaceCard& card, int row_count);
// The style of a panel cell: the frame colour in column 0 (white text for frames 2 and 4), the picture in
// column 2 (looked up at paint time, so pictures fetched later show at once).
CellStyle SilksCellStyle(const Grid& grid, int col, int row);

// "一括取得": for every panel row whose owner code (runner grid column 36) is six digits above 0 and whose
// silks path (column 37) is set, the trimmed Fukusyoku of the owner's BN line is drawn into that path by
// the data control. A description that cannot be drawn (-1): the picture the control left becomes the
// placeholder when there is none yet, and the owner keeps no file. Pumps after every row and stops at the
// next row once the progress is cancelled. Returns the number of pictures made. FileError when FK/ or a
// file in it cannot be written or read.
int FetchSilks(const RaceCard& card, JVLink& jvlink, Progress& progress);

// A double-click on the panel: columns 2 and 3 of a row whose runner has a KettoNum set the hand-over of
// the horse window (HorseOpenKind "服色") and return its registry name; anything else returns "". The
// opener position is the card's.
std::string PrepareSilksDoubleClick(const RaceCard& card, int col, int row, const CardPlacement& placement);

}  // namespace kelto
