#pragma once
// TfrUdtEdit's logic: the hand-corrected corner positions and last 3F of one runner of a local race.
// The result window (kind "結果") and the horse window (kind "一覧") hand over a row of their grid
// (RaceEditFromResult / RaceEditFromHorse, store/window_handover.h); a save patches the runner's stored SE
// line in place and then writes the row back.
//
// The patch rewrites exactly three ranges of the 566-byte stored line: bytes 305-312 (the jockey's short
// name, cut on a character boundary to 8 bytes and padded), 352-357 (positions at the 2nd, 3rd and 4th
// corners, "00" unknown) and 389-391 (last 3F, "000" unknown). The whole line goes back in one write, so the
// line never changes length and its neighbours are never touched. Every text is CP932.
#include <string>

#include "store/window_handover.h"

namespace kelto {

struct UdtEditForm {
  std::string kind;  // "結果" or "一覧"
  int top = 0, left = 0;
  std::string Label4;  // "馬名" or "レース名"
  std::string stxtRDate, stxtCrs, stxtRnum, stxtRName, stxtKishu, lbl_ktn;
  // The edits as the user left them.
  std::string edtPos2, edtPos3, edtPos4, edtLH, edtLH2;
  RaceEditSource* source = nullptr;  // the opener's row; nullptr: nothing to write back
};

// Fills the form from RaceEditOpenKind and its hand-over block.
UdtEditForm UdtEditFromHandover();

// What a save writes: the stored texts and the texts the opener's row shows.
struct UdtEditValues {
  std::string jockey_field;       // 8 bytes
  std::string stored_positions;   // 6 digits
  std::string stored_last3f;      // 3 digits
  std::string shown_positions;    // "00" shown as "**"
  std::string shown_last3f;       // "35.2", "--.-"
};
UdtEditValues BuildUdtEditValues(const UdtEditForm& form);

enum class UdtSaveOutcome {
  kSaved,   // the line was patched and the opener's row updated
  kNoFile,  // the day's SE file does not exist: nothing written, the row unchanged
  kNoLine,  // no line of the runner: nothing written, the row unchanged
};
// Patches the runner's stored line and then updates the opener's row. FileError when the file cannot be
// read or written (a short write puts back what was there); the row is not touched then.
UdtSaveOutcome SaveUdtEdit(UdtEditForm& form);

// The warning shown when nothing was stored.
std::string UdtNothingStoredMessage();

}  // namespace kelto
