/*
 * Translates between course codes and short names, and widens short country names, by scanning two
 * constant tables from the top. The tables are linked only by their text: the name
 * CourseCodeToName gives for an overseas code is the key CountryShortToName looks for, so "A4"
 * becomes アメ and then アメリカ. A short name changed in one table must therefore change in the other.
 * A miss is not an error: the code and name lookups give empty text, and the widening gives back
 * its input.
 */
#include "store/course_codes.h"

#include "platform/text/sj.h"
#include "store/text_helpers.h"

namespace kelto {
namespace {

using namespace kelto::literals;

// One course. No two rows share a code, but two share a name, so only the lookup by code is exact.
struct CodeName {
  std::string_view code;
  std::string_view name;
};

// JRA courses "01"-"10", local tracks "30"-"61" ("58"-"61" are local meetings held at JRA courses), then
// overseas countries. The order matters for the reverse lookup of a shared name.
constexpr CodeName kCourses[] = {
    {"01", "札幌"_sjv}, {"02", "函館"_sjv}, {"03", "福島"_sjv}, {"04", "新潟"_sjv}, {"05", "東京"_sjv},
    {"06", "中山"_sjv}, {"07", "中京"_sjv}, {"08", "京都"_sjv}, {"09", "阪神"_sjv}, {"10", "小倉"_sjv},

    {"30", "門別"_sjv}, {"31", "北見"_sjv}, {"32", "岩見"_sjv}, {"33", "帯広"_sjv}, {"34", "旭川"_sjv},
    {"35", "盛岡"_sjv}, {"36", "水沢"_sjv}, {"37", "上山"_sjv}, {"38", "三条"_sjv}, {"39", "足利"_sjv},
    {"40", "宇都"_sjv}, {"41", "高崎"_sjv}, {"42", "浦和"_sjv}, {"43", "船橋"_sjv}, {"44", "大井"_sjv},
    {"45", "川崎"_sjv}, {"46", "金沢"_sjv}, {"47", "笠松"_sjv}, {"48", "名古"_sjv}, {"49", "紀三"_sjv},
    {"50", "園田"_sjv}, {"51", "姫路"_sjv}, {"52", "益田"_sjv}, {"53", "福山"_sjv}, {"54", "高知"_sjv},
    {"55", "佐賀"_sjv}, {"56", "荒尾"_sjv}, {"57", "中津"_sjv}, {"58", "札チ"_sjv}, {"59", "函チ"_sjv},
    {"60", "新チ"_sjv}, {"61", "中チ"_sjv},

    {"A0", "他外"_sjv}, {"A2", "日本"_sjv}, {"A4", "アメ"_sjv}, {"A6", "イギ"_sjv}, {"A8", "フラ"_sjv},
    {"B0", "イン"_sjv}, {"B2", "アイ"_sjv}, {"B4", "ニュ"_sjv}, {"B6", "オー"_sjv}, {"B8", "カナ"_sjv},
    {"C0", "イタ"_sjv}, {"C2", "ドイ"_sjv}, {"C5", "オマ"_sjv}, {"C6", "イラ"_sjv}, {"C7", "ア首"_sjv},
    {"C8", "シリ"_sjv}, {"D0", "スウ"_sjv}, {"D2", "ハン"_sjv}, {"D4", "ポル"_sjv}, {"D6", "ロシ"_sjv},
    {"D8", "ウル"_sjv}, {"E0", "ペル"_sjv}, {"E2", "アル"_sjv}, {"E4", "ブラ"_sjv}, {"E6", "ベル"_sjv},
    {"E8", "トル"_sjv}, {"F0", "韓国"_sjv}, {"F1", "中国"_sjv}, {"F2", "チリ"_sjv}, {"F8", "パナ"_sjv},
    {"G0", "香港"_sjv}, {"G2", "スペ"_sjv}, {"H0", "西独"_sjv}, {"H2", "南ア"_sjv}, {"H4", "スイ"_sjv},
    {"H6", "モナ"_sjv}, {"H8", "フィ"_sjv}, {"I0", "プエ"_sjv}, {"I2", "コロ"_sjv}, {"I4", "チェ"_sjv},
    {"I6", "チェ"_sjv}, {"I8", "スロ"_sjv}, {"J0", "エク"_sjv}, {"J2", "ギリ"_sjv}, {"J4", "マレ"_sjv},
    {"J6", "メキ"_sjv}, {"J8", "モロ"_sjv}, {"K0", "パキ"_sjv}, {"K2", "ポー"_sjv}, {"K4", "パラ"_sjv},
    {"K6", "サウ"_sjv}, {"K8", "キプ"_sjv}, {"L0", "タイ"_sjv}, {"L2", "ウク"_sjv}, {"L4", "ベネ"_sjv},
    {"L6", "ユー"_sjv}, {"L8", "デン"_sjv}, {"M0", "シン"_sjv}, {"M2", "マカ"_sjv}, {"M4", "墺国"_sjv},
    {"M6", "ヨル"_sjv}, {"M8", "カタ"_sjv}, {"N0", "東独"_sjv}, {"N2", "バー"_sjv},
};
// Made up of 10 JRA courses, 32 local tracks and 64 overseas codes. A row lost or added by an edit
// stops the build until the count is changed too.
static_assert(std::size(kCourses) == 106);

struct ShortFull {
  // Must equal the name in kCourses byte for byte, or the short name is passed through without
  // widening.
  std::string_view short_name;
  std::string_view full_name;
};

// 他外, 日本, 韓国, 中国, チリ, 香港 and タイ need no widening and have no row.
constexpr ShortFull kCountries[] = {
    {"アメ"_sjv, "アメリカ"_sjv},         {"イギ"_sjv, "イギリス"_sjv},
    {"フラ"_sjv, "フランス"_sjv},         {"イン"_sjv, "インド"_sjv},
    {"アイ"_sjv, "アイルランド"_sjv},     {"ニュ"_sjv, "ニュージーランド"_sjv},
    {"オー"_sjv, "オーストラリア"_sjv},   {"カナ"_sjv, "カナダ"_sjv},
    {"イタ"_sjv, "イタリア"_sjv},         {"ドイ"_sjv, "ドイツ"_sjv},
    {"オマ"_sjv, "オマーン"_sjv},         {"イラ"_sjv, "イラク"_sjv},
    {"ア首"_sjv, "アラブ首長国連邦"_sjv}, {"シリ"_sjv, "シリア"_sjv},
    {"スウ"_sjv, "スウェーデン"_sjv},     {"ハン"_sjv, "ハンガリー"_sjv},
    {"ポル"_sjv, "ポルトガル"_sjv},       {"ロシ"_sjv, "ロシア"_sjv},
    {"ウル"_sjv, "ウルグアイ"_sjv},       {"ペル"_sjv, "ペルー"_sjv},
    {"アル"_sjv, "アルゼンチン"_sjv},     {"ブラ"_sjv, "ブラジル"_sjv},
    {"ベル"_sjv, "ベルギー"_sjv},         {"トル"_sjv, "トルコ"_sjv},
    {"パナ"_sjv, "パナマ"_sjv},           {"スペ"_sjv, "スペイン"_sjv},
    {"西独"_sjv, "西ドイツ"_sjv},         {"南ア"_sjv, "南アフリカ"_sjv},
    {"スイ"_sjv, "スイス"_sjv},           {"モナ"_sjv, "モナコ"_sjv},
    {"フィ"_sjv, "フィリピン"_sjv},       {"プエ"_sjv, "プエルトリコ"_sjv},
    {"コロ"_sjv, "コロンビア"_sjv},       {"チェ"_sjv, "チェコスロバキア"_sjv},
    {"スロ"_sjv, "スロバキア"_sjv},       {"エク"_sjv, "エクアドル"_sjv},
    {"ギリ"_sjv, "ギリシャ"_sjv},         {"マレ"_sjv, "マレーシア"_sjv},
    {"メキ"_sjv, "メキシコ"_sjv},         {"モロ"_sjv, "モロッコ"_sjv},
    {"パキ"_sjv, "パキスタン"_sjv},       {"ポー"_sjv, "ポーランド"_sjv},
    {"パラ"_sjv, "パラグアイ"_sjv},       {"サウ"_sjv, "サウジアラビア"_sjv},
    {"キプ"_sjv, "キプロス"_sjv},         {"ウク"_sjv, "ウクライナ"_sjv},
    {"ベネ"_sjv, "ベネズエラ"_sjv},       {"ユー"_sjv, "ユーゴスラビア"_sjv},
    {"デン"_sjv, "デンマーク"_sjv},       {"シン"_sjv, "シンガポール"_sjv},
    {"マカ"_sjv, "マカオ"_sjv},           {"墺国"_sjv, "オーストリア"_sjv},
    {"ヨル"_sjv, "ヨルダン"_sjv},         {"カタ"_sjv, "カタール"_sjv},
    {"東独"_sjv, "東ドイツ"_sjv},         {"バー"_sjv, "バーレーン"_sjv},
};
// The 64 overseas codes carry 63 different names, as I4 and I6 share one. Without the seven that
// need no widening, 56 remain.
static_assert(std::size(kCountries) == 56);

}  // namespace

// Stricter than IsJraCourse, which ignores outer spaces: "05 " is a JRA course there but finds no
// name here.
std::string CourseCodeToName(std::string_view jyo_cd) {
  for (const auto& row : kCourses)
    if (row.code == jyo_cd) return std::string(row.name);
  return {};
}

// No row has an empty name, so empty input gives an empty result and not the code of some row.
std::string CourseNameToCode(std::string_view name) {
  for (const auto& row : kCourses)
    if (row.name == name) return std::string(row.code);
  return {};
}

// The parsed number selects the int overload, which holds the range. Local meetings at JRA courses
// do not count: "58" is read as 58, outside 1 to 10. Overseas codes begin with a letter and so
// become 0.
bool IsJraCourse(std::string_view jyo_cd) { return IsJraCourse(StrToIntDef(TrimSpacesView(jyo_cd), 0)); }

// No full name is itself a short name in the table, so widening twice changes nothing: アメリカ stays
// アメリカ. Names of courses in Japan, such as 東京, pass through in the same way.
std::string CountryShortToName(std::string_view short_name) {
  for (const auto& row : kCountries)
    if (row.short_name == short_name) return std::string(row.full_name);
  return std::string(short_name);
}

}  // namespace kelto
