#pragma once
// The jockey and trainer lists (TfrKshList "騎手一覧" over the KS lines, TfrChoList "調教師一覧" over the
// CH lines): every stored person of the kind with the record of a chosen period (this year, last year,
// career) and condition, the status, region and year of birth and the career flat totals, narrowed by
// status, region and a part of the name. The numbers are the master lines' own accumulated counts; nothing
// is recounted. The windows (people/ui/person_list_windows.h) show the grid.
//
// A missing master folder gives an empty list; a file that exists but cannot be read raises FileError.
// All texts are CP932.
#include <cstdint>
#include <string>
#include <string_view>
#include <vector>

#include "people/person_results.h"
#include "platform/base/grid.h"
#include "platform/base/progress.h"

namespace kelto {

enum PersonListCol {
  kPlName = 0, kPlKana = 1, kPlCode = 2, kPlRegion = 3, kPlTozaiCD = 4, kPlTozaiGroup = 5, kPlStatus = 6,
  kPlStatusCode = 7, kPlBirthYear = 8, kPlRecord = 9, kPlFirst = 10, kPlSecond = 11, kPlThird = 12,
  kPlOther = 13, kPlTotal = 14, kPlWinRate = 15, kPlTop2Rate = 16, kPlTop3Rate = 17, kPlCareerFirst = 18,
  kPlCareerTotal = 19, kPlCareerWinRate = 20, kPlCareerTop2Rate = 21, kPlCareerTop3Rate = 22, kPlColumnCount = 23,
};

// The caption of the period column: period 1 本年, 2 前年, 3 通算, with the condition ("本年平地 (全場)",
// "通算 (芝1601-2200)").
std::string JockeyCondCaption(int period, std::string_view condition);
std::string TrainerCondCaption(int period, std::string_view condition);
// The six-count field of a period ("hon", "zen", "rui") and condition of a KS / CH line as stored (not
// trimmed, so a count padded with blanks keeps its slot); "" for an unknown condition or period.
std::string GetJockeyCondCounts(std::string_view line, std::string_view condition, std::string_view period);
std::string GetTrainerCondCounts(std::string_view line, std::string_view condition, std::string_view period);

// The choices of one build as the controls show them.
struct PersonListChoices {
  bool gen = true, del = false;                          // chkGen 現役, chkDel 抹消
  bool east = true, west = true, local = true, kaigai = true;  // chkEast .. chkKaigai
  std::string name;                                      // edtName (trimmed by the build)
  std::string condition;                                 // cboJyo; the constructor sets the first item
  int period = 1;                                        // 1 本年, 2 前年, 3 通算
  PersonListChoices();
};

class PersonList {
 public:
  explicit PersonList(PersonKind kind);

  PersonKind kind() const { return kind_; }
  Grid grid;                 // stgKshList / stgChoList
  std::string caption;       // after a build
  std::string lbl_chaku;     // caption of the period column
  std::string stxtPickCnt;   // rows listed
  std::string lbl_sort_fld, lbl_sort_mae, lbl_sort_jun;

  // The condition box items and the fourteen header label names in column order.
  static std::vector<std::string> ConditionItems();
  static const std::vector<std::string>& HeaderLabelNames();
  // The caption of a header label ("名前", "所属", ... and lbl_honnum / lbl_Tonum of the kind).
  std::string HeaderLabelCaption(std::string_view label) const;
  // The plain caption of the window ("騎手一覧" / "調教師一覧").
  std::string PlainCaption() const;

  // One complete rebuild (BuildList): every ".dat" file under the kind's master folder, Progress over the
  // files with a Pump after each, then the current sort applied again.
  void BuildList(const PersonListChoices& choices, Progress& progress);
  // SortByHeader: see the rules in the .cpp; Field and PreviousField are header label names.
  void SortByHeader(std::string_view field, std::string_view previous, bool toggle);
  // A click on a header label: sorts by it (a second click reverses) without reading the data again.
  void HeaderLabelClick(std::string_view label);
  // A double-click on (col, row): on the name of a person whose code reads as a non-zero number, sets the
  // hand-over of the kind's record window and returns its name ("TfrKishu" / "TfrChokyo"); else "".
  std::string OpenFromCell(int col, int row, int top, int left) const;

 private:
  // The rows of one master file (AddFileRows), appended to the grid BuildList emptied; nothing when the
  // file is missing.
  void AddFileRows(const std::string& path, const PersonListChoices& choices);
  PersonKind kind_;
  int rows_added_ = 0;
  std::int64_t newest_make_date_ = 0;
};

}  // namespace kelto
