/*
 * Turns race and runner codes into display words and cell colours, using constant tables and a few
 * number ranges. The class texts share one path: TypeOf picks the row of the race type, Condition
 * words the class for the date, and the caller decides which column and which ConditionWords go
 * together. GradeText and GradeClassShortText first take a tag from a table and then pass it
 * through ApplyJpn1Rule, which may replace it. The surface texts go through SurfaceOf, so the
 * turf, dirt and jump ranges stand in one place. Nothing here changes between calls, so they need
 * no order.
 */
#include "store/code_tables.h"

#include "platform/text/sj.h"
#include "store/cp932_find.h"
#include "store/text_helpers.h"

namespace kelto {
namespace {

using namespace kelto::literals;

constexpr std::uint32_t kWhite = 0xFFFFFF;
constexpr std::uint32_t kYellow = 0xFFFF00;
constexpr std::uint32_t kSkyBlue = 0x87CEEB;

// The day the class names changed from prize-money limits to win classes.
constexpr int kWinClassStart = 20190601;

// Leading zeros vanish here, so "005" becomes 5. With 0 as the fallback, the lower bounds tested
// in Condition, SurfaceOf and FigureColor also shut out text that is not a number.
int CodeNumber(std::string_view code) { return StrToIntDef(code, 0); }

// Dates can be compared as plain numbers because YYYYMMDD sorts by time: 20190531 lies below the
// limit and 20190601 does not.
bool UsesWinClasses(std::string_view date_ymd) { return CodeNumber(date_ymd) >= kWinClassStart; }

// Words of one wording variant of the class condition.
struct ConditionWords {
  std::string_view open;
  // Follows the class number directly and so begins with two zeros: 5 and "00万以下" make "500万以下".
  std::string_view prize_suffix;
  // Indexed by WinClassOf minus one, so the order must stay first, second, third class.
  std::string_view win_class[3];
};

constexpr ConditionWords kWordsLong{"OPEN", "00万以下"_sjv, {"１勝クラス"_sjv, "２勝クラス"_sjv, "３勝クラス"_sjv}};
constexpr ConditionWords kWordsList{"OPEN", "00万下"_sjv, {"１勝クラス"_sjv, "２勝クラス"_sjv, "３勝クラス"_sjv}};
constexpr ConditionWords kWordsNarrow{"OPEN", "00万"_sjv, {"1勝ｸﾗｽ"_sjv, "2勝ｸﾗｽ"_sjv, "3勝ｸﾗｽ"_sjv}};
// Has the same prize suffix as kWordsNarrow; the two differ only in the open and win-class words.
constexpr ConditionWords kWordsShort{"ＯＰ"_sjv, "00万"_sjv, {"１勝級"_sjv, "２勝級"_sjv, "３勝級"_sjv}};

// 1 for the first win class (JyokenCD5 1-5), 2 (6-10), 3 (11-16); 0 for any other number.
int WinClassOf(int n) {
  if (n >= 1 && n <= 5) return 1;
  if (n >= 6 && n <= 10) return 2;
  if (n >= 11 && n <= 16) return 3;
  return 0;
}

std::string Condition(std::string_view jyoken_cd5, std::string_view date_ymd, const ConditionWords& words) {
  // The special codes are settled before a number is read. "999" is numeric too and would
  // otherwise be worded as a prize class.
  if (jyoken_cd5 == "999") return std::string(words.open);
  if (jyoken_cd5 == "701") return "新馬"_sj;
  if (jyoken_cd5 == "702") return "未出走"_sj;
  if (jyoken_cd5 == "703") return "未勝利"_sj;
  if (jyoken_cd5 == "000") return {};
  const int n = CodeNumber(jyoken_cd5);
  // A blank or non-numeric code has no class to show (not "0" with a prize suffix).
  if (n < 1) return {};
  // Before the change the number itself is shown: "010" gives "1000万以下" with kWordsLong. From the
  // change on it only selects a class, and 10 falls in the second.
  if (!UsesWinClasses(date_ymd)) return IntToStr(n) + std::string(words.prize_suffix);
  const int win_class = WinClassOf(n);
  // A number above 16 has no win class and gives empty text, although the prize wording would
  // still have shown it. The zero test also keeps the index from becoming -1.
  return win_class == 0 ? std::string() : std::string(words.win_class[win_class - 1]);
}

// One race type in the different lengths the class texts need. Where a word is empty, the text
// consists of the condition alone.
struct TypeRow {
  std::string_view code;
  std::string_view long_word;
  std::string_view word;         // RaceClassText, RaceClassTextList
  // A full-width character takes two bytes, so "２歳" needs two spaces and "３歳上" none. An entry of
  // another length would shift the condition that RaceClassTextPadded starts at byte 7.
  std::string_view padded_word;  // always 6 bytes
  std::string_view short_word;   // RaceClassTextNarrow, RaceClassTextShort
};

constexpr std::string_view kSixSpaces = "      ";

constexpr TypeRow kTypes[] = {
    {"11", "サラ系２歳"_sjv, "２歳"_sjv, "２歳  "_sjv, "２歳"_sjv},
    {"12", "サラ系３歳"_sjv, "３歳"_sjv, "３歳  "_sjv, "３歳"_sjv},
    {"13", "サラ系３歳以上"_sjv, "３歳上"_sjv, "３歳上"_sjv, "３上"_sjv},
    {"14", "サラ系４歳以上"_sjv, "４歳上"_sjv, "４歳上"_sjv, "４上"_sjv},
    {"18", "サラ障害３歳以上"_sjv, "障害"_sjv, "障害  "_sjv, "障害"_sjv},
    {"19", "サラ障害４歳以上"_sjv, "障害"_sjv, "障害  "_sjv, "障害"_sjv},
    {"21", "アラブ系２歳"_sjv, "", kSixSpaces, ""},
    {"22", "アラブ系３歳"_sjv, "", kSixSpaces, ""},
    {"23", "アラブ系３歳以上"_sjv, "", kSixSpaces, ""},
    {"24", "アラブ系４歳以上"_sjv, "", kSixSpaces, ""},
};

// The padded word is six spaces and not empty, so that an unknown type still fills its column.
constexpr TypeRow kNoType{"", "", "", kSixSpaces, ""};

// Returns a reference to a constant row, kNoType when the code is unknown. Both last as long as
// the program, so callers can read the words without testing for a miss.
const TypeRow& TypeOf(std::string_view syubetu_cd) {
  for (const auto& row : kTypes)
    if (row.code == syubetu_cd) return row;
  return kNoType;
}

// The short race names the Jpn1 rule knows, and the long names that are first cut to them.
constexpr std::string_view kJpn1LongNames[][2] = {
    {"ＪＢＣクラシック"_sjv, "ＪＢＣクラシ"_sjv},
    {"ＪＢＣスプリント"_sjv, "ＪＢＣスプリ"_sjv},
    {"ＪＢＣレディスクラシ"_sjv, "ＪＢＣレディ"_sjv},
    {"マイルＣＳ南部杯"_sjv, "ＭＣＳ南部杯"_sjv},
};
constexpr std::string_view kJpn1Names[] = {"ＪＢＣクラシ"_sjv, "ＪＢＣスプリ"_sjv, "ＪＢＣレディ"_sjv, "ＭＣＳ南部杯"_sjv};

// Local Jpn1 races carry grade A but no JRA grade; their name decides.
std::string ApplyJpn1Rule(std::string result, std::string_view grade_cd, std::string_view race_name) {
  // The long form must match the whole name before it is swapped. This matters for "マイルＣＳ南部杯",
  // which does not contain its short form "ＭＣＳ南部杯" and would be missed by the search below.
  std::string_view name = race_name;
  for (const auto& pair : kJpn1LongNames)
    if (name == pair[0]) {
      name = pair[1];
      break;
    }
  // Other grades keep the text the caller found. For grade A a matching name replaces it, even
  // when it is already filled, as with "Ｇ１".
  if (grade_cd != "A") return result;
  // The short name only has to be contained, so a longer name around it still counts. The match is
  // tied to character boundaries because in a two-byte encoding the second byte of one character
  // and the first of the next can look like a different character.
  for (std::string_view short_name : kJpn1Names)
    if (ContainsOnCharBoundary(name, short_name)) return "Jpn1";
  return result;
}

// The first matching row wins. The result is a view of the table or `otherwise` itself, so both
// must outlive it; the constant tables and literals used here do.
template <std::size_t N>
std::string_view LookupView(const std::string_view (&table)[N][2], std::string_view code, std::string_view otherwise) {
  for (const auto& row : table)
    if (row[0] == code) return row[1];
  return otherwise;
}

template <std::size_t N>
std::string Lookup(const std::string_view (&table)[N][2], std::string_view code, std::string_view otherwise) {
  return std::string(LookupView(table, code, otherwise));
}

constexpr std::string_view kWeightRules[][2] = {
    {"1", "ハンデ"_sjv}, {"2", "別定"_sjv}, {"3", "馬齢"_sjv}, {"4", "定量"_sjv}};
constexpr std::string_view kSexes[][2] = {{"1", "牡"_sjv}, {"2", "牝"_sjv}, {"3", "ｾﾝ"_sjv}};
// Two spellings lead to "3", but kSexes turns "3" back into "ｾﾝ" only, so a round trip from "セ"
// changes the spelling.
constexpr std::string_view kSexCodes[][2] = {
    {"牡"_sjv, "1"}, {"牝"_sjv, "2"}, {"ｾﾝ"_sjv, "3"}, {"セ"_sjv, "3"}};
constexpr std::string_view kGoings[][2] = {{"1", "良"_sjv}, {"2", "稍"_sjv}, {"3", "重"_sjv}, {"4", "不"_sjv}};
constexpr std::string_view kWeathers[][2] = {{"1", "晴"_sjv}, {"2", "曇"_sjv},   {"3", "雨"_sjv},
                                             {"4", "小雨"_sjv}, {"5", "雪"_sjv}, {"6", "小雪"_sjv}};
constexpr std::string_view kCoatColors[][2] = {
    {"01", "栗毛"_sjv},   {"02", "栃栗毛"_sjv}, {"03", "鹿毛"_sjv},   {"04", "黒鹿毛"_sjv},
    {"05", "青鹿毛"_sjv}, {"06", "青毛"_sjv},   {"07", "芦毛"_sjv},   {"08", "栗粕毛"_sjv},
    {"09", "鹿粕毛"_sjv}, {"10", "青粕毛"_sjv}, {"11", "白毛"_sjv}};
constexpr std::string_view kCoatColorsShort[][2] = {
    {"01", "栗"_sjv},   {"02", "栃栗"_sjv}, {"03", "鹿"_sjv},   {"04", "黒鹿"_sjv},
    {"05", "青鹿"_sjv}, {"06", "青"_sjv},   {"07", "芦"_sjv},   {"08", "栗粕"_sjv},
    {"09", "鹿粕"_sjv}, {"10", "青粕"_sjv}, {"11", "白"_sjv}};
constexpr std::string_view kStableRegions[][2] = {
    {"1", "美浦"_sjv}, {"2", "栗東"_sjv}, {"3", "地方"_sjv}, {"4", "海外"_sjv}};

// Several codes share a text (D, G and H all read "(抽)"), so the code cannot be recovered from the
// symbol.
constexpr std::string_view kSymbolsFirst[][2] = {
    {"A", "(混)"_sjv}, {"B", "(父)"_sjv},     {"C", "(市)"_sjv},     {"D", "(抽)"_sjv},   {"E", "[抽]"_sjv},
    {"F", "(市)(抽)"_sjv}, {"G", "(抽)"_sjv}, {"H", "(抽)"_sjv},     {"I", "[抽]"_sjv},   {"J", "[抽]"_sjv},
    {"K", "(市)(抽)"_sjv}, {"L", "(市)(抽)"_sjv}, {"M", "(九州)"_sjv}, {"N", "(国際)"_sjv}};
constexpr std::string_view kSymbolsThird[][2] = {
    {"1", "(指)"_sjv}, {"2", "(若手)"_sjv}, {"3", "[指]"_sjv}, {"4", "(特)"_sjv}};
constexpr std::string_view kSexLimits[][2] = {
    {"1", "牡"_sjv}, {"2", "牝"_sjv}, {"3", "牡・ｾﾝ"_sjv}, {"4", "牡・牝"_sjv}};

enum class Surface { kTurf, kDirt, kJump, kNone };

// Works on the number, so "17" is turf and "24" dirt. The gap from 30 to 50 between the dirt and
// jump ranges belongs to no surface.
Surface SurfaceOf(std::string_view track_cd) {
  const int t = CodeNumber(track_cd);
  if (t >= 10 && t <= 22) return Surface::kTurf;
  if (t >= 23 && t <= 29) return Surface::kDirt;
  if (t >= 51 && t <= 59) return Surface::kJump;
  return Surface::kNone;
}

}  // namespace

// ---- race type and condition ----------------------------------------------------------------------------

std::string RaceClassLongText(std::string_view syubetu_cd, std::string_view jyoken_cd5, std::string_view date_ymd) {
  // The space goes in even when a part is empty: an unknown type with code "000" gives a single
  // space, not empty text.
  return std::string(TypeOf(syubetu_cd).long_word) + " " + Condition(jyoken_cd5, date_ymd, kWordsLong);
}

std::string RaceClassText(std::string_view syubetu_cd, std::string_view jyoken_cd5, std::string_view date_ymd) {
  return std::string(TypeOf(syubetu_cd).word) + Condition(jyoken_cd5, date_ymd, kWordsLong);
}

std::string RaceClassTextList(std::string_view syubetu_cd, std::string_view jyoken_cd5, std::string_view date_ymd) {
  // Differs from RaceClassText in the prize suffix alone, so from the win-class start date on both
  // give the same text.
  return std::string(TypeOf(syubetu_cd).word) + Condition(jyoken_cd5, date_ymd, kWordsList);
}

// The unnamed third parameter only holds its place. The date is the fourth argument here, not the
// third as in the sibling functions.
std::string RaceClassTextPadded(std::string_view syubetu_cd, std::string_view jyoken_cd5, std::string_view,
                                std::string_view date_ymd) {
  // Type "11" with code "005" and a date in 2018 gives "２歳", two spaces and "500万下".
  return std::string(TypeOf(syubetu_cd).padded_word) + Condition(jyoken_cd5, date_ymd, kWordsList);
}

std::string RaceClassTextNarrow(std::string_view syubetu_cd, std::string_view jyoken_cd5, std::string_view date_ymd) {
  return std::string(TypeOf(syubetu_cd).short_word) + Condition(jyoken_cd5, date_ymd, kWordsNarrow);
}

std::string RaceClassTextShort(std::string_view syubetu_cd, std::string_view jyoken_cd5, std::string_view date_ymd) {
  // Uses the same type word as the narrow form: type "13" with code "999" gives "３上ＯＰ" here and
  // "３上OPEN" there.
  return std::string(TypeOf(syubetu_cd).short_word) + Condition(jyoken_cd5, date_ymd, kWordsShort);
}

std::string RaceSymbolText(std::string_view kigo_cd) {
  // Copy counts from 1. Trim makes a blank position empty, which matches no row, so either symbol
  // can drop out alone: "A 1" gives "(混)(指)" and "  1" only "(指)".
  return Lookup(kSymbolsFirst, Trim(Copy(kigo_cd, 1, 1)), "") + Lookup(kSymbolsThird, Trim(Copy(kigo_cd, 3, 1)), "");
}

std::string SexLimitText(std::string_view kigo_cd) { return Lookup(kSexLimits, Copy(kigo_cd, 2, 1), ""); }

// ---- grades ---------------------------------------------------------------------------------------------

std::string GradeText(std::string_view jyoken_cd5, std::string_view grade_cd, std::string_view race_name) {
  static constexpr std::string_view kOpenGrades[][2] = {
      {"A", "Ｇ１"_sjv}, {"B", "Ｇ２"_sjv},    {"C", "Ｇ３"_sjv},    {"D", "重賞"_sjv}, {"E", "OPEN"},
      {"F", "J・G1"_sjv}, {"G", "J・G2"_sjv}, {"H", "J・G3"_sjv}, {"L", "L"}};
  static constexpr std::string_view kLocalGrades[][2] = {
      {"A", "Ｇ１"_sjv}, {"B", "Ｇ２"_sjv}, {"C", "Ｇ３"_sjv}, {"D", "重賞"_sjv}, {"E", "OPEN"}};
  std::string result;
  if (jyoken_cd5 == "999") result = Lookup(kOpenGrades, grade_cd, "");
  else if (jyoken_cd5 == "000") result = Lookup(kLocalGrades, grade_cd, "");
  // Runs for every condition code, so a grade A race with a listed name reads "Jpn1" even where
  // the tables gave nothing.
  return ApplyJpn1Rule(std::move(result), grade_cd, race_name);
}

std::string GradeClassShortText(std::string_view syubetu_cd, std::string_view jyoken_cd5, std::string_view grade_cd,
                                std::string_view race_name, std::string_view date_ymd) {
  static constexpr std::string_view kFlatOpen[][2] = {{"A", "G1"}, {"B", "G2"}, {"C", "G3"},
                                                      {"D", "重"_sjv}, {"E", "OP"}, {"L", "L"}};
  static constexpr std::string_view kJumpOpen[][2] = {{"D", "重"_sjv}, {"E", "OP"}, {"F", "JG1"},
                                                      {"G", "JG2"},      {"H", "JG3"}};
  static constexpr std::string_view kWinClassTags[] = {"1勝"_sjv, "2勝"_sjv, "3勝"_sjv};
  std::string result;
  // Jump races get a table tag only in the open class; with other codes they stop here and do not
  // reach the class numbers below. Grades A to C are absent from the jump table, as F to H are
  // from the flat one.
  if (syubetu_cd == "18" || syubetu_cd == "19") {
    if (jyoken_cd5 == "999") result = Lookup(kJumpOpen, grade_cd, "");
  } else if (jyoken_cd5 == "999") {
    result = Lookup(kFlatOpen, grade_cd, "");
  } else if (jyoken_cd5 != "701" && jyoken_cd5 != "702" && jyoken_cd5 != "703" && jyoken_cd5 != "000") {
    const int n = CodeNumber(jyoken_cd5);
    if (n >= 1) {
      // Code "010" gives "1000" before the change and "2勝" after it. A number above 16 has no tag
      // after the change.
      if (!UsesWinClasses(date_ymd)) {
        result = IntToStr(n) + "00";
      } else if (const int win_class = WinClassOf(n); win_class != 0) {
        result = std::string(kWinClassTags[win_class - 1]);
      }
    }
  }
  return ApplyJpn1Rule(std::move(result), grade_cd, race_name);
}

// Takes neither race name nor date, so ApplyJpn1Rule plays no part: the "Jpn" labels follow from
// the grade alone, and only under "000". Type "13" with code "016" gives "古馬1600".
std::string RaceClassGradeText(std::string_view syubetu_cd, std::string_view jyoken_cd5, std::string_view grade_cd) {
  static constexpr std::string_view kAges[][2] = {{"18", "障害"_sjv}, {"19", "障害"_sjv}, {"11", "２歳"_sjv},
                                                  {"12", "３歳"_sjv}, {"13", "古馬"_sjv}, {"14", "古馬"_sjv}};
  static constexpr std::string_view kOpenClasses[][2] = {{"A", "Ｇ１"_sjv}, {"B", "Ｇ２"_sjv}, {"C", "Ｇ３"_sjv},
                                                         {"D", "重賞"_sjv}, {"E", "OPEN"},      {"L", "リステッド"_sjv}};
  static constexpr std::string_view kLocalClasses[][2] = {
      {"A", "Jpn1"}, {"B", "Jpn2"}, {"C", "Jpn3"}, {"D", "地方重"_sjv}, {"E", "地方OP"_sjv}};
  std::string text = Lookup(kAges, syubetu_cd, "");
  if (jyoken_cd5 == "999") text += Lookup(kOpenClasses, grade_cd, "");
  else if (jyoken_cd5 == "701") text += "新馬"_sj;
  else if (jyoken_cd5 == "702") text += "未出走"_sj;
  else if (jyoken_cd5 == "703") text += "未勝利"_sj;
  else if (jyoken_cd5 == "000") text += Lookup(kLocalClasses, grade_cd, "");
  else text += IntToStr(CodeNumber(jyoken_cd5)) + "00";
  return text;
}

// ---- small tables -----------------------------------------------------------------------------------------

std::string WeightRuleText(std::string_view jyuryo_cd) { return Lookup(kWeightRules, jyuryo_cd, ""); }
std::string SexText(std::string_view sex_cd) { return Lookup(kSexes, sex_cd, ""); }
std::string SexCode(std::string_view sex_text) { return Lookup(kSexCodes, sex_text, ""); }
std::string GoingText(std::string_view baba_cd) { return std::string(GoingTextView(baba_cd)); }
// The table texts and the "**" fallback are constants, so the view stays valid after the call.
std::string_view GoingTextView(std::string_view baba_cd) { return LookupView(kGoings, baba_cd, "**"); }
std::string WeatherText(std::string_view tenko_cd) { return Lookup(kWeathers, tenko_cd, "**"); }
std::string CoatColorText(std::string_view keiro_cd) { return Lookup(kCoatColors, keiro_cd, ""); }
std::string CoatColorShort(std::string_view keiro_cd) { return Lookup(kCoatColorsShort, keiro_cd, ""); }
std::string StableRegionText(std::string_view tozai_cd) { return Lookup(kStableRegions, tozai_cd, ""); }

// ---- surface and distance ---------------------------------------------------------------------------------

std::string TrackDistanceText(std::string_view track_cd, std::string_view kyori) {
  std::string text;
  switch (SurfaceOf(track_cd)) {
    case Surface::kTurf: text = "芝"_sj; break;
    case Surface::kDirt: text = "ダート"_sj; break;
    case Surface::kJump: text = "障害"_sj; break;
    case Surface::kNone: text = "??"; break;
  }
  return text + std::string(kyori) + "m";
}

std::string_view CourseSurfaceText(std::string_view track_cd) {
  switch (SurfaceOf(track_cd)) {
    case Surface::kTurf: return "芝"_sjv;
    case Surface::kDirt: return "ダ"_sjv;
    case Surface::kJump: return "障"_sjv;
    case Surface::kNone: break;
  }
  return "??";
}

std::string CourseKeyText(std::string_view track_cd, std::string_view kyori) {
  std::string text;
  // Two bytes for the surface, whichever it is, plus the distance, so the appends need no further
  // allocation.
  text.reserve(2 + kyori.size());
  text.append(CourseSurfaceText(track_cd)).append(kyori);
  return text;
}

// ---- cell colours ---------------------------------------------------------------------------------------

std::uint32_t FrameColor(std::string_view frame_number) {
  static constexpr struct {
    std::string_view frame;
    std::uint32_t color;
  } kFrames[] = {{"1", 0xFFFFFF}, {"2", 0x000000}, {"3", 0xFF0000}, {"4", 0x0000FF},
                 {"5", 0xFFFF00}, {"6", 0x00FF00}, {"7", 0xFF6600}, {"8", 0xFF0099}};
  // Frames are matched as text: "1" has a row, while "01" has none and falls back to white.
  for (const auto& row : kFrames)
    if (row.frame == frame_number) return row.color;
  return kWhite;
}

void ApplyFrameStyle(std::string_view frame_number, CellStyle& style) {
  style.background = FrameColor(frame_number);
  // The backgrounds of frames 2 and 4 are black and blue, too dark for black text.
  style.font_color = (frame_number == "2" || frame_number == "4") ? 0xFFFFFF : 0x000000;
  // The size is tested first because an empty text has no first character to read. Frame "1" and
  // an unknown frame are both white, and this flag tells them apart.
  style.colour_kept = frame_number.size() == 1 && frame_number[0] >= '1' && frame_number[0] <= '8';
}

std::uint32_t PlaceColor(std::string_view place) {
  // Places are matched as two-digit texts, so "1" stays white.
  if (place == "01") return kYellow;
  if (place == "02") return kSkyBlue;
  if (place == "03") return 0xFF6347;
  return kWhite;
}

std::uint32_t FigureColor(std::string_view figure) {
  const int v = CodeNumber(figure);
  // The higher limit has to be tested first: 105 passes both tests and would otherwise turn sky
  // blue.
  if (v >= 100) return kYellow;
  if (v >= 90) return kSkyBlue;
  return kWhite;
}

}  // namespace kelto
