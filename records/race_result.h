#pragma once
// TfrResult's logic: the stored result of one race as plain data. The header labels (the window's only
// record of which race it shows: previous / next, the video button and the dialogs it opens read them
// back), the 22-column result grid in finishing order, the payout list, the caption and the button states.
// records/ui/race_result_window.h binds it to widgets.
//
// Every text is CP932. Missing store files are no error here: a race without its RA line shows the code
// tables' unknown markers, a day without its SE file a grid of the header row only, a race without its HR
// line an empty payout list. FileError when a file that exists cannot be read.
#include <cstdint>
#include <functional>
#include <string>
#include <string_view>
#include <vector>

#include "platform/base/grid.h"
#include "racecard/race_card.h"  // CardRaceKey

namespace kelto {

// ---- the result grid ----------------------------------------------------------------------------------

enum ResultCol {
  kRsFinish = 0,     // 着
  kRsStatus = 1,     // 消 除 止 失 降
  kRsPcMark = 2,
  kRsUsMark = 3,
  kRsFrame = 4,      // 枠
  kRsUmaban = 5,
  kRsName = 6,
  kRsSexAge = 7,
  kRsFutan = 8,
  kRsJockey = 9,
  kRsTrainer = 10,
  kRsTime = 11,
  kRsMargin = 12,    // "R" for a record
  kRsFigure = 13,    // RW
  kRsPositions = 14,
  kRsLast3f = 15,
  kRsLast3fFigure = 16,
  kRsBodyWeight = 17,
  kRsOdds = 18,
  kRsKettoNum = 19,  // hidden keys
  kRsJockeyCode = 20,
  kRsTrainerCode = 21,
  kResultGridColumns = 22,
};

// The caller names that pick the runner-table set of the marks.
inline constexpr std::string_view kResultCallerCard = "frmMain";
inline constexpr std::string_view kResultCallerOwn = "frmResult";

// The window's data.
struct RaceResult {
  std::string lbl_Date;      // YYYYMMDD
  std::string lbl_RaceNum;   // course name (4 bytes) + RaceNum + "R"
  std::string lbl_h_time;    // "15：40" or "--：--"
  std::string lbl_Crs;       // "芝1600m外"
  std::string lbl_RaCond;    // "天候：晴/芝：良"
  std::string lbl_RaceName;
  std::string lbl_biko;
  std::string lbl_ShName;    // hidden: the short name of the caption
  std::string stxt3cnr, stxt4cnr, stxtMae, stxtAgari;
  Grid stgRList;
  std::vector<std::string> lstHarai;
  std::string caption;
  bool prev_enabled = true;
  bool next_enabled = true;
  bool bbadj_enabled = false;
};

// Columns, header row, widths (hidden columns -1), row heights and the draw rule of the grid.
void SetupResultGrid(RaceResult& result);
// The style of one cell: frame colours in column 4, red jockeys and trainers without a master line ("*****"
// in their hidden code), the record's "R" in red with its time bold, and the alignment of each column.
CellStyle ResultCellStyle(const Grid& grid, int col, int row);

// ---- opening ------------------------------------------------------------------------------------------

// What the hand-over tells a new window: the race, the caller name of its marks and where it goes
// relative to its opener (OpenerTop / OpenerLeft plus the offsets).
struct ResultOpening {
  CardRaceKey key;
  std::string caller;
  int top = 0, left = 0;
};
// Reads ResultOpenKind and the variables of its kind ("過去", "過去2", "過去3": ResultOpenRaceKey; "競争馬":
// ResultOpenDate, ResultOpenCourseName, ResultOpenRaceNum; any other: the race card's CardSelDate,
// CardSelRaceText and CardSelPostTime).
ResultOpening ResultOpeningFromHandover();

// The RA texts the prediction and the adjustment button need. course_text is CourseKeyText (芝1600) plus
// "外" (TrackCD 12, 18) or "直" (10); going_text the going of the race's surface.
struct ResultRaceTexts {
  std::string Kyori, TrackCD, GradeCD, JyokenCD5, JyuryoCD, SyubetuCD, KigoCD, Ryakusyo6, SibaBabaCD, DirtBabaCD;
  std::string surface;  // first character of the course key: "芝", "ダ", "障" or ""
  std::string course_text, going_text;
};
ResultRaceTexts ReadResultRaceTexts(const CardRaceKey& key);
// The adjustment button: JyoCD 1 to 10 and a turf or dirt race (and, when opening, a final DataKubun "7").
bool TrackAdjustAllowed(const CardRaceKey& key, const ResultRaceTexts& texts, bool need_final);

// Opening: the prediction of the stored race into the caller's runner-table set, then FillResultGrid; the
// adjustment button follows the race (DataKubun "7" needed).
void OpenRaceResult(RaceResult& result, const CardRaceKey& key, std::string_view caller);

// ---- header, payouts, grid ----------------------------------------------------------------------------

// Header labels and the four static texts from the race's RA line.
void ShowRaceHeader(RaceResult& result, std::string_view year, std::string_view month_day, std::string_view jyo_cd,
                    std::string_view race_num);
// Race name and short name of the header (the short one goes into the caption).
struct ResultHeaderNames {
  std::string name, short_name;
};
ResultHeaderNames ResultRaceNames(std::string_view hondai, std::string_view nkai, std::string_view ryakusyo6,
                                  std::string_view grade_cd, std::string_view syubetu_cd,
                                  std::string_view jyoken_cd5, std::string_view jyo_cd, std::string_view date_ymd);
// "天候：晴/芝：良" by the first character of the course text (TrackCD "52": both goings).
std::string ResultWeatherText(std::string_view course_text, std::string_view track_cd, std::string_view tenko_cd,
                              std::string_view siba_baba_cd, std::string_view dirt_baba_cd);

// Appends the race's payouts (the HR line) to `list`: a heading per bet type, one line per paid
// combination with the amount right-aligned, an empty line after each of the first seven sections; the
// trifecta section only when the race has one. Nothing without an HR line.
void FillPayoutList(std::vector<std::string>& list, std::string_view year, std::string_view month_day,
                    std::string_view jyo_cd, std::string_view race_num);

// Header, payouts, the grid in finishing order and the caption; clears the caller's runner-table set at
// the end (its KettoNum array stays). A preliminary result disables 前, 次 and 調整.
void FillResultGrid(RaceResult& result, std::string_view form_name, std::string_view year,
                    std::string_view month_day, std::string_view jyo_cd, std::string_view race_num);
// The program's mark of a horse in the runner-table set of FormName; "" when the horse is not in it.
std::string LookupRaceCardMark(std::string_view form_name, std::string_view ketto_num);

// ---- previous and next --------------------------------------------------------------------------------

// The race the header labels name (札幌 .. 中京 without a start time meaning the local meetings there).
CardRaceKey ResultRaceKey(const RaceResult& result);

enum class ResultStep { kNoRace, kShown, kNotFinal };
// 前 (next false) or 次: the neighbouring race of the day over every course. A race without a final result
// is fetched first through `fetch_results` (skipped when UpdateMode is "禁止"); a race that is still not
// final leaves the window as it was. A shown race always uses the caller name "frmResult". The buttons 前
// and 次 are enabled afterwards.
ResultStep StepRaceResult(RaceResult& result, bool next, const std::function<void(const CardRaceKey&)>& fetch_results);

// ---- double-click on the grid -------------------------------------------------------------------------

// The form names a double-click opens.
inline constexpr std::string_view kResultHorseForm = "TfrUmaRes";
inline constexpr std::string_view kResultJockeyForm = "TfrKishu";
inline constexpr std::string_view kResultTrainerForm = "TfrChokyo";
inline constexpr std::string_view kResultEditForm = "TfrUdtEdit";

// Sets the hand-over of the window a double-click on a data cell opens and returns its form name; "" when
// the cell opens nothing. The stored-result editor gets the grid itself (RaceEditFromResult) and is
// offered only with UpdateMode "通常" at a course above 10 by the race label's name.
std::string PrepareResultDoubleClick(RaceResult& result, int col, int row);

}  // namespace kelto
