#pragma once
// The race search (TfrRceSch, "レースの検索"): the stored final results (RA lines with DataKubun "7") of a
// period that meet a set of conditions, each with its winner read from the day's SE file. The window
// (records/ui/race_search_window.h) reads its controls into RaceSearchCriteria and shows stgRaceList.
//
// Nothing is written. A missing year folder, RA file or SE file gives fewer hits or empty winner columns; a
// file that exists but cannot be read raises FileError to the caller (the hits found so far stay listed).
// All texts are CP932.
#include <array>
#include <string>
#include <string_view>
#include <vector>

#include "platform/base/grid.h"
#include "platform/base/progress.h"
#include "store/grid_columns.h"

namespace kelto {

// The columns of stgRaceList; hidden columns hold the codes rows are sorted and opened by.
enum RaceSearchCol {
  kSrDate = 0,        // レース日: YYYYMMDD
  kSrCourseName = 1,  // 場名
  kSrJyoCD = 2,       // hidden
  kSrRaceNum = 3,     // RN
  kSrRaceName = 4,    // レース名: Ryakusyo6, else the short class text
  kSrCourse = 5,      // 距離: 芝1800
  kSrWeather = 6,     // 天 (小雨 ｺｻ, 小雪 ｺﾕ)
  kSrTenkoCD = 7,     // hidden
  kSrGoing = 8,       // 状
  kSrGoingCD = 9,     // hidden
  kSrStarters = 10,   // 頭
  kSrUmaban = 11,     // 番: the winner's
  kSrBamei = 12,      // １着馬
  kSrKettoNum = 13,   // hidden
  kSrSexAge = 14,     // 性齢
  kSrSexCD = 15,      // hidden
  kSrAge = 16,        // hidden
  kSrTime = 17,       // Time as stored (1345)
  kSrTenths = 18,     // hidden: the time in tenths
  kSrCorners = 19,    // 位置: corners 2-4, two characters each, "**" without a position
  kSrLast3F = 20,     // 上3F: the winner's
  kSrRaceFirst3F = 21,  // R前3
  kSrRaceLast3F = 22,   // R後3
  kSrColumnCount = 23,
};

// The conditions as the window's controls hold them. Each array is one check-box group in the order of
// its boxes; a group with no box checked lets no race through.
struct RaceSearchCriteria {
  int from_date = 0;  // YYYYMMDD, included
  int to_date = 0;    // YYYYMMDD, included
  std::string course;     // cboCrs: a course name; "" or "全場" the ten JRA courses
  std::string race_name;  // edtRName: part of the race name
  std::array<bool, 4> ages{true, true, true, true};        // ２歳 ３歳 ３上 ４上
  std::array<bool, 3> surfaces{true, true, true};          // 芝 ダ 障
  std::string dist_from = "1000", dist_to = "4500";        // cboFrom, cboTo
  // 新馬・未出走 未勝利 500万 1000万 1600万 OPEN G３ Ｇ２ Ｇ１ 他重賞
  std::array<bool, 10> classes{true, true, true, true, true, true, true, true, true, true};
  std::array<bool, 4> sexes{true, true, true, true};       // 牡・牝・セ 牡・牝 牝馬限定 牡・セ
  std::array<bool, 4> weights{true, true, true, true};     // 馬齢 定量 別定 ハンデ
  std::array<bool, 4> goings{true, true, true, true};      // 良 稍 重 不
  int race_from = 1, race_to = 12;    // cboFrRc, cboToRc
  int field_from = 1, field_to = 18;  // cboFrSh, cboToSh
};

// The items of the distance boxes cboFrom and cboTo.
std::vector<std::string> RaceSearchDistanceItems();

// The window a double-click opens ("TfrResult", "TfrUmaRes"), after its hand-over variables were set;
// empty when the cell opens nothing.
struct RaceSearchOpen {
  std::string form_name;
};

// The popup of a data row: the race key and the label "date.course+numberR.name"; empty key: no popup.
struct RaceSearchPopup {
  std::string race_key;
  std::string label;
};

class RaceSearch {
 public:
  RaceSearch();

  Grid stgRaceList;
  int hit_count = 0;
  std::string stxtPickNum;  // the hit count after a search, "" while searching
  ListSort sort;             // lbl_ClNum, lbl_SrtAsc

  // The check made before anything is locked or cleared: the warning text, or "" when the search may run.
  static std::string CheckCriteria(const RaceSearchCriteria& criteria);

  // The search: every RA file of the period's years, the hits sorted by date, course code and race number.
  // The progress bar runs over the files; Pump after every file; a cancel stops before the next file and
  // the hits found so far are listed. The caller checked CheckCriteria. The grid keeps its header and at
  // least one (empty) data row.
  void Run(const RaceSearchCriteria& criteria, Progress& progress);

  // Every "*.dat" file of DataDir + "RA/<year>/" for the years from..to, in name order.
  static std::vector<std::string> ListRaceFilesByYear(int from_year, int to_year);

  // The winner of a race as one text (KettoNum, Time, HaronTimeL3, four corners, sex text, age, then horse
  // number and name); "" when the day's SE file or the winner line is missing.
  static std::string ReadRaceWinner(std::string_view year, std::string_view month_day, std::string_view jyo_cd,
                                    std::string_view race_num);

  // A heading double-click: the direction is ascending for a new column and toggles for the sorted one; the
  // columns' rules are the list's column table.
  void SortByColumn(int col);

  // Sets the hand-over of what a double-click on data cell (col, row) opens (OpenerTop and OpenerLeft are
  // the caller's) and names its window.
  RaceSearchOpen OpenFromCell(int col, int row) const;
  // The popup of a right-click on a data row over columns 0 to 4: sets PopupRaceKey and OpenCardYear ..
  // OpenCardRaceNum; empty race_key (and nothing set) otherwise.
  RaceSearchPopup PreparePopup(int col, int row) const;
  // The popup's "出馬表を開く": the card opens the race of OpenCard*.
  static void PrepareCardOpen();

  // The close: every cell emptied, one row and one column left.
  void Clear();

  // One RA line tested against the conditions and turned into a row (exposed for tests): false when it is
  // no hit.
  struct Bounds;
  static Bounds ReadBounds(const RaceSearchCriteria& criteria);
  static bool IsHit(std::string_view ra_line, const Bounds& bounds);

 private:
  struct ScanBuffers;
  void FilterRaceFile(const std::string& path, const Bounds& bounds, ScanBuffers& buffers);

  std::vector<std::vector<std::string>> hits_;  // the cells of each hit (kSrColumnCount), in file order
};

struct RaceSearch::Bounds {
  int from = 0, to = 0;
  int dist_from = 0, dist_to = 0;
  std::string course;  // "00": the ten JRA courses
  std::string name;    // full-width, "" any
  RaceSearchCriteria criteria;
};

// "R前3" of an RA line: HaronTimeS3 for a distance in whole 200 m, else the rounded mean of S3 and S4;
// "--.-" when it is 0 or missing.
std::string RaceFirst3FText(std::string_view ra_line);

}  // namespace kelto
