/*
 * Moves a runner's mark between the dialog, the card's grids and the stored SE line.
 * OpenUserMarkDialog turns the hand-over variables into the dialog's state; EnterUserMark writes
 * the chosen mark to the grids first and then lets SaveUserMark patch the file. The order of
 * UserMarkTexts ties everything together: radio numbers, MarkIndex and the flag positions of
 * TakenMarks all follow it.
 */
#include "racecard/user_marks.h"

#include <cstdint>
#include <memory>

#include "platform/fs/files.h"
#include "platform/text/sj.h"
#include "racecard/card_interaction.h"
#include "racecard/race_card.h"
#include "store/runner_kind.h"
#include "store/store_paths.h"
#include "store/text_helpers.h"
#include "store/window_handover.h"

namespace kelto {

using namespace kelto::literals;

const std::array<std::string, kUserMarkKinds>& UserMarkTexts() {
  static const std::array<std::string, kUserMarkKinds> marks = {"◎"_sj, "○"_sj, "▲"_sj, "△"_sj,
                                                                "×"_sj, "☆"_sj, "注"_sj};
  return marks;
}

int MarkIndex(std::string_view mark) {
  const auto& marks = UserMarkTexts();
  // The comparison is exact, so padded cell text has to be trimmed first, as TakenMarks does.
  for (int i = 0; i < kUserMarkKinds; ++i)
    if (mark == marks[static_cast<std::size_t>(i)]) return i + 1;
  return 0;
}

std::string TakenMarks(const Grid& runner_grid, std::string_view current_mark) {
  // With ◎ and △ in the grid and ◎ as the current mark, the flags go from "0000000" to "1001000"
  // and end as "0001000".
  std::string flags(kUserMarkKinds, '0');
  for (int r = 1; r < runner_grid.row_count(); ++r) {
    const int index = MarkIndex(TrimSpaces(runner_grid.Cell(kRcUsMark, r)));
    if (index > 0) flags[static_cast<std::size_t>(index - 1)] = '1';
  }
  const int current = MarkIndex(current_mark);
  if (current >= 1 && current <= 3) flags[static_cast<std::size_t>(current - 1)] = '0';
  return flags;
}

UserMarkDialogState OpenUserMarkDialog() {
  UserMarkDialogState s;
  s.row = UserMarkRow;
  s.top = OpenerTop + 120;
  s.left = OpenerLeft + 200;
  s.lbl_Unum = UserMarkUmaban + "番"_sj;
  s.lbl_Uname = CardSelHorseName;
  // Without a runner grid every radio stays enabled. With one, only the first three flags are
  // looked at, since the other marks may repeat.
  s.radio_enabled.fill(true);
  if (const Grid* runners = UserMarkGrids[0]) {
    const std::string flags = TakenMarks(*runners, UserMarkCurrent);
    for (int i = 0; i < 3; ++i) s.radio_enabled[static_cast<std::size_t>(i)] = flags[static_cast<std::size_t>(i)] != '1';
  }
  const int index = MarkIndex(UserMarkCurrent);
  s.selected = index == 0 ? 8 : index;
  s.lbltoku = UserMarkNoSave;
  return s;
}

bool EnterUserMark(const UserMarkDialogState& dialog, int radio) {
  // Radio 8 or 0 gives an empty text, which clears the cells and the stored mark.
  const std::string mark =
      radio >= 1 && radio <= kUserMarkKinds ? UserMarkTexts()[static_cast<std::size_t>(radio - 1)] : std::string();
  // Index 1 is left out because its rows are matched by horse name, not by dialog.row.
  // CopyMarksToGrid fills it afterwards, when grid 0 already holds the new mark.
  for (int g : {0, 2, 3, 4, 5})
    if (Grid* grid = UserMarkGrids[static_cast<std::size_t>(g)]) grid->SetCell(kRcUsMark, dialog.row, mark);
  if (UserMarkGrids[0] && UserMarkGrids[1]) CopyMarksToGrid(*UserMarkGrids[0], *UserMarkGrids[1]);
  if (!TrimSpaces(dialog.lbltoku).empty()) return false;
  return SaveUserMark(mark);
}

bool SaveUserMark(std::string_view mark) {
  const CardRaceKey key = CardRaceKeyFromLabels(CardSelDate, CardSelRaceText, CardSelPostTime);
  const std::string path = SeFilePath(key.year, key.month_day, key.jyo_cd);
  if (path.empty()) return false;
  const std::shared_ptr<const FileContent> content = ReadFileShared(path);
  if (!content) return false;
  // Joined in the same order as line_key below; the two must change together.
  const std::string wanted = key.Text() + UserMarkUmaban + CardSelHorseName;
  constexpr std::size_t kLine = kSeLineLength;
  // The last four bytes of a line are the two mark bytes and CR LF.
  constexpr std::size_t kKept = kSeLineLength - 4;  // bytes 1-562
  // Lines are found by their fixed length alone, and an incomplete piece at the end of the file is
  // not looked at.
  for (std::size_t at = 0; at + kLine <= content->size(); at += kLine) {
    const std::string_view line = std::string_view(*content).substr(at, kLine);
    const std::string line_key = GetSEField(line, "Year") + GetSEField(line, "MonthDay") + GetSEField(line, "JyoCD") +
                                 GetSEField(line, "RaceNum") + GetSEField(line, "Umaban") +
                                 TrimSpaces(GetSEField(line, "Bamei"));
    if (line_key != wanted) continue;
    // Must come out exactly kLine bytes long (562 + 2 + 2), or the write would run into the next
    // line.
    const std::string patched = std::string(line.substr(0, kKept)) + PadRight(mark, 2) + "\r\n";
    WriteAt(path, static_cast<std::int64_t>(at), patched);
    return true;
  }
  return false;
}

}  // namespace kelto
