#pragma once
// The horse search (TfrUmaSch, "競争馬の検索"): the stored racehorse master lines (UM, ".datn" files) of the
// birth years of an age range, by name, sire, dam, dam's sire, trainer, owner, breeder, sex and active
// status. The window (records/ui/horse_search_window.h) reads its controls into HorseSearchCriteria and
// shows stgUmaList.
//
// Also the trainer kana table the horse search and the hill-training list sort trainers by.
//
// Nothing is written. A missing folder or file gives no hits; a file that exists but cannot be read raises
// FileError to the caller (the hits found so far stay listed). All texts are CP932.
#include <array>
#include <cstdint>
#include <string>
#include <string_view>
#include <unordered_map>
#include <utility>
#include <vector>

#include "platform/base/grid.h"
#include "platform/base/progress.h"
#include "platform/fs/files.h"
#include "platform/text/sj.h"
#include "store/grid_columns.h"

namespace kelto {

// ---- trainer kana names ---------------------------------------------------------------------------------

// Trainer code and full-width kana name of every stored CH line, in file and line order. It grows with the
// lines it finds (the size estimated from the files only reserves room).
class TrainerKanaTable {
 public:
  // Rebuilds the table from every "*.dat" file under DataDir + "CH/". FileError when one cannot be read.
  void Load();
  // The kana of the first entry whose code equals the trimmed `code`; "" when there is none.
  std::string KanaOf(std::string_view code) const;
  void Clear();
  std::size_t size() const { return entries_.size(); }

 private:
  std::vector<std::pair<std::string, std::string>> entries_;
  std::unordered_map<std::string, std::size_t> first_of_code_;  // the first entry of each code
};

// RuikeiSyutokuHeichi (hundreds of yen) in ten-thousands of yen, the shortest decimal: 12340 gives "123.4",
// 12300 "123".
std::string PrizeManText(std::int64_t hundreds);
// Trimmed, with every half- and full-width blank removed.
std::string RemoveBlanks(std::string_view text);

// ---- the search -----------------------------------------------------------------------------------------

enum HorseSearchCol {
  kHsBamei = 0, kHsKettoNum = 1, kHsSex = 2, kHsSexCD = 3, kHsAge = 4, kHsAgeNum = 5, kHsStatus = 6,
  kHsDelKubun = 7, kHsTrainer = 8, kHsTrainerCode = 9, kHsTrainerKana = 10, kHsRegion = 11, kHsTozaiCD = 12,
  kHsRecord = 13, kHsRecordKey = 14, kHsPrize = 15, kHsPrizeKey = 16, kHsSire = 17, kHsSireNum = 18,
  kHsDam = 19, kHsDamNum = 20, kHsDamSire = 21, kHsDamSireNum = 22, kHsOwner = 23, kHsOwnerCode = 24,
  kHsBreeder = 25, kHsBreederCode = 26, kHsColumnCount = 27,
};

// The 27 cells of a horse row (the horse search's grid and the horse window's siblings grid) from a UM line:
// everything but the age columns and the trainer kana, which each list fills its own way.
using HorseGridRow = std::array<std::string, kHsColumnCount>;
HorseGridRow HorseRowFromUM(std::string_view line);
// The central record columns from the six 3-digit counts of ChakuChuo; the prize columns ("未出走" / "-1"
// without a start) from the accumulated flat earnings.
void SetHorseRecordCells(HorseGridRow& row, std::string_view chaku_chuo, std::string_view earnings);

// The widths of a horse grid's shown columns that differ between its lists (`parent`: 父名 母名 母父).
struct HorseGridWidths {
  int name;
  int trainer = 62;
  int region = 33;
  int prize = 46;
  int parent = 125;
};

// The columns of a horse grid (the horse search's, the horse window's siblings and the people windows'
// horse lists). A heading double-click: the same column flips, a new one starts ascending (中央成績 and 賞金
// descending). 性 齢 状 所属 中央成績 賞金 sort as numbers by the hidden column right of them, 調教師名 by
// the trainer kana, the rest as text.
constexpr std::array<GridColumn, kHsColumnCount> HorseGridColumns(HorseGridWidths widths) {
  using namespace kelto::literals;
  return {{{"馬名"_sjv, widths.name},
           {"", -1},
           {"性"_sjv, 20, SortBy({kHsSexCD, true})},
           {"", -1},
           {"齢"_sjv, 21, SortBy({kHsAgeNum, true})},
           {"", -1},
           {"状"_sjv, 20, SortBy({kHsDelKubun, true})},
           {"", -1},
           {"調教師名"_sjv, widths.trainer, SortBy({kHsTrainerKana, false})},
           {"", -1},
           {"", -1},
           {"所属"_sjv, widths.region, SortBy({kHsTozaiCD, true})},
           {"", -1},
           {"中央成績"_sjv, 75, SortBy({kHsRecordKey, true}).StartingDescending()},
           {"", -1},
           {"賞金"_sjv, widths.prize, SortBy({kHsPrizeKey, true}).StartingDescending()},
           {"", -1},
           {"父名"_sjv, widths.parent},
           {"", -1},
           {"母名"_sjv, widths.parent},
           {"", -1},
           {"母父"_sjv, widths.parent},
           {"", -1},
           {"馬主名"_sjv, 156},
           {"", -1},
           {"生産者名"_sjv, 156},
           {"", -1}}};
}

struct HorseSearchCriteria {
  // 競争馬名 父馬名 母馬名 母父名, each with its "完" box (on: the whole name must match).
  std::array<std::string, 4> names;
  std::array<bool, 4> complete{false, false, false, false};
  std::string trainer, owner, breeder;
  std::array<bool, 3> sexes{true, true, true};  // 牡 牝 セン
  std::string age_from = "2", age_to = "11";
  bool active_only = false;  // 現役のみ
};

// The window a double-click opens ("TfrUmaRes", "TfrChokyo", "TfrSbData", "TfrBnData", "TfrBrData"), after
// its hand-over variables were set; empty when the cell opens nothing.
struct HorseSearchOpen {
  std::string form_name;
};

// Sets the hand-over of what a double-click on data cell (col, row) of a horse grid opens and names its
// window; the horse window opens with `horse_kind`, the trainer window with `trainer_kind`.
HorseSearchOpen OpenHorseGridCell(const Grid& grid, int col, int row, int top, int left, std::string_view horse_kind,
                                  std::string_view trainer_kind);

// The columns of a training list's row that its double-click opener reads.
struct TrainingRowColumns {
  int bamei, ketto_num, trainer, trainer_code;
};
// Sets the hand-over of what a double-click on cell (col, row) of a training list opens (the horse on its name,
// the trainer on his name when he is found by code or short name), both windows with `kind`, and names the
// window; empty when the cell opens nothing.
std::string OpenTrainingRowCell(const Grid& grid, int col, int row, const TrainingRowColumns& c,
                                std::string_view kind);

class HorseSearch {
 public:
  HorseSearch();

  Grid stgUmaList;
  int hit_count = 0;
  std::string stxtPickCnt;
  ListSort sort;  // lbl_ClNum, lbl_SrtAsc
  TrainerKanaTable trainer_kana;

  // The search over the UM files of the birth years current_year - age_to .. current_year - age_from. The
  // progress bar runs over the files; Pump after every file; a cancel stops before the next file and the
  // hits so far are listed. The grid keeps its header and at least one (empty) data row.
  void Run(const HorseSearchCriteria& criteria, int current_year, Progress& progress);

  // Every "*.datn" file of DataDir + "UM/<birth year>/" for the birth years, in name order.
  static std::vector<std::string> ListHorseFilesByAge(int current_year, int age_from, int age_to);

  // A heading double-click (see HorseGridColumns).
  void SortResults(int col);
  // Sets the hand-over of what a double-click on data cell (col, row) opens and names its window. `top` and
  // `left` are this window's place (the breeding, owner and breeder windows place themselves by it).
  HorseSearchOpen OpenFromCell(int col, int row, int top, int left) const;
  // The grid's hint over a data cell: the trimmed text in the name columns, else "".
  std::string HintAt(int col, int row) const;

  // The close: every cell emptied, the tables emptied.
  void Clear();

 private:
  struct Bounds;
  void FilterHorseFile(const std::string& path, const Bounds& bounds, ReadOnceBuffer& buffer);

  std::vector<HorseGridRow> hits_;
};

}  // namespace kelto
