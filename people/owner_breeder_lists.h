#pragma once
// The owner and breeder lists (TfrBnList "馬主一覧" over the BN lines, TfrBrList "生産者一覧" over the BR
// lines): every stored owner or breeder with the record, races, rates, prize and prize per race of this
// year ("本年", block 1) or the career ("通算", block 2), as the master lines accumulate them. Counts and
// prize totals are read and summed in 64 bits. The windows (people/ui/owner_breeder_list_windows.h) show
// the grid.
//
// A missing master folder gives an empty list; a file that exists but cannot be read raises FileError.
// All texts are CP932.
#include <cstdint>
#include <span>
#include <string>
#include <string_view>

#include "platform/base/grid.h"
#include "store/grid_columns.h"

namespace kelto {

enum class OwnerBreederKind { kOwner, kBreeder };

enum OwnerBreederCol {
  kObName = 0, kObKana = 1, kObEng = 2, kObCode = 3, kObExtra = 4, kObRecord = 5, kObRecordKey = 6,
  kObRaces = 9, kObRacesNum = 10, kObWinRate = 11, kObWinRateNum = 12, kObTop2Rate = 13, kObTop2RateNum = 14,
  kObTop3Rate = 15, kObTop3RateNum = 16, kObPrize = 17, kObPrizeNum = 18, kObPerRace = 19, kObPerRaceNum = 20,
  kObColumnCount = 23,
};

class OwnerBreederList {
 public:
  explicit OwnerBreederList(OwnerBreederKind kind);

  OwnerBreederKind kind() const { return kind_; }
  Grid grid;              // stgBnuList / stgBreList
  std::string caption;    // after a build
  std::string stxtBnCnt;  // rows listed
  ListSort sort{3, false};  // lbl_srtcol, lbl_srtasc

  std::string PlainCaption() const;       // 馬主一覧 / 生産者一覧
  std::string ExcludeCaption() const;     // the text of chkR0Del
  std::string CountUnit() const;          // 名 / 件

  // One complete rebuild (BuildList): block 1 ("本年", listing only masters whose block-1 year is the
  // clock's year) or block 2; `exclude_no_race` leaves out masters without a race. Deleted masters
  // (DataKubun "0") are never listed. Sorted by the record, descending.
  void BuildList(bool this_year, bool exclude_no_race);
  // A header double-click.
  void SortByColumn(int col);
  // A double-click on (col, row): on a name, sets the hand-over of TfrBnData / TfrBrData and returns its
  // name; else "".
  std::string OpenFromCell(int col, int row, int top, int left) const;
  // The close: every data cell emptied.
  void Clear();

 private:
  OwnerBreederKind kind_;
  std::span<const GridColumn> columns_;
};

}  // namespace kelto
