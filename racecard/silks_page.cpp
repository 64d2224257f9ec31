/*
 * Copies the runners into the silks panel, has the data control draw one bitmap per owner, and
 * hands a double-clicked runner to the horse window. Setup stores only each picture's path; the
 * draw rule checks the disk when it styles a cell, so the fetch changes files and leaves the
 * panel's cells alone. Setup must come before the fetch and the double-click, because both take
 * the panel's row count as their range and then read the runner grid one row further down.
 */
#include "racecard/silks_page.h"

#include "platform/fs/files.h"
#include "platform/jvlink/jvlink.h"
#include "platform/text/sj.h"
#include "platform/text/width.h"
#include "store/code_tables.h"
#include "store/folders.h"
#include "store/owner_breeder_masters.h"
#include "store/store_paths.h"
#include "store/text_helpers.h"
#include "store/window_handover.h"

namespace kelto {

using namespace kelto::literals;

namespace {

// kSilksColumns is the column count given to SetSize. A new column goes before it and also needs
// an entry in col_widths.
enum SilksCol { kSkFrame = 0, kSkUmaban = 1, kSkPicture = 2, kSkName = 3, kSilksColumns = 4 };

// The owner codes the fetch takes: six digits, above 0.
bool DrawableOwnerCode(std::string_view code) { return IsDigitsPiece(code, 6) && StrToIntDef(code, 0) > 0; }

// The largest picture the data control left that is read (to keep it as the placeholder). A silks picture
// is a small bitmap (50 x 50 pixels: under 8 KB with its headers); anything past 1 MiB is no such picture.
constexpr std::size_t kMaxSilksPictureBytes = std::size_t{1} << 20;

}  // namespace

std::string SilksPlaceholderPath() { return DataDir + "FK/no_image.bmp"; }

std::string SilksPictureToShow(std::string_view silks_path) {
  // A set path is not enough: the cell holds the path even before the owner's picture has been
  // fetched.
  if (!silks_path.empty() && FileExists(std::string(silks_path))) return std::string(silks_path);
  const std::string placeholder = SilksPlaceholderPath();
  return FileExists(placeholder) ? placeholder : std::string();
}

void SetupSilksGrid(RaceCard& card, int row_count) {
  Grid& g = card.dgrFuku;
  // A negative count, such as a row count of 0 less the heading, gives an empty panel.
  if (row_count < 0) row_count = 0;
  g.SetSize(kSilksColumns, row_count);
  g.ClearCells();
  g.fixed_rows = 0;
  g.fixed_cols = 0;
  g.col_widths = {12, 12, 25, 50};
  g.row_heights.clear();
  g.default_row_height = kSilksRowHeight;
  g.font_name = "ＭＳ Ｐゴシック"_sj;
  g.font_pixels = 11;
  const Grid& runners = card.stgUmaList;
  for (int r = 0; r < row_count; ++r) {
    // The runner grid has a heading in row 0, so panel row 0 reads runner row 1, panel row 1 reads
    // runner row 2, and so on.
    g.SetCell(kSkFrame, r, runners.Cell(kRcFrame, r + 1));
    g.SetCell(kSkUmaban, r, runners.Cell(kRcUmaban, r + 1));
    g.SetCell(kSkPicture, r, runners.Cell(kRcSilksPath, r + 1));
    g.SetCell(kSkName, r, ToHalfWidth(runners.Cell(kRcName, r + 1)));
  }
  g.draw_rule = SilksCellStyle;
}

CellStyle SilksCellStyle(const Grid& grid, int col, int row) {
  CellStyle s;
  if (col == kSkFrame) {
    ApplyFrameStyle(TrimSpaces(grid.Cell(col, row)), s);
    s.align = CellStyle::kCenter;
  } else if (col == kSkUmaban) {
    s.align = CellStyle::kCenter;
  } else if (col == kSkPicture) {
    s.picture = true;  // the cell holds the file's path
    s.image_path = SilksPictureToShow(grid.Cell(col, row));
  }
  return s;
}

int FetchSilks(const RaceCard& card, JVLink& jvlink, Progress& progress) {
  const Grid& runners = card.stgUmaList;
  const int rows = card.dgrFuku.row_count();
  const std::string placeholder = SilksPlaceholderPath();
  if (rows > 0) CreateDirectories(DataDir + "FK/");
  int made = 0;
  for (int r = 1; r <= rows; ++r) {
    if (progress.Cancelled()) break;
    const std::string owner = TrimSpaces(runners.Cell(kRcOwnerCode, r));
    const std::string path = runners.Cell(kRcSilksPath, r);
    // The path must be the one the store gives for this owner: nothing outside FK/ is ever written.
    if (DrawableOwnerCode(owner) && !path.empty() && path == SilksBitmapPath(owner)) {
      const std::string description = TrimSpaces(GetBNField(FindBNRecord(owner), "Fukusyoku"));
      // Only -1 means the description could not be drawn; any other result is counted as a picture
      // made.
      if (jvlink.MakeSilksImageFile(description, path) == -1) {
        if (!FileExists(placeholder)) {
          // The control's file is the only source of the placeholder, so it has to be copied
          // before the removal below.
          if (std::optional<std::string> left = ReadFileIfExists(path, kMaxSilksPictureBytes))
            WriteFileAtomic(placeholder, *left);
        }
        // If the file stayed, SilksPictureToShow would find it and show it as the owner's own
        // picture instead of the shared placeholder.
        RemoveFile(path);
      } else {
        ++made;
      }
    }
    // Skipped rows pump too, so a cancel can be noticed even in a long run of runners without a
    // usable owner code.
    progress.Pump();
  }
  return made;
}

std::string PrepareSilksDoubleClick(const RaceCard& card, int col, int row, const CardPlacement& placement) {
  // The opener position is set before the checks, so it changes even when "" is returned. The
  // horse's hand-over values change only once the column, row and KettoNum have all passed.
  OpenerTop = placement.card_top;
  OpenerLeft = placement.card_left;
  if (col != kSkPicture && col != kSkName) return "";
  if (row < 0 || row >= card.dgrFuku.row_count()) return "";
  const Grid& g = card.stgUmaList;
  const int runner = row + 1;
  const std::string ketto = TrimSpaces(g.Cell(kRcKettoNum, runner));
  if (ketto.empty()) return "";
  HorseOpenKind = "服色"_sj;
  CardSelHorseName = g.Cell(kRcName, runner);
  CardSelKettoNum = g.Cell(kRcKettoNum, runner);
  CardSelSexAge = g.Cell(kRcSexAge, runner);
  CardSelDate = TrimSpaces(card.lbl_Date);
  CardSelRaceText = TrimSpaces(card.lbl_RaceNum);
  CardSelCourseText = TrimSpaces(card.lbl_Crs);
  CardSelOwnerCode = g.Cell(kRcOwnerCode, runner);
  return std::string(kHorseFormName);
}

}  // namespace kelto
