/*
 * Fills the training-video page from the card's other pages, asks the data control for a day's
 * video list, writes the matches into the rows and plays the video of a given key. The list is
 * matched against the KettoNum in the page's own rows, so the page must be filled before the
 * request. The key stored in a matched row is what the popup picks up and what the play call
 * expects.
 */
#include "racecard/training_videos.h"

#include "platform/jvlink/jvlink.h"
#include "platform/text/sj.h"
#include "store/horse_master.h"
#include "store/runner_counts.h"
#include "store/store_paths.h"
#include "store/text_helpers.h"
#include "store/window_handover.h"

namespace kelto {

using namespace kelto::literals;

namespace {

// 8 characters of date and 10 of KettoNum.
constexpr int kEntryLength = 18;
constexpr int kPedigreeCoatColour = 13;  // stgSubList1

// Only a missing CK line leads to the UM line: a CK line whose field holds no number gives 0 and
// the UM line is not asked. The division is done in floating point so that the rounding sees the
// fraction: 12,360 gives 123.6 and then 124, where whole-number division would give 123.
std::string EarningsText(const std::string& ck_line, std::string_view ketto_num) {
  std::string value = ck_line.empty() ? std::string() : GetCKField(ck_line, "RuikeiSyutokuHeichi");
  if (ck_line.empty()) value = GetUMField(FindUMRecord(ketto_num), "RuikeiSyutokuHeichi");
  const std::int64_t yen = StrToInt64Def(Trim(value), 0);
  return IntToStr(RoundOff(static_cast<long double>(yen) / 100));
}

}  // namespace

CellStyle TrainingVideoCellStyle(const Grid& tab, int col, int row) {
  CellStyle s;
  // Heading rows leave before the runner colours are applied, since their cells hold titles and no
  // runner values.
  if (row < tab.fixed_rows) return s;
  ApplyRunnerIdentityColours(tab, col, row, s);
  switch (col) {
    case 0: case 1: case 2: case 3: case 7: case 14: case 15: case 16: case kTvHasVideo:
      s.align = CellStyle::kCenter;
      break;
    case kTvEarnings: case kTvTotal:
      s.align = CellStyle::kRight;
      break;
    default:
      break;
  }
  return s;
}

void SetupTrainingVideoGrid(RaceCard& card) {
  card.stgSubList3.draw_rule = [](const Grid& grid, int col, int row) {
    return TrainingVideoCellStyle(grid, col, row);
  };
}

void FillTrainingVideoTab(RaceCard& card) {
  const Grid& runners = card.stgUmaList;
  Grid& tab = card.stgSubList3;
  // The rows follow the runner grid, while the column count stays as the page was set up.
  tab.SetSize(tab.col_count(), runners.row_count());
  const CardRaceKey key = GetCardRaceKey(card);
  for (int r = 1; r < runners.row_count(); ++r) {
    for (int c : {0, 1, 2, 3, 4, 5, 6, 7, 8, 9, 10, 11, 12, 13, 14, 15, 16}) tab.SetCell(c, r, runners.Cell(c, r));
    tab.SetCell(kTvTotal, r, runners.Cell(kRcTotal, r));
    tab.SetCell(kTvCoatColour, r, card.stgSubList1.Cell(kPedigreeCoatColour, r));
    const std::string ketto_num = Trim(runners.Cell(kRcKettoNum, r));
    const std::string ck =
        ketto_num.empty() ? std::string()
                          : FindCKRecord(key.year, key.month_day, key.jyo_cd, key.race_num, ketto_num);
    // A row without a KettoNum gets "0" at once, with no lookup under an empty number.
    tab.SetCell(kTvEarnings, r, ketto_num.empty() ? "0" : EarningsText(ck, ketto_num));
  }
}

std::vector<TrainingVideoEntry> ParseTrainingVideoList(std::string_view text) {
  std::vector<TrainingVideoEntry> entries;
  // The step is a fixed 18 characters even past a malformed entry, so the entries after it stay
  // aligned: 36 characters are read at 0 and 18.
  for (std::size_t at = 0; at < text.size(); at += kEntryLength) {
    const std::string_view entry = text.substr(at, kEntryLength);
    if (Trim(entry).empty()) break;
    const std::string_view date = entry.substr(0, 8);
    // The last entry may be cut short, and substr throws when its start lies past the end. A short
    // entry gets an incomplete KettoNum instead and fails the digit check.
    const std::string_view ketto = entry.size() > 8 ? entry.substr(8) : std::string_view();
    if (!IsDigitsPiece(date, 8) || !IsDigitsPiece(ketto, 10)) continue;
    entries.push_back({std::string(date), std::string(ketto), std::string(entry)});
  }
  return entries;
}

std::string RequestTrainingVideos(Grid& tab, JVLink& jvlink, std::string_view date) {
  // Cleared before the list is opened, so a request that fails leaves no dates or keys from an
  // earlier one.
  for (int r = 1; r < tab.row_count(); ++r) {
    tab.SetCell(kTvHasVideo, r, "--");
    tab.SetCell(kTvDate, r, "");
    tab.SetCell(kTvVideoKey, r, "");
  }
  const int opened = jvlink.OpenVideoList(JVLink::kVideoTraining, Trim(date));
  if (opened != 0) {
    jvlink.JVClose();
    if (opened == JVLink::kNoData) return "";
    if (opened == JVLink::kMaintenance) return "サーバーメンテナンス中です。"_sj;
    return "エラー番号 ["_sj + IntToStr(opened) + "]";
  }
  std::string list, piece;
  // The pieces are joined first because nothing here relies on a piece ending where an entry ends.
  // The loop stops at 0 for the end of the list or at a negative error code.
  int read = 0;
  while ((read = jvlink.ReadVideoList(piece, 19)) > 0) list += piece;
  // Closed before the result is judged, so each return below leaves the list closed.
  jvlink.JVClose();
  if (read == -502) return "ダウンロードに失敗しました。\r\n映像一覧取得を再度行ってください。"_sj;
  if (read == -402 || read == -403)
    return "ダウンロードしたデータが異常です。\r\n映像一覧取得を再度行ってください。"_sj;
  if (read < 0) return "エラー番号 ["_sj + IntToStr(read) + "]";
  // Reached only after a complete read; a list broken off by an error is dropped whole.
  for (const TrainingVideoEntry& e : ParseTrainingVideoList(list)) {
    // The search goes on after a match, so every row with this KettoNum is filled.
    for (int r = 1; r < tab.row_count(); ++r) {
      if (Trim(tab.Cell(kRcKettoNum, r)) != e.ketto_num) continue;
      tab.SetCell(kTvHasVideo, r, "有"_sj);
      tab.SetCell(kTvDate, r, DottedDate(e.date));
      tab.SetCell(kTvVideoKey, r, e.key);
    }
  }
  return "";
}

// No data has its own message here, whereas RequestTrainingVideos returns "" for it.
std::string TrainingVideoPlayMessage(int result) {
  if (result >= 0) return "";
  if (result == JVLink::kMaintenance) return "サーバーメンテナンス中です。"_sj;
  if (result == JVLink::kNoData) return "該当する映像データがありません。"_sj;
  return "エラー番号["_sj + IntToStr(result) + "]";
}

std::string PlayTrainingVideo(JVLink& jvlink, std::string_view video_key, bool video_enabled) {
  if (!video_enabled || video_key.empty()) return "";
  return TrainingVideoPlayMessage(jvlink.PlayVideoOfKind(JVLink::kVideoTraining, std::string(video_key)));
}

TrainingVideoPopup MakeTrainingVideoPopup(const Grid& tab, int row, bool video_enabled) {
  TrainingVideoPopup popup;
  // A heading or a row outside the grid returns a hidden popup and leaves PopupRaceKey as it was.
  if (row < 1 || row >= tab.row_count()) return popup;
  popup.video_key = tab.Cell(kTvVideoKey, row);
  PopupRaceKey = popup.video_key;
  popup.enabled = video_enabled;
  const std::string date = tab.Cell(kTvDate, row);
  popup.caption = "調教映像を再生 ["_sj + tab.Cell(kRcName, row) + " " + date + "] (&R)";
  popup.show = !date.empty();
  return popup;
}

// Empties the cells instead of writing "--", which marks a row whose list was requested. The loop
// relies on the three video columns having consecutive numbers.
void ClearTrainingVideos(Grid& tab) {
  for (int r = 1; r < tab.row_count(); ++r)
    for (int c = kTvHasVideo; c <= kTvVideoKey; ++c) tab.SetCell(c, r, "");
}

}  // namespace kelto
