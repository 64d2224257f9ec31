#pragma once
// What the PDF and HTML exports of the active race card share: a plain snapshot of the card (taken when an
// export dialog opens, so the dialog keeps working whatever the card does meanwhile, and runs headless in
// tests) and the texts the dialogs show. The export's folder and file are remembered in [FILE_OUT] through
// RememberChosenFile and RecallChosenFile (store/file_utils.h).
#include <optional>
#include <string>
#include <string_view>

#include "platform/base/grid.h"

namespace kelto {

// A copy of what ActiveCard publishes (store/window_handover.h): the runner grid's cells (row 0 titles,
// rows 1 onward the runners) and the header labels, CP932.
struct RaceCardSnapshot {
  Grid stgUmaList;
  std::string lbl_Date, lbl_RaceNum, lbl_RaceName, lbl_h_time, lbl_Crs, lbl_biko;
  std::string lbl_cls3f, lbl_ave3f, lbl_pos, lbl_pace;

  int RunnerRows() const { return stgUmaList.row_count() > 1 ? stgUmaList.row_count() - 1 : 0; }
  // A grid cell trimmed of half- and full-width spaces.
  std::string Cell(int col, int row) const;
};

// The active card copied; nullopt when no card is active.
std::optional<RaceCardSnapshot> SnapshotActiveCard();

// The dialog's read-only texts: the date (trimmed), the course name (characters 1-4 of the race label) and
// the race number (characters 5-6), the race name (trimmed), and the hidden start time (half-width,
// trimmed), course text and remarks (trimmed).
struct ExportDialogTexts {
  std::string stxtRDate, stxtCrs, stxtRnum, stxtRName;
  std::string lbl_RcTime, lbl_RcDist, lbl_RcBiko;
};
ExportDialogTexts ExportDialogTextsOf(const RaceCardSnapshot& card);

// The refusal for a chosen file that another program holds open (IsUnreadableRegularFile), or "" when it
// is free. "" too for a folder, named pipe or device at the path: the write refuses those with its own
// reason. `data_kind` is "PDF", "HTML" or "CSV". `disk_path` is UTF-8; the message names it in CP932.
std::string FileInUseMessage(const std::string& disk_path, std::string_view data_kind);

// Text from the store escaped for an HTML page: & < > and " become entities. CP932-safe: none of these
// bytes is ever the second byte of a two-byte character.
std::string HtmlEscape(std::string_view cp932);

}  // namespace kelto
