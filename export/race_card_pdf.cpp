/*
 * Draws the race card as a PDF with one band per runner. BuildPdfRaceCard collects the values
 * common to the race once, then for each grid row gathers the runner's values from the snapshot
 * and the store and lets CardPainter draw them. The painter keeps no page or band position: the
 * build loop owns the band index and decides when a page is full. Coordinates are points measured
 * from the bottom left corner, so y falls as the drawing moves down the page.
 */
#include "export/race_card_pdf.h"

#include "export/past_run_summary.h"
#include "export/pdf/pdf_maker.h"
#include "platform/fs/files.h"
#include "platform/text/cp932.h"
#include "platform/text/sj.h"
#include "platform/text/width.h"
#include "store/breeding_kinds.h"
#include "store/code_tables.h"
#include "store/course_codes.h"
#include "store/horse_master.h"
#include "store/horse_race_index.h"
#include "store/odds_kinds.h"
#include "store/person_masters.h"
#include "store/runner_counts.h"
#include "store/runner_kind.h"
#include "store/text_helpers.h"

namespace kelto {
namespace {

// 18 bands of 40 points reach from y 754 down to 34, which leaves room for the footer line at y
// 26. These three values depend on each other and on the header, whose lower edge is at y 755.
constexpr int kBandsPerPage = 18;
constexpr int kBandHeight = 40;
constexpr int kFirstBandTop = 754;
constexpr int kPastRunCells = 5;

// What the whole card shares.
struct RaceValues {
  std::string year, month, day, month_day, jyo_cd, race_num;
  int j = 100;  // course number; 100 when the course name is no course
  std::string date_text, weekday;
  std::string course_name, race_name, start_time, course_text, remarks;
  std::string course_title;  // 芝1600m, ダ1200m, 障3000m
  std::string course_key;    // the record counts' key; characters 3-6 are today's distance
  std::string std_early3f, avg_early3f, position_average, forecast_pace;
  std::string odds_caption;
};

// One runner band.
struct RunnerValues {
  std::string bracket, umaban, pc_mark, us_mark, name, ketto_num, sex_age, futan, jockey;
  std::string trainer, odds, body_weight, weight_change;
  // Index 0 is the run five races ago, index 4 the last one, the same order as the columns on
  // paper.
  std::string summaries[kPastRunCells], keys[kPastRunCells];
  std::string position, s3, total;
  std::string coat, region, sire, dam, dam_sire, prize;
  CourseDistanceRecords records;
};

// Positions are 1-based and count bytes of CP932 text, so a full-width character takes two.
std::string Ch(std::string_view s, int from, int len) { return Copy(s, from, len); }

RaceValues GatherRaceValues(const RaceCardSnapshot& card) {
  const ExportDialogTexts t = ExportDialogTextsOf(card);
  RaceValues r;
  r.year = Copy(t.stxtRDate, 1, 4);
  r.month = Copy(t.stxtRDate, 5, 2);
  r.day = Copy(t.stxtRDate, 7, 2);
  r.month_day = r.month + r.day;
  r.date_text = DottedDate(t.stxtRDate);
  r.weekday = WeekdayOfDate(t.stxtRDate);
  r.course_name = TrimSpaces(t.stxtCrs);
  r.jyo_cd = CourseNameToCode(r.course_name);
  // A course name without a code yields 100, which puts the card in the same branch as course
  // numbers above 10 wherever Header, Band and Footer test this value.
  r.j = StrToIntDef(r.jyo_cd, 100);
  r.race_num = TrimSpaces(t.stxtRnum);
  r.race_name = t.stxtRName;
  r.start_time = t.lbl_RcTime;
  r.course_text = t.lbl_RcDist;
  r.remarks = t.lbl_RcBiko;
  const std::string first = Ch(r.course_text, 1, 2);
  // Turf text is already short, such as 芝1600m. From ダート1200m the bytes from 7 on are joined to
  // the first character, giving ダ1200m; from 障害3000m the bytes from 5 on, giving 障3000m.
  if (first == "芝"_sj) r.course_title = r.course_text;
  else if (first == "ダ"_sj) r.course_title = first + Ch(r.course_text, 7, 5);
  else r.course_title = first + Ch(r.course_text, 5, 5);
  // For turf and dirt the key has seven bytes, one surface character and the distance with its
  // unit: 芝1600m, ダ1200m.
  r.course_key = first == "芝"_sj ? Ch(r.course_text, 1, 7) : first + Ch(r.course_text, 7, 5);
  // The first five bytes of each of these labels are skipped; the value starts at byte 6.
  r.std_early3f = TrimSpaces(Ch(card.lbl_ave3f, 6, 3));
  r.avg_early3f = TrimSpaces(Ch(card.lbl_cls3f, 6, 3));
  r.position_average = TrimSpaces(Ch(card.lbl_pos, 6, 4));
  r.forecast_pace = TrimSpaces(Ch(card.lbl_pace, 6, 2));
  // Has to follow the assignments above, because it looks up the odds record by year, day, course
  // and race number.
  r.odds_caption = PdfOddsCaption(r.year, r.month_day, r.jyo_cd, r.race_num);
  return r;
}

// A name from the store shown half-width and trimmed.
std::string HalfWidthName(std::string_view name) { return TrimSpaces(ToHalfWidth(TrimSpaces(name))); }

// The newest run of the horse's race index dated on or before the race date; "" without one.
std::string LatestRunUpTo(std::string_view ketto_num, const std::string& race_ymd) {
  // The index is a run of 10-byte entries: eight digits of date, then two of course code. The loop
  // relies on the newest entry standing first.
  const std::string index = GetHorseRaceIndex(ketto_num);
  for (std::size_t at = 0; at + 10 <= index.size(); at += 10) {
    const std::string entry = index.substr(at, 10);
    if (TrimSpaces(entry).empty()) break;
    // Both sides are eight digits in year, month, day order, so comparing them as text compares
    // the dates. Runs after the race date are passed over.
    if (entry.substr(0, 8) > race_ymd) continue;
    // The first entry that passes decides the result; older entries are not tried if its record is
    // not found.
    return FindSERecordByDayHorse(entry.substr(0, 4), entry.substr(4, 4), entry.substr(8, 2), ketto_num);
  }
  return "";
}

std::string TrainerLine(const std::string& code, const std::string& short_name) {
  // A code that is blank, zero or not a number cannot identify a trainer, so the short name is
  // used for the search.
  return StrToIntDef(code, 0) > 0 ? FindCHRecord(code) : FindTrainerByShortName(short_name);
}

RunnerValues GatherRunnerValues(const RaceCardSnapshot& card, int row, const RaceValues& race) {
  RunnerValues v;
  v.bracket = card.Cell(0, row);
  // "0" or a text that is no number means no bracket yet. The emptied value also tells Footer to
  // draw nothing.
  if (StrToIntDef(v.bracket, 0) == 0) v.bracket.clear();
  v.umaban = card.Cell(1, row);
  v.pc_mark = card.Cell(2, row);
  v.us_mark = card.Cell(3, row);
  v.name = card.Cell(4, row);
  v.ketto_num = card.Cell(5, row);
  v.sex_age = card.Cell(6, row);
  v.futan = card.Cell(7, row);
  // A whole weight loses its decimals, "56.0" becoming "56", while "56.5" stays as it is.
  if (Ch(v.futan, 3, 2) == ".0") v.futan = Ch(v.futan, 1, 2);
  v.jockey = card.Cell(9, row);
  v.trainer = card.Cell(12, row);
  const std::string grid_trainer_code = card.Cell(13, row);
  v.odds = card.Cell(14, row);
  v.body_weight = card.Cell(15, row);
  v.weight_change = card.Cell(16, row);
  for (int i = 0; i < kPastRunCells; ++i) {
    // Each run takes three grid columns: summaries come from 17, 20, 23, 26 and 29, keys from the
    // column after each.
    v.summaries[i] = card.Cell(17 + 3 * i, row);
    v.keys[i] = card.Cell(18 + 3 * i, row);
  }
  v.position = card.Cell(32, row);
  v.s3 = card.Cell(33, row);
  v.total = card.Cell(34, row);

  const std::string se = FindSERecordByHorse(race.year, race.month_day, race.jyo_cd, race.race_num, v.ketto_num);
  const std::string um = FindUMRecord(v.ketto_num);
  // With a record of this very race, the coat and the trainer's region come from it and the
  // trainer's name stays as the grid shows it. Without one, the horse's latest run up to the race
  // date has to supply the coat.
  if (!se.empty()) {
    const std::string short_name = TrimSpaces(GetSEField(se, "ChokyosiRyakusyo"));
    const std::string code = TrimSpaces(GetSEField(se, "ChokyosiCode"));
    v.coat = CoatColorText(GetSEField(se, "KeiroCD"));
    const std::string ch = TrainerLine(code, short_name);
    v.region = StableRegionText(GetCHField(ch, "TozaiCD"));
  } else {
    const std::string latest = LatestRunUpTo(v.ketto_num, race.year + race.month_day);
    std::string short_name = v.trainer, code = grid_trainer_code;
    // The grid's own trainer is preferred; only an empty or "**" cell falls back to the trainer of
    // the latest run.
    if (v.trainer.empty() || v.trainer == "**") {
      short_name = TrimSpaces(GetSEField(latest, "ChokyosiRyakusyo"));
      code = TrimSpaces(GetSEField(latest, "ChokyosiCode"));
    }
    v.coat = CoatColorText(GetSEField(latest, "KeiroCD"));
    const std::string ch = TrainerLine(code, short_name);
    // A trainer record found replaces the name with the one it holds. Otherwise the short name is
    // shown and the region stays empty, so Band leaves out its brackets.
    if (!ch.empty()) {
      v.trainer = TrimSpaces(GetCHField(ch, "ChokyosiRyakusyo"));
      v.region = StableRegionText(GetCHField(ch, "TozaiCD"));
    } else {
      v.trainer = short_name;
    }
  }

  const std::string sk = FindSKRecord(v.ketto_num);
  // Looks up the name through the breeding number in the horse's SK record first, and takes the
  // name stored in the UM record under the same position only when that yields nothing. The
  // positions used are 1 for the sire, 2 for the dam and 5 for the dam's sire.
  const auto ancestor = [&](int n) {
    std::string name = HalfWidthName(GetHNField(FindHNRecord(TrimSpaces(GetSKField(sk, "HansyokuNum" + IntToStr(n)))), "Bamei"));
    if (name.empty()) name = HalfWidthName(GetUMField(um, "Ketto3InfoBamei" + IntToStr(n)));
    return name;
  };
  if (!sk.empty() || !um.empty()) {
    v.sire = ancestor(1);
    v.dam = ancestor(2);
    v.dam_sire = ancestor(5);
  }

  const std::string ck = FindCKRecord(race.year, race.month_day, race.jyo_cd, race.race_num, v.ketto_num);
  // The CK record carries both the prize total and the record counts. Without it the counts are
  // worked out from the course key and the prize stays empty.
  if (!ck.empty()) {
    // The stored amount is divided by 100 for print: 120000 is shown as 1200. A field that is no
    // number counts as 0.
    v.prize = IntToStr(RoundOff(static_cast<long double>(StrToInt64Def(GetCKField(ck, "RuikeiSyutokuHeichi"), 0)) / 100));
    v.records = RecordsFromCKLine(ck);
  } else {
    v.records = CountCourseDistanceRecords(race.year, race.month_day, race.jyo_cd, race.course_key, v.ketto_num);
  }
  return v;
}

// Draws on the current page of a document.
class CardPainter {
 public:
  // Both arguments are kept as references, so the writer and the race values must outlive the
  // painter.
  CardPainter(TPDFMaker& maker, const RaceValues& race) : maker_(maker), race_(race) {}

  void Header();
  void Band(const RunnerValues& v, int k);
  void Footer(const RunnerValues& v, double e);

 private:
  // Asks the writer on each call instead of keeping the contents, so drawing moves to the new page
  // by itself after NewPage.
  TPDFContents& C() { return maker_.Canvas(); }
  void Text(float size, std::string_view text, double x, double y) {
    C().FontSize = size;
    C().TextOut(text, x, y);
  }
  void Line(float width, double x1, double y1, double x2, double y2) {
    C().LineWidth = width;
    C().DrawLine(x1, y1, x2, y2);
  }
  void Rect(float width, double x1, double y1, double x2, double y2) {
    C().LineWidth = width;
    C().DrawRect(false, x1, y1, x2, y2);
  }
  // A name written downwards, one full-width character (two bytes) a line; "ー" becomes "｜". A line never
  // splits a character.
  void Downwards(std::string_view name, double x, double e) {
    std::string rest = ReplaceAll(name, "ー"_sj, "｜"_sj);
    // Four lines are all that fit the band, so a longer name ends after its fourth piece.
    const double ys[4] = {e - 7, e - 15, e - 22, e - 29};
    for (double y : ys) {
      std::string piece = CutToWidth(rest, 2);
      // If the width cut yields nothing, up to two bytes are taken as they are so that the rest
      // still shrinks. Once the name is used up the remaining lines draw an empty text.
      if (piece.empty()) piece = rest.substr(0, std::min<std::size_t>(rest.size(), 2));
      rest.erase(0, piece.size());
      Text(7, TrimSpaces(piece), x, y);
    }
  }
  void PastRunCell(const RunnerValues& v, int i, double e);

  TPDFMaker& maker_;
  const RaceValues& race_;
};

void CardPainter::Header() {
  // The font number is chosen only here; Band and Footer set just sizes. Header must therefore run
  // first on every new page.
  C().FontNumber = 7;
  Rect(1.3f, 15, 780, 580, 820);
  Text(10, race_.date_text + "(" + race_.weekday + ")", 16, 809);
  Text(17, race_.start_time, 19, 788);
  Text(8, "発走"_sj, 62, 788);
  Text(12, race_.course_name, 85, 808);
  Text(19, race_.race_num, 87, 787);
  Text(11, race_.course_title, 115, 808);
  Text(16, race_.race_name, 115, 788);
  Text(12, race_.remarks, 170, 808);
  Text(6, race_.odds_caption, 16, 822);
  Rect(1.3f, 15, 755, 580, 780);
  // The vertical lines of the header continue in the bands below, so their x positions must match
  // those in Band. The run columns are 71 points wide: 269, 340, 411, 482 and 553.
  for (double x : {29, 45, 130}) Line(1.0f, x, 755, x, 780);
  for (double x : {146, 162}) Line(0.7f, x, 755, x, 780);
  Line(0.9f, 197, 755, 197, 780);
  Line(0.7f, 197, 765, 553, 765);
  for (double x : {269, 340, 411, 482}) Line(0.7f, x, 755, x, 765);
  Line(0.7f, 553, 755, 553, 780);
  Line(0.7f, 16, 767, 45, 767);
  Text(8, "枠"_sj, 17.5, 770);
  Text(8, "番"_sj, 33, 770);
  struct Title {
    std::string_view text;
    double x, y;
  };
  static const Title kTitles6[] = {
      {"PC印"_sjv, 16, 759},   {"US印"_sjv, 31, 759},     {"父名"_sjv, 46, 774},       {"競争馬名"_sjv, 58, 768},
      {"母名"_sjv, 46, 762},   {"母父名"_sjv, 46, 756},   {"毛色"_sjv, 97, 774},       {"性齢"_sjv, 117, 774},
      {"収得賞金"_sjv, 105, 762}, {"単勝オッズ"_sjv, 99, 756}, {"騎"_sjv, 134, 773}, {"手"_sjv, 134, 766},
      {"斤量"_sjv, 131, 757}, {"調"_sjv, 150, 773},       {"教"_sjv, 150, 766},        {"師"_sjv, 150, 759},
  };
  for (const Title& t : kTitles6) Text(6, t.text, t.x, t.y);
  Text(5, "当該距離(芝)"_sj, 163, 774);
  Text(5, "当該距離(ダ)"_sj, 163, 768);
  // Above course number 10 one dirt line is labelled; up to 10 the label covers turf and dirt.
  // Band prints one or two record lines by the same test.
  Text(5, race_.course_name + (race_.j > 10 ? "(ダ)"_sj : "(芝・ダ)"_sj), 163, 762);
  Text(5, "馬体重(増減)"_sj, 163, 756);
  static const Title kRuns[] = {{"５走前"_sjv, 221, 758}, {"４走前"_sjv, 292, 758}, {"３走前"_sjv, 363, 758},
                                {"２走前"_sjv, 434, 758}, {"前走"_sjv, 507, 758}};
  for (const Title& t : kRuns) Text(7, t.text, t.x, t.y);
  Text(6,
       "[１行目]ﾚ-ｽ日付,競馬場,出走頭数,馬番,単勝人気　"_sj + "[２行目]ﾚｰｽ名(条件),距離,馬場状態　"_sj +
           "[３行目]斤量,騎手名,走破ﾀｲﾑ,ﾀｲﾑ差"_sj,
       197, 774);
  Text(6, "[４行目]総合指数(RW指数/LS指数),着順,馬体重　　"_sj + "[５行目]ｺｰﾅｰ位置(２角-３角-４角),上がり3Fﾀｲﾑ(前3Fﾀｲﾑ)"_sj,
       197, 767);
  Text(6, "総合指数"_sj, 554, 772);
  Text(6, "位置平均"_sj, 554, 764);
  Text(5, "前３ハロン"_sj, 554, 757);
}

void CardPainter::PastRunCell(const RunnerValues& v, int i, double e) {
  // Left offset of the run's column: 0 for the oldest run, 284 for the last.
  const double q = 71.0 * i;
  const std::string& summary = v.summaries[i];
  // A newcomer hint fills the first cell with its four point values; for any other cell such a
  // text draws nothing.
  if (Ch(summary, 1, 2) == "基"_sj) {
    if (i != 0) return;
    Text(9, "基礎Ｐ:"_sj + TrimSpaces(Ch(summary, 4, 3)), q + 199, e - 9);
    Text(9, "騎手Ｐ:"_sj + TrimSpaces(Ch(summary, 10, 2)), q + 199, e - 18);
    Text(9, "父馬Ｐ:"_sj + TrimSpaces(Ch(summary, 17, 2)), q + 199, e - 27);
    Text(9, "母父Ｐ:"_sj + TrimSpaces(Ch(summary, 23, 2)), q + 199, e - 35);
    return;
  }
  const std::string& key = v.keys[i];
  if (key.empty()) return;
  // The key is cut into pieces of 4, 4, 2 and 2 bytes. A run without a key has already left the
  // cell blank.
  const std::string record = FormatPastRunCell(Ch(key, 1, 4), Ch(key, 5, 4), Ch(key, 9, 2), Ch(key, 11, 2), v.ketto_num);
  // The record is one text of five fixed parts, 22, 25, 22, 17 and 22 bytes long, 108 in all. A
  // change of any width shifts each part after it, and the positions below count within the parts.
  const std::string s1 = Ch(record, 1, 22), s2 = Ch(record, 23, 25), s3 = Ch(record, 48, 22), s4 = Ch(record, 70, 17),
                    s5 = Ch(record, 87, 22);
  const bool short_date = TrimSpaces(Ch(s1, 1, 5)).size() <= 4;
  Text(7, Ch(s1, 1, 5), q + (short_date ? 196 : 198), e - 7);
  Text(7, Ch(s1, 6, 4), q + (short_date ? 214 : 215), e - 7);
  Text(7, Ch(s1, 11, 4), q + 229, e - 7);
  Text(7, Ch(s1, 15, 4), q + 242, e - 7);
  Text(7, Ch(s1, 19, 4), q + 255, e - 7);
  // The parts are not the printed lines: the second line joins the start of s2 with the start of
  // s3, and the third line joins the remainders of both.
  Text(7, Ch(s2, 1, 14), q + 199, e - 14);
  Text(7, Ch(s3, 1, 6), q + 240, e - 14);
  Text(7, Ch(s3, 8, 2), q + 261, e - 14);
  std::string weight = Ch(s2, 16, 3);
  if (Ch(weight, 3, 1) == "5") weight = DottedTenths(weight);
  // A weight with a decimal point is longer and gets the smaller size to stay clear of the
  // jockey's name at 210.
  Text(weight.find('.') != std::string::npos ? 6 : 7, weight, q + 199, e - 22);
  Text(7, Ch(s2, 20, 6), q + 210, e - 22);
  Text(7, Ch(s3, 11, 6), q + 232, e - 22);
  std::string margin = Ch(s3, 18, 5);
  // No time difference is shown as dashes instead of zeros.
  if (TrimSpaces(margin) == "00.0") margin = "---";
  Text(6, margin, q + 254, e - 22);
  Text(8, Ch(s4, 1, 3), q + 199, e - 30);
  Text(7, "(" + Ch(s4, 5, 3) + "/", q + 210, e - 30);
  Text(7, Ch(s4, 9, 3) + ")", q + 226, e - 30);
  Text(8, Ch(s4, 14, 4), q + 240, e - 30);
  // The last three bytes of s5 belong on the fourth printed line; the rest forms the fifth, with
  // bytes 15 to 18 drawn before bytes 10 to 13.
  Text(7, Ch(s5, 20, 3), q + 257, e - 30);
  Text(7, Ch(s5, 1, 8), q + 199, e - 38);
  Text(7, Ch(s5, 15, 4) + "(", q + 229, e - 38);
  Text(7, Ch(s5, 10, 4) + ")", q + 246, e - 38);
}

void CardPainter::Band(const RunnerValues& v, int k) {
  // e is the band's top edge and b its bottom edge: k = 0 gives 754 and 714, k = 17 gives 74 and
  // 34. Everything in the band is placed relative to e.
  const double e = kFirstBandTop - kBandHeight * k;
  const double b = e - kBandHeight;
  Line(1.3f, 15, e, 15, b);
  Line(1.3f, 580, e, 580, b);
  Rect(0.8f, 15, e, 580, b);
  Text(16, v.bracket, 18, e - 19);
  Text(11, v.umaban, 31, e - 18);
  Line(1.0f, 29, e, 29, b);
  Line(1.0f, 45, e, 45, b);
  Line(0.7f, 16, e - 26, 45, e - 26);
  Text(10, v.pc_mark, 17, e - 36.5);
  Text(10, v.us_mark, 32, e - 36.5);
  // Names are cut by display width, here 18 columns or nine full-width characters, to keep them
  // inside the box that ends at x 130.
  Text(8, CutToWidth(v.name, 18), 47, e - 20);
  Text(6, CutToWidth(v.sire, 20), 46, e - 7);
  Text(6, CutToWidth(v.dam, 20), 46, e - 31);
  Text(6, CutToWidth(v.dam_sire, 20), 46, e - 37);
  Text(6, v.coat, 97, e - 7);
  Text(6, v.sex_age, 118, e - 7);
  Text(6, PadLeft(v.prize, 6), 111, e - 31);
  Text(6, PadLeft(v.odds, 5), 114, e - 37);
  Line(1.0f, 130, e, 130, b);
  Downwards(v.jockey, 134, e);
  // A weight without a decimal point gets a leading space, so "56" does not start at the same
  // place as "56.5".
  Text(7, (Ch(v.futan, 3, 1) == "." ? "" : " ") + v.futan, 131, e - 38);
  Line(0.7f, 146, e, 146, b);
  Downwards(v.trainer, 150, e);
  if (!v.region.empty()) Text(6, "(" + v.region + ")", 145, e - 37);
  Line(0.7f, 162, e, 162, b);
  Text(6, v.records.turf_distance, 162, e - 7);
  Text(6, v.records.dirt_distance, 162, e - 13);
  if (race_.j > 10) {
    Text(6, v.records.dirt_course, 162, e - 19);
  } else {
    Text(6, v.records.turf_course, 162, e - 19);
    Text(6, v.records.dirt_course, 162, e - 25);
  }
  Text(7, v.body_weight, 164, e - 37);
  if (!v.weight_change.empty()) Text(7, "(" + v.weight_change + ")", 173, e - 37);
  Line(0.9f, 197, e, 197, b);
  for (int i = 0; i < kPastRunCells; ++i) {
    PastRunCell(v, i, e);
    // Draws the right edge of each run column; the last one, at 553, separates the index figures.
    Line(0.7f, 71.0 * i + 269, e, 71.0 * i + 269, b);
  }
  Text(7, "指"_sj, 554, e - 9.5);
  Text(7, "位"_sj, 554, e - 22.5);
  Text(7, "前"_sj, 554, e - 35);
  Text(11, PadLeft(v.total, 3), 562.5, e - 11);
  Text(8, PadLeft(v.position, 4), 562, e - 23);
  Text(8, PadLeft(DottedTenths(v.s3), 4), 562, e - 36);
}

void CardPainter::Footer(const RunnerValues& v, double e) {
  // The line is drawn only for course numbers up to 10 and when the page's last runner has a
  // bracket.
  if (race_.j > 10 || v.bracket.empty()) return;
  // e is the top of the page's last band, so the text stands 8 points below that band's bottom
  // edge.
  const double y = e - 48;
  Text(7, "前3F標準:"_sj + race_.std_early3f + " /", 16, y);
  Text(7, "前3F平均:"_sj + race_.avg_early3f + " /", 65, y);
  Text(7, "位置平均:"_sj + PadLeft(race_.position_average, 4) + " // ", 114, y);
  Text(7, "予想ﾍﾟｰｽ:"_sj + race_.forecast_pace, 169, y);
}

}  // namespace

std::string PdfOddsCaption(std::string_view year, std::string_view month_day, std::string_view jyo_cd,
                           std::string_view race_num) {
  const std::string o2 = FindO2Record(year, month_day, jyo_cd, race_num);
  const std::string announced = TrimSpaces(GetO2Field(o2, "HappyoTime"));
  // Without an announcement time there is no caption, whatever kind the record has.
  if (announced.empty()) return "";
  const std::string kubun = TrimSpaces(GetO2Field(o2, "DataKubun"));
  // Converting to a number and back drops a leading zero: "09" becomes "9". A part that is no
  // number becomes "0".
  const auto number = [&](int from) { return IntToStr(StrToIntDef(Copy(announced, from, 2), 0)); };
  if (kubun == "1" || kubun == "2") {
    const std::string time = number(5) + "時"_sj + number(7) + "分 発表分"_sj;
    // The time holds month, day, hour and minute in two digits each. For "05120930" and a race on
    // "0512" the caption reads 9時30分; for a race on "0513" it also names the day, 12日9時30分.
    if (Copy(announced, 1, 4) == month_day) return "オッズ："_sj + time;
    return "オッズ："_sj + number(3) + "日"_sj + time;
  }
  if (kubun == "3") return "オッズ：＜最終オッズ＞"_sj;
  if (kubun == "4" || kubun == "5") return "オッズ：＜確定オッズ＞"_sj;
  if (kubun == "9") return "オッズ：＜レース中止＞"_sj;
  return "";
}

std::string BuildPdfRaceCard(const RaceCardSnapshot& card, Progress& progress) {
  const RaceValues race = GatherRaceValues(card);
  const int rows = card.RunnerRows();
  progress.SetPosition(0);
  progress.SetMax(rows);

  TPDFMaker maker;
  // The size has to be set before BeginDoc, which copies it into the page tree; afterwards the
  // setters throw.
  maker.SetPageHeight(842);
  maker.SetPageWidth(595);
  maker.Author = "KELTO2 for JRA-VAN Data Lab. Ver.2.01";
  maker.Title = "出馬表："_sj + race.race_name;
  maker.Subject = race.date_text + " " + race.course_name + race.race_num + "R" + " " + race.course_title + " " +
                  race.remarks;
  std::string pdf;
  // The writer keeps this pointer and fills the text only in EndDoc, so pdf must stay alive and is
  // empty until then.
  maker.BeginDoc(&pdf);
  CardPainter painter(maker, race);
  painter.Header();
  // Index of the band on the current page, not of the runner.
  int k = 0;
  for (int row = 1; row <= rows; ++row) {
    const RunnerValues v = GatherRunnerValues(card, row, race);
    painter.Band(v, k);
    const double e = kFirstBandTop - kBandHeight * k;
    // A new page is started only when another runner follows: 18 runners fill one page, 19 need
    // two, and no page is left with just a header. A card without runners gives one page with the
    // header alone.
    const bool more = row < rows;
    if (!more) {
      painter.Footer(v, e);
    } else if (k == kBandsPerPage - 1) {
      painter.Footer(v, e);
      maker.NewPage();
      // Must follow NewPage, since it draws on the current page and also chooses the font there.
      painter.Header();
      k = 0;
    } else {
      ++k;
    }
    progress.Step();
    progress.Pump();
  }
  maker.EndDoc();
  progress.SetPosition(progress.Max());
  return pdf;
}

void WritePdfRaceCard(const RaceCardSnapshot& card, const std::string& disk_path, Progress& progress) {
  // The whole document is built before the file is written, so an error while gathering or drawing
  // leaves an existing file as it was.
  WriteFileAtomic(disk_path, BuildPdfRaceCard(card, progress));
}

}  // namespace kelto
