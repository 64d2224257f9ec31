#pragma once
// TfrUmaRes's logic: the record window of one racehorse (or of an unregistered foal). The hand-over by
// opener kind, the header profile with the racing silks, the past-runs grid that feeds the record summary
// (records/horse_record_summary.h), the hill-training list and the training-video list.
// records/ui/horse_window.h binds it to widgets. The pedigree and sibling tabs are filled elsewhere.
//
// Opened from a race card (kinds "通常" and "服色") the window shows the horse as of that race: the runner's
// owner, trainer and sex from that race's runner line, earnings from its counts line, only the runs before
// the card's date and hill training up to it. Opened from anywhere else it shows the horse as stored now.
//
// Missing store lines never stop the window: each missing piece gives an empty label or a marker. A file
// that exists but cannot be read raises FileError to the caller. Every text is CP932.
#include <functional>
#include <string>
#include <string_view>
#include <vector>

#include "platform/base/grid.h"
#include "platform/base/progress.h"
#include "store/grid_columns.h"

namespace kelto {

class JVLink;

// ---- the hand-over --------------------------------------------------------------------------------------

struct HorseHandover {
  std::string kind;       // HorseOpenKind as it was
  bool card_kind = false;  // "通常" or "服色"
  std::string ketto_num;  // lbl_ktnum (trimmed)
  std::string name;       // lbl_Uname
  int top = 0, left = 0;  // the window's place
  // Card kinds only: the card's date (YYYYMMDD), its course code and its course key (芝1800, ダ1200, 障3000).
  std::string card_date, card_jyo_cd, card_course_key;
};

// Where a window that places the horse window by its own position stands: the horse search ("frUmaSch"),
// the race search ("frRceSch") or the hill-training list ("frHcList"). False when it is not open; the
// opener's position is then used.
using WindowPositionLookup = std::function<bool(std::string_view object_name, int& top, int& left)>;

// Reads HorseOpenKind and its variables. An unknown kind leaves key and name empty and the place at 0, 0.
HorseHandover TakeHorseHandover(const WindowPositionLookup& lookup = {});

// The text before the first "(" or "（", trimmed (the English name stored with its country suffix).
std::string NameBeforeParenthesis(std::string_view name);

// ---- the profile ----------------------------------------------------------------------------------------

struct HorseProfile {
  bool has_um_line = false;
  bool foal = false;  // the name begins with "(": an unregistered foal
  std::string lbl_Uname, lbl_Uname_EN, lbl_seirei, lbl_color, lbl_toroku, lbl_stable, lbl_Banushi, lbl_Farm;
  std::string lbl_Titi, lbl_Haha, lbl_Hati;
  std::string lbl_BYear, lbl_BMonth, lbl_BDay;
  std::string lbl_HiraShu, lbl_HiraHon;
  bool yurai_shown = false;  // lbl_yutitle
  std::string lbl_Yurai;
  // The hints of the owner and breeder labels (their text after the caption).
  std::string owner_hint, breeder_hint;
  // Silks: the owner code chosen for the picture, the picture file and the owner's silks description.
  std::string owner_code, silks_path, silks_description;
};

// The profile of `ketto_num` / `name` for the hand-over `h` (`today_year` is the reference year of a
// window not opened from a card).
HorseProfile ShowHorseProfile(const HorseHandover& h, int today_year);

// Silks may be loaded, made or deleted only for an owner code that SilksOwnerCodeUsable takes.

// What the silks step leaves: the picture to load ("" none), its hint and whether "再取得" stays shown.
struct SilksResult {
  std::string picture;
  std::string hint;
  bool rewrite_shown = true;
  bool delete_after_load = false;  // the picture is a placeholder: load it, then delete the file
  bool drawing_failed = false;     // the colours cannot be drawn (the owner window greys "再取得")
};
// The silks of the profile at creation (data control version `version`, 230 and above draw silks). A horse
// without a master line gets its owner's silks without "再取得".
SilksResult ShowSilks(JVLink& jvlink, int version, const HorseProfile& profile);
// "再取得": draws the silks again (a failed drawing's placeholder is shown once and then deleted).
SilksResult RewriteSilks(JVLink& jvlink, const HorseProfile& profile);
// The same two steps for any owner (the horse window's and the owner window's silks): the picture file
// `path` (SilksBitmapPath) of `owner_code` drawn from `description`. Nothing is loaded, drawn or deleted
// unless SilksOwnerCodeUsable(owner_code); rewrite_shown false means "再取得" is no longer offered. Silks
// that cannot be drawn (-1) show nothing, and the placeholder the data control leaves at `path` is removed
// at once (ShowOwnerSilks) or after it was shown once (RewriteOwnerSilks). FileError when it cannot be
// removed.
SilksResult ShowOwnerSilks(JVLink& jvlink, std::string_view owner_code, const std::string& path,
                           const std::string& description);
SilksResult RewriteOwnerSilks(JVLink& jvlink, std::string_view owner_code, const std::string& path,
                              const std::string& description);

// ---- the past runs --------------------------------------------------------------------------------------

enum PastRunCol {
  kPrDate = 0, kPrCourse = 1, kPrRaceNum = 2, kPrWeather = 3, kPrRaceName = 4, kPrRaceKey = 5, kPrStarters = 6,
  kPrUmaban = 7, kPrNinki = 8, kPrFinish = 9, kPrJockey = 10, kPrCourseKey = 11, kPrGoing = 12, kPrTime = 13,
  kPrTimeDiff = 14, kPrFutan = 15, kPrEarlyPace = 16, kPrLast3f = 17, kPrCorners = 18, kPrWeight = 19,
  kPrChange = 20, kPrRW = 21, kPrLS = 22, kPrJockeyCode = 23, kPrRecordMark = 24, kPastRunColumns = 25,
};
inline constexpr int kPastRunRowsMax = 101;

// The empty grid stgRc_rireki with its header, widths and colours.
Grid MakePastRunGrid();

// Lists the runs into `grid` (newest first, at most 101 rows; the record counters count every run) and
// returns the record summary's row count argument. Card kinds list only runs before the card's date.
int FillPastRuns(Grid& grid, const HorseHandover& h);

// What a double-click on data cell (col, row) of the past runs opens once its hand-over is set:
// "TfrResult", "TfrKishu", "TfrUdtEdit" or "" for nothing. The caller has set OpenerTop and OpenerLeft.
std::string PreparePastRunDoubleClick(Grid& grid, int col, int row, std::string_view ketto_num);

// The race-video popup of a right click on a data row in columns 0 to 4: the race key, the label
// "YYYYMMDD.場名RR R.レース名" and whether the card item is offered. Empty key: no popup.
struct HorseRunPopup {
  std::string race_key, label;
  bool card_enabled = false;
};
HorseRunPopup PastRunPopupTarget(const Grid& grid, int col, int row);

// ---- hill training --------------------------------------------------------------------------------------

enum HillCol { kHcDate = 0, kHcDateYmd = 1, kHcWeekday = 2, kHcWeekdayNumber = 3, kHcTime = 4, kHcCentre = 5,
               kHcCentreCode = 6, kHcName = 7, kHcClock = 10, kHcClockKey = 11, kHcLap4 = 12, kHcLap4Key = 13,
               kHcLap3 = 14, kHcLap3Key = 15, kHcLap2 = 16, kHcLap2Key = 17, kHcLap1 = 18, kHcLap1Key = 19,
               kHcMakeDate = 20, kHcDataKubun = 21, kHillColumns = 22 };

struct HillTraining {
  Grid stgHClist;
  std::string stxtHCnum;
  ListSort sort{kHcDate, false};  // lbl_HC_ClNum, lbl_HC_SrtAsc
  bool cancel = false;            // HillTrainingCancel
  int rows_written = 0;

  HillTraining();
  // Lists the workouts of `ketto_num` from FromYmd to ToYmd (both included), newest first, each workout
  // once. Progress steps over the month files; Pump between files and lines; `cancel` stops the scan with
  // what was found so far.
  void LoadHillTraining(std::string_view ketto_num, std::string_view from_ymd, std::string_view to_ymd,
                        Progress& progress);
  // Takes the lines of one HC file.
  void FormatHillTrainingRow(const std::string& path, std::string_view ketto_num, std::string_view name,
                             int from, int to, Progress& progress);
  // Keeps each workout once (see the source for the rule) and drops cancelled ones.
  void RemoveDuplicateHillTraining();
  // A header double-click: the same column flips, a new one starts ascending (日付 descending). 日付 sorts by
  // the day, a day's workouts by their time; 時刻 and 馬名 as text; the rest as numbers by the hidden
  // column right of them.
  void SortHillTraining(int column);
};

// The default range of the tab: (one month before the reference date, the reference date) as YYYYMMDD.
// The reference is the card's date for a card kind, else today.
std::pair<std::string, std::string> HillTrainingDefaultRange(const HorseHandover& h, std::string_view today_ymd);

// ---- training videos ------------------------------------------------------------------------------------

struct TrainingVideos {
  Grid stgChMovList;
  std::string stxtMvNum;
  TrainingVideos();
  // Asks the data control for the horse's training videos and lists them. Returns the error message to
  // show ("" none). Entries whose date is not 8 digits or whose KettoNum is not 10 digits are skipped.
  std::string LoadTrainingVideoList(JVLink& jvlink, std::string_view ketto_num, std::string_view name);
};
// The video keys (date 8 + KettoNum 10) of a list text cut into 18-character entries, up to the first empty
// entry; an entry whose date is not 8 digits or whose KettoNum is not 10 digits is skipped.
std::vector<std::string> TrainingVideoEntries(std::string_view list);
// Plays the training video of `key` (18 characters); the error message to show, "" none.
std::string PlayTrainingVideo(JVLink& jvlink, std::string_view key);

}  // namespace kelto
