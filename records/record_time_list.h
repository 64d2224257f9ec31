#pragma once
// TfrRecList's logic: the record times kept in the stored RC lines, listed three ways (records/ui binds it
// to the window "レコードタイム一覧"):
//  - per course ("札幌" .. "小倉") or every course ("全場"): one row per generation, course, track code and
//    distance with the fastest qualifying record;
//  - "JRA": one row per generation and course key over all courses with the fastest record, seeded with
//    three historical records;
//  - "Ｇ１": one row per G1 race with the race's latest G1 record.
// Each row shows the first record holder, the race, the conditions and the jockey; a double-click opens
// the race result, the horse or the jockey window through the window registry.
//
// The grid grows with the records (no row limit). Texts are CP932. A store file that exists but cannot be
// read raises FileError from the listing after the grid was finished with what was read before it.
#include <array>
#include <cstdint>
#include <string>
#include <string_view>

#include "platform/base/grid.h"
#include "platform/base/progress.h"
#include "store/grid_columns.h"

namespace kelto {

// stgRecList: 35 columns; which are shown (and with which heading) depends on the listing.
enum RecordListCol {
  kRlGeneration = 0,     // "２歳", "３上" (G1 list: "２歳", "古馬")
  kRlG1Name = 1,         // G1 list: the G1 short name
  kRlG1RaceKey = 2,      // G1 list: race key
  kRlG1SyubetuCD = 3,    // G1 list
  kRlSeasonOrder = 4,    // G1 list: "01" .. "25"
  kRlCourseName = 5,     // course list: course name; G1 list: TokuNum
  kRlJyoCD = 6,          // course list
  kRlCourseKey = 7,      // 芝1600 (course list: with 外 or 直)
  kRlTrackCD = 8,
  kRlKyori = 9,
  kRlSurfaceOrder = 10,  // 1 turf, 2 dirt, 3 jump, 4 other
  kRlTimeText = 11,      // 1.04.9
  kRlTenths = 12,        // 649
  kRlKubunText = 13,     // 基準, 参考, 備考
  kRlRecKubun = 14,
  kRlDottedDate = 15,    // YYYY.MM.DD
  kRlDate8 = 16,         // YYYYMMDD
  kRlJraCourseName = 17, // JRA and G1 lists
  kRlJraJyoCD = 18,      // JRA and G1 lists
  kRlWeather = 19,
  kRlTenkoCD = 20,
  kRlGoing = 21,
  kRlGoingCodes = 22,
  kRlRaceName = 23,      // course and JRA lists
  kRlRaceKey = 24,       // course and JRA lists
  kRlSyubetuCD = 25,     // course and JRA lists
  kRlBamei = 26,
  kRlKettoNum = 27,
  kRlSexAge = 28,
  kRlSexCD = 29,
  kRlAge = 30,
  kRlWeight = 31,        // 53.0
  kRlJockeyName = 32,
  kRlKisyuCode = 33,
  kRlJockeyKana = 34,    // sort key of the jockey name
  kRlColumnCount = 35,
};

enum class RecordListing { kCourse, kJra, kG1 };

inline constexpr std::uint32_t kSortColumnColor = 0xE0FFEE;

// One record holder cut out of a 130-character RecUmaInfo field; every piece trimmed.
struct UMA_INFO_REC {
  std::string KettoNum, Bamei, UmaKigoCD, SexCD, ChokyosiCode, ChokyosiName, Futan, KisyuCode, KisyuName;
};
UMA_INFO_REC ParseRecordHolder(std::string_view rec_uma_info);

// The listing the combo box text selects: "JRA", "Ｇ１", else a course listing (trimmed text).
RecordListing ListingOfComboText(std::string_view text);

class RecordTimeList {
 public:
  RecordTimeList();
  RecordTimeList(const RecordTimeList&) = delete;  // the grid's draw rule reads this list's sort column
  RecordTimeList& operator=(const RecordTimeList&) = delete;

  Grid stgRecList;             // one empty data row until a listing ran
  bool exclude_jumps = true;   // chkHDReg "障害戦のレコードを除外"
  ListSort sort{kRlCourseName, true};  // lbl_ClNum, lbl_SrtAsc

  // The listing for a combo box text (cboCrsChange, chkHDRegClick).
  void RunListing(std::string_view combo_text, Progress& progress);
  // The three listings. `progress` is pumped before every line read; Cancelled() stops reading early (the
  // window is closing) and the grid is finished with what was read.
  void ListCourseRecords(std::string_view course_name, Progress& progress);
  void ListJraRecords(Progress& progress);
  void ListG1Records(Progress& progress);

  // The header-click sort: a second click on the column reverses it, a new column starts ascending.
  void SortByColumn(int col);

  // Double-click on a data cell: sets the hand-over variables of the window the cell opens (race result,
  // horse, jockey) and returns its form name ("TfrResult", "TfrUmaRes", "TfrKishu"); "" when the cell opens
  // nothing (an empty cell, a race, horse or jockey that is not stored).
  std::string OpenTargetOf(int col, int row) const;

  // The rows a listing found (the grid's data rows, or 0 with its one empty row).
  int RecordCount() const;

 private:
  void BeginListing(RecordListing listing);
  void FinishListing(int rows, Progress& progress);
  void FinishingPass(Progress& progress);
  void JockeyPass(bool g1_variant);

  RecordListing listing_ = RecordListing::kCourse;
  std::array<GridColumn, kRlColumnCount> headings_{};  // the columns of the listing shown
  int rows_ = 0;
};

}  // namespace kelto
