/*
 * Answers the record-time list's fixed questions from constant tables and supplies its three
 * historical records. The lookups trim their key, walk a small table from the top and stop at the
 * first exact match; an unknown key gives a plain default (true, false, 0, "999" or the caller's
 * own text) instead of an error. The historical records pass through one width table twice:
 * BuiltinRecordText joins padded pieces into a text, and AddBuiltinRecords cuts the same widths
 * out again into grid rows. The tables do not change once built, so the functions can be called in
 * any order.
 */
#include "records/record_time_tables.h"

#include <array>
#include <string>
#include <vector>

#include "platform/text/sj.h"
#include "records/record_time_list.h"
#include "store/text_helpers.h"

namespace kelto {

using namespace kelto::literals;

namespace {

// The parts are compared as text, so an entry needs its leading zeros: "1" would not match "01".
struct CourseDistance {
  std::string_view jyo_cd, track_cd, kyori;
};

// Course, track code and distance combinations that are no longer run.
constexpr CourseDistance kFormerCourseDistances[] = {
    {"01", "24", "1500"}, {"01", "24", "1800"}, {"08", "24", "1700"}, {"08", "54", "3270"}, {"08", "52", "3290"},
    {"09", "17", "1600"}, {"09", "17", "2500"}, {"09", "17", "3200"}, {"09", "24", "1700"}, {"09", "52", "3000"},
    {"09", "52", "3140"}, {"09", "52", "3150"}, {"09", "54", "3150"}, {"09", "54", "3170"}, {"09", "52", "3200"},
};

// The day is a YYYYMMDD number, whose numeric order is calendar order, so one integer compare
// decides.
struct CourseRenewal {
  std::string_view jyo_cd;
  int last_old_day;  // records of this day and before were set on the former course
};

// One entry per course: the lookup returns at the first match, so a second day for the same course
// would never be reached.
constexpr CourseRenewal kCourseRenewals[] = {
    {"03", 19970613}, {"04", 20010713}, {"05", 20030425}, {"07", 20120302}, {"10", 19990716},
};

struct NamedBirthYear {
  std::string_view bamei;
  int birth_year;
};

const std::array<NamedBirthYear, 4>& NamedBirthYears() {
  static const std::array<NamedBirthYear, 4> table = {{
      {"キタカミ"_sjv, 1963},
      {"ヤマピット"_sjv, 1964},
      {"エルフォルク"_sjv, 1972},
      {"ニシノグリーン"_sjv, 1975},
  }};
  return table;
}

struct JockeyReading {
  std::string_view name;
  std::string_view family;  // half-width katakana
  std::string_view given;
};

// Jockeys of old records that have no jockey master line. The first three rode the historical records.
const std::array<JockeyReading, 4>& JockeyReadings() {
  // BuiltinRecordText takes entries 0 to 2 by index for historical records 0 to 2, so these must
  // keep their places; further readings belong behind them.
  static const std::array<JockeyReading, 4> table = {{
      {"甲野一郎"_sjv, "ｺｳﾉ"_sjv, "ｲﾁﾛｳ"_sjv},
      {"乙川二郎"_sjv, "ｵﾄｶﾜ"_sjv, "ｼﾞﾛｳ"_sjv},
      {"丙田三郎"_sjv, "ﾍｲﾀﾞ"_sjv, "ｻﾌﾞﾛｳ"_sjv},
      {"丁村四郎"_sjv, "ﾃｲﾑﾗ"_sjv, "ｼﾛｳ"_sjv},
  }};
  return table;
}

// The home course fields are filled together or, for the three former names, left empty together.
// toku_num can be missing on its own: ＪＣダート has a course but no number.
struct G1Race {
  std::string_view short_name;
  std::string_view toku_num;  // "" none
  std::string_view jyo_cd;    // "" no home course
  std::string_view track_cd;
  std::string_view kyori;
  std::string_view season_order;
  std::string_view long_name;
};

const std::vector<G1Race>& G1Races() {
  static const std::vector<G1Race> table = {
      {"フェブラリー"_sjv, "0020", "05", "23", "1600", "01", "フェブラリーステークス"_sjv},
      {"高松宮記念"_sjv, "0019", "07", "11", "1200", "02", "高松宮記念"_sjv},
      {"大阪杯"_sjv, "0045", "09", "17", "2000", "03", "大阪杯"_sjv},
      {"桜花賞"_sjv, "0001", "09", "18", "1600", "04", "桜花賞"_sjv},
      {"皐月賞"_sjv, "0002", "06", "17", "2000", "05", "皐月賞"_sjv},
      {"天皇賞（春）"_sjv, "0006", "08", "18", "3200", "06", "天皇賞（春）"_sjv},
      {"ＮＨＫマイル"_sjv, "0017", "05", "11", "1600", "07", "ＮＨＫマイルカップ"_sjv},
      {"ヴィクトリア"_sjv, "0202", "05", "11", "1600", "08", "ヴィクトリアマイル"_sjv},
      {"優駿牝馬"_sjv, "0003", "05", "11", "2400", "09", "優駿牝馬"_sjv},
      {"東京優駿"_sjv, "0004", "05", "11", "2400", "10", "東京優駿"_sjv},
      {"安田記念"_sjv, "0010", "05", "11", "1600", "11", "安田記念"_sjv},
      {"宝塚記念"_sjv, "0009", "09", "17", "2200", "12", "宝塚記念"_sjv},
      {"スプリンタＳ"_sjv, "0016", "06", "18", "1200", "13", "スプリンターズステークス"_sjv},
      {"秋華賞"_sjv, "0018", "08", "17", "2000", "14", "秋華賞"_sjv},
      {"菊花賞"_sjv, "0005", "08", "18", "3000", "15", "菊花賞"_sjv},
      {"天皇賞（秋）"_sjv, "0007", "05", "11", "2000", "16", "天皇賞（秋）"_sjv},
      {"エリザベス杯"_sjv, "0011", "08", "18", "2200", "17", "エリザベス女王杯"_sjv},
      {"マイルＣＳ"_sjv, "0014", "08", "18", "1600", "18", "マイルチャンピオンシップ"_sjv},
      {"ジャパンＣ"_sjv, "0015", "05", "11", "2400", "19", "ジャパンカップ"_sjv},
      {"チャンピオン"_sjv, "0200", "07", "23", "1800", "20", "チャンピオンズカップ"_sjv},
      {"ＪＣダート"_sjv, "", "09", "24", "1800", "21", "ジャパンカップダート"_sjv},
      {"阪神ＪＦ"_sjv, "0013", "09", "18", "1600", "22", "農林水産省賞典　阪神ジュベナイルフィリーズ"_sjv},
      {"朝日杯ＦＳ"_sjv, "0012", "09", "18", "1600", "23", "朝日杯フューチュリティステークス"_sjv},
      {"有馬記念"_sjv, "0008", "06", "17", "2500", "24", "有馬記念"_sjv},
      {"ホープフルＳ"_sjv, "0135", "06", "17", "2000", "25", "ホープフルステークス"_sjv},
      {"高松宮杯"_sjv, "", "", "", "", "101", "高松宮杯"_sjv},
      {"阪神３歳牝Ｓ"_sjv, "", "", "", "", "102", "阪神３歳牝馬ステークス"_sjv},
      {"朝日杯３歳Ｓ"_sjv, "", "", "", "", "103", "朝日杯３歳ステークス"_sjv},
  };
  return table;
}

// The pointer leads into the static table and stays valid until the program ends; nullptr means
// that no entry has this short name.
const G1Race* G1RaceByShortName(std::string_view short_name) {
  const std::string name = TrimSpaces(short_name);
  for (const G1Race& race : G1Races())
    if (race.short_name == name) return &race;
  return nullptr;
}

// One piece of a historical record text: its bytes and the grid column it goes to (-1: none).
struct BuiltinPiece {
  int width;
  int column;
};

// Widths count CP932 bytes: ３上 fills 4 and 芝1100 fills 6, so the course key starts at byte 5 and
// the track code at byte 11. Joining and cutting both follow this order, so a changed entry needs
// the same change in the piece lists of BuiltinRecordText. Columns without an entry, such as
// kRlRaceName, are not written.
constexpr BuiltinPiece kBuiltinPieces[] = {
    {4, kRlGeneration}, {6, kRlCourseKey},  {2, kRlTrackCD},  {4, kRlKyori},      {1, kRlSurfaceOrder},
    {6, kRlTimeText},   {4, kRlTenths},     {1, kRlRecKubun}, {10, kRlDottedDate}, {8, kRlDate8},
    {4, kRlJraCourseName}, {2, kRlJraJyoCD}, {4, kRlWeather}, {1, kRlTenkoCD},     {4, kRlGoing},
    {2, kRlGoingCodes}, {12, kRlRaceKey},   {2, kRlSyubetuCD}, {36, kRlBamei},     {10, kRlKettoNum},
    {4, kRlSexAge},     {1, kRlSexCD},      {2, kRlAge},      {4, kRlWeight},      {8, kRlJockeyName},
    {5, kRlKisyuCode},  {30, kRlJockeyKana},
};

// Piece i takes the width of table entry i, so a list must not hold more than the table's 27
// pieces. Padding keeps later pieces in place: "649" takes four bytes.
std::string BuiltinText(const std::vector<std::string>& pieces) {
  std::string text;
  for (std::size_t i = 0; i < pieces.size(); ++i) text += PadRight(pieces[i], kBuiltinPieces[i].width);
  return text;
}

// The given name starts at byte 16 whatever the length of the family name, and both halves fill
// the 30 bytes of the kRlJockeyKana piece.
std::string Reading(const JockeyReading& jockey) {
  return PadRight(jockey.family, 15) + PadRight(jockey.given, 15);
}

}  // namespace

// All three parts must match one entry: "08", "24", "1700" gives false, while "08", "24", "1800"
// gives true.
bool IsCurrentCourseDistance(std::string_view jyo_cd, std::string_view track_cd, std::string_view kyori) {
  const std::string jyo = TrimSpaces(jyo_cd), track = TrimSpaces(track_cd), distance = TrimSpaces(kyori);
  for (const CourseDistance& c : kFormerCourseDistances)
    if (c.jyo_cd == jyo && c.track_cd == track && c.kyori == distance) return false;
  return true;
}

// The last old day itself does not count: for course "03", 19970613 gives false and 19970614 gives
// true. An unreadable date becomes 0 and so fails for a renewed course, but still passes for a
// course without an entry.
bool IsAfterCourseRenewal(std::string_view date8, std::string_view jyo_cd) {
  const std::string jyo = TrimSpaces(jyo_cd);
  const int date = StrToIntDef(TrimSpaces(date8), 0);
  for (const CourseRenewal& c : kCourseRenewals)
    if (c.jyo_cd == jyo) return date > c.last_old_day;
  return true;
}

int BirthYearByName(std::string_view bamei) {
  const std::string name = TrimSpaces(bamei);
  for (const NamedBirthYear& n : NamedBirthYears())
    if (n.bamei == name) return n.birth_year;
  return 0;
}

// Trimming serves the compare alone: an unknown name comes back as it was passed, outer spaces
// included.
std::string JockeyKanaByName(std::string_view name) {
  const std::string trimmed = TrimSpaces(name);
  for (const JockeyReading& j : JockeyReadings())
    if (j.name == trimmed) return Reading(j);
  return std::string(name);
}

std::string G1RaceNameByCode(std::string_view race_name, std::string_view toku_num) {
  const std::string code = TrimSpaces(toku_num);
  // Some entries have an empty number, so without this test an empty code would match the first of
  // them and rename the race to ＪＣダート.
  if (!code.empty())
    for (const G1Race& race : G1Races())
      if (race.toku_num == code) return std::string(race.short_name);
  return std::string(race_name);
}

bool G1RaceCourseTable(std::string_view short_name, std::string_view jyo_cd, std::string_view track_cd,
                       std::string_view kyori) {
  const G1Race* race = G1RaceByShortName(short_name);
  // The former names have three empty course fields; the test for an empty jyo_cd keeps them from
  // matching blank arguments.
  return race && !race->jyo_cd.empty() && race->jyo_cd == TrimSpaces(jyo_cd) &&
         race->track_cd == TrimSpaces(track_cd) && race->kyori == TrimSpaces(kyori);
}

std::string G1SeasonOrder(std::string_view short_name) {
  const G1Race* race = G1RaceByShortName(short_name);
  return race ? std::string(race->season_order) : std::string("999");
}

// The whole name has to match, so ジャパンカップ and ジャパンカップダート find their own entries although one
// begins with the other.
std::string G1ShortName(std::string_view race_name) {
  const std::string name = TrimSpaces(race_name);
  for (const G1Race& race : G1Races())
    if (race.long_name == name) return std::string(race.short_name);
  return std::string(race_name);
}

// The texts are built once, on the first call, and the reference stays valid until the program
// ends. The index is not checked and must be 0 to 2.
const std::string& BuiltinRecordText(int index) {
  static const std::array<std::string, 3> texts = [] {
    const auto& jockeys = JockeyReadings();
    return std::array<std::string, 3>{
        BuiltinText({"３上"_sj, "芝1100"_sj, "17", "1100", "1", "1.04.9", "649", "2", "1970.07.11", "19700711",
                     "福島"_sj, "03", "曇"_sj, "2", "良"_sj, "1", "197007110300", "13", "トミヨルカ"_sj,
                     "0000000000", "牡5"_sj, "1", "5", "53.0", std::string(jockeys[0].name), "00000",
                     Reading(jockeys[0])}),
        BuiltinText({"２歳"_sj, "ダ1100"_sj, "24", "1100", "2", "1.05.9", "659", "2", "1974.07.17", "19740717",
                     "阪神"_sj, "09", "曇"_sj, "2", "不"_sj, "4", "197407170900", "11", "フジアイゲン"_sj,
                     "0000000000", "牡2"_sj, "1", "2", "53.0", std::string(jockeys[1].name), "00000",
                     Reading(jockeys[1])}),
        BuiltinText({"３上"_sj, "ダ1100"_sj, "23", "1100", "2", "1.06.6", "666", "2", "1970.01.11", "19700111",
                     "東京"_sj, "05", "晴"_sj, "1", "良"_sj, "1", "197001110500", "12", "セントフォード"_sj,
                     "0000000000", "牡3"_sj, "1", "3", "52.0", std::string(jockeys[2].name), "00000",
                     Reading(jockeys[2])}),
    };
  }();
  return texts[static_cast<std::size_t>(index)];
}

int AddBuiltinRecords(Grid& grid) {
  for (int i = 0; i < 3; ++i) {
    const std::string& text = BuiltinRecordText(i);
    // Byte positions count from 1, as Copy expects, and advance by the full width even when the
    // trimmed piece is shorter.
    int at = 1;
    for (const BuiltinPiece& piece : kBuiltinPieces) {
      grid.SetCell(piece.column, i + 1, TrimSpaces(Copy(text, at, piece.width)));
      at += piece.width;
    }
  }
  return 3;
}

}  // namespace kelto
