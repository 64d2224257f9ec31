/*
 * Builds the result view of one race: header labels, payout list and a grid of sorted runners,
 * plus the hand-over for a double-click. OpenRaceResult and StepRaceResult both go through
 * PredictAndFill, which runs the prediction and then FillResultGrid. The header has to be filled
 * before the grid, because the course, the caption and later the key for stepping to another race
 * are read back from the label texts. Shared state outside RaceResult is the hand-over variables,
 * the compute options and the runner tables picked by form name. Texts are CP932, so positions and
 * widths count bytes.
 */
#include "records/race_result.h"

#include <algorithm>
#include <memory>

#include "acquire/settings_file.h"
#include "figures/compute_options.h"
#include "figures/predict_stored_race.h"
#include "figures/runner_table.h"
#include "figures/speed_figures.h"
#include "figures/track_variant.h"
#include "platform/fs/files.h"
#include "platform/text/sj.h"
#include "store/code_tables.h"
#include "store/cp932_find.h"
#include "store/course_codes.h"
#include "store/person_masters.h"
#include "store/race_kinds.h"
#include "store/race_queries.h"
#include "store/runner_kind.h"
#include "store/store_frame.h"
#include "store/store_paths.h"
#include "store/text_helpers.h"
#include "store/window_handover.h"

namespace kelto {

using namespace kelto::literals;

namespace {

constexpr std::string_view kNoStartTime = "--：--"_sjv;
constexpr std::string_view kNoLast3f = "--.-";

// Empty text is not a number here. FillResultGrid takes a course code that fails this test, and is
// not empty, as an overseas one.
bool IsDigitsText(std::string_view s) {
  int v = 0;
  return !s.empty() && TryStrToInt(s, v);
}

// Tenths of a second as "34.8"; a text that is no number (or empty) shows as "--.-".
std::string TenthsOneDecimal(std::string_view tenths) {
  int v = 0;
  if (!TryStrToInt(TrimSpaces(tenths), v)) return std::string(kNoLast3f);
  // The sign is split off before dividing, because -5 / 10 is 0 and would lose it: 348 gives
  // "34.8", -5 gives "-0.5".
  const int whole = std::abs(v) / 10;
  return std::string(v < 0 ? "-" : "") + IntToStr(whole) + "." + IntToStr(std::abs(v) % 10);
}

// "%Ns": right-aligned to a width, a longer text kept whole.
std::string RightAligned(std::string_view text, int width) {
  // This return also keeps the unsigned subtraction below from wrapping when the text is longer
  // than the width.
  if (static_cast<int>(text.size()) >= width) return std::string(text);
  return std::string(static_cast<std::size_t>(width) - text.size(), ' ') + std::string(text);
}

// Both readers trim, so a blank field compares as "". Leading zeros stay, which is why later tests
// are written as "00", "01" or "0000".
std::string RField(std::string_view line, std::string_view name) { return TrimSpaces(GetRAField(line, name)); }
std::string SField(std::string_view line, std::string_view name) { return TrimSpaces(GetSEField(line, name)); }

// "芝1600m" -> surface "芝" and course key "芝1600"; "ダート1200m" -> "ダ", "ダ1200"; "障害3000m" -> "障", "障3000".
struct LabelCourse {
  // The key is the course text handed to the figure functions; it stays empty for a surface other
  // than the three known ones.
  std::string surface, key;
};
LabelCourse CourseFromLabel(std::string_view lbl_crs) {
  const std::string crs = TrimSpaces(lbl_crs);
  // Positions are 1-based bytes and a kanji or kana takes two, so the distance starts at 3 after
  // "芝", at 7 after "ダート" and at 5 after "障害". Taking just four digits also drops the "m" and a
  // trailing "外" or "直".
  const std::string surface = Copy(crs, 1, 2);
  if (surface == "芝"_sjv) return {surface, surface + Copy(crs, 3, 4)};
  if (surface == "ダ"_sjv) return {surface, surface + Copy(crs, 7, 4)};
  if (surface == "障"_sjv) return {surface, surface + Copy(crs, 5, 4)};
  return {surface, ""};
}

// The change of body weight: "+ 4", "-12", "  0"; "" for ZogenSa "999".
std::string ChangeText(std::string_view fugo, std::string_view sa) {
  if (sa == "999") return "";
  int v = 0;
  // Going through an integer drops leading zeros: "+" with "004" gives "+ 4", "-" with "012" gives
  // "-12". Text that is no number is kept as it stands, so an empty difference leaves the sign
  // column and two blanks.
  const std::string number = TryStrToInt(sa, v) ? IntToStr(v) : std::string(sa);
  return PadRight(fugo, 1) + RightAligned(number, 2);
}

// These data kinds select the final form of a row in FillResultRow, where a runner is listed even
// without a place, and stop SortPosition from moving position 0 to the end.
bool IsFinalKubun(std::string_view dk) { return dk == "6" || dk == "7" || dk == "A"; }

// One runner line's values.
struct RunLine {
  // The members are trimmed copies, not views, so sorting can move them freely and they do not
  // depend on the file buffer.
  std::string NyusenJyuni, KakuteiJyuni, Time, Wakuban, Umaban, Bamei, KettoNum, SexCD, Barei, Futan,
      KisyuRyakusyo, KisyuCode, ChokyosiRyakusyo, ChokyosiCode, BaTaijyu, ZogenFugo, ZogenSa, IJyoCD, Odds,
      TimeDiff, HaronTimeL3, UserYoso, Ryakusyo6, TrackCD, SyubetuCD, KigoCD, GradeCD, JyokenCD5, RecordUpKubun;
  // Index 0 is corner 1. The grid shows indexes 1 to 3 only, that is corners 2 to 4.
  std::string Jyuni[4];
};

RunLine ReadRunLine(std::string_view line) {
  RunLine r;
  // Pairs a member with its stored field name. A member added to RunLine needs an entry here too,
  // or it stays empty.
  const std::pair<std::string*, std::string_view> fields[] = {
      {&r.NyusenJyuni, "NyusenJyuni"}, {&r.KakuteiJyuni, "KakuteiJyuni"}, {&r.Time, "Time"},
      {&r.Wakuban, "Wakuban"}, {&r.Umaban, "Umaban"}, {&r.Bamei, "Bamei"}, {&r.KettoNum, "KettoNum"},
      {&r.SexCD, "SexCD"}, {&r.Barei, "Barei"}, {&r.Futan, "Futan"}, {&r.KisyuRyakusyo, "KisyuRyakusyo"},
      {&r.KisyuCode, "KisyuCode"}, {&r.ChokyosiRyakusyo, "ChokyosiRyakusyo"}, {&r.ChokyosiCode, "ChokyosiCode"},
      {&r.BaTaijyu, "BaTaijyu"}, {&r.ZogenFugo, "ZogenFugo"}, {&r.ZogenSa, "ZogenSa"}, {&r.IJyoCD, "IJyoCD"},
      {&r.Odds, "Odds"}, {&r.TimeDiff, "TimeDiff"}, {&r.HaronTimeL3, "HaronTimeL3"}, {&r.UserYoso, "UserYoso"},
      {&r.Ryakusyo6, "Ryakusyo6"}, {&r.TrackCD, "TrackCD"}, {&r.SyubetuCD, "SyubetuCD"}, {&r.KigoCD, "KigoCD"},
      {&r.GradeCD, "GradeCD"}, {&r.JyokenCD5, "JyokenCD5"}, {&r.RecordUpKubun, "RecordUpKubun"},
      {&r.Jyuni[0], "Jyuni1c"}, {&r.Jyuni[1], "Jyuni2c"}, {&r.Jyuni[2], "Jyuni3c"}, {&r.Jyuni[3], "Jyuni4c"}};
  for (const auto& [out, name] : fields) *out = SField(line, name);
  return r;
}

// The three figure cells as display text: rw is padded to three bytes, l3f falls back to "--.-"
// and ls to "**".
struct RunFiguresText {
  std::string rw, l3f, ls;
};

// Picks the calculation by the first test that matches: jump surface, data kind "B", courses 1 to
// 10 by class or by time, then the other courses by class or by time. The order matters, since a
// jump race takes the jump figure whatever its data kind or course.
RunFiguresText FiguresOfRun(const RunLine& r, std::string_view year, std::string_view month_day,
                            std::string_view jyo_cd, std::string_view race_num, const LabelCourse& course,
                            std::string_view data_kubun) {
  const bool known = StrToIntDef(r.HaronTimeL3, -1) >= 1;
  const std::string l3f = known ? TenthsOneDecimal(r.HaronTimeL3) : std::string(kNoLast3f);
  // Time "0000" means there is no time to rate, so none of the figure functions is called and a
  // stored last-3F time is not shown either.
  if (r.Time == "0000") return {RightAligned("**", 3), std::string(kNoLast3f), "**"};
  const std::string& ck = course.key;
  // A course code that is no number becomes 0 and so falls outside 1 to 10.
  const int jyo = StrToIntDef(jyo_cd, 0);
  const bool jra = jyo >= 1 && jyo <= 10;
  std::string rw;
  std::string ls = "**";
  std::string shown_l3f = l3f;
  // Shared by two branches below: the class setting for local courses, and the fallback when the
  // time figure gives no usable value.
  auto local_figure = [&] {
    return CalcLocalFigure(year, month_day, jyo_cd, race_num, r.Time, ck, r.Futan, r.SyubetuCD, r.JyokenCD5,
                           r.GradeCD, r.KigoCD, r.Ryakusyo6);
  };
  if (course.surface == "障"_sjv) {
    rw = CalcJumpFigure(year, month_day, jyo_cd, race_num, r.Time, ck, r.Futan, r.SyubetuCD, r.JyokenCD5, r.GradeCD,
                        r.KigoCD, r.Ryakusyo6);
  } else if (data_kubun == "B") {
    rw = CalcOverseasFigure(jyo_cd, ck, r.Futan, r.KakuteiJyuni, r.TimeDiff, r.GradeCD, r.JyokenCD5);
    // A "0" from the overseas calculation stands for no figure and is shown as stars. The last-3F
    // cell is blanked as well in this branch, even if the line holds a time.
    if (rw == "0") rw = "**";
    shown_l3f = std::string(kNoLast3f);
  } else if (jra && ClassFigureCentral) {
    rw = CalcClassFigure(year, month_day, jyo_cd, race_num, ck, r.NyusenJyuni, r.TimeDiff, r.Futan, r.TrackCD,
                         r.SyubetuCD, r.JyokenCD5, r.GradeCD, r.KigoCD, r.Ryakusyo6);
    // Takes the rw computed just above as input, so the two calls must stay in this order.
    ls = CalcClassFinishFigure(jyo_cd, ck, r.Time, r.HaronTimeL3, r.Futan, r.TimeDiff, rw);
  } else if (jra) {
    // The variant text holds two parts of four characters. Part one (from 1) corrects the time
    // figure, part two (from 5) the weighted last-3F figure; the local branch further down uses
    // part one only.
    const std::string variant = ComputeTrackVariant
                                    ? CalcTrackVariant(year, month_day, jyo_cd, race_num, ck)
                                    : ReadTrackVariant(std::string(year) + std::string(month_day), jyo_cd, race_num, ck);
    rw = CalcTimeFigure(jyo_cd, ck, r.Time, r.Futan, r.JyokenCD5, r.KigoCD, TrimSpaces(Copy(variant, 1, 4)));
    // Without a last-3F time of at least 1, ls keeps its "**".
    if (known)
      ls = CalcWeightedTimeFigure(jyo_cd, ck, r.Time, r.HaronTimeL3, r.Futan, r.TimeDiff, r.JyokenCD5, r.KigoCD,
                                  TrimSpaces(Copy(variant, 5, 4)));
  } else if (ClassFigureLocal) {
    rw = local_figure();
  } else {
    const std::string variant = ReadTrackVariant(std::string(year) + std::string(month_day), jyo_cd, race_num, ck);
    rw = CalcTimeFigure(jyo_cd, ck, r.Time, r.Futan, r.JyokenCD5, r.KigoCD, TrimSpaces(Copy(variant, 1, 4)));
    // -150 is both the default and the value tested, so text that is no number and a real -150 are
    // treated alike: both are replaced by the local class figure.
    if (StrToIntDef(rw, -150) == -150) rw = local_figure();
  }
  return {RightAligned(rw, 3), shown_l3f, ls};
}

// Fills one grid row from a runner line; false when the row is not written (form P, no place).
bool FillResultRow(Grid& g, int row, const RunLine& r, std::string_view form_name, std::string_view data_kubun,
                   const RunFiguresText& fig, bool local_or_overseas) {
  const bool final_form = IsFinalKubun(data_kubun);
  const bool overseas = data_kubun == "B";
  // Outside the final form a runner needs a place of 1 or more, unless the data kind is "B". The
  // return comes before any cell is set, so a skipped row stays as FillResultGrid emptied it.
  if (!final_form && !(StrToIntDef(r.KakuteiJyuni, 0) > 0 || overseas)) return false;

  std::string jockey = r.KisyuRyakusyo;
  std::string trainer = r.ChokyosiRyakusyo;
  // Names are unified only for courses outside 1 to 10, including course codes that are no number.
  if (local_or_overseas) {
    jockey = NormalizeJockeyName(jockey);
    trainer = NormalizeKanjiVariants(trainer);
  }
  std::string positions;
  // Corners 2 to 4 are joined without a separator, two characters for each: "00", "05", "03"
  // become "**0503".
  for (int i = 1; i <= 3; ++i) positions += r.Jyuni[i] == "00" ? std::string("**") : r.Jyuni[i];

  std::string change = ChangeText(r.ZogenFugo, r.ZogenSa);
  // With an empty ZogenSa, ChangeText still returns the sign column and two blanks. Clearing them
  // leaves the weight alone in the cell.
  if (final_form && !r.BaTaijyu.empty() && r.BaTaijyu != "999" && r.ZogenSa.empty()) change.clear();
  const std::string weight_and_change = r.BaTaijyu + change;
  std::string body = r.BaTaijyu.empty() ? std::string("---") : weight_and_change;
  // Weight "999" is replaced by a text only for a runner with IJyoCD "0"; with other codes the
  // branches further down choose the weight cell.
  if (final_form && r.IJyoCD == "0" && r.BaTaijyu == "999") body = "計不"_sj;

  const bool marks = final_form || !overseas;
  std::string cells[kResultGridColumns];
  cells[kRsFinish] = r.KakuteiJyuni;
  // The mark comes from the runner tables of this form name, which FillResultGrid empties once its
  // rows are done. Rows must therefore be filled before that.
  cells[kRsPcMark] = marks ? LookupRaceCardMark(form_name, r.KettoNum) : std::string();
  cells[kRsUsMark] = marks ? r.UserYoso : std::string();
  // A frame of "0" is blanked only outside the final form; the final form shows the stored text.
  cells[kRsFrame] = (!final_form && r.Wakuban == "0") ? std::string() : r.Wakuban;
  cells[kRsUmaban] = r.Umaban;
  cells[kRsName] = r.Bamei;
  cells[kRsSexAge] = SexText(r.SexCD) + (StrToIntDef(r.Barei, 0) < 1 ? std::string("??") : IntToStr(StrToIntDef(r.Barei, 0)));
  cells[kRsFutan] = FutanKgText(r.Futan);
  cells[kRsJockey] = TrimSpaces(jockey);
  cells[kRsTrainer] = TrimSpaces(trainer);
  // The final form shows time and margin as stored. The other form puts dashes for a time below 1
  // and for a margin of "0000".
  cells[kRsTime] = final_form ? r.Time : (StrToIntDef(r.Time, 0) < 1 ? std::string("----") : r.Time);
  cells[kRsMargin] = final_form ? r.TimeDiff : (r.TimeDiff == "0000" ? std::string("---") : r.TimeDiff);
  cells[kRsFigure] = fig.rw;
  cells[kRsPositions] = positions;
  cells[kRsLast3f] = fig.l3f;
  cells[kRsLast3fFigure] = fig.ls;
  cells[kRsBodyWeight] = body;
  cells[kRsOdds] = WinOddsText(r.Odds);
  cells[kRsKettoNum] = r.KettoNum;
  cells[kRsJockeyCode] = r.KisyuCode;
  cells[kRsTrainerCode] = r.ChokyosiCode;

  // Overwrites the cells that make no sense without a finish. The RW figure and the corner
  // positions keep what was set above.
  auto no_run = [&](std::string_view status) {
    cells[kRsFinish] = "--";
    cells[kRsStatus] = std::string(status);
    cells[kRsTime] = "----";
    cells[kRsMargin] = "---";
    cells[kRsLast3f] = std::string(kNoLast3f);
    cells[kRsLast3fFigure] = "**";
  };
  // A winner has no margin to anyone, so the cell is blanked, or set to "R" for RecordUpKubun "1"
  // or "2" in the final form. ResultCellStyle looks for exactly that "R" to colour the time and
  // margin, so the two must change together.
  auto winner_margin = [&] {
    if (r.KakuteiJyuni != "01") return;
    cells[kRsMargin] = (final_form && (r.RecordUpKubun == "1" || r.RecordUpKubun == "2")) ? std::string("R") : std::string();
  };
  // Codes 1 to 4 go through no_run, and of these only 4 keeps its odds. Code 5 loses its place but
  // keeps time and figures, 7 keeps its place and gains a status mark, and other codes are shown
  // as a normal run.
  if (r.IJyoCD == "1") {
    no_run("消"_sjv);
    cells[kRsBodyWeight] = "---";
    cells[kRsOdds] = "-.-";
  } else if (r.IJyoCD == "2" || r.IJyoCD == "3") {
    no_run("除"_sjv);
    cells[kRsBodyWeight] = weight_and_change;
    cells[kRsOdds] = "-.-";
  } else if (r.IJyoCD == "4") {
    no_run("止"_sjv);
    cells[kRsBodyWeight] = weight_and_change;
  } else {
    if (r.IJyoCD == "5") {
      cells[kRsFinish] = "--";
      cells[kRsStatus] = "失"_sj;
    } else if (r.IJyoCD == "7") {
      cells[kRsStatus] = "降"_sj;
    }
    if (r.IJyoCD != "0" && final_form) body = r.BaTaijyu.empty() ? std::string("---") : weight_and_change;
    cells[kRsBodyWeight] = body;
    winner_margin();
  }
  // The texts are moved out, so nothing may read cells after this. Empty entries are written too,
  // which clears what the row held before.
  for (int c = 0; c < kResultGridColumns; ++c) g.SetCell(c, row, std::move(cells[c]));
  return true;
}

// The sort position of a runner line.
int SortPosition(const RunLine& r, std::string_view jyo_cd, std::string_view data_kubun) {
  int pos;
  // Courses above 10 sort by KakuteiJyuni. Courses 1 to 10 use NyusenJyuni for data kinds "6" and
  // "7", so a runner whose two places differ is listed by NyusenJyuni while its cell shows
  // KakuteiJyuni.
  if (StrToIntDef(jyo_cd, 0) > 10) pos = StrToIntDef(r.KakuteiJyuni, 0);
  else if (data_kubun == "6" || data_kubun == "7") pos = StrToIntDef(r.NyusenJyuni, 0);
  else pos = StrToIntDef(r.KakuteiJyuni, 0);
  // Runners without a place go behind the placed ones. FillResultGrid relies on this: the rows
  // FillResultRow skips are then at the end and can be cut off in one piece.
  if (pos == 0 && !IsFinalKubun(data_kubun)) pos = 100;
  return pos;
}

// The set holds pointers to the shared tables, so this changes them for other users of the same
// form name. Only the texts are emptied: column lengths and the horse numbers in ketto_nums stay
// as they are.
void ClearRunnerTableSet(std::string_view form_name) {
  RunnerTableSet set = SelectRunnerTableSet(form_name);
  for (std::vector<std::string>& column : *set.values) std::fill(column.begin(), column.end(), std::string());
  std::fill(set.odds->begin(), set.odds->end(), std::string());
  std::fill(set.popularity->begin(), set.popularity->end(), std::string());
}

}  // namespace

// ---- the grid -----------------------------------------------------------------------------------------

void SetupResultGrid(RaceResult& result) {
  Grid& g = result.stgRList;
  // Assigning a new Grid drops the rows and also the widths, font and draw rule, which is why they
  // are set again below. Only the header row exists afterwards.
  g = Grid(kResultGridColumns, 1);
  g.fixed_rows = 1;
  g.fixed_cols = 0;
  // The last three columns have width -1 and no heading. They carry the horse number and the
  // jockey and trainer codes, which the colouring and the double-click read back.
  g.col_widths = {15, 15, 15, 15, 15, 15, 107, 28, 23, 50, 50, 32, 28, 25, 42, 28, 25, 37, 27, -1, -1, -1};
  g.default_row_height = 17;
  g.row_heights.assign(1, 20);
  g.font_name = "ＭＳ Ｐゴシック"_sj;
  g.font_pixels = 12;
  const std::string_view headers[kResultGridColumns] = {
      "着"_sjv, "*", "PC", "US", "枠"_sjv, "番"_sjv, "馬名"_sjv, "性齢"_sjv, "斤"_sjv, " 騎手"_sjv, " 調教師"_sjv,
      "Time", "差"_sjv, "RW", "位置"_sjv, "L3F", "LS", " 体重"_sjv, "単勝"_sjv, "", "", ""};
  for (int c = 0; c < kResultGridColumns; ++c) g.SetCell(c, 0, std::string(headers[c]));
  g.draw_rule = &ResultCellStyle;
}

// Works from the cell texts alone, without a link to the race, so a changed marker text in a cell
// also changes its look.
CellStyle ResultCellStyle(const Grid& grid, int col, int row) {
  CellStyle s;
  if (row < grid.fixed_rows) s.background = 0xF0F0F0;
  if (col >= kRsName && col <= kRsTrainer) s.align = CellStyle::kLeft;
  else if (col == kRsBodyWeight) s.align = CellStyle::kLeft;
  else if (col == kRsOdds) s.align = CellStyle::kRight;
  else s.align = CellStyle::kCenter;
  // Alignment applies to the headings too; the colours below are for data rows only.
  if (row < grid.fixed_rows) return s;
  if (col == kRsFrame) {
    ApplyFrameStyle(grid.Cell(kRsFrame, row), s);
  }
  // A code of five stars marks a jockey or trainer name in red.
  if (col == kRsJockey && grid.Cell(kRsJockeyCode, row) == "*****") s.font_color = 0xFF0000;
  if (col == kRsTrainer && grid.Cell(kRsTrainerCode, row) == "*****") s.font_color = 0xFF0000;
  // The "R" in the margin cell reddens both the time and the margin, but only the time turns bold.
  if ((col == kRsTime || col == kRsMargin) && grid.Cell(kRsMargin, row) == "R") {
    s.font_color = 0xFF0000;
    s.bold = col == kRsTime;
  }
  return s;
}

// ---- opening ------------------------------------------------------------------------------------------

ResultOpening ResultOpeningFromHandover() {
  // Turns the hand-over variables left by the opening window into a race key, a place on screen
  // and a caller name. The caller name matters later, since it selects the runner tables the marks
  // come from.
  ResultOpening o;
  o.caller = std::string(kResultCallerOwn);
  o.top = OpenerTop + 30;
  o.left = OpenerLeft + 40;
  const std::string& kind = ResultOpenKind;
  // These kinds pass a complete race key. The second and third open 30 to the right of the opener
  // instead of 40.
  if (kind == "過去"_sjv || kind == "過去2"_sjv || kind == "過去3"_sjv) {
    o.key = SplitRaceKey(ResultOpenRaceKey);
    if (kind != "過去"_sjv) o.left = OpenerLeft + 30;
  } else if (kind == "競争馬"_sjv) {
    // The date is eight digits, split as four for the year and four for month and day. The course
    // arrives as a name and has to be turned into its code.
    o.key = CardRaceKey{Copy(ResultOpenDate, 1, 4), Copy(ResultOpenDate, 5, 4), CourseNameToCode(ResultOpenCourseName),
                        ResultOpenRaceNum};
  } else {
    // Any other kind is taken as a call from the race card, whose selection exists only as label
    // texts.
    o.caller = std::string(kResultCallerCard);
    o.key = CardRaceKeyFromLabels(CardSelDate, CardSelRaceText, CardSelPostTime);
  }
  return o;
}

ResultRaceTexts ReadResultRaceTexts(const CardRaceKey& key) {
  const std::string ra = FindRARecord(key.year, key.month_day, key.jyo_cd, key.race_num);
  ResultRaceTexts t;
  const std::pair<std::string*, std::string_view> fields[] = {
      {&t.Kyori, "Kyori"},         {&t.TrackCD, "TrackCD"},       {&t.GradeCD, "GradeCD"},
      {&t.JyokenCD5, "JyokenCD5"}, {&t.JyuryoCD, "JyuryoCD"},     {&t.SyubetuCD, "SyubetuCD"},
      {&t.KigoCD, "KigoCD"},       {&t.Ryakusyo6, "Ryakusyo6"},   {&t.SibaBabaCD, "SibaBabaCD"},
      {&t.DirtBabaCD, "DirtBabaCD"}};
  for (const auto& [out, name] : fields) *out = RField(ra, name);
  t.course_text = CourseKeyText(t.TrackCD, t.Kyori);
  // Taken before the suffix is added below. A jump race has neither of the two surfaces tested
  // next, so its going text stays empty.
  t.surface = Copy(t.course_text, 1, 2);
  if (t.surface == "芝"_sjv) t.going_text = GoingText(t.SibaBabaCD);
  else if (t.surface == "ダ"_sjv) t.going_text = GoingText(t.DirtBabaCD);
  if (t.TrackCD == "12" || t.TrackCD == "18") t.course_text += "外"_sj;
  else if (t.TrackCD == "10") t.course_text += "直"_sj;
  return t;
}

// Limits the track adjustment to turf and dirt races on courses 1 to 10. With need_final the data
// kind must be exactly "7", so "6" and "A", which count as final for the grid rows, are refused
// here.
bool TrackAdjustAllowed(const CardRaceKey& key, const ResultRaceTexts& texts, bool need_final) {
  const int jyo = StrToIntDef(key.jyo_cd, 0);
  if (jyo < 1 || jyo > 10) return false;
  if (texts.surface != "芝"_sjv && texts.surface != "ダ"_sjv) return false;
  return !need_final || GetRaceDataKubun(key.year, key.month_day, key.jyo_cd, key.race_num) == "7";
}

namespace {

// The prediction comes first and under the same caller name as the fill, which then looks up marks
// in that caller's runner tables and empties them at its end.
void PredictAndFill(RaceResult& result, const CardRaceKey& key, std::string_view caller, const ResultRaceTexts& t) {
  PredictRaceFromStore({.FormName = std::string(caller),
                        .Year = key.year,
                        .MonthDay = key.month_day,
                        .JyoCD = key.jyo_cd,
                        .RaceNum = key.race_num,
                        .CourseText = t.course_text,
                        .GoingText = t.going_text,
                        .JyokenCD5 = t.JyokenCD5,
                        .GradeCD = t.GradeCD,
                        .JyuryoCD = t.JyuryoCD,
                        .SyubetuCD = t.SyubetuCD,
                        .KigoCD = t.KigoCD,
                        .Ryakusyo6 = t.Ryakusyo6});
  FillResultGrid(result, caller, key.year, key.month_day, key.jyo_cd, key.race_num);
}

}  // namespace

void OpenRaceResult(RaceResult& result, const CardRaceKey& key, std::string_view caller) {
  const ResultRaceTexts texts = ReadResultRaceTexts(key);
  // Set before the fill on purpose: FillResultGrid switches it off again for data kinds "3" to
  // "5". The payout list is not cleared on this path, so it should be empty when a race is opened.
  result.bbadj_enabled = TrackAdjustAllowed(key, texts, /*need_final=*/true);
  SetupResultGrid(result);
  PredictAndFill(result, key, caller, texts);
}

// ---- header -------------------------------------------------------------------------------------------

ResultHeaderNames ResultRaceNames(std::string_view hondai, std::string_view nkai, std::string_view ryakusyo6,
                                  std::string_view grade_cd, std::string_view syubetu_cd,
                                  std::string_view jyoken_cd5, std::string_view jyo_cd, std::string_view date_ymd) {
  std::string grade = GradeText(jyoken_cd5, grade_cd, ryakusyo6);
  // A grade text that says only "OPEN" or "L" is replaced by the class text; the suffix rules
  // below then work on that.
  if (grade == "OPEN" || grade == "L") grade = RaceClassText(syubetu_cd, jyoken_cd5, date_ymd);
  const int course = StrToIntDef(jyo_cd, 0);
  // For courses above 10: full-width brackets become ASCII and the short name is cut at its first
  // bracket, so "X（Y）" becomes "X". The closing bracket needs no replacing there because it is cut
  // off too. A plain find is enough, since "(" cannot be the second byte of a CP932 character.
  auto normalised = [&] {
    ResultHeaderNames n;
    n.name = TrimSpaces(ReplaceAll(ReplaceAll(hondai, "（"_sjv, "("), "）"_sjv, ")"));
    n.short_name = TrimSpaces(ReplaceAll(ryakusyo6, "（"_sjv, "("));
    if (const std::size_t bracket = n.short_name.find('('); bracket != std::string::npos) n.short_name.erase(bracket);
    return n;
  };
  ResultHeaderNames out{std::string(hondai), std::string(ryakusyo6)};
  // Without a main title the class texts serve as both names, and none of the rules below apply.
  if (hondai.empty()) return {RaceClassLongText(syubetu_cd, jyoken_cd5, date_ymd),
                              RaceClassText(syubetu_cd, jyoken_cd5, date_ymd)};
  // A numbered race returns from here for every course, so its names are not normalised and get
  // the grade text rather than a Jpn suffix. With Nkai "12" the name starts with "第12回 ".
  if (const int n = StrToIntDef(nkai, 0); n >= 1) {
    out.name = "第"_sj + IntToStr(n) + "回 "_sj + std::string(hondai);
    if (!grade.empty()) {
      out.name += "(" + grade + ")";
      out.short_name += "(" + grade + ")";
    }
    return out;
  }
  // A class text is not repeated behind the name; only grade code "L" adds a suffix. The search
  // respects character boundaries because the bytes of "万" could also turn up across two
  // neighbouring CP932 characters.
  if (ContainsOnCharBoundary(grade, "万"_sjv) || ContainsOnCharBoundary(grade, "OPEN")) {
    if (grade_cd == "L") {
      out.name += "(L)";
      out.short_name += "(L)";
    }
    return out;
  }
  if (grade.empty()) return course > 10 ? normalised() : out;
  // A course code that is no number counts as 0 and takes this path together with courses 1 to 10.
  if (course <= 10) {
    out.name += "(" + grade + ")";
    out.short_name += "(" + grade + ")";
    return out;
  }
  // From here on only the short name gets a suffix; the long name stays as normalised.
  out = normalised();
  if (grade_cd == "A") {
    const int year = StrToIntDef(Copy(date_ymd, 1, 4), 0);
    // Compares the already cut short name. That one race gives "(G1)" from year 2011 and "(Jpn1)"
    // for 2010; other races with grade code "A" give "(Jpn1)".
    out.short_name += (out.short_name == "東京大賞典"_sjv && year >= 2011) ? "(G1)" : "(Jpn1)";
  } else if (grade_cd == "B") {
    out.short_name += "(Jpn2)";
  } else if (grade_cd == "C") {
    out.short_name += "(Jpn3)";
  } else if (grade_cd == "D") {
    out.short_name += "(重賞)"_sj;
  }
  return out;
}

std::string ResultWeatherText(std::string_view course_text, std::string_view track_cd, std::string_view tenko_cd,
                              std::string_view siba_baba_cd, std::string_view dirt_baba_cd) {
  const std::string first = Copy(course_text, 1, 2);
  std::string going;
  if (first == "芝"_sjv) going = "芝："_sj + GoingText(siba_baba_cd);
  else if (first == "ダ"_sjv) going = "ダ："_sj + GoingText(dirt_baba_cd);
  else if (first == "障"_sjv)
    going = "芝："_sj + GoingText(siba_baba_cd) + (track_cd == "52" ? " ダ："_sj + GoingText(dirt_baba_cd) : std::string());
  else going = "？：**"_sj;
  return "天候："_sj + WeatherText(tenko_cd) + "/" + going;
}

// Fills the labels from the stored race line. They are more than display: FillResultGrid reads
// back the course, date and race labels, and ResultRaceKey rebuilds the key from them, so their
// format must stay readable for those callers.
void ShowRaceHeader(RaceResult& result, std::string_view year, std::string_view month_day, std::string_view jyo_cd,
                    std::string_view race_num) {
  const std::string course_name = HeaderCourseName(jyo_cd);
  const std::string ra = FindRARecord(year, month_day, jyo_cd, race_num);
  const std::string date = std::string(year) + std::string(month_day);
  const std::string track = RField(ra, "TrackCD");
  const std::string syubetu = RField(ra, "SyubetuCD"), jyoken = RField(ra, "JyokenCD5"), kigo = RField(ra, "KigoCD");

  std::string course_text = TrackDistanceText(track, RField(ra, "Kyori"));
  if (track == "12" || track == "18") course_text += "外"_sj;
  else if (track == "10" || track == "29") course_text += "直"_sj;

  result.lbl_biko = RaceClassLongText(syubetu, jyoken, date) + " " + WeightRuleText(RField(ra, "JyuryoCD")) + " " +
                    SexLimitText(kigo) + RaceSymbolText(kigo);
  const ResultHeaderNames names = ResultRaceNames(RField(ra, "Hondai"), RField(ra, "Nkai"), RField(ra, "Ryakusyo6"),
                                                  RField(ra, "GradeCD"), syubetu, jyoken, jyo_cd, date);
  result.lbl_RaceName = names.name;
  result.lbl_ShName = names.short_name;
  result.lbl_RaCond = ResultWeatherText(course_text, track, RField(ra, "TenkoCD"), RField(ra, "SibaBabaCD"),
                                        RField(ra, "DirtBabaCD"));
  result.stxtMae = TenthsOneDecimal(RField(ra, "HaronTimeS3")) + " / " + TenthsOneDecimal(RField(ra, "HaronTimeS4"));
  result.stxtAgari = TenthsOneDecimal(RField(ra, "HaronTimeL3")) + " / " + TenthsOneDecimal(RField(ra, "HaronTimeL4"));
  // Cleared first, because a race without a corner 3 or 4 entry would otherwise keep the order of
  // the race shown before.
  result.stxt3cnr.clear();
  result.stxt4cnr.clear();
  for (int i = 1; i <= 4; ++i) {
    const std::string n = IntToStr(i);
    std::string order = RField(ra, "Jyuni" + n);
    // Only the part before the first blank is kept.
    if (const std::size_t space = order.find(' '); space != std::string::npos) order.erase(space);
    const std::string corner = RField(ra, "Corner" + n);
    // The slot number does not tell the corner. Its Corner field does, so slot 1 may hold corner
    // 3; if two slots name the same corner, the later one wins.
    if (corner == "3") result.stxt3cnr = order;
    else if (corner == "4") result.stxt4cnr = order;
  }
  result.lbl_Date = date;
  result.lbl_RaceNum = course_name + std::string(race_num) + "R";
  result.lbl_Crs = course_text;
  const std::string hasso = RField(ra, "HassoTime");
  // "1540" becomes "15：40"; an empty or "0000" time shows as dashes.
  result.lbl_h_time = (hasso.empty() || hasso == "0000") ? std::string(kNoStartTime)
                                                         : Copy(hasso, 1, 2) + "："_sj + Copy(hasso, 3, 2);
}

// ---- payouts ------------------------------------------------------------------------------------------

void FillPayoutList(std::vector<std::string>& list, std::string_view year, std::string_view month_day,
                    std::string_view jyo_cd, std::string_view race_num) {
  // Lines are appended and the list is never cleared here, so a caller that shows another race has
  // to clear it first. Without a payout record nothing is added, not even headings.
  const std::string hr = FindHRRecord(year, month_day, jyo_cd, race_num);
  if (TrimSpaces(hr).empty()) return;
  // kNumber drops a combination such as "00", kNotEmpty accepts any text, and kTrifecta also drops
  // "000000".
  enum class Test { kNumber, kNotEmpty, kTrifecta };
  struct Section {
    // Field names are built from prefix, combo_word and a number, for example "PayWideKumi1", with
    // "PayWidePay1" for the amount. With pieces 0 the combination is a single number; otherwise it
    // is cut into that many parts of piece_width.
    std::string_view heading, prefix, combo_word;
    int count, width, pieces, piece_width;
    Test test;
  };
  // The widths shrink as the combinations grow, so the amounts end in the same column: "05番" is 4
  // + 1 + 12 = 17 bytes, "03-12" is 5 + 1 + 11 = 17 and "03-05-12" is 8 + 1 + 8 = 17.
  const Section sections[] = {
      {"単勝"_sjv, "PayTansyo", "Umaban", 3, 12, 0, 2, Test::kNumber},
      {"複勝"_sjv, "PayFukusyo", "Umaban", 5, 12, 0, 2, Test::kNumber},
      {"枠連"_sjv, "PayWakuren", "Kumi", 3, 13, 2, 1, Test::kNumber},
      {"馬連"_sjv, "PayUmaren", "Kumi", 3, 11, 2, 2, Test::kNotEmpty},
      {"ワイド"_sjv, "PayWide", "Kumi", 7, 11, 2, 2, Test::kNotEmpty},
      {"馬単"_sjv, "PayUmatan", "Kumi", 6, 11, 2, 2, Test::kNotEmpty},
      {"３連複"_sjv, "PaySanrenpuku", "Kumi", 3, 8, 3, 2, Test::kNotEmpty},
      {"３連単"_sjv, "PaySanrentan", "Kumi", 6, 8, 3, 2, Test::kTrifecta},
  };
  for (const Section& s : sections) {
    const bool trifecta = s.test == Test::kTrifecta;
    // The heading and the closing blank line appear even if the section has no entry. The trifecta
    // is the exception: its heading waits for the first entry.
    if (!trifecta) list.emplace_back(s.heading);
    bool any = false;
    for (int i = 1; i <= s.count; ++i) {
      const std::string n = IntToStr(i);
      const std::string combo = TrimSpaces(GetHRField(hr, std::string(s.prefix) + std::string(s.combo_word) + n));
      const std::string pay = TrimSpaces(GetHRField(hr, std::string(s.prefix) + "Pay" + n));
      const bool shown = s.test == Test::kNumber     ? StrToIntDef(combo, 0) > 0
                         : s.test == Test::kNotEmpty ? !combo.empty()
                                                     : !combo.empty() && combo != "000000";
      if (!shown) continue;
      std::string text;
      if (s.pieces == 0) {
        text = combo + "番"_sj;
      } else {
        for (int p = 0; p < s.pieces; ++p)
        {
          if (p) text += '-';
          // With two pieces of width 1, "38" becomes "3-8"; with three of width 2, "030512"
          // becomes "03-05-12".
          text += Copy(combo, 1 + p * s.piece_width, s.piece_width);
        }
      }
      if (trifecta && !any) {
        list.emplace_back();
        list.emplace_back(s.heading);
      }
      any = true;
      // Reading the amount as a number drops leading zeros, and text that is no number shows as 0.
      // An amount wider than the column is kept whole.
      list.push_back(text + " " + RightAligned(IntToStr(StrToInt64Def(pay, 0)), s.width));
    }
    if (!trifecta) list.emplace_back();
  }
}

// ---- the grid fill ------------------------------------------------------------------------------------

std::string LookupRaceCardMark(std::string_view form_name, std::string_view ketto_num) {
  // Scans for the first row with this horse number and returns its first value column. A horse
  // that is not found, or a column shorter than the number list, gives "".
  const RunnerTableSet set = SelectRunnerTableSet(form_name);
  const std::vector<std::string>& ketto = *set.ketto_nums;
  const std::vector<std::string>& marks = (*set.values)[0];
  for (std::size_t i = 0; i < ketto.size(); ++i)
    if (TrimSpaces(ketto[i]) == ketto_num) return i < marks.size() ? TrimSpaces(marks[i]) : std::string();
  return "";
}

// Refills header, payouts and grid for one race, then empties the runner tables and sets the
// caption. Because the tables are used up, a second call without a new prediction finds no PC
// marks.
void FillResultGrid(RaceResult& result, std::string_view form_name, std::string_view year,
                    std::string_view month_day, std::string_view jyo_cd, std::string_view race_num) {
  const bool overseas = !jyo_cd.empty() && !IsDigitsText(jyo_cd);
  // A code that is no number becomes 100 and so gets the same name handling as courses above 10.
  const int course_number = StrToIntDef(jyo_cd, 100);
  // Comes before the rows, since FiguresOfRun chooses its calculation by the compute options.
  LoadComputeSettings();
  ShowRaceHeader(result, year, month_day, jyo_cd, race_num);
  FillPayoutList(result.lstHarai, year, month_day, jyo_cd, race_num);
  const std::string dk = GetRaceDataKubun(year, month_day, jyo_cd, race_num);

  const int n = overseas ? CountEntries(year, month_day, jyo_cd, race_num)
                         : CountValidRunners(year, month_day, jyo_cd, race_num);
  Grid& g = result.stgRList;
  if (g.col_count() != kResultGridColumns) SetupResultGrid(result);
  // Old rows are emptied before the resize, so a row that gets no runner line does not show the
  // previous race.
  for (int r = 1; r < g.row_count(); ++r)
    for (int c = 0; c < kResultGridColumns; ++c) g.SetCell(c, r, "");
  g.SetRowCount(n + 1);
  g.row_heights.assign(static_cast<std::size_t>(n + 1), 0);
  g.row_heights[0] = 20;
  // Needs the label ShowRaceHeader has just set. Calling it earlier would rate the runners on the
  // previous race's course.
  const LabelCourse course = CourseFromLabel(result.lbl_Crs);

  std::vector<RunLine> runs;
  const std::string race_key = std::string(year) + std::string(month_day) + std::string(jyo_cd) + std::string(race_num);
  const std::string path = SeFilePath(year, month_day, jyo_cd);
  // Without a path or a readable content the runner list stays empty and the rows stay blank.
  const std::shared_ptr<const FileContent> content = path.empty() ? nullptr : ReadFileShared(path);
  if (content) {
    for (std::string_view line : SplitStoredLines(*content, kSeLineLength)) {
      // The raw fields are compared untrimmed, so the key parts must have their full stored width:
      // race "1" would not match a stored "01".
      if (GetSEField(line, "Year") + GetSEField(line, "MonthDay") + GetSEField(line, "JyoCD") +
              GetSEField(line, "RaceNum") != race_key)
        continue;
      // Lines of data kind "0" are left out, and so are runners without a number, except overseas,
      // where "00" is accepted.
      if (TrimSpaces(GetSEField(line, "DataKubun")) == "0") continue;
      if (GetSEField(line, "Umaban") == "00" && !overseas) continue;
      runs.push_back(ReadRunLine(line));
    }
  }
  // The stable sort keeps runners with equal positions, such as a dead heat, in their stored
  // order.
  std::stable_sort(runs.begin(), runs.end(), [&](const RunLine& a, const RunLine& b) {
    return SortPosition(a, jyo_cd, dk) < SortPosition(b, jyo_cd, dk);
  });

  int written = 0;
  for (std::size_t i = 0; i < runs.size(); ++i) {
    const int row = static_cast<int>(i) + 1;
    // The row count came from a separate count of entries, so the grid grows here if the file
    // yields more lines than that.
    if (row >= g.row_count()) g.SetRowCount(row + 1), g.row_heights.resize(static_cast<std::size_t>(row + 1), 0);
    const RunFiguresText fig = FiguresOfRun(runs[i], year, month_day, jyo_cd, race_num, course, dk);
    // A skipped runner still uses up its row number. The written rows are without gaps only
    // because SortPosition puts the skipped ones last.
    if (FillResultRow(g, row, runs[i], form_name, dk, fig, course_number > 10)) ++written;
  }
  // Must follow the loop, since the rows look up their marks in these tables.
  ClearRunnerTableSet(form_name);

  const std::string date_label = TrimSpaces(result.lbl_Date);
  const std::string date = DottedDate(date_label);
  const std::string race_label = TrimSpaces(result.lbl_RaceNum);
  // For these early kinds the unplaced rows are cut off: with 16 runners and 5 placed the grid
  // keeps 6 rows, heading included. The buttons for stepping and track adjustment are switched
  // off.
  if (dk == "3" || dk == "4" || dk == "5") {
    g.SetRowCount(written + 1);
    g.row_heights.resize(static_cast<std::size_t>(written + 1), 0);
    result.caption = "レース結果＜速報＞"_sj;
    result.prev_enabled = result.next_enabled = result.bbadj_enabled = false;
  } else if (dk == "B") {
    // The first four bytes of the race label are the short country name, which is swapped for the
    // full one; the rest, with race number and "R", follows unchanged.
    result.caption = "レース結果 - "_sj + date + " " + CountryShortToName(Copy(race_label, 1, 4)) +
                     Copy(race_label, 5, static_cast<int>(race_label.size())) + " " + TrimSpaces(result.lbl_ShName);
  } else {
    result.caption = "レース結果 - "_sj + date + " " + race_label + " " + TrimSpaces(result.lbl_ShName);
  }
  // Overseas rows without a finish get height -1, the value also used for the columns without
  // heading. The loop starts at row 2, so the first data row keeps its height even when empty.
  if (dk == "B" && g.row_count() >= 3)
    for (int r = 2; r < g.row_count(); ++r)
      if (g.Cell(kRsFinish, r).empty()) g.row_heights[static_cast<std::size_t>(r)] = -1;
}

// ---- previous and next --------------------------------------------------------------------------------

CardRaceKey ResultRaceKey(const RaceResult& result) {
  // Only meaningful once ShowRaceHeader has filled the three labels.
  return CardRaceKeyFromLabels(result.lbl_Date, result.lbl_RaceNum, result.lbl_h_time);
}

// Moves to the neighbouring race and shows it only if its result is final. Otherwise the race on
// display stays untouched and the return value tells the caller why.
ResultStep StepRaceResult(RaceResult& result, bool next, const std::function<void(const CardRaceKey&)>& fetch_results) {
  const CardRaceKey here = ResultRaceKey(result);
  const std::string adjacent = GetAdjacentRaceKey(here.year, here.month_day, here.jyo_cd, here.race_num, next, false);
  // Returns before anything is changed, the button states included.
  if (adjacent.empty()) return ResultStep::kNoRace;
  CardRaceKey key = SplitRaceKey(adjacent);
  key = CardRaceKey{TrimSpaces(key.year), TrimSpaces(key.month_day), TrimSpaces(key.jyo_cd), TrimSpaces(key.race_num)};
  // Fetching needs three things: the result is not final yet, the update mode does not forbid it,
  // and the caller passed a function.
  if (!IsRaceResultFinal(key.year, key.month_day, key.jyo_cd, key.race_num) && UpdateMode != "禁止"_sjv &&
      fetch_results)
    fetch_results(key);
  ResultStep step = ResultStep::kNotFinal;
  // Asked again because the fetch may have stored the result in the meantime.
  if (IsRaceResultFinal(key.year, key.month_day, key.jyo_cd, key.race_num)) {
    // FillPayoutList only appends, so without this the payouts of the previous race would stay
    // above the new ones.
    result.lstHarai.clear();
    const ResultRaceTexts texts = ReadResultRaceTexts(key);
    PredictAndFill(result, key, kResultCallerOwn, texts);
    // The final state was checked just above, so the stricter data kind test is not asked for. Set
    // after the fill, which can switch the flag off.
    result.bbadj_enabled = TrackAdjustAllowed(key, texts, /*need_final=*/false);
    step = ResultStep::kShown;
  }
  // Both buttons come back on even if the race was not final, so the user can step on from there.
  result.prev_enabled = result.next_enabled = true;
  return step;
}

// ---- double-click -------------------------------------------------------------------------------------

std::string PrepareResultDoubleClick(RaceResult& result, int col, int row) {
  Grid& g = result.stgRList;
  // Heading rows and rows past the end open nothing, which also keeps the cell reads below in
  // range.
  if (row < g.fixed_rows || row >= g.row_count()) return "";
  auto cell = [&](int c) { return TrimSpaces(g.Cell(c, row)); };
  if (col == kRsName) {
    if (cell(kRsName).empty()) return "";
    HorseOpenKind = "結果"_sj;
    HorseOpenName = cell(kRsName);
    HorseOpenKettoNum = cell(kRsKettoNum);
    return std::string(kResultHorseForm);
  }
  if (col == kRsJockey) {
    if (cell(kRsJockey).empty()) return "";
    JockeyOpenKind = "結果"_sj;
    JockeyOpenName = cell(kRsJockey);
    JockeyOpenCode = cell(kRsJockeyCode);
    // A positive number is looked up by code. Anything else, such as the "*****" code, falls back
    // to the name shown in the cell.
    const std::string line = StrToIntDef(JockeyOpenCode, 0) > 0 ? FindKSRecord(JockeyOpenCode)
                                                                 : FindJockeyByShortName(JockeyOpenName);
    return line.empty() ? std::string() : std::string(kResultJockeyForm);
  }
  if (col == kRsTrainer) {
    if (cell(kRsTrainer).empty()) return "";
    TrainerOpenKind = "結果"_sj;
    TrainerOpenName = cell(kRsTrainer);
    TrainerOpenCode = cell(kRsTrainerCode);
    // Same rule as for the jockey: by code if it is a positive number, else by short name.
    const std::string line = StrToIntDef(TrainerOpenCode, 0) > 0 ? FindCHRecord(TrainerOpenCode)
                                                                  : FindTrainerByShortName(TrainerOpenName);
    return line.empty() ? std::string() : std::string(kResultTrainerForm);
  }
  if (col == kRsPositions || col == kRsLast3f) {
    // Positions and last-3F can be edited only in the normal update mode and only for courses
    // above 10. The course code is recovered from the first four bytes of the race label.
    if (UpdateMode != "通常"_sjv) return "";
    if (StrToIntDef(CourseNameToCode(Copy(result.lbl_RaceNum, 1, 4)), 0) <= 10) return "";
    RaceEditOpenKind = "結果"_sj;
    RaceEditSource& s = RaceEditFromResult;
    // Reset first, so that no member keeps a value from an earlier hand-over.
    s = RaceEditSource{};
    // A pointer to the grid inside result, not a copy. The RaceResult must outlive its use, and
    // the row number is valid only until the grid is filled again.
    s.grid = &g;
    s.row = row;
    s.date = TrimSpaces(result.lbl_Date);
    s.race_num = TrimSpaces(result.lbl_RaceNum);
    s.horse_name = cell(kRsName);
    s.ketto_num = cell(kRsKettoNum);
    s.jockey = cell(kRsJockey);
    s.last3f_text = cell(kRsLast3f);
    s.positions_text = cell(kRsPositions);
    return std::string(kResultEditForm);
  }
  return "";
}

}  // namespace kelto
