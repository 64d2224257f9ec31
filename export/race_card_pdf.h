#pragma once
// The race card as an A4 portrait PDF (TfrPdfWrite's logic): a page header with the race and the column
// titles, one 40-point band per runner, 18 bands to a page, and a footer with the race's pace values. All
// text is drawn in font 7 (MS Gothic). Runner details the grid does not hold (pedigree, coat colour,
// stable region, prize, records at the course and distance, the past runs) come from the store.
#include <string>
#include <string_view>

#include "export/race_card_export.h"
#include "platform/base/progress.h"

namespace kelto {

// The odds caption over the header from the race's stored O2 line: "オッズ：15時30分 発表分" (announced on
// race day), "オッズ：27日15時30分 発表分" (another day), "オッズ：＜最終オッズ＞", "オッズ：＜確定オッズ＞",
// "オッズ：＜レース中止＞"; "" without an announcement time or for another DataKubun.
std::string PdfOddsCaption(std::string_view year, std::string_view month_day, std::string_view jyo_cd,
                           std::string_view race_num);

// The whole file. The progress runs over the runner rows and is pumped after each. PdfError or FileError
// on failure.
std::string BuildPdfRaceCard(const RaceCardSnapshot& card, Progress& progress);

// BuildPdfRaceCard written to `disk_path` (UTF-8) through WriteFileAtomic: on any failure the file under
// that name is left as it was.
void WritePdfRaceCard(const RaceCardSnapshot& card, const std::string& disk_path, Progress& progress);

}  // namespace kelto
