/*
 * Answers the user's actions on the race card's runner grid: the hint and video popup of a
 * past-run cell, the double click that leads to another window, and the switch between the two
 * sets of marks. A past-run column has its race key in the column to its right, and the hint and
 * the popup find the stored race by that key. The Prepare functions fill shared hand-over
 * variables and return the form name to open, or an empty text for none; opening the window is
 * left to the caller.
 */
#include "racecard/card_interaction.h"

#include "figures/runner_table.h"
#include "platform/jvlink/jvlink.h"
#include "platform/text/sj.h"
#include "store/code_tables.h"
#include "store/course_codes.h"
#include "store/cp932_find.h"
#include "store/person_masters.h"
#include "store/race_kinds.h"
#include "store/runner_kind.h"
#include "store/text_helpers.h"
#include "store/window_handover.h"

namespace kelto {

using namespace kelto::literals;

namespace {

// Every occurrence on a character boundary replaced.
std::string ReplaceChars(std::string_view text, std::string_view from, std::string_view to) {
  // A two-byte character is stepped over whole, so `from` cannot match at its second byte; a lead
  // byte at the very end is copied alone. `from` must not be empty, or the loop would never
  // advance.
  std::string out;
  std::size_t i = 0;
  while (i < text.size()) {
    if (text.compare(i, from.size(), from) == 0) {
      out.append(to);
      i += from.size();
      continue;
    }
    const std::size_t n = IsCp932LeadByte(static_cast<unsigned char>(text[i])) && i + 1 < text.size() ? 2 : 1;
    out.append(text.substr(i, n));
    i += n;
  }
  return out;
}

// The race name of a hint: Ryakusyo6 with full-width brackets made half-width, cut before its first "(".
std::string HintShortName(std::string_view ryakusyo6) {
  // Making the brackets half-width first lets a single search find either form.
  std::string name = ReplaceChars(ReplaceChars(ryakusyo6, "（"_sjv, "("), "）"_sjv, ")");
  const std::size_t bracket = FindOnCharBoundary(name, "(");
  if (bracket != std::string::npos) name.resize(bracket);
  return TrimSpaces(name);
}

// Outside 1 to 95 the text comes from the abnormality code, but for courses other than 1 to 10
// only when the place is 96 to 99. Place "00" with code "1" gives "取消" at course 5 and "**着" at
// course 42.
std::string PlaceText(std::string_view kakutei_jyuni, std::string_view ijyo_cd, int course) {
  const int d = StrToIntDef(kakutei_jyuni, 0);
  if (d >= 1 && d <= 95) return std::string(kakutei_jyuni) + "着"_sj;
  const bool jra = course >= 1 && course <= 10;
  if (jra || (d >= 96 && d <= 99)) {
    if (ijyo_cd == "1") return "取消"_sj;
    if (ijyo_cd == "2" || ijyo_cd == "3") return "除外"_sj;
    if (ijyo_cd == "4") return "中止"_sj;
    if (ijyo_cd == "5") return "失格"_sj;
  }
  return "**着"_sj;
}

// `other` is the text for grades outside A to D; null asks for "重賞" there too. The race name is
// tested first because it overrides whatever grade is stored.
std::string LocalGradeText(std::string_view short_name, std::string_view grade_cd, const char* other) {
  if (short_name == "東京大賞典"_sjv) return "Ｇ１"_sj;
  if (grade_cd == "A") return "Jpn1";
  if (grade_cd == "B") return "Jpn2";
  if (grade_cd == "C") return "Jpn3";
  if (grade_cd == "D" || other == nullptr) return "重賞"_sj;
  return other;
}

// Condition code 999 leads to the grade, any other code to the class by conditions. Code 10 gives
// "1000万" before 20190601 and "２勝級" from that day on, at courses up to 10. Dates are compared as
// text, which works because both have eight digits, year first.
std::string ClassText(std::string_view short_name, std::string_view jyoken_cd5, std::string_view grade_cd,
                      int course, std::string_view date) {
  const int jyoken = StrToIntDef(jyoken_cd5, 0);
  if (jyoken != 999) {
    if (course > 10) return LocalGradeText(short_name, grade_cd, "----");
    if (date < "20190601") {
      if (jyoken < 1) return "----";
      if (jyoken == 701) return "新馬"_sj;
      if (jyoken == 702) return "未出走"_sj;
      if (jyoken == 703) return "未勝利"_sj;
      return IntToStr(jyoken) + "00万"_sj;
    }
    if (jyoken >= 1 && jyoken <= 5) return "１勝級"_sj;
    if (jyoken >= 6 && jyoken <= 10) return "２勝級"_sj;
    if (jyoken >= 11 && jyoken <= 16) return "３勝級"_sj;
    return "----";
  }
  // Tested before the course, so these three answers hold for local courses as well.
  if (grade_cd == "E") return "OPEN";
  if (grade_cd == "L") return "リステッド"_sj;
  if (grade_cd.empty()) return "----";
  if (course >= 11) return LocalGradeText(short_name, grade_cd, nullptr);
  if (grade_cd == "A") {
    // These races show "Jpn1" although their grade is A at a course numbered 10 or less, so the
    // names must be tried before "Ｇ１" is returned. The names are searched for within the short
    // name, not compared whole.
    for (std::string_view jpn : {"ＪＢＣクラシ"_sjv, "ＪＢＣスプリ"_sjv, "ＪＢＣレディ"_sjv, "ＭＣＳ南部杯"_sjv})
      if (ContainsOnCharBoundary(short_name, jpn)) return "Jpn1";
    return "Ｇ１"_sj;
  }
  if (grade_cd == "B") return "Ｇ２"_sj;
  if (grade_cd == "C") return "Ｇ３"_sj;
  return "重賞"_sj;
}

// Grades A to D get no prefix, so a hint reads "[Ｇ２]" for one race and "[３歳１勝級]" for another.
std::string AgePrefix(std::string_view syubetu_cd, std::string_view grade_cd) {
  if (grade_cd == "A" || grade_cd == "B" || grade_cd == "C" || grade_cd == "D") return "";
  if (syubetu_cd == "11") return "２歳"_sj;
  if (syubetu_cd == "12") return "３歳"_sj;
  if (syubetu_cd == "13") return "３上"_sj;
  if (syubetu_cd == "14") return "４上"_sj;
  if (syubetu_cd == "18" || syubetu_cd == "19") return "障害"_sj;
  return "";
}

bool IsNumber(std::string_view s) {
  int n = 0;
  return TryStrToInt(s, n);
}

}  // namespace

// Past runs take three columns each, so the offsets 0, 3, 6, 9 and 12 qualify. The callers read
// the race key at the next column, which this test itself rejects.
bool IsPastRunColumn(int col) {
  return col >= kRcPastRunFirst && col <= kRcPastRunFirst + 12 && (col - kRcPastRunFirst) % 3 == 0;
}

// Rows are matched by trimmed horse name, not by position, so the two grids may be ordered
// differently. The first match wins, and a target row without one keeps its cells.
void CopyMarksToGrid(const Grid& source, Grid& target) {
  for (int t = 1; t < target.row_count(); ++t) {
    const std::string name = TrimSpaces(target.Cell(kRcName, t));
    for (int s = 1; s < source.row_count(); ++s) {
      if (TrimSpaces(source.Cell(kRcName, s)) != name) continue;
      for (int c : {2, 3, 7, 8, 9, 10, 11}) target.SetCell(c, t, source.Cell(c, s));
      // The odds are copied apart from the rest because the target holds them in column 12,
      // whatever kRcOdds is in the source.
      target.SetCell(12, t, source.Cell(kRcOdds, s));
      break;
    }
  }
}

std::string PastRunHintText(const Grid& runner_grid, int col, int row, const std::string& current) {
  if (row < 1 || !IsPastRunColumn(col)) return "";
  const std::string& cell = runner_grid.Cell(col, row);
  if (cell.empty()) return "";
  // A cell starting with "基" is not looked up as a race; the caller's present hint is handed back
  // unchanged.
  if (cell.starts_with("基"_sjv)) return current;

  // The key is cut by position, counting from 1: "202405120511" gives year 2024, month and day
  // 0512, course 05 and race 11.
  const std::string key = Trim(runner_grid.Cell(col + 1, row));
  const std::string year = Copy(key, 1, 4), month_day = Copy(key, 5, 4), jyo_cd = Copy(key, 9, 2),
                    race_num = Copy(key, 11, 2);
  const int course = StrToIntDef(jyo_cd, 0);
  const std::string ra = FindRARecord(year, month_day, jyo_cd, race_num);
  const auto ra_field = [&ra](std::string_view name) { return TrimSpaces(GetRAField(ra, name)); };
  const std::string short_name = HintShortName(GetRAField(ra, "Ryakusyo6"));
  const std::string syubetu = ra_field("SyubetuCD"), jyoken = ra_field("JyokenCD5"), grade = ra_field("GradeCD");

  const std::string se =
      FindSERecordByHorse(year, month_day, jyo_cd, race_num, TrimSpaces(runner_grid.Cell(kRcKettoNum, row)));
  const auto se_field = [&se](std::string_view name) { return TrimSpaces(GetSEField(se, name)); };
  const std::string time = se_field("Time"), diff = se_field("TimeDiff"), l3f = se_field("HaronTimeL3");
  // Without an SE line the place must stay empty; PlaceText would otherwise add "**着" for a run
  // that is not stored.
  const std::string place = se.empty() ? std::string() : PlaceText(se_field("KakuteiJyuni"), se_field("IJyoCD"), course);

  const std::string date = DottedDate(year, month_day);
  std::string hint;
  if (!short_name.empty()) {
    hint = date + " " + short_name + " [" + AgePrefix(syubetu, grade) +
           ClassText(short_name, jyoken, grade, course, year + month_day) + "]";
  } else {
    hint = date + " " + RaceClassTextShort(syubetu, jyoken, year + month_day);
  }
  // A time below 1 means none is stored, as for a horse that did not finish; the hint then gives
  // the place alone, without time, last-section time or margin.
  if (StrToIntDef(time, 0) >= 1) {
    const std::string time_text = DottedRaceTime(time);
    const std::string diff_text = IsNumber(diff) ? diff : std::string("----");
    const std::string l3f_text = StrToIntDef(l3f, 0) < 1 ? std::string("**.*") : DottedTenths(l3f);
    hint += "  " + place + "  " + time_text + "(" + l3f_text + ") 差"_sj + diff_text;
  } else if (!place.empty()) {
    hint += "  " + place;
  }
  const std::string weight = se_field("BaTaijyu");
  if (StrToIntDef(weight, 0) > 0) hint += "  体"_sj + weight;
  const std::string jockey = se_field("KisyuRyakusyo");
  if (!jockey.empty()) hint += "  <" + jockey + ">";
  return hint;
}

PastRunPopup MakePastRunPopup(const Grid& runner_grid, int col, int row, bool video_enabled, JVLink* jvlink) {
  if (row < 1 || !IsPastRunColumn(col)) return {};
  const std::string key = Trim(runner_grid.Cell(col + 1, row));
  // The blank key is what rules out cells without a race here; the cell's own text is not looked
  // at.
  if (key.empty()) return {};
  const std::string year = Copy(key, 1, 4), month_day = Copy(key, 5, 4), jyo_cd = Copy(key, 9, 2),
                    race_num = Copy(key, 11, 2);
  const std::string ra = FindRARecord(year, month_day, jyo_cd, race_num);
  std::string name = TrimSpaces(GetRAField(ra, "Ryakusyo6"));
  // A race without a short name is labelled by its class, so the label does not end in a bare dot.
  if (name.empty())
    name = RaceClassTextShort(TrimSpaces(GetRAField(ra, "SyubetuCD")), TrimSpaces(GetRAField(ra, "JyokenCD5")),
                              year + month_day);
  const std::string label = year + month_day + "." + CourseCodeToName(jyo_cd) + race_num + "R." + name;
  return MakeRaceVideoPopup(key, label, video_enabled, jvlink);
}

std::string PrepareHorseOpen(const RaceCard& card, const RunnerKeys& keys) {
  HorseOpenKind = "通常"_sj;
  CardSelHorseName = keys.name;
  CardSelKettoNum = keys.ketto_num;
  CardSelDate = TrimSpaces(card.lbl_Date);
  CardSelRaceText = TrimSpaces(card.lbl_RaceNum);
  CardSelCourseText = TrimSpaces(card.lbl_Crs);
  CardSelOwnerCode = keys.owner_code;
  CardSelSexAge = keys.sex_age;
  // Sex is the first character of the sex-age text, which takes two bytes in full-width and one in
  // half-width. Cutting one byte from a full-width character would hand SexCode half of it.
  const bool wide = !CardSelSexAge.empty() && IsCp932LeadByte(static_cast<unsigned char>(CardSelSexAge[0]));
  CardSelSexCD = SexCode(Copy(CardSelSexAge, 1, wide ? 2 : 1));
  CardSelTrainerCode = keys.trainer_code;
  return std::string(kHorseFormName);
}

// An empty name or "**" leaves the hand-over variables untouched. Past that test they are set
// before the lookup, so they change even when the jockey is not found and the result is empty.
std::string PrepareJockeyOpen(std::string_view name, std::string_view code) {
  if (name.empty() || name == "**") return "";
  JockeyOpenKind = "通常"_sj;
  CardSelJockeyName = std::string(name);
  CardSelJockeyCode = std::string(code);
  // A code that is zero or no number cannot identify a master record, so the short name is looked
  // up instead.
  const bool found = StrToIntDef(CardSelJockeyCode, 0) < 1 ? !FindJockeyByShortName(name).empty()
                                                           : !FindKSRecord(CardSelJockeyCode).empty();
  return found ? std::string(kJockeyFormName) : std::string();
}

std::string PrepareRunnerDoubleClick(RaceCard& card, int col, int row, std::string_view caption,
                                     const CardPlacement& placement) {
  Grid& g = card.stgUmaList;
  if (row < 1 || row >= g.row_count()) return "";
  // Set before the column is known, so the opener's position changes even when the double click
  // opens nothing.
  OpenerTop = placement.card_top;
  OpenerLeft = placement.card_left;
  const auto cell = [&g, row](int c) { return TrimSpaces(g.Cell(c, row)); };

  if (col == kRcUsMark) {
    // The eight bytes are three two-byte characters, a blank and a hyphen. Under any other caption
    // the mark window is told "nosave".
    UserMarkNoSave = TrimSpaces(Copy(caption, 1, 8)) == "出馬表 -"_sjv ? "" : "nosave";
    // The mark window gets the card's position plus the main window's; the other windows get the
    // card's alone.
    OpenerTop = placement.main_top + placement.card_top;
    OpenerLeft = placement.main_left + placement.card_left;
    // These are pointers into `card`, which must stay alive for as long as the mark window uses
    // them.
    UserMarkGrids = {&card.stgUmaList, &card.stgIdxList, &card.stgSubList1,
                     &card.stgSubList2, &card.stgSubList3, &card.stgTanfuku};
    UserMarkRow = row;
    CardSelDate = TrimSpaces(card.lbl_Date);
    CardSelRaceText = TrimSpaces(card.lbl_RaceNum);
    CardSelPostTime = card.lbl_h_time;
    UserMarkCurrent = cell(kRcUsMark);
    UserMarkUmaban = cell(kRcUmaban);
    CardSelHorseName = cell(kRcName);
    return std::string(kUserMarkFormName);
  }
  if (col == kRcName) {
    if (cell(kRcName).empty()) return "";
    return PrepareHorseOpen(card, {cell(kRcName), cell(kRcKettoNum), cell(kRcSexAge), cell(kRcOwnerCode),
                                   cell(kRcTrainerCode)});
  }
  if (col == kRcJockey) return PrepareJockeyOpen(cell(kRcJockey), cell(kRcJockeyCode));
  if (col == kRcTrainer) {
    const std::string name = cell(kRcTrainer);
    if (name.empty() || name == "**") return "";
    TrainerOpenKind = "通常"_sj;
    CardSelTrainerName = name;
    CardSelTrainerCode = cell(kRcTrainerCode);
    const bool found = StrToIntDef(CardSelTrainerCode, 0) < 1 ? !FindTrainerByShortName(name).empty()
                                                              : !FindCHRecord(CardSelTrainerCode).empty();
    return found ? std::string(kTrainerFormName) : std::string();
  }
  if (IsPastRunColumn(col)) {
    const std::string& text = g.Cell(col, row);
    // Only a cell that stands for a real past race goes on; blank cells and those starting with
    // "基" open nothing.
    if (text.empty() || text.starts_with("基"_sjv)) return "";
    ResultOpenKind = "過去"_sj;
    ResultOpenRaceKey = Trim(g.Cell(col + 1, row));
    return std::string(kResultFormName);
  }
  return "";
}

bool ApplyMarkSwitch(RaceCard& card, bool user_marks) {
  // Runs before the date test, so the pair grids shrink to their empty size even when false is
  // returned. The trio grid is not resized here.
  if (MarkSwitchResetsGrids)
    for (Grid* g : {&card.stgUmaren, &card.stgUmatan1, &card.stgUmatan2}) g->SetRowCount(6);
  // A blank date means the card shows no race, so there are no marks to take over.
  if (card.lbl_Date.empty()) return false;
  if (user_marks) {
    // Grid row r belongs to entry r - 1, as row 0 is the header. Rows beyond the end of the stored
    // column are skipped, never appended, and switching to the program's marks leaves the column
    // as it was.
    std::vector<std::string>& column = RaceCardValues[1];
    for (int r = 1; r < card.stgUmaList.row_count(); ++r) {
      const std::size_t entry = static_cast<std::size_t>(r - 1);
      if (entry < column.size()) column[entry] = TrimSpaces(card.stgUmaList.Cell(kRcUsMark, r));
    }
  }
  return true;
}

}  // namespace kelto
