#pragma once
// TfrMain's logic: one race loaded into plain data. The header labels (texts the exports and the card
// itself read back, so their formats are fixed), the 81-column runner grid with its hidden copy of the
// runner table, the program's marks, the newcomer hints, the pace labels and the state of the card's
// buttons. racecard/ui/race_card_window.h binds it to widgets.
//
// A load runs on the UI thread: it pumps through the Progress it is given after the header and after every
// runner, and stops at the next runner once the progress is cancelled (the card is being closed). The
// runner table set "frmMain" is shared by every card, so only one card may fill it at a time
// (RaceCardFillBusy); callers wait their turn.
//
// Every text is CP932. A missing RA (special-registration card: TK) or SE file stops the load with a
// FileError naming the file; what was filled so far stays. A file that exists but cannot be read raises
// FileError as well.
#include <cstdint>
#include <string>
#include <string_view>
#include <vector>

#include "platform/base/grid.h"
#include "platform/base/progress.h"

namespace kelto {

class JVLink;

// ---- shared by every card ---------------------------------------------------------------------------------

extern std::string CardDate;        // YYYYMMDD of the race the last load resolved
extern bool MarkSwitchResetsGrids;  // while false the PC / US radios leave the bet grids alone
extern bool IndexScopeArmed;        // while false the index-page radios do not refill the page
// Back to the start values (tests).
void ResetRaceCardShared();

// ---- the runner grid ------------------------------------------------------------------------------------

enum RunnerCol {
  kRcFrame = 0,            // 枠; "仮" before the draw
  kRcUmaban = 1,           // 番
  kRcPcMark = 2,           // the program's mark
  kRcUsMark = 3,           // the user's mark
  kRcName = 4,             // 馬名
  kRcKettoNum = 5,         // hidden
  kRcSexAge = 6,           // 性齢
  kRcFutan = 7,            // 斤
  kRcFutanChanged = 8,     // hidden "*"
  kRcJockey = 9,           // 騎手
  kRcJockeyCode = 10,      // hidden
  kRcJockeyChanged = 11,   // hidden "*"
  kRcTrainer = 12,         // 調教師
  kRcTrainerCode = 13,     // hidden
  kRcOdds = 14,            // 単勝
  kRcBodyWeight = 15,      // 体重
  kRcWeightChange = 16,    // 増減
  kRcPastRunFirst = 17,    // fifth-last run; +3 each up to 29 (the last run); key +1, note +2
  kRcPosition = 32,        // 位 (copy of column 46)
  kRcS3 = 33,              // S3 (copy of column 47)
  kRcTotal = 34,           // 指 (copy of column 48)
  kRcOwnerCode = 36,       // hidden
  kRcSilksPath = 37,       // hidden
  kRcTableFirst = 40,      // hidden 40-79: runner-table columns 0-39
  kRcPopularity = 80,      // hidden
  kRunnerGridColumns = 81,
};
inline constexpr int kRunnerRowHeight = 25;
inline constexpr int kRunnerHeaderHeight = 15;

// Background and font colours the runner grid is drawn with (0xRRGGBB).
inline constexpr std::uint32_t kCardChangedColor = 0xFF0000;  // a changed weight carried or jockey

// ---- the race key ---------------------------------------------------------------------------------------

struct CardRaceKey {
  std::string year, month_day, jyo_cd, race_num;
  std::string Text() const { return year + month_day + jyo_cd + race_num; }
  bool empty() const { return year.empty() && month_day.empty() && jyo_cd.empty() && race_num.empty(); }
  bool operator==(const CardRaceKey&) const = default;
};

// A 12-character race key split into its parts (shorter texts give shorter or empty parts).
CardRaceKey SplitRaceKey(std::string_view key);

// The race a card's labels name: Year and MonthDay from the date label (trimmed), the course from the
// first 4 bytes of the race label and the race number from characters 5-6 of the trimmed race label. With
// the start time "--：--" the JRA names 札幌, 函館, 新潟 and 中京 stand for the local meetings held there
// (札チ, 函チ, 新チ, 中チ).
CardRaceKey CardRaceKeyFromLabels(std::string_view lbl_date, std::string_view lbl_race_num,
                                  std::string_view lbl_h_time);
// TrackCD and Kyori of a race as stored: from its RA line, or from its TK line for a special-registration
// card (`special`). Empty when the line is missing. FileError when the file cannot be read.
struct StoredTrackAndDistance {
  std::string track_cd, kyori;
};
StoredTrackAndDistance ReadTrackAndDistance(const CardRaceKey& race, bool special);

// The name the race label shows for a course: the four local meetings at JRA courses show the JRA name.
std::string HeaderCourseName(std::string_view jyo_cd);

// ---- the card ---------------------------------------------------------------------------------------------

// How the result button's font follows the loaded race.
enum class ResultButtonFont { kUnchanged, kRegular, kBold };

class RaceCard {
 public:
  RaceCard();
  RaceCard(const RaceCard&) = delete;
  RaceCard& operator=(const RaceCard&) = delete;

  // A special-registration card shows the nominees of the race's TK line.
  bool special = false;

  // Header labels.
  std::string lbl_Date;      // YYYYMMDD
  std::string lbl_RaceNum;   // course name (4 bytes) + RaceNum + "R"
  std::string lbl_h_time;    // "15：40", "--：--"
  std::string lbl_Crs;       // "芝1600m外"
  std::string lbl_WeBa;      // "天候：晴   芝：良"
  std::string lbl_RaceName;
  std::string lbl_biko;
  std::string lbl_ShName;    // hidden: the short name of the caption
  std::string lbl_Cancel;    // "<中止>" or ""
  std::string lbl_cls3f, lbl_ave3f, lbl_pos, lbl_pace;  // pace summary under the grid
  bool course_changed = false;      // lbl_Crs in red
  bool start_time_changed = false;  // lbl_h_time in red
  bool cancel_shown = false;        // lbl_Cancel visible

  // Controls the load decides about.
  bool odds_tab_visible = true;
  bool tgt_mark_visible = false;
  bool tgt_mark_enabled = true;  // as designed; a load disables it while it runs
  bool crs_button_enabled = false;
  bool vtr_button_enabled = false;
  bool pdk_button_enabled = false;
  ResultButtonFont result_font = ResultButtonFont::kUnchanged;
  // "オッズ更新" and "レース結果" as the card wants them. A lock that greys the whole window (a day-wide fetch,
  // the WIN5 fetch) only masks them, so they are kept here and never read back from the widgets.
  bool odds_get_wanted = false;
  bool result_wanted = false;

  // The runner grid (stgUmaList) and the grids of the other pages (empty here; their pages fill them).
  Grid stgUmaList;
  Grid stgSubList1, stgSubList2, stgSubList3, stgIdxList, stgCancel, stgChange;
  Grid stgUmaren, stgUmatan1, stgUmatan2, stgRenfuku;
  Grid stgTanfuku, stgWakuren, stgOddsList, stg_Kumi, stg_Kumi2;
  Grid dgrFuku;  // the silks panel (racecard/silks_page.h)

  // The changes page (racecard/changes_page.h).
  struct ChangesPage {
    bool shown = false;  // false: a race without day-of-race changes to show (local, overseas, no start time)
    std::string lblBfTime, lblAfTime, lblBfCrs, lblAfCrs;
  } changes;

  // The index page's sort state (racecard/index_page.h): the sorted column and "TRUE" / "FALSE" ascending.
  std::string lbl_SrCol = "1";
  std::string lbl_SrAsc = "TRUE";

  // Runners of the last load (grid rows 1..runner_count).
  int runner_count = 0;
  // DataKubun of the loaded race ("1" on a special-registration card).
  std::string data_kubun;

  // The race the header was filled from. Kept beside the labels because a race label alone cannot tell a
  // JRA race at 札幌 without a start time from the local meeting held there.
  CardRaceKey loaded_key;

  // The odds page (racecard/odds_page.h): the kind shown and the texts and states of its controls.
  struct OddsPage {
    std::string OddsKind;  // "単複" (from the start), "馬連", "馬単", "ワイド", "３連複" or "３連単"
    std::vector<std::string> cboTarget;  // the axis list: "01番：" + horse name per runner
    int cboTarget_index = -1;            // the chosen axis item; -1 none
    bool cboTarget_visible = false;
    bool win_place_shown = true;  // stgTanfuku and stgWakuren shown; else stgOddsList
    bool odds_get_enabled = false;  // "オッズ更新" as the view shown last left it
    bool hidden = false;            // brackets not drawn yet: neither odds nor suggested bets are shown
    std::string stxtOddsDate;       // the odds state caption
    std::string stxtKumi;           // the description of the selected combination
  } odds;

  // The bet panel (racecard/bet_panel.h): its captions (plain from the start) and which marks its tickets
  // come from.
  std::string lbl_Umaren, lbl_Umatan1, lbl_Umatan2, lbl_Renfuku;
  bool bets_from_user_marks = false;  // rbtnUS on
};

// The race the card shows: the key its header was filled from, else the one its labels name.
CardRaceKey GetCardRaceKey(const RaceCard& card);

// Publishes the card as ActiveCard (store/window_handover.h): its runner grid and header labels.
void PublishAsActiveCard(const RaceCard& card);

// The colours every grid of the card gives a runner's first columns: the frame colour in column 0 (white
// text for frames 2 and 4), the weight carried (7) and the jockey (9) red after a change (columns 8, 11).
void ApplyRunnerIdentityColours(const Grid& grid, int col, int row, CellStyle& style);
// Runner grid: 81 columns, the header row, widths (hidden columns -1), fonts and the draw rule.
void SetupRunnerGrid(RaceCard& card);
// The grids of the other pages: columns, headers and widths.
void SetupSubGrids(RaceCard& card);
// The style one runner-grid cell is drawn with. Past runs are coloured by place as PastRunColourMode says
// at paint time: "1" every run, "2" runs on the race's own surface only.
CellStyle RunnerCellStyle(const RaceCard& card, const Grid& grid, int col, int row);

// Empties the header labels, hides the cancel label.
void ClearRaceHeader(RaceCard& card);

// Fills the header from the race's RA line (special-registration card: TK line). An empty CallerName also
// empties the four pace labels. FileError when the month's file is missing.
void FillRaceHeader(RaceCard& card, std::string_view caller_name, std::string_view year,
                    std::string_view month_day, std::string_view jyo_cd, std::string_view race_num);

// The race name and the short name of the caption.
struct HeaderNames {
  std::string name;
  std::string short_name;
};
// Hondai, Nkai, Ryakusyo6, GradeCD, SyubetuCD, JyokenCD5, TrackCD as stored (trimmed), Year and the date
// YYYYMMDD.
HeaderNames RaceHeaderNames(std::string_view hondai, std::string_view nkai, std::string_view ryakusyo6,
                            std::string_view grade_cd, std::string_view syubetu_cd, std::string_view jyoken_cd5,
                            std::string_view track_cd, std::string_view date_ymd);
// "天候：晴   芝：良" from TrackCD and the weather and going codes; "" without a going.
std::string WeatherGoingText(std::string_view track_cd, std::string_view tenko_cd, std::string_view siba_baba_cd,
                             std::string_view dirt_baba_cd);
// lbl_Crs: TrackDistanceText + "外" or "直".
std::string CourseLabelText(std::string_view track_cd, std::string_view kyori);
// lbl_h_time: "15：40", "--：--" for "0000".
std::string StartTimeLabel(std::string_view hasso_time);

// The race's codes the runner fill needs (each trimmed).
struct RaceCodes {
  std::string GradeCD, JyokenCD5, SyubetuCD, JyuryoCD, KigoCD, Ryakusyo6;
};
RaceCodes ReadRaceCodes(const RaceCard& card, const CardRaceKey& key);

// ---- cell rules of the runner grid -------------------------------------------------------------------------

// The win odds cell: stored 0123 shows 12.3; IJyoCD 1 "取消", 2 or 3 "除外"; otherwise "----" "取消",
// "****" "除外", and in a cancelled race nothing.
std::string OddsCellText(std::string_view odds, std::string_view ijyo_cd, bool race_cancelled);
// Weight carried in kilograms, the shortest text (575 -> "57.5", 570 -> "57"); FutanBefore when Futan is
// 0; "" when both are 0.
std::string FutanCellText(std::string_view futan, std::string_view futan_before);
// SexText with "ｾﾝ" shown as "セ", "**" when empty.
std::string CardSexText(std::string_view sex_cd);
// Sex text + the age as a number, "??" for an age below 1 (or no number).
std::string SexAgeText(std::string_view sex_cd, std::string_view age);
// Body weight (column 15) and change (column 16) from the SE fields.
struct BodyWeightCells {
  std::string weight, change;
  bool operator==(const BodyWeightCells&) const = default;
};
BodyWeightCells BodyWeightCellTexts(std::string_view ba_taijyu, std::string_view zogen_fugo,
                                    std::string_view zogen_sa, std::string_view tozai_cd);
// The newcomer hint of a runner from its 16-character summary: "基:12 騎:Ｂ" CR LF "父:Ｃ BM:--".
std::string NewcomerHintText(std::string_view summary);
// The course text the evaluation reads, from lbl_Crs ("芝1600外", "ダ1200", "障3000"); the going text
// from lbl_WeBa ("良").
std::string EvaluationCourseText(std::string_view lbl_crs);
std::string EvaluationGoingText(std::string_view lbl_weba);

// ---- loading ----------------------------------------------------------------------------------------------

// True while some card fills the shared runner table "frmMain".
bool RaceCardFillBusy();
// Holds the shared runner table "frmMain" for one fill that is not a LoadRace (the user-built local card):
// RaceCardFillBusy is true while it lives. Take it only when RaceCardFillBusy is false.
class RaceCardFillTurn {
 public:
  RaceCardFillTurn();
  ~RaceCardFillTurn();
  RaceCardFillTurn(const RaceCardFillTurn&) = delete;
  RaceCardFillTurn& operator=(const RaceCardFillTurn&) = delete;
};

// The race a load shows, by the first source that applies: the race list's selected row (CardFromRaceList
// or CardFromSpecialEntries), OpenCardByKey (the key variables emptied afterwards), GotoCardDate (the go-to
// variables emptied afterwards), else the card's own race. Sets CardDate.
CardRaceKey ResolveLoadKey(const RaceCard& card);

// Fills the runner grid and the shared runner table, evaluates the race and gives the marks (five or more
// runners), the newcomer hints, the pace labels and the button states, then empties RaceCardValues,
// RaceCardOdds and RaceCardPopularity. False when the progress was cancelled before the last runner (the
// rest of the fill is skipped). FileError when the SE file (special card: TK file) is missing.
bool FillRunners(RaceCard& card, const CardRaceKey& key, const RaceCodes& codes, Progress& progress,
                 JVLink* jvlink);

// Rows 1..n of the runner grid emptied (n + 1 rows in all), runner_count = n, and the progress bar set for
// n runners (maximum and position 100 for none).
void PrepareRunnerRows(RaceCard& card, int n, Progress& progress);

// Rows 1..runner_count of the grid into set A: key, odds and popularity cells and hidden columns 40-79.
void CopyCardToSharedArrays(const Grid& grid, int runner_count);

// The evaluation of a filled card: the computation options (races away from the JRA courses are evaluated
// without odds), rows 1..runner_count into set A, EvaluateRace, and with five or more runners the program's
// marks into column 2.
void EvaluateCard(RaceCard& card, const CardRaceKey& key, const RaceCodes& codes, int runner_count);
// Empties the values, odds and popularity of set A (their lengths stay); a fill keeps none of them.
void EmptyFilledValues();

// Rewrites the body-weight columns 15 and 16 from the race's stored SE lines (horse-number order).
void FillHorseWeights(RaceCard& card, const CardRaceKey& key);

// What a load leaves for the window.
struct LoadResult {
  bool completed = false;      // false: cancelled, or the table was in use by another card (nothing done)
  CardRaceKey key;             // the race loaded
};
// The load of a race: computation options, the header, the codes of the race, the runners. Returns
// without doing anything while another card fills the shared table. FileError as above.
LoadResult LoadRace(RaceCard& card, const CardRaceKey& key, Progress& progress, JVLink* jvlink);

// ---- after a load ------------------------------------------------------------------------------------------

// Caption: "出馬表 - 2023.05.28 東京11R 日本ダービー(Ｇ１)"; special cards "特別登録馬 - ...".
std::string RaceCardCaption(const RaceCard& card);

// The odds and result buttons by the stored state of the race.
struct CardButtons {
  bool odds_get = false;
  bool result = false;
  bool operator==(const CardButtons&) const = default;
};
CardButtons CardButtonsForRace(std::string_view update_mode, std::string_view jyo_cd, std::string_view data_kubun,
                               std::string_view odds_final_mark);

// The TARGET mark button after creation: hidden when the first row has no horse number, shown for a JRA
// course; otherwise unchanged. Captions holding "特別登録" or "地方重賞" leave it alone.
void ApplyTargetButtonRule(RaceCard& card, std::string_view caption);

}  // namespace kelto
