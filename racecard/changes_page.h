#pragma once
// The race card's page 変更情報: the day-of-race changes of a JRA race as the stored lines carry them (the
// real-time fetches keep the earlier values in the RA and SE "Before" fields): the start time, the course,
// the runners scratched or excluded ("取消", "除外" in the runner grid's win-odds column) and the runners
// whose jockey or weight carried changed ("*" in the runner grid's columns 8 and 11).
#include <string>
#include <string_view>

#include "racecard/card_interaction.h"
#include "racecard/race_card.h"

namespace kelto {

// Runner-grid rows that were scratched or excluded, and rows with a changed weight or jockey.
struct ScratchesAndChanges {
  int scratches = 0;
  int changes = 0;
  bool operator==(const ScratchesAndChanges&) const = default;
};
ScratchesAndChanges CountScratchesAndChanges(const Grid& runner_grid);

// The course before and after a change: the surface character and four-digit distance ("芝1600") with
// "外" (TrackCD 12, 16, 18, 22) or "直" (10, 29). A before-course "??" takes the after-course's surface,
// a distance "0000" its distance, and TrackCDBefore "00" counts as unchanged.
struct CourseChange {
  std::string before, after;
  bool operator==(const CourseChange&) const = default;
};
CourseChange CourseChangeTexts(std::string_view track_cd_before, std::string_view kyori_before,
                               std::string_view track_cd, std::string_view kyori);
// The label texts of a course change: before and after, or "変更なし" and "" when they are the same.
CourseChange CourseChangeLabels(std::string_view track_cd_before, std::string_view kyori_before,
                                std::string_view track_cd, std::string_view kyori);
// A stored weight carried "570" as "57.0".
std::string ChangeWeightText(std::string_view futan);

// Rebuilds the page from the card's labels, runner grid and the stored RA, SE and KS lines. A race that is
// not a JRA race with a start time leaves the page hidden (card.changes.shown false) and its grids empty.
// FileError when a store file that exists cannot be read.
void FillChangesTab(RaceCard& card);

// Double-clicks: a scratched runner's name (stgCancel column 2) opens the horse, a jockey name (stgChange
// column 1 or 4) the jockey found by the code beside it. Returns the registry name, "" for nothing.
std::string PrepareCancelDoubleClick(const RaceCard& card, int col, int row, const CardPlacement& placement);
std::string PrepareChangeDoubleClick(const RaceCard& card, int col, int row, const CardPlacement& placement);

}  // namespace kelto
