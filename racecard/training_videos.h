#pragma once
// The race card's training-video page "調教映像" (stgSubList3), as plain logic: the runner columns copied
// from the runner grid and the pedigree page, the earnings, and the list of training videos of the race
// day that the data control gives on request, matched to the runners by KettoNum.
//
// stgSubList3 columns: 0-16 as the runner grid (2, 14, 15 and 16 are copies that a fill refreshes and that
// RefreshRunnerCopies, racecard/pedigree_page.h, takes again after オッズ更新 and レース結果), 17 coat colour,
// 18 earnings, 19 "映像", 20 "調教日付", 21 (hidden) the video key, 22 指.
// Every text is CP932.
#include <string>
#include <string_view>
#include <vector>

#include "platform/base/grid.h"
#include "racecard/race_card.h"

namespace kelto {

class JVLink;

enum TrainingVideoCol {
  kTvCoatColour = 17,
  kTvEarnings = 18,
  kTvHasVideo = 19,
  kTvDate = 20,
  kTvVideoKey = 21,
  kTvTotal = 22,
};

// The draw rule of stgSubList3: the header left-aligned; column 0 in its frame colour (white text for frames
// 2 and 4); column 7 red when column 8 is not empty, column 9 red when column 11 is not empty; columns 0,
// 1, 2, 3, 7, 14, 15, 16 and 19 centred, 18 and 22 right-aligned, the others left-aligned.
void SetupTrainingVideoGrid(RaceCard& card);
CellStyle TrainingVideoCellStyle(const Grid& tab, int col, int row);

// Fills the runner columns of stgSubList3 from the runner grid and the pedigree page (column 13 of
// stgSubList1, which is filled first) and the earnings from the runner's CK line, else its UM line (0 when
// neither has a number): RuikeiSyutokuHeichi / 100 to the nearest whole number. The video columns keep
// what they hold. FileError when a file exists but cannot be read.
void FillTrainingVideoTab(RaceCard& card);

// One entry of a training-video list: date YYYYMMDD and KettoNum; key = date + KettoNum.
struct TrainingVideoEntry {
  std::string date, ketto_num, key;
};
// The list text cut into 18-character entries from the start, stopping at the first empty one. Only
// entries whose date is 8 digits and whose KettoNum is 10 digits are taken; the others are passed over.
std::vector<TrainingVideoEntry> ParseTrainingVideoList(std::string_view text);

// "映像情報取得": every data row gets "--" in column 19 and empty columns 20 and 21; then the list of the
// date (`date` YYYYMMDD) is opened, read to its end and closed (also after a failure), and each runner
// with an entry gets "有", the date as YYYY.MM.DD and the entry's key (the last entry of a horse wins).
// A failed read leaves every row at "--". Returns the message to show, or "" (also for "no videos").
std::string RequestTrainingVideos(Grid& tab, JVLink& jvlink, std::string_view date);

// The message of a training-video play result (PlayVideoOfKind with kVideoTraining): "" for 0 or more.
std::string TrainingVideoPlayMessage(int result);

// Plays the video of a key when `video_enabled` and the key is not empty; the message to show or "".
std::string PlayTrainingVideo(JVLink& jvlink, std::string_view video_key, bool video_enabled);

// The right-click popup of a data row: its video key (PopupRaceKey is set to it), the caption
// "調教映像を再生 [" + horse name + " " + training date + "] (&R)", enabled with `video_enabled`; `show`
// only when the row has a training date.
struct TrainingVideoPopup {
  std::string video_key;
  std::string caption;
  bool enabled = false;
  bool show = false;
};
TrainingVideoPopup MakeTrainingVideoPopup(const Grid& tab, int row, bool video_enabled);

// Moving a card to another race empties the video columns 19 to 21 of every data row.
void ClearTrainingVideos(Grid& tab);

}  // namespace kelto
