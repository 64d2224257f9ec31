#pragma once
// The offspring search (TfrSkdSch, "産駒の検索"): the stored produce lines (SK, ".datn" files) of the birth
// years of an age range and chosen sexes, named from the breeding, breeder, racehorse and name-origin
// masters, then narrowed by sire, dam, dam's sire and breeder names. The window
// (records/ui/offspring_search_window.h) reads its controls into OffspringSearchCriteria and shows
// stgUmaList.
//
// Nothing is written. A missing folder or file gives no hits; a file that exists but cannot be read raises
// FileError to the caller. All texts are CP932.
#include <array>
#include <string>
#include <vector>

#include "platform/base/grid.h"
#include "platform/base/progress.h"
#include "platform/fs/files.h"
#include "store/grid_columns.h"

namespace kelto {

enum OffspringCol {
  kOsBamei = 0, kOsKettoNum = 1, kOsStatus = 2, kOsStatusCode = 3, kOsSex = 4, kOsSexCD = 5, kOsAge = 6,
  kOsAgeNum = 7, kOsImport = 8, kOsSankuMochi = 9, kOsImportYear = 10, kOsCoat = 11, kOsKeiroCD = 12,
  kOsSire = 13, kOsSireNum = 14, kOsDam = 15, kOsDamNum = 16, kOsDamSire = 17, kOsDamSireNum = 18,
  kOsSanchi = 19, kOsBreeder = 20, kOsBreederKana = 21, kOsBreederEng = 22, kOsBreederCode = 23,
  kOsColumnCount = 24,
};

struct OffspringSearchCriteria {
  std::array<bool, 3> sexes{true, true, true};  // 牡 牝 セン
  std::string age_from = "0", age_to = "0";
  // 父馬名 母馬名 母父名, each with its "完" box (on: the whole name must match).
  std::array<std::string, 3> names;
  std::array<bool, 3> complete{false, false, false};
  std::string breeder;
};

// The window a double-click opens ("TfrUmaRes", "TfrSbData", "TfrBrData") after its hand-over variables were
// set; empty when the cell opens nothing.
struct OffspringSearchOpen {
  std::string form_name;
};

class OffspringSearch {
 public:
  OffspringSearch();

  Grid stgUmaList;
  int hit_count = 0;       // produce lines of the ages and sexes
  std::string stxtPickCnt;  // rows shown, or "--" after a cancel
  ListSort sort;  // lbl_ClNum, lbl_SrtAsc

  // The search. The file scan is not cancelled (it pumps every line); a cancel during the four naming passes
  // ends them and leaves an empty grid with the count "--". The progress bar runs over the naming passes
  // (4 x hits). The grid keeps its header and at least one (empty) data row. An age range whose lower end
  // lies above its upper end selects nothing: count "0".
  void Run(const OffspringSearchCriteria& criteria, int current_year, Progress& progress);

  // Every "*.datn" file of DataDir + "SK/<birth year>/" for birth years current_year - age_to ..
  // current_year - age_from, in name order.
  static std::vector<std::string> ListProduceFilesByAge(int current_year, int age_from, int age_to);

  // A heading double-click: a new column starts ascending ("齢" descending), the same column flips.
  void SortByColumn(int col);
  // Sets the hand-over of what a double-click on data cell (col, row) opens and names its window; `top`
  // and `left` are this window's place.
  OffspringSearchOpen OpenFromCell(int col, int row, int top, int left) const;
  // The grid's hint over a data cell: the trimmed text in the name columns, else "".
  std::string HintAt(int col, int row) const;
  // The close: every cell emptied.
  void Clear();

 private:
  void ScanProduceFile(const std::string& path, int current_year, int min_age, int max_age,
                       const std::string& sexes, ReadOnceBuffer& buffer, Progress& progress);
  bool NamingPasses(Progress& progress);
  void ApplyNameFilters(const OffspringSearchCriteria& criteria);

  std::vector<std::vector<std::string>> hits_;  // the cells of each row (kOsColumnCount) until it is listed
};

}  // namespace kelto
