#pragma once
// The sire and broodmare-sire ranking (TfrSbList, "種牡馬成績"): every stallion whose offspring ran in the
// JRA races of one year, as sire or as the sire of the runner's dam, with its distinct runners and
// winners, starts, finish record, rates and prize money. Aggregated afresh by every build from the SD
// lines of the year when the auxiliary sire data exist (DataDir + "sdmkfin.dat"), else from the SE lines
// with each runner's pedigree looked up in the horse master. Nothing is written.
//
// A runner that was scratched or excluded (abnormality code IJyoCD 1 to 3) counts nowhere: it is neither a
// runner nor a start. Every other final runner is a runner; it is a start when its place is 1 or more or it
// did not finish or was disqualified (IJyoCD 4, 5). Told by the code, the counts of a line are the same from
// either source, although the SD lines a download writes keep the record's places (00) where the SE lines
// hold the abnormal places 96 to 99.
//
// The window (people/ui/sire_ranking_window.h) shows stgShRcList. A year without files gives an empty
// list; a file that exists but cannot be read raises FileError. All texts are CP932.
#include <cstdint>
#include <string>
#include <string_view>
#include <vector>

#include "platform/base/grid.h"
#include "platform/base/progress.h"
#include "store/grid_columns.h"

namespace kelto {

enum SireRankingCol {
  kRkName = 0, kRkHansyokuNum = 1, kRkRecord = 2, kRkRecordKey = 3, kRkRunners = 4, kRkWinners = 5,
  kRkStarts = 6, kRkWinRate = 7, kRkWinRateNum = 8, kRkTop2Rate = 9, kRkTop2RateNum = 10, kRkTop3Rate = 11,
  kRkTop3RateNum = 12, kRkPrize = 13, kRkPrizePerRunner = 14, kRkPrizePerStart = 15, kRkColumnCount = 16,
};

// The choices of one build, as the boxes show them (CP932, trimmed).
struct SireRankingChoices {
  std::string year;                 // cboFrYear
  std::string kind;                 // 種牡馬 or ＢＭＳ
  std::string age;                  // 全馬 or ２歳
  bool joken = false;               // chkJoken 条件有
  std::string course;               // cboCrs; the constructor sets the first item of each box
  std::string surface;              // cboTrk: 全, 芝, ダ, 障
  std::string distance;             // cboDist
  SireRankingChoices();
};

// One stallion's aggregate (TShukei). Counts and prize sums are 64-bit.
struct SireAggregate {
  std::string bamei, hansyoku_num;
  std::vector<std::string> runners, winners;  // distinct KettoNum in order of first appearance
  std::int64_t chaku1 = 0, chaku2 = 0, chaku3 = 0, chaku_other = 0, starts = 0;
  std::int64_t honsyokin_sum = 0, fukasyokin_sum = 0;
};

class SireRanking {
 public:
  SireRanking();

  Grid stgShRcList;
  std::string caption;     // set by a finished build; "" before the first
  std::string stxtRecNum;  // number of stallions; "" after a cancel
  ListSort sort{3, false};  // lbl_srtcol, lbl_srtasc

  // The years of DataDir + "RA/" (folders whose name reads as an integer above 0), in listing order.
  static std::vector<std::string> FillYears();
  // DataDir + "sdmkfin.dat" exists: builds read the SD lines.
  static bool AuxDataPresent();
  // The recommendation shown while the auxiliary data are missing.
  static std::string AuxDataNotice();
  // The box items.
  static std::vector<std::string> KindItems();
  static std::vector<std::string> AgeItems();
  static std::vector<std::string> CourseItems();
  static std::vector<std::string> SurfaceItems();
  static std::vector<std::string> DistanceItems();

  // One build (BuildRanking). The progress bar runs over the year's files; Pump is called before every
  // file and line and a cancel (progress.Cancelled()) ends the build with an empty grid and count, the
  // caption unchanged: the result is false then. FileError when a file cannot be read.
  bool BuildRanking(const SireRankingChoices& choices, Progress& progress);
  // The aggregates of the last build, in the order their stallions were first met.
  const std::vector<SireAggregate>& entries() const { return entries_; }

  // A header double-click.
  void SortByColumn(int col);
  // A double-click on data cell (col, row): on the name column sets the breeding hand-over (kind
  // "種牡馬", number, name, the given place) and returns "TfrSbData"; else "".
  std::string OpenFromCell(int col, int row, int top, int left) const;
  // The close: every cell emptied, header included.
  void Clear();

 private:
  std::vector<SireAggregate> entries_;
};

}  // namespace kelto
