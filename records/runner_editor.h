#pragma once
// TfrChjEdt's logic: the choice lists of jockeys and trainers (every stored KS / CH line plus the user
// lists "chjkmei.csv" / "chtrmei.csv" in FileDir), the incremental search over them, and the edits it
// writes into the local graded race window's runner grid. Every text is CP932.
//
// A choice-list line: kana (30 bytes), space, short name (8), space, code (5), space, region (4), space,
// invited region; a longer kana, name, code or region is cut to its width on a character boundary, so the
// short name and the code stand at their bytes. The first line is the direct-entry line "[直接入力]".
#include <cstddef>
#include <string>
#include <string_view>
#include <vector>

#include "platform/base/grid.h"
#include "platform/base/progress.h"

namespace kelto {

std::string DirectEntryLine();

// The largest user name list read ("chjkmei.csv", "chtrmei.csv"): a line of about 80 bytes per jockey or
// trainer, so 4 MiB holds some 50,000 people, more than every local track ever licensed; a larger file is
// refused rather than read whole.
inline constexpr std::size_t kMaxUserNameListBytes = std::size_t{4} << 20;

// The list lines of the user list text: lines with fewer than five comma-separated fields are skipped;
// a code that is not 1-5 ASCII letters or digits becomes "00000" (the line stays).
std::vector<std::string> UserNameListLines(std::string_view text);

// The sorted choice list: the direct-entry line, every stored line of DataDir + folder ("KS" or "CH")
// and the user list FileDir + user_file when it exists. FileError when a file cannot be read.
std::vector<std::string> BuildPersonList(bool jockeys, Progress& progress);

// The first line whose kana part (bytes 1-31) or short-name part (32-40) begins with `search`; -1 none,
// also for an empty search text or one beginning with "[".
int IncrementalSearch(const std::vector<std::string>& list, std::string_view search);

// Short name (bytes 32-39) and code (41-45) of a list line, trimmed.
std::string ListLineName(std::string_view line);
std::string ListLineCode(std::string_view line);

}  // namespace kelto
