/*
 * Copies the active race card into storage of its own and derives from the copy the texts both
 * exports need. SnapshotActiveCard comes first; ExportDialogTextsOf then cuts the copied labels
 * into fields and needs no active card any more.
 */
#include "export/race_card_export.h"

#include "platform/fs/files.h"
#include "platform/text/cp932.h"
#include "platform/text/sj.h"
#include "platform/text/width.h"
#include "store/file_utils.h"
#include "store/folders.h"
#include "store/text_helpers.h"
#include "store/window_handover.h"

namespace kelto {

// Trimming happens on reading; the snapshot itself keeps the cells as the card held them.
std::string RaceCardSnapshot::Cell(int col, int row) const { return TrimSpaces(stgUmaList.Cell(col, row)); }

std::optional<RaceCardSnapshot> SnapshotActiveCard() {
  if (ActiveCard.empty()) return std::nullopt;
  RaceCardSnapshot s;
  const Grid& grid = *ActiveCard.stgUmaList;
  s.stgUmaList.SetSize(grid.col_count(), grid.row_count());
  for (int row = 0; row < grid.row_count(); ++row) {
    for (int col = 0; col < grid.col_count(); ++col) s.stgUmaList.SetCell(col, row, grid.Cell(col, row));
  }
  // A label the card does not publish is a null pointer and becomes an empty text.
  const auto text = [](const std::string* label) { return label ? *label : std::string(); };
  s.lbl_Date = text(ActiveCard.lbl_Date);
  s.lbl_RaceNum = text(ActiveCard.lbl_RaceNum);
  s.lbl_RaceName = text(ActiveCard.lbl_RaceName);
  s.lbl_h_time = text(ActiveCard.lbl_h_time);
  s.lbl_Crs = text(ActiveCard.lbl_Crs);
  s.lbl_biko = text(ActiveCard.lbl_biko);
  s.lbl_cls3f = text(ActiveCard.lbl_cls3f);
  s.lbl_ave3f = text(ActiveCard.lbl_ave3f);
  s.lbl_pos = text(ActiveCard.lbl_pos);
  s.lbl_pace = text(ActiveCard.lbl_pace);
  return s;
}

ExportDialogTexts ExportDialogTextsOf(const RaceCardSnapshot& card) {
  ExportDialogTexts t;
  t.stxtRDate = TrimSpaces(card.lbl_Date);
  // Positions are 1-based bytes of CP932 text, so four bytes are two full-width characters: "東京11"
  // splits into "東京" and "11".
  t.stxtCrs = Copy(card.lbl_RaceNum, 1, 4);
  // Not trimmed here: a number padded as " 9" keeps its space, and the PDF export trims it itself.
  t.stxtRnum = Copy(card.lbl_RaceNum, 5, 2);
  t.stxtRName = TrimSpaces(card.lbl_RaceName);
  t.lbl_RcTime = TrimSpaces(ToHalfWidth(card.lbl_h_time));
  t.lbl_RcDist = TrimSpaces(card.lbl_Crs);
  t.lbl_RcBiko = TrimSpaces(card.lbl_biko);
  return t;
}

std::string FileInUseMessage(const std::string& disk_path, std::string_view data_kind) {
  if (!IsUnreadableRegularFile(disk_path)) return "";
  return Utf8ToCp932(disk_path) + "\r\n" + "このファイルは別のアプリケーションで開かれているため、"_sj + "\r\n" +
         std::string(data_kind) + "データの出力を中止します。"_sj;
}

std::string HtmlEscape(std::string_view cp932) {
  std::string out;
  out.reserve(cp932.size());
  // Each input byte is handled once, so the ampersand of an entity just written is not escaped
  // again.
  for (char c : cp932) {
    switch (c) {
      case '&': out += "&amp;"; break;
      case '<': out += "&lt;"; break;
      case '>': out += "&gt;"; break;
      case '"': out += "&quot;"; break;
      default: out += c;
    }
  }
  return out;
}

}  // namespace kelto
