#pragma once
// TfrRcSel's logic: the race list of one date. Two grids built from the store, the race grid (stgRcList,
// the races of the date from the stored RA lines of the JRA courses and the local tracks) and the
// special-registration grid (stgTkList, from the month's TK lines), the caption with each JRA course's
// weather and going, the WIN5, scratch and jockey-change marks, and which of the window's buttons are
// enabled. racecard/ui/race_list_window.h binds it to widgets; a race card opened from the list reads the
// picked date and the selected row through RaceListSelectedRace.
//
// Every text is CP932. A missing RA, TK, WF or SE file counts as no data; a file that exists but cannot be
// read raises FileError to the caller (the window's handler shows it).
#include <array>
#include <cstdint>
#include <string>
#include <string_view>

#include "platform/base/grid.h"
#include "racecard/race_video_popup.h"  // PlayRaceVideoMessage of the popup
#include "store/text_helpers.h"

namespace kelto {

class JVLink;

// ---- columns --------------------------------------------------------------------------------------------

// stgRcList: 14 columns; 0, 2, 5 and 8 are hidden.
enum RaceListCol {
  kRcDataKubun = 0,
  kRcCourseName = 1,
  kRcJyoCD = 2,
  kRcRaceNum = 3,
  kRcStartTime = 4,
  kRcStartTimeBefore = 5,
  kRcRaceName = 6,
  kRcCourse = 7,
  kRcCourseBefore = 8,
  kRcGoing = 9,
  kRcWeather = 10,
  kRcWin5 = 11,
  kRcScratch = 12,
  kRcJockeyChange = 13,
  kRcColumnCount = 14,
};

// stgTkList: 10 columns; 0 and 2 are hidden.
enum RegistrationListCol {
  kTkDataKubun = 0,
  kTkCourseName = 1,
  kTkJyoCD = 2,
  kTkRaceNum = 3,
  kTkRaceName = 4,
  kTkAge = 5,
  kTkClass = 6,
  kTkWeightRule = 7,
  kTkCourse = 8,
  kTkNominees = 9,
  kTkColumnCount = 10,
};

// Cell colours of the race grid (0xRRGGBB).
inline constexpr std::uint32_t kNominationRowColor = 0xE0EA3A;  // DataKubun "1": nominations only
inline constexpr std::uint32_t kEntryRowColor = 0x76EEC6;       // entries and running real-time results
inline constexpr std::uint32_t kChangedTextColor = 0xFF0000;    // a changed start time or course

// The two pages (出馬表, 特別登録) and the grid each shows.
enum class RaceListPage { kRaces, kRegistrations };

// The registry name of the race card a double-click opens (not there until the card is built).
inline constexpr std::string_view kRaceCardFormName = "frmMain";

// ---- pieces of a row ------------------------------------------------------------------------------------

// A four-digit start time (hhmm, spaces around allowed) as "hh:mm"; "0000" gives "--:--" and a blank time
// "" (no time stored, so nothing to compare a change against).
std::string RaceListStartTime(std::string_view hasso_time);
// The going shown for a race whose course text (column 7) is `course`: 芝 the turf going, ダ the dirt going,
// any other surface the turf going unless it is "**", else the dirt going. Codes are read with GoingText.
std::string RaceListGoing(std::string_view course, std::string_view siba_baba_cd, std::string_view dirt_baba_cd);
// The race name of the race grid: the short name with its grade or class tag in brackets, or the class
// wording of an unnamed race. `date_ymd` is Year + MonthDay.
std::string RaceListRaceName(std::string_view ryakusyo10, std::string_view syubetu_cd, std::string_view jyoken_cd5,
                             std::string_view grade_cd, std::string_view date_ymd);
// The race name of the registration grid: the short name with its grade (not "OPEN") in brackets, or the
// whole padded class wording of an unnamed race.
std::string RegistrationRaceName(std::string_view ryakusyo10, std::string_view syubetu_cd,
                                 std::string_view jyoken_cd5, std::string_view grade_cd, std::string_view date_ymd);
// Whether column 8 (the course before a change) names a real earlier course: a known surface, or a
// distance above 0. A blank or "0000" distance with an unknown surface is no earlier course.
bool IsRealPreviousCourse(std::string_view course_before);

// ---- the pending-race rule ------------------------------------------------------------------------------

// DataKubun read as a number from `lo` to `hi` ("A", "B" and blanks are no numbers).
bool DataKubunBetween(std::string_view data_kubun, int lo, int hi);
// Pending ("TRUE") exactly when at least five races of the date have DataKubun 2 to 6: races with entries
// whose results are not complete, so the day-wide fetches have something to fetch.
std::string PendingFromCount(int open_races);

// ---- the caption ----------------------------------------------------------------------------------------

// TENBABA: the weather and going of one JRA course.
struct TenBaba {
  std::string jyo_cd;
  std::string weather;
  std::string turf_going;
  std::string dirt_going;
};
using TenBabaTable = std::array<TenBaba, 10>;  // JyoCD "01" .. "10"

// The weather and going of each JRA course from the race grid's rows in order: the last race of each
// surface decides the going, the last race of the course the weather.
TenBabaTable CollectTenBaba(const Grid& race_grid);
// "東京[晴]芝良 ダ稍 / 京都[曇]芝稍" over the courses whose weather is known and that have a known going;
// "" when there is none.
std::string TenBabaText(const TenBabaTable& table);
// "レース一覧 - " + the text, or "レース一覧" alone.
std::string RaceListCaption(const Grid& race_grid);

// ---- buttons --------------------------------------------------------------------------------------------

// The enabled state the list wants for each button. The day-wide fetches and the day marks are worked
// out here whether or not the window can run them yet.
struct RaceListButtons {
  bool btnDataGet = false;  // 開催情報取得
  bool btnOddsBch = false;  // オッズ一括
  bool btnRstBch = false;   // 結果一括
  bool btnWin5 = false;     // WIN5
  bool btnTGMark = false;   // 印
  bool operator==(const RaceListButtons&) const = default;
};

// ---- video popup ----------------------------------------------------------------------------------------

struct VideoPopup {
  std::string race_key;  // PopupRaceKey: Year + MonthDay + JyoCD + RaceNum
  std::string race_item_caption;
  std::string paddock_item_caption;
  bool race_item_enabled = false;
  bool paddock_item_enabled = false;
};

// Plays the paddock video of a race key. The message to show, or "" when it plays.
std::string PlayPaddockVideoMessage(JVLink& jvlink, const std::string& race_key);

// ---- the list -------------------------------------------------------------------------------------------

class RaceList {
 public:
  RaceList();

  // Grids with their columns, headers, widths, row heights and draw rules; one empty data row each.
  Grid stgRcList;
  Grid stgTkList;

  // The picked date (dtpRcDate). SetDate only changes it; the window then calls RefreshLists.
  void SetDate(const DateTime& date);
  const DateTime& date() const { return date_; }
  const std::string& year() const { return year_; }            // "%.4d"
  const std::string& month_day() const { return month_day_; }  // MM + DD

  // The active page (pgcRcSel).
  RaceListPage page = RaceListPage::kRaces;

  // The current data row of each grid as the window's views have it (Grid rows, 1 is the first data row).
  int rc_row = 1;
  int tk_row = 1;

  std::string caption;  // the window's caption
  RaceListButtons buttons;

  // ---- refresh steps ----
  // Refills both grids for the picked date, then the buttons, the caption and the marks. `pending`
  // ("TRUE" or empty; callers pass empty) is set by the race grid's fill.
  void RefreshLists(std::string& pending);
  void RefreshLists();
  void FillRaceList(std::string& pending);
  void FillRegistrationList();
  void UpdateCaption();
  void MarkScratchesAndJockeyChanges();
  // Races of the date with DataKubun other than "0" in the month's RA file of place "中央" (JRA courses)
  // or "地方" (local tracks); 0 for a missing file or another place.
  int CountRaces(std::string_view year, std::string_view month_day, std::string_view place) const;
  // Lines of the date with DataKubun other than "0" in the month's TK file.
  int CountSpecialEntries(std::string_view year, std::string_view month_day) const;

  // Page change (pgcRcSelChange): the buttons follow the page.
  void PageChange(RaceListPage to);

  // ---- what rows hold ----
  // Whether the grid of a kind has races: its first data row's column 0 is not empty.
  bool HasRaces(RaceListPage grid) const;
  // The race key (Year + MonthDay + JyoCD + RaceNum, 12 characters) of a data row of a grid; "" for the
  // header, a row outside the grid or an empty row.
  std::string RaceKeyOfRow(RaceListPage grid, int row) const;
  // The race key of the current row of a grid.
  std::string SelectedRaceKey(RaceListPage grid) const;
  // Some data row of the race grid has DataKubun from lo to hi / a WIN5 mark "＊".
  bool AnyRaceDataKubun(int lo, int hi) const;
  bool AnyWin5Leg() const;

  // The video popup of a data row of the race grid; race_key "" (nothing to show) for the header or an
  // empty row. With `video_enabled` the items follow what the data control says it has.
  VideoPopup MakeVideoPopup(int row, bool video_enabled, JVLink* jvlink) const;

 private:
  void SetDateParts();

  DateTime date_;
  std::string year_;
  std::string month_day_;
};

// ---- what a race card reads of the race list ---------------------------------------------------------------

// The race list while its window exists (the window sets and clears it).
extern RaceList* OpenRaceList;

// The race a card opened from the list shows: the picked date and the current row of the grid of that
// page (CardFromRaceList: races, CardFromSpecialEntries: registrations). "" when the list is not open or
// the row holds no race.
std::string RaceListSelectedRace(RaceListPage grid);

}  // namespace kelto
