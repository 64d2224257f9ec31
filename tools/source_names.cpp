/*
 * Builds made-up names for horses, people, owners, breeders and races by drawing pieces from fixed
 * tables and joining them. Each form of a name (text, reading, Latin spelling) is joined from the
 * same drawn pieces, so the forms agree with one another. Horses, people, owners and breeders go
 * through sets of names already given out, and a draw that is taken is thrown away and repeated.
 * Race names, name origins, places and countries use the caller's generator, record nothing and
 * may repeat. A name therefore depends on the draws and names before it: changing a table, a
 * probability or the order of calls changes the names that follow.
 */
#include "tools/source_names.h"

#include <string_view>

#include "platform/text/sj.h"
#include "platform/text/width.h"

namespace kelto {

using namespace kelto::literals;

namespace {

struct Piece {
  std::string_view text;   // CP932
  // Empty in the tables whose reading is never used: the syllables, whose text serves as the
  // reading, the initials and the scenery words.
  std::string_view kana;   // CP932 full-width katakana
  // Syllables and parts of personal names are lower case because Capitalised raises the first
  // letter after joining. Initials, scenery heads and suffixes bring their own capitals, and
  // suffixes also a leading space, as they are added after that step.
  std::string_view roman;  // lower case
};

// Katakana syllables of horse names (text is its own reading).
constexpr Piece kSyllables[] = {
    {"ア"_sjv, "", "a"},     {"イ"_sjv, "", "i"},     {"ウ"_sjv, "", "u"},    {"エ"_sjv, "", "e"},
    {"オ"_sjv, "", "o"},     {"カ"_sjv, "", "ka"},    {"キ"_sjv, "", "ki"},   {"ク"_sjv, "", "ku"},
    {"ケ"_sjv, "", "ke"},    {"コ"_sjv, "", "ko"},    {"サ"_sjv, "", "sa"},   {"シ"_sjv, "", "shi"},
    {"ス"_sjv, "", "su"},    {"セ"_sjv, "", "se"},    {"ソ"_sjv, "", "so"},   {"タ"_sjv, "", "ta"},
    {"チ"_sjv, "", "chi"},   {"ツ"_sjv, "", "tsu"},   {"テ"_sjv, "", "te"},   {"ト"_sjv, "", "to"},
    {"ナ"_sjv, "", "na"},    {"ニ"_sjv, "", "ni"},    {"ネ"_sjv, "", "ne"},   {"ノ"_sjv, "", "no"},
    {"ハ"_sjv, "", "ha"},    {"ヒ"_sjv, "", "hi"},    {"フ"_sjv, "", "fu"},   {"ホ"_sjv, "", "ho"},
    {"マ"_sjv, "", "ma"},    {"ミ"_sjv, "", "mi"},    {"ム"_sjv, "", "mu"},   {"メ"_sjv, "", "me"},
    {"モ"_sjv, "", "mo"},    {"ヤ"_sjv, "", "ya"},    {"ユ"_sjv, "", "yu"},   {"ヨ"_sjv, "", "yo"},
    {"ラ"_sjv, "", "ra"},    {"リ"_sjv, "", "ri"},    {"ル"_sjv, "", "ru"},   {"レ"_sjv, "", "re"},
    {"ロ"_sjv, "", "ro"},    {"ワ"_sjv, "", "wa"},    {"ガ"_sjv, "", "ga"},   {"ギ"_sjv, "", "gi"},
    {"グ"_sjv, "", "gu"},    {"ゴ"_sjv, "", "go"},    {"ザ"_sjv, "", "za"},   {"ジ"_sjv, "", "ji"},
    {"ズ"_sjv, "", "zu"},    {"ゼ"_sjv, "", "ze"},    {"ダ"_sjv, "", "da"},   {"デ"_sjv, "", "de"},
    {"ド"_sjv, "", "do"},    {"バ"_sjv, "", "ba"},    {"ビ"_sjv, "", "bi"},   {"ブ"_sjv, "", "bu"},
    {"ベ"_sjv, "", "be"},    {"ボ"_sjv, "", "bo"},    {"パ"_sjv, "", "pa"},   {"ピ"_sjv, "", "pi"},
    {"プ"_sjv, "", "pu"},    {"ポ"_sjv, "", "po"},    {"ティ"_sjv, "", "ti"}, {"ディ"_sjv, "", "di"},
    {"ファ"_sjv, "", "fa"},  {"フィ"_sjv, "", "fi"},  {"フェ"_sjv, "", "fe"}, {"ヴィ"_sjv, "", "vi"},
    {"シャ"_sjv, "", "sha"}, {"ショ"_sjv, "", "sho"}, {"ジュ"_sjv, "", "ju"}, {"キャ"_sjv, "", "kya"},
    {"チャ"_sjv, "", "cha"}, {"リュ"_sjv, "", "ryu"},
};

// 33 heads and 27 tails of one character each give 891 different surnames, all exactly two
// characters long. Long vowels are shortened in the Latin form: 大 reads オオ but is spelled "o".
constexpr Piece kSurnameHeads[] = {
    {"高"_sjv, "タカ"_sjv, "taka"},   {"小"_sjv, "コ"_sjv, "ko"},       {"大"_sjv, "オオ"_sjv, "o"},
    {"石"_sjv, "イシ"_sjv, "ishi"},   {"松"_sjv, "マツ"_sjv, "matsu"},  {"中"_sjv, "ナカ"_sjv, "naka"},
    {"北"_sjv, "キタ"_sjv, "kita"},   {"西"_sjv, "ニシ"_sjv, "nishi"},  {"森"_sjv, "モリ"_sjv, "mori"},
    {"竹"_sjv, "タケ"_sjv, "take"},   {"藤"_sjv, "フジ"_sjv, "fuji"},   {"岡"_sjv, "オカ"_sjv, "oka"},
    {"浅"_sjv, "アサ"_sjv, "asa"},    {"秋"_sjv, "アキ"_sjv, "aki"},    {"柴"_sjv, "シバ"_sjv, "shiba"},
    {"梅"_sjv, "ウメ"_sjv, "ume"},    {"桜"_sjv, "サクラ"_sjv, "sakura"}, {"青"_sjv, "アオ"_sjv, "ao"},
    {"白"_sjv, "シラ"_sjv, "shira"},  {"黒"_sjv, "クロ"_sjv, "kuro"},   {"金"_sjv, "カネ"_sjv, "kane"},
    {"杉"_sjv, "スギ"_sjv, "sugi"},   {"菊"_sjv, "キク"_sjv, "kiku"},   {"岩"_sjv, "イワ"_sjv, "iwa"},
    {"平"_sjv, "ヒラ"_sjv, "hira"},   {"長"_sjv, "ナガ"_sjv, "naga"},   {"宮"_sjv, "ミヤ"_sjv, "miya"},
    {"吉"_sjv, "ヨシ"_sjv, "yoshi"},  {"福"_sjv, "フク"_sjv, "fuku"},   {"今"_sjv, "イマ"_sjv, "ima"},
    {"近"_sjv, "チカ"_sjv, "chika"},  {"赤"_sjv, "アカ"_sjv, "aka"},    {"早"_sjv, "ハヤ"_sjv, "haya"},
};

// A tail has one reading whatever head precedes it: 高 and 田 give タカタ, "Takata".
constexpr Piece kSurnameTails[] = {
    {"田"_sjv, "タ"_sjv, "ta"},     {"川"_sjv, "カワ"_sjv, "kawa"},  {"山"_sjv, "ヤマ"_sjv, "yama"},
    {"野"_sjv, "ノ"_sjv, "no"},     {"原"_sjv, "ハラ"_sjv, "hara"},  {"本"_sjv, "モト"_sjv, "moto"},
    {"井"_sjv, "イ"_sjv, "i"},      {"木"_sjv, "キ"_sjv, "ki"},      {"島"_sjv, "シマ"_sjv, "shima"},
    {"沢"_sjv, "サワ"_sjv, "sawa"}, {"谷"_sjv, "タニ"_sjv, "tani"},  {"崎"_sjv, "サキ"_sjv, "saki"},
    {"村"_sjv, "ムラ"_sjv, "mura"}, {"部"_sjv, "ベ"_sjv, "be"},      {"尾"_sjv, "オ"_sjv, "o"},
    {"浦"_sjv, "ウラ"_sjv, "ura"},  {"瀬"_sjv, "セ"_sjv, "se"},      {"畑"_sjv, "ハタ"_sjv, "hata"},
    {"橋"_sjv, "ハシ"_sjv, "hashi"}, {"坂"_sjv, "サカ"_sjv, "saka"}, {"内"_sjv, "ウチ"_sjv, "uchi"},
    {"江"_sjv, "エ"_sjv, "e"},      {"口"_sjv, "グチ"_sjv, "guchi"}, {"池"_sjv, "イケ"_sjv, "ike"},
    {"丘"_sjv, "オカ"_sjv, "oka"},  {"城"_sjv, "シロ"_sjv, "shiro"}, {"堀"_sjv, "ホリ"_sjv, "hori"},
};

// Some entries share a reading (秀 and 英, 裕 and 浩), so two people can have the same kana and Latin
// name. Only the text is kept unique.
constexpr Piece kMaleHeads[] = {
    {"和"_sjv, "カズ"_sjv, "kazu"}, {"幸"_sjv, "ユキ"_sjv, "yuki"},   {"秀"_sjv, "ヒデ"_sjv, "hide"},
    {"英"_sjv, "ヒデ"_sjv, "hide"}, {"裕"_sjv, "ヒロ"_sjv, "hiro"},   {"浩"_sjv, "ヒロ"_sjv, "hiro"},
    {"雅"_sjv, "マサ"_sjv, "masa"}, {"正"_sjv, "マサ"_sjv, "masa"},   {"良"_sjv, "ヨシ"_sjv, "yoshi"},
    {"光"_sjv, "ミツ"_sjv, "mitsu"}, {"信"_sjv, "ノブ"_sjv, "nobu"},  {"康"_sjv, "ヤス"_sjv, "yasu"},
    {"健"_sjv, "ケン"_sjv, "ken"},  {"翔"_sjv, "ショウ"_sjv, "sho"},  {"隆"_sjv, "タカ"_sjv, "taka"},
    {"智"_sjv, "トモ"_sjv, "tomo"}, {"直"_sjv, "ナオ"_sjv, "nao"},    {"悠"_sjv, "ユウ"_sjv, "yu"},
    {"圭"_sjv, "ケイ"_sjv, "kei"},  {"亮"_sjv, "リョウ"_sjv, "ryo"},  {"拓"_sjv, "タク"_sjv, "taku"},
    {"達"_sjv, "タツ"_sjv, "tatsu"}, {"勇"_sjv, "ユウ"_sjv, "yu"},    {"真"_sjv, "シン"_sjv, "shin"},
    {"大"_sjv, "ダイ"_sjv, "dai"},  {"功"_sjv, "コウ"_sjv, "ko"},
};

constexpr Piece kMaleTails[] = {
    {"一"_sjv, "イチ"_sjv, "ichi"}, {"二"_sjv, "ジ"_sjv, "ji"},     {"太"_sjv, "タ"_sjv, "ta"},
    {"郎"_sjv, "ロウ"_sjv, "ro"},   {"輔"_sjv, "スケ"_sjv, "suke"}, {"介"_sjv, "スケ"_sjv, "suke"},
    {"樹"_sjv, "キ"_sjv, "ki"},     {"也"_sjv, "ヤ"_sjv, "ya"},     {"斗"_sjv, "ト"_sjv, "to"},
    {"人"_sjv, "ト"_sjv, "to"},     {"志"_sjv, "シ"_sjv, "shi"},    {"男"_sjv, "オ"_sjv, "o"},
    {"彦"_sjv, "ヒコ"_sjv, "hiko"}, {"平"_sjv, "ヘイ"_sjv, "hei"},  {"吾"_sjv, "ゴ"_sjv, "go"},
    {"司"_sjv, "ジ"_sjv, "ji"},
};

// 真 is also a male head, with another reading, so a man and a woman of one surname can compete for
// the same short name.
constexpr Piece kFemaleHeads[] = {
    {"美"_sjv, "ミ"_sjv, "mi"},   {"奈"_sjv, "ナ"_sjv, "na"},   {"菜"_sjv, "ナ"_sjv, "na"},
    {"沙"_sjv, "サ"_sjv, "sa"},   {"千"_sjv, "チ"_sjv, "chi"},  {"由"_sjv, "ユ"_sjv, "yu"},
    {"理"_sjv, "リ"_sjv, "ri"},   {"彩"_sjv, "アヤ"_sjv, "aya"}, {"真"_sjv, "マ"_sjv, "ma"},
    {"莉"_sjv, "リ"_sjv, "ri"},
};

constexpr Piece kFemaleTails[] = {
    {"子"_sjv, "コ"_sjv, "ko"}, {"美"_sjv, "ミ"_sjv, "mi"}, {"香"_sjv, "カ"_sjv, "ka"}, {"希"_sjv, "キ"_sjv, "ki"},
    {"奈"_sjv, "ナ"_sjv, "na"}, {"紀"_sjv, "キ"_sjv, "ki"}, {"穂"_sjv, "ホ"_sjv, "ho"}, {"緒"_sjv, "オ"_sjv, "o"},
};

// Latin initials of visiting riders, full-width.
constexpr Piece kInitials[] = {
    {"Ａ"_sjv, "", "A"}, {"Ｂ"_sjv, "", "B"}, {"Ｃ"_sjv, "", "C"}, {"Ｄ"_sjv, "", "D"}, {"Ｊ"_sjv, "", "J"},
    {"Ｍ"_sjv, "", "M"}, {"Ｏ"_sjv, "", "O"}, {"Ｒ"_sjv, "", "R"}, {"Ｔ"_sjv, "", "T"}, {"Ｗ"_sjv, "", "W"},
};

// At most six characters, so with a word of up to four an owner's company name stays within ten.
constexpr Piece kCompanySuffixes[] = {
    {"レーシング"_sjv, "レーシング"_sjv, " Racing"},      {"ホースクラブ"_sjv, "ホースクラブ"_sjv, " Horse Club"},
    {"ファーム"_sjv, "ファーム"_sjv, " Farm"},            {"ステーブル"_sjv, "ステーブル"_sjv, " Stable"},
    {"サラブレッド"_sjv, "サラブレッド"_sjv, " Thoroughbred"},
};

constexpr std::string_view kLegalForms[] = {"株式会社"_sjv, "有限会社"_sjv, "合同会社"_sjv};

// ファーム is a company suffix too. Owners and breeders are checked against separate sets, so one of
// each may carry the same name.
constexpr Piece kFarmSuffixes[] = {
    {"牧場"_sjv, "ボクジョウ"_sjv, " Bokujo"}, {"ファーム"_sjv, "ファーム"_sjv, " Farm"},
    {"スタッド"_sjv, "スタッド"_sjv, " Stud"},
};

constexpr std::string_view kHomePlaces[] = {
    "日高町"_sjv, "新冠町"_sjv, "浦河町"_sjv, "新ひだか町"_sjv, "安平町"_sjv, "むかわ町"_sjv,
    "平取町"_sjv, "様似町"_sjv, "えりも町"_sjv, "千歳市"_sjv,   "苫小牧市"_sjv, "洞爺湖町"_sjv,
};

constexpr std::string_view kCountries[] = {"アメリカ"_sjv, "イギリス"_sjv, "アイルランド"_sjv, "フランス"_sjv,
                                           "オーストラリア"_sjv};

// Race names: a scenery word of two kanji, then a suffix.
constexpr Piece kSceneHeads[] = {
    {"青"_sjv, "", "Ao"},     {"白"_sjv, "", "Shira"},  {"紅"_sjv, "", "Beni"},   {"若"_sjv, "", "Waka"},
    {"初"_sjv, "", "Hatsu"},  {"朝"_sjv, "", "Asa"},    {"夕"_sjv, "", "Yu"},     {"星"_sjv, "", "Hoshi"},
    {"月"_sjv, "", "Tsuki"},  {"雪"_sjv, "", "Yuki"},   {"花"_sjv, "", "Hana"},   {"風"_sjv, "", "Kaze"},
    {"雲"_sjv, "", "Kumo"},   {"霧"_sjv, "", "Kiri"},   {"潮"_sjv, "", "Shio"},   {"緑"_sjv, "", "Midori"},
    {"銀"_sjv, "", "Gin"},    {"金"_sjv, "", "Kin"},    {"春"_sjv, "", "Haru"},   {"秋"_sjv, "", "Aki"},
    {"鶴"_sjv, "", "Tsuru"},  {"鷹"_sjv, "", "Taka"},   {"桜"_sjv, "", "Sakura"}, {"萩"_sjv, "", "Hagi"},
    {"菊"_sjv, "", "Kiku"},   {"椿"_sjv, "", "Tsubaki"}, {"楓"_sjv, "", "Kaede"}, {"虹"_sjv, "", "Niji"},
};

// Lower case because a tail always follows a capitalised head: 青 and 嶺 give "Aomine". 嶺 and 峰 are
// spelled alike, so different race names can share an English name.
constexpr Piece kSceneTails[] = {
    {"嶺"_sjv, "", "mine"},  {"浜"_sjv, "", "hama"}, {"葉"_sjv, "", "ba"},     {"梢"_sjv, "", "kozue"},
    {"灘"_sjv, "", "nada"},  {"岬"_sjv, "", "misaki"}, {"峰"_sjv, "", "mine"}, {"原"_sjv, "", "hara"},
    {"森"_sjv, "", "mori"},  {"泉"_sjv, "", "izumi"}, {"丘"_sjv, "", "oka"},   {"渓"_sjv, "", "tani"},
    {"湾"_sjv, "", "wan"},   {"路"_sjv, "", "ji"},   {"野"_sjv, "", "no"},     {"台"_sjv, "", "dai"},
    {"島"_sjv, "", "shima"}, {"川"_sjv, "", "gawa"},
};

struct RaceSuffix {
  std::string_view text;   // full
  // At most three characters, so that with the two of the scenery word the abbreviated name always
  // fits into six.
  std::string_view short6;  // in the six-character short name
  std::string_view roman;
};

constexpr RaceSuffix kSpecialSuffixes[] = {
    {"特別"_sjv, "特別"_sjv, " Tokubetsu"}, {"ステークス"_sjv, "Ｓ"_sjv, " Stakes"},
    {"賞"_sjv, "賞"_sjv, " Sho"},           {"カップ"_sjv, "Ｃ"_sjv, " Cup"},
};

constexpr RaceSuffix kGradedSuffixes[] = {
    {"記念"_sjv, "記念"_sjv, " Kinen"},       {"杯"_sjv, "杯"_sjv, " Hai"},
    {"ステークス"_sjv, "Ｓ"_sjv, " Stakes"},   {"賞"_sjv, "賞"_sjv, " Sho"},
    {"カップ"_sjv, "Ｃ"_sjv, " Cup"},          {"大賞典"_sjv, "大賞典"_sjv, " Daishoten"},
};

constexpr std::string_view kOriginHeads[] = {"星"_sjv, "風"_sjv, "海"_sjv, "空"_sjv, "森"_sjv, "春"_sjv,
                                             "朝"_sjv, "月"_sjv, "虹"_sjv, "雪"_sjv, "光"_sjv, "夢"_sjv};
constexpr std::string_view kOriginTails[] = {"輝き"_sjv, "願い"_sjv, "調べ"_sjv, "翼"_sjv,   "旋律"_sjv,
                                             "物語"_sjv, "贈り物"_sjv, "道しるべ"_sjv, "息吹"_sjv, "約束"_sjv};
// NameOrigin compares against these exact texts to decide how to place the words, so an entry
// changed here must be changed there. An entry it does not recognise is put after the words.
constexpr std::string_view kOriginForms[] = {"造語（"_sjv, "冠名＋"_sjv, "イメージ。"_sjv};

std::string Capitalised(std::string s) {
  if (!s.empty() && s[0] >= 'a' && s[0] <= 'z') s[0] = static_cast<char>(s[0] - 'a' + 'A');
  return s;
}

// Full-width characters of a CP932 text (every character of the tables here is two bytes).
int Characters(std::string_view s) { return static_cast<int>(s.size() / 2); }

// The first n full-width characters.
std::string FirstCharacters(std::string_view s, int n) {
  // Two bytes a character, so the cut falls between characters as long as the text has no
  // single-byte ones. A text shorter than n comes back whole.
  return std::string(s.substr(0, std::min(s.size(), static_cast<std::size_t>(2 * n))));
}

// Joins text, reading and spelling side by side, and capitalises only after joining so that the
// second piece stays lower case.
MadeName FromPieces(const Piece& a, const Piece& b) {
  return MadeName{std::string(a.text) + std::string(b.text), std::string(a.kana) + std::string(b.kana),
                  Capitalised(std::string(a.roman) + std::string(b.roman))};
}

// A katakana word of `syllables` syllables (a long vowel or "ン" may follow any of them).
MadeName KatakanaWord(SourceRng& rng, int syllables, int max_chars) {
  MadeName w;
  for (int i = 0; i < syllables; ++i) {
    const Piece& p = rng.Pick(kSyllables);
    // A syllable that does not fit ends the word instead of being redrawn, so a word can have
    // fewer syllables than asked for. With a limit of four and three characters written, シャ ends
    // it.
    if (Characters(w.text) + Characters(p.text) > max_chars) break;
    w.text += p.text;
    w.roman += p.roman;
    // The length test keeps room for the added character, so the limit is never passed. Nothing is
    // added after the last syllable asked for, but a word can still end in "ン" or a long vowel
    // when the next syllable does not fit.
    if (i + 1 < syllables && Characters(w.text) < max_chars) {
      // One draw decides: 16% "ン", 10% a long vowel, otherwise nothing.
      const double r = rng.Uniform();
      if (r < 0.16) {
        w.text += "ン"_sjv;
        w.roman += "n";
      } else if (r < 0.26) {
        // The long vowel leaves no trace in the Latin form, so words that differ only in it are
        // spelled alike.
        w.text += "ー"_sjv;
      }
    }
  }
  w.kana = w.text;
  w.roman = Capitalised(w.roman);
  return w;
}

}  // namespace

// The sign is dropped: 12 and -12 both give "１２".
std::string FullWidthNumber(int n) {
  constexpr std::string_view kDigits[] = {"０"_sjv, "１"_sjv, "２"_sjv, "３"_sjv, "４"_sjv,
                                          "５"_sjv, "６"_sjv, "７"_sjv, "８"_sjv, "９"_sjv};
  const std::string digits = std::to_string(n < 0 ? -n : n);
  std::string out;
  for (char c : digits) out += kDigits[c - '0'];
  return out;
}

// A foreign name is held whole in the surname, initial included, and the given name stays empty,
// so each form returns the surname alone for it.
std::string MadePersonName::Full() const {
  if (foreign) return surname.text;
  return surname.text + "　"_sj + given.text;
}

// The form without a space, which Person uses as its key for uniqueness.
std::string MadePersonName::Joined() const { return foreign ? surname.text : surname.text + given.text; }

// The two parts are separated by a single-byte space, unlike the full-width one in Full. For a
// foreigner the reading covers the family name only, without the initial.
std::string MadePersonName::KanaHalf() const {
  if (foreign) return ToHalfWidth(surname.kana);
  return ToHalfWidth(surname.kana) + " " + ToHalfWidth(given.kana);
}

// Western order, given name first: 高田 和一 becomes "Kazuichi Takata".
std::string MadePersonName::Roman() const {
  if (foreign) return surname.roman;
  return given.roman + " " + surname.roman;
}

MadeName NameMaker::Horse() {
  for (int attempt = 0;; ++attempt) {
    // The weights stand for two to six syllables; three and four are the most likely, with 4 in 12
    // each.
    const int syllables = 2 + static_cast<int>(rng_.Weighted({1, 4, 4, 2, 1}));
    MadeName w = KatakanaWord(rng_, syllables, 9);
    if (Characters(w.text) < 2) continue;
    // The insertion is both the test and the record: it succeeds only for a name not given out
    // before.
    if (horse_names_.insert(w.text).second) return w;
    if (attempt > 50) {
      // The table is crowded at this length: a longer word is nearly always new.
      MadeName longer = KatakanaWord(rng_, 6, 9);
      // The longer word must be new as well. If it is taken, the loop goes on with an ordinary
      // draw and then another long one; there is no limit on attempts.
      if (horse_names_.insert(longer.text).second) return longer;
    }
  }
}

MadePersonName NameMaker::Person(bool female, std::string& short_name) {
  for (;;) {
    MadePersonName n;
    n.surname = FromPieces(rng_.Pick(kSurnameHeads), rng_.Pick(kSurnameTails));
    n.given = female ? FromPieces(rng_.Pick(kFemaleHeads), rng_.Pick(kFemaleTails))
                     : FromPieces(rng_.Pick(kMaleHeads), rng_.Pick(kMaleTails));
    // The full name is recorded before the short names are tried, so one rejected below for its
    // short name stays in the set and is not given out later.
    if (!person_names_.insert(n.Joined()).second) continue;
    // The short name: the surname and the first character of the given name; the surname alone when
    // that is taken... and a new name altogether when both are.
    std::string s = n.surname.text + FirstCharacters(n.given.text, 1);
    if (!short_names_.insert(s).second) {
      s = n.surname.text;
      // For example 高田和一 gets 高田和, then 高田和太 gets 高田, and 高田和郎 finds both taken and is dropped. A
      // surname can thus serve at most 36 people: 35 different first characters over both sexes,
      // and once alone. Beyond that supply the loop would not end.
      if (!short_names_.insert(s).second) continue;
    }
    short_name = s;
    return n;
  }
}

MadePersonName NameMaker::ForeignPerson(std::string& short_name) {
  for (;;) {
    MadePersonName n;
    n.foreign = true;
    const Piece& initial = rng_.Pick(kInitials);
    // Two or three syllables within four characters, so the short name cut below is the whole
    // family name.
    MadeName family = KatakanaWord(rng_, 2 + rng_.Int(0, 1), 4);
    n.surname = MadeName{std::string(initial.text) + "．"_sj + family.text, family.kana,
                         std::string(initial.roman) + ". " + family.roman};
    if (!person_names_.insert(n.surname.text).second) continue;
    const std::string s = FirstCharacters(family.text, 4);
    // The short name leaves out the initial, so two visiting riders never share a family name,
    // even with different initials.
    if (!short_names_.insert(s).second) continue;
    short_name = s;
    return n;
  }
}

MadeName NameMaker::Owner(std::string& with_legal_form) {
  for (;;) {
    MadeName n;
    // 55% of owners are private persons. Their names are built here and not through Person, so
    // they take up no short name, and an owner may be the namesake of someone made there.
    if (rng_.Chance(0.55)) {
      std::string unused_short;
      MadePersonName p;
      p.surname = FromPieces(rng_.Pick(kSurnameHeads), rng_.Pick(kSurnameTails));
      p.given = FromPieces(rng_.Pick(kMaleHeads), rng_.Pick(kMaleTails));
      n = MadeName{p.Joined(), p.surname.kana + p.given.kana, p.Roman()};
      // A person has no legal form, so both texts are the same.
      with_legal_form = n.text;
    } else {
      MadeName word = KatakanaWord(rng_, 2 + rng_.Int(0, 1), 4);
      const Piece& suffix = rng_.Pick(kCompanySuffixes);
      n = MadeName{word.text + std::string(suffix.text), word.kana + std::string(suffix.kana),
                   word.roman + std::string(suffix.roman)};
      with_legal_form = std::string(rng_.Pick(kLegalForms)) + n.text;
    }
    // The key leaves out the legal form, so two companies never differ in that alone. After a
    // rejection with_legal_form is written again, so on return it belongs to the name returned.
    if (owner_names_.insert(n.text).second) return n;
  }
}

MadeName NameMaker::Breeder(std::string& with_legal_form) {
  for (;;) {
    MadeName n;
    const Piece& suffix = rng_.Pick(kFarmSuffixes);
    // 60% are family farms, such as 高田牧場, "Takata Bokujo"; the others carry a katakana word.
    if (rng_.Chance(0.6)) {
      MadeName family = FromPieces(rng_.Pick(kSurnameHeads), rng_.Pick(kSurnameTails));
      n = MadeName{family.text + std::string(suffix.text), family.kana + std::string(suffix.kana),
                   family.roman + std::string(suffix.roman)};
    } else {
      MadeName word = KatakanaWord(rng_, 2 + rng_.Int(0, 1), 4);
      n = MadeName{word.text + std::string(suffix.text), word.kana + std::string(suffix.kana),
                   word.roman + std::string(suffix.roman)};
    }
    // Drawn before the name is known to be new, so a rejected name uses up this draw too. As with
    // owners, the legal form is not part of the key.
    with_legal_form = rng_.Chance(0.5) ? "（有）"_sj + n.text : n.text;
    if (breeder_names_.insert(n.text).second) return n;
  }
}

MadeRaceName NameMaker::RaceName(SourceRng& rng, RaceNameStyle style, const std::string& course_name) {
  const Piece& head = rng.Pick(kSceneHeads);
  const Piece& tail = rng.Pick(kSceneTails);
  const RaceSuffix& suffix =
      style == RaceNameStyle::kSpecial ? rng.Pick(kSpecialSuffixes) : rng.Pick(kGradedSuffixes);
  const std::string scene = std::string(head.text) + std::string(tail.text);
  const std::string roman = std::string(head.roman) + std::string(tail.roman);
  MadeRaceName n;
  // The chance is drawn only for a graded race with a course name, so the number of draws differs
  // between races. Reordering these conditions would shift everything drawn later from the same
  // generator.
  const bool with_course = style == RaceNameStyle::kGraded && !course_name.empty() && rng.Chance(0.35);
  const std::string base = with_course ? course_name + scene : scene;
  n.hondai = base + std::string(suffix.text);
  // The course name is left out of the English name even when the Japanese one has it.
  n.hondai_eng = roman + std::string(suffix.roman);
  n.ryakusyo10 = FirstCharacters(n.hondai, 10);
  const std::string six = scene + std::string(suffix.short6);
  // The full name is kept when it fits: 青嶺カップ has five characters. 青嶺ステークス has seven and becomes
  // 青嶺Ｓ. A name too long because of its course loses the course, as the abbreviation starts from
  // the scenery word.
  n.ryakusyo6 = FirstCharacters(Characters(n.hondai) <= 6 ? n.hondai : six, 6);
  // The scenery word and the first character of the short suffix: 青嶺Ｓ, or 青嶺記 for 記念.
  n.ryakusyo3 = FirstCharacters(scene + std::string(suffix.short6), 3);
  return n;
}

std::string NameMaker::NameOrigin(SourceRng& rng) {
  const std::string_view form = rng.Pick(kOriginForms);
  const std::string words = std::string(rng.Pick(kOriginHeads)) + "の"_sj + std::string(rng.Pick(kOriginTails));
  // The opening bracket of this form is closed here: 造語（星の輝きより）. The second form goes before the
  // words, 冠名＋星の輝き, and the last one after them, 星の輝きイメージ。
  if (form == "造語（"_sjv) return std::string(form) + words + "より）"_sj;
  if (form == "冠名＋"_sjv) return std::string(form) + words;
  return words + std::string(form);
}

std::string NameMaker::HomePlace(SourceRng& rng) { return std::string(rng.Pick(kHomePlaces)); }
std::string NameMaker::Country(SourceRng& rng) { return std::string(rng.Pick(kCountries)); }

}  // namespace kelto
