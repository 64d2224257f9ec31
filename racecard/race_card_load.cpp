// The race card's load: the race it shows, its header from the race's RA or TK line, and the load that
// fills the header, the runners and the pages in turn.
#include "racecard/race_card.h"

#include "figures/compute_options.h"
#include "platform/fs/files.h"
#include "platform/jvlink/jvlink.h"
#include "platform/text/sj.h"
#include "racecard/changes_page.h"
#include "racecard/condition_records_page.h"
#include "racecard/index_page.h"
#include "racecard/pedigree_page.h"
#include "racecard/race_card_lines.h"
#include "racecard/race_list.h"
#include "store/code_tables.h"
#include "store/course_codes.h"
#include "store/cp932_find.h"
#include "store/race_kinds.h"
#include "store/store_paths.h"
#include "store/text_helpers.h"
#include "store/window_handover.h"

namespace kelto {

using namespace kelto::literals;
using namespace kelto::card_lines;

// ---- the header ---------------------------------------------------------------------------------------------

void ClearRaceHeader(RaceCard& card) {
  // A load that fails or is cancelled before the header is filled must not leave the previous
  // race's texts on the card.
  for (std::string* label : {&card.lbl_Date, &card.lbl_RaceNum, &card.lbl_RaceName, &card.lbl_h_time,
                             &card.lbl_Crs, &card.lbl_biko, &card.lbl_WeBa, &card.lbl_cls3f, &card.lbl_ave3f,
                             &card.lbl_pos, &card.lbl_pace, &card.lbl_Cancel, &card.lbl_ShName})
    label->clear();
  card.cancel_shown = false;
  card.course_changed = false;
  card.start_time_changed = false;
  // The empty key marks the card as showing no race until FillRaceHeader has set its labels and
  // stores the new key.
  card.loaded_key = CardRaceKey{};
}

// The track code is compared as two-character text, so it must come in trimmed and with its
// leading digit. Code "18" gets "外" after the distance text, "10" gets "直", and "11" gets nothing.
std::string CourseLabelText(std::string_view track_cd, std::string_view kyori) {
  std::string text = TrackDistanceText(track_cd, kyori);
  if (track_cd == "12" || track_cd == "16" || track_cd == "18" || track_cd == "22") text += "外"_sj;
  else if (track_cd == "10" || track_cd == "29") text += "直"_sj;
  return text;
}

// "1540" becomes "15：40"; "0000" stands for no start time and gives the label that FillPaceLabels
// later recognises by its leading "--".
std::string StartTimeLabel(std::string_view hasso_time) {
  if (hasso_time == "0000") return std::string(kNoStartTime);
  return Copy(hasso_time, 1, 2) + "："_sj + Copy(hasso_time, 3, 2);
}

// The track code decides which going is shown: 10 to 22 turf, 23 to 29 dirt, 52 both, 51 and 53 to
// 59 turf with no colon. Code "24" therefore reads the dirt going and ignores the turf one.
// EvaluateCard hands this label's text on to EvaluationGoingText, so a change of wording here also
// reaches the evaluation.
std::string WeatherGoingText(std::string_view track_cd, std::string_view tenko_cd, std::string_view siba_baba_cd,
                             std::string_view dirt_baba_cd) {
  const int track = StrToIntDef(track_cd, 0);
  std::string going;
  if (track >= 10 && track <= 22) {
    going = "芝："_sj + GoingText(siba_baba_cd);
  } else if (track >= 23 && track <= 29) {
    going = "ダ："_sj + GoingText(dirt_baba_cd);
  } else if (track == 52) {
    going = "芝:"_sj + PadRight(GoingText(siba_baba_cd), 3) + "ダ:"_sj + PadRight(GoingText(dirt_baba_cd), 3);
  } else if (track == 51 || (track >= 53 && track <= 59)) {
    going = "芝"_sj + GoingText(siba_baba_cd);
  }
  // A track code outside these ranges, or one that is no number (taken as 0), empties the whole
  // label, weather included.
  if (going.empty()) return "";
  return "天候："_sj + PadRight(WeatherText(tenko_cd), 5) + going;
}

// The cases are tried in order and the first that fits returns: a race without a title takes its
// class text, then a race with a running number gets "第N回" before the title and the grade in
// brackets.
HeaderNames RaceHeaderNames(std::string_view hondai_in, std::string_view nkai, std::string_view ryakusyo6_in,
                            std::string_view grade_cd, std::string_view syubetu_cd, std::string_view jyoken_cd5,
                            std::string_view track_cd, std::string_view date_ymd) {
  std::string grade = GradeText(jyoken_cd5, grade_cd, ryakusyo6_in);
  // "OPEN" and "L" are replaced by the class text of the race, so the bracket after a title names
  // the class.
  if (grade == "OPEN" || grade == "L") grade = RaceClassText(syubetu_cd, jyoken_cd5, date_ymd);
  const std::string hondai(hondai_in);
  const std::string ryakusyo6(ryakusyo6_in);
  HeaderNames out;
  if (hondai.empty()) {
    out.name = RaceClassLongText(syubetu_cd, jyoken_cd5, date_ymd);
    out.short_name = RaceClassText(syubetu_cd, jyoken_cd5, date_ymd);
    return out;
  }
  const int running_number = StrToIntDef(nkai, 0);
  if (running_number >= 1) {
    out.name = "第"_sj + IntToStr(running_number) + "回 "_sj + hondai + "(" + grade + ")";
    out.short_name = ryakusyo6 + "(" + grade + ")";
    return out;
  }
  if (StrToIntDef(track_cd, 0) <= 10) {
    if (ContainsOnCharBoundary(grade, "万"_sjv) || ContainsOnCharBoundary(grade, "OPEN")) {
      out.name = hondai;
      out.short_name = ryakusyo6;
    } else if (!TrimSpaces(grade).empty()) {
      out.name = hondai + "(" + grade + ")";
      out.short_name = ryakusyo6 + "(" + grade + ")";
    } else {
      out.name = hondai;
      out.short_name = ryakusyo6;
    }
    return out;
  }
  // Full-width brackets become ASCII ones first, so that one search for '(' finds either kind. The
  // long name keeps its bracketed part, while the short name is cut there to make room for the
  // grade mark.
  const std::string name = TrimSpaces(ReplaceAll(ReplaceAll(hondai, "（"_sjv, "("), "）"_sjv, ")"));
  std::string short_name = TrimSpaces(ReplaceAll(ryakusyo6, "（"_sjv, "("));
  if (const std::size_t bracket = short_name.find('('); bracket != std::string::npos)
    short_name.erase(bracket);
  if (TrimSpaces(grade).empty()) {
    out.name = name;
    out.short_name = short_name;
    return out;
  }
  // Stays empty for a grade code without a case below, and the short name then gets no mark.
  std::string mark;
  if (grade_cd == "A") {
    // The same grade code A gives "(Jpn1)" in general, but "(G1)" for this one race from 2011 on:
    // year 2010 still gives "(Jpn1)". The test uses the short name after its bracket was cut.
    const int year = StrToIntDef(Copy(date_ymd, 1, 4), 0);
    mark = (short_name == "東京大賞典"_sjv && year >= 2011) ? "(G1)" : "(Jpn1)";
  } else if (grade_cd == "B") {
    mark = "(Jpn2)";
  } else if (grade_cd == "C") {
    mark = "(Jpn3)";
  } else if (grade_cd == "D") {
    mark = "(重賞)"_sj;
  }
  // "L" is the one grade written on both names; the other marks go on the short name alone.
  if (grade_cd == "L") {
    out.name = name + "(L)";
    out.short_name = short_name + "(L)";
  } else {
    out.name = name;
    out.short_name = short_name + mark;
  }
  return out;
}

// Reads the race's line into local values first and sets the labels afterwards, so a FileError
// from the scan leaves the race labels and loaded_key as they were. LoadRace passes a blank caller
// name, which also clears the four pace labels; FillPaceLabels writes them again after the
// evaluation.
void FillRaceHeader(RaceCard& card, std::string_view caller_name, std::string_view year,
                    std::string_view month_day, std::string_view jyo_cd, std::string_view race_num) {
  if (TrimSpaces(caller_name).empty()) {
    card.lbl_cls3f.clear();
    card.lbl_ave3f.clear();
    card.lbl_pos.clear();
    card.lbl_pace.clear();
  }
  const std::string date = std::string(year) + std::string(month_day);
  if (card.tgt_mark_visible) card.tgt_mark_enabled = IsJraCourse(jyo_cd);
  const std::string course_name = HeaderCourseName(jyo_cd);
  const CardRaceKey key{std::string(year), std::string(month_day), std::string(jyo_cd), std::string(race_num)};

  // Registrations are filed by day, race details by day and course, hence the shorter path
  // arguments for a special card.
  const std::string path = card.special ? TkFilePath(year, month_day) : RaFilePath(year, month_day, jyo_cd);

  // Every field empty when the race has no line; a TK line has no start time, weather or going.
  std::string hondai, nkai, ryakusyo6, grade_cd, syubetu_cd, kigo_cd, jyuryo_cd, jyoken_cd5, kyori, track_cd;
  std::string hasso, kyori_before, track_before, hasso_before, tenko, siba, dirt;
  // These zeros are the "nothing there" values tested further down: they make a registration show
  // no start time, no change of course or time, and no odds tab.
  if (card.special) {
    hasso = "0000";
    kyori_before = "0000";
    track_before = "00";
    hasso_before = "0000";
  }
  auto get = [&card](std::string_view line, std::string_view name) {
    return card.special ? Tk(line, name) : Ra(line, name);
  };
  // The last line of the race holds.
  ForEachRaceLine(path, card.special ? TkLayout().line_length : RaLayout().line_length,
                  card.special ? "レースの特別登録 (TK)"_sjv : "レースの詳細 (RA)"_sjv, key,
                  false, [&](std::string_view line) {
    // The scan's filter lets other lines through when a key piece is not of full width, so the
    // whole key is compared here.
    if (get(line, "Year") != year || get(line, "MonthDay") != month_day || get(line, "JyoCD") != jyo_cd ||
        get(line, "RaceNum") != race_num)
      return;
    // Each matching line overwrites the values of the one before, which is how the last line wins.
    hondai = get(line, "Hondai");
    nkai = get(line, "Nkai");
    ryakusyo6 = get(line, "Ryakusyo6");
    grade_cd = get(line, "GradeCD");
    syubetu_cd = get(line, "SyubetuCD");
    kigo_cd = get(line, "KigoCD");
    jyuryo_cd = get(line, "JyuryoCD");
    jyoken_cd5 = get(line, "JyokenCD5");
    kyori = get(line, "Kyori");
    track_cd = get(line, "TrackCD");
    if (!card.special) {
      hasso = Ra(line, "HassoTime");
      kyori_before = Ra(line, "KyoriBefore");
      track_before = Ra(line, "TrackCDBefore");
      hasso_before = Ra(line, "HassoTimeBefore");
      tenko = Ra(line, "TenkoCD");
      siba = Ra(line, "SibaBabaCD");
      dirt = Ra(line, "DirtBabaCD");
    }
  });

  const HeaderNames names =
      RaceHeaderNames(hondai, nkai, ryakusyo6, grade_cd, syubetu_cd, jyoken_cd5, track_cd, date);
  card.lbl_Date = date;
  card.lbl_RaceNum = course_name + std::string(race_num) + "R";
  card.lbl_RaceName = names.name;
  card.lbl_biko = RaceClassLongText(syubetu_cd, jyoken_cd5, date) + " " + WeightRuleText(jyuryo_cd) + " " +
                  SexLimitText(kigo_cd) + RaceSymbolText(kigo_cd);
  card.lbl_WeBa = WeatherGoingText(track_cd, tenko, siba, dirt);
  card.lbl_ShName = names.short_name;
  // An earlier distance or track other than zeros means that the course was changed after it was
  // first announced.
  card.course_changed = kyori_before != "0000" || track_before != "00";
  card.lbl_Crs = CourseLabelText(track_cd, kyori);
  card.start_time_changed = hasso_before != "0000";
  card.lbl_h_time = StartTimeLabel(hasso);
  card.odds_tab_visible = hasso != "0000";
  // Set last, once all labels belong to this race.
  card.loaded_key = key;
}

// Looks the race up again instead of taking values from FillRaceHeader, which keeps its fields
// local. The codes go to FillRunners for the analysis of each runner and to the evaluation.
RaceCodes ReadRaceCodes(const RaceCard& card, const CardRaceKey& key) {
  RaceCodes c;
  if (card.special) {
    const std::string line = FindTKRecord(key.year, key.month_day, key.jyo_cd, key.race_num);
    c.GradeCD = Tk(line, "GradeCD");
    c.JyokenCD5 = Tk(line, "JyokenCD5");
    c.SyubetuCD = Tk(line, "SyubetuCD");
    c.JyuryoCD = Tk(line, "JyuryoCD");
    c.KigoCD = Tk(line, "KigoCD");
    c.Ryakusyo6 = Tk(line, "Ryakusyo6");
  } else {
    const std::string line = FindRARecord(key.year, key.month_day, key.jyo_cd, key.race_num);
    c.GradeCD = Ra(line, "GradeCD");
    c.JyokenCD5 = Ra(line, "JyokenCD5");
    c.SyubetuCD = Ra(line, "SyubetuCD");
    c.JyuryoCD = Ra(line, "JyuryoCD");
    c.KigoCD = Ra(line, "KigoCD");
    c.Ryakusyo6 = Ra(line, "Ryakusyo6");
  }
  return c;
}

// ---- loading ------------------------------------------------------------------------------------------------

CardRaceKey ResolveLoadKey(const RaceCard& card) {
  // The sources are tried in a fixed order: the race list or the special entries, a request by
  // key, a jump to a date, and last the race already on the card. Each branch also sets CardDate.
  // Call it before LoadRace, which clears the date label that the last branch reads.
  CardRaceKey key;
  if (CardFromRaceList || CardFromSpecialEntries) {
    key = SplitRaceKey(
        RaceListSelectedRace(CardFromSpecialEntries ? RaceListPage::kRegistrations : RaceListPage::kRaces));
    CardDate = key.year + key.month_day;
  } else if (OpenCardByKey) {
    key = CardRaceKey{OpenCardYear, OpenCardMonthDay, OpenCardJyoCD, OpenCardRaceNum};
    CardDate = key.year + key.month_day;
    // The request is used up here; otherwise the next reload would open this race again instead of
    // the one on the card.
    OpenCardByKey = false;
    OpenCardYear.clear();
    OpenCardMonthDay.clear();
    OpenCardJyoCD.clear();
    OpenCardRaceNum.clear();
  } else if (!GotoCardDate.empty()) {
    // The date text is YYYYMMDD: characters 1 to 4 are the year, 5 to 8 the month and day.
    key = CardRaceKey{Copy(GotoCardDate, 1, 4), Copy(GotoCardDate, 5, 4), GotoCardJyoCD, GotoCardRaceNum};
    CardDate = key.year + key.month_day;
    GotoCardDate.clear();
    GotoCardJyoCD.clear();
    GotoCardRaceNum.clear();
  } else {
    key = GetCardRaceKey(card);
    CardDate = TrimSpaces(card.lbl_Date);
  }
  return key;
}

// Fills the card in a fixed order: header, codes, runners, then the pages. The runners need the
// header's course label, and the pages follow because they read what the runner fill leaves in the
// shared arrays. `completed` stays false on every early return; a missing file ends the load with
// a FileError.
LoadResult LoadRace(RaceCard& card, const CardRaceKey& key, Progress& progress, JVLink* jvlink) {
  LoadResult result;
  result.key = key;
  // The shared arrays hold one card at a time, so a second load during a fill returns at once and
  // leaves its card untouched.
  if (RaceCardFillBusy()) return result;
  const ScopedReadCache read_cache;  // the runners' past runs read the same store files again and again
  LoadComputeSettings();
  ClearRaceHeader(card);
  progress.SetPosition(0);
  progress.Pump();
  FillRaceHeader(card, "", key.year, key.month_day, key.jyo_cd, key.race_num);
  progress.Pump();
  // FillRaceHeader may just have enabled it. It stays off while the runners are filled, and only a
  // load that reaches its end at a JRA course enables it again.
  if (card.tgt_mark_visible) card.tgt_mark_enabled = false;
  if (progress.Cancelled()) return result;
  const RaceCodes codes = ReadRaceCodes(card, key);
  // False means that the user cancelled; the pages are then not filled from half a card.
  if (!FillRunners(card, key, codes, progress, jvlink)) return result;
  FillPedigreeTab(card);
  FillConditionRecordsTab(card);
  FillChangesTab(card);
  FillIndexTab(card, "1");
  if (card.tgt_mark_visible && IsJraCourse(key.jyo_cd)) card.tgt_mark_enabled = true;
  result.completed = true;
  return result;
}

}  // namespace kelto
