/*
 * Writes small day files of fixed-position runner lines, has a stored race predicted from them,
 * and compares the runner tables and the returned runner list with values worked out by hand.
 * SeRunner, R, Put and SeLine build one line, and the fixture's WriteDay stores a day of them
 * where SeFilePath says the reader looks. Results land in global tables: form "frmMain" fills the
 * RaceCard set, "frTest" the OtherCard set. Those globals outlive a test, so the fixture resets
 * them around each one. The tests without the fixture check text conversions alone and need no
 * files.
 */
#include "figures/predict_stored_race.h"

#include <gtest/gtest.h>

#include <cstdint>
#include <filesystem>
#include <fstream>
#include <optional>
#include <string>
#include <utility>
#include <vector>

#include "figures/compute_options.h"
#include "figures/evaluation_sources.h"
#include "figures/race_evaluation.h"
#include "figures/runner_table.h"
#include "platform/fs/files.h"
#include "platform/text/sj.h"
#include "store/folders.h"
#include "store/race_kinds.h"
#include "store/store_frame.h"
#include "store/store_paths.h"
#include "store/text_helpers.h"
#include "tests/store/store_test_support.h"

namespace kelto {
namespace {

using namespace kelto::literals;
namespace fs = std::filesystem;

// One runner line of the store, its fields at the line positions written here.
struct SeRunner {
  std::string umaban;
  // Digits in tenths with leading zeros, so the default "0050" reads as odds of 5.0.
  std::string odds = "0050";
  std::string ijyo = "0";
  std::string ninki = "01";
  std::string sex = "1";
  std::string barei = "2";
  std::string futan = "550";
  std::string user_mark;
  // Not a parameter of R: a test that needs a line of another race sets it on the returned runner.
  std::string race_num = "05";
};

// The defaults describe a runner that takes part, so a test names only what matters to it. The
// arguments are positional: to set a late one such as futan, the ones before it must be written
// out too.
SeRunner R(std::string umaban, std::string odds = "0050", std::string ijyo = "0", std::string ninki = "01",
           std::string sex = "1", std::string barei = "2", std::string futan = "550", std::string user_mark = "") {
  SeRunner r;
  r.umaban = std::move(umaban);
  r.odds = std::move(odds);
  r.ijyo = std::move(ijyo);
  r.ninki = std::move(ninki);
  r.sex = std::move(sex);
  r.barei = std::move(barei);
  r.futan = std::move(futan);
  r.user_mark = std::move(user_mark);
  return r;
}

// Positions count from 1, as in the layout tables, hence the minus one. The text overwrites as
// many bytes as it has, so the line keeps its length as long as the text ends inside it; a longer
// text would push the line out of step. An empty text changes nothing.
void Put(std::string& line, int position, const std::string& text) {
  line.replace(static_cast<std::size_t>(position - 1), text.size(), text);
}

// Builds 564 blanks plus CR LF, 566 bytes in all, then overwrites single fields; whatever is not
// written stays blank. Tests that compute file offsets rely on this equal length. The date is
// fixed to 2024-06-02, which WriteDay and Predict use as well, so the three must change together.
std::string SeLine(const SeRunner& r, const std::string& jyo, const std::string& jyoken = "701") {
  std::string line(564, ' ');
  line += "\r\n";
  Put(line, 1, "7");                 // DataKubun
  Put(line, 10, "2024");             // Year
  Put(line, 14, "0602");             // MonthDay
  Put(line, 18, jyo);                // JyoCD
  Put(line, 20, "03");               // Kaiji
  Put(line, 22, "02");               // Nichiji
  Put(line, 24, r.race_num);         // RaceNum
  Put(line, 27, r.umaban);           // Umaban
  // Horse number "03" gives "2022000003", so a test can tell from the registration number which
  // line a table entry came from.
  Put(line, 29, "20220000" + r.umaban);  // KettoNum
  Put(line, 77, r.sex);              // SexCD
  Put(line, 81, r.barei);            // Barei
  Put(line, 83, "1");                // TozaiCD
  Put(line, 84, "01001");            // ChokyosiCode
  Put(line, 287, r.futan);           // Futan
  // Always five bytes for a two-digit horse number: "03" gives "00031", a different code for each
  // number.
  Put(line, 295, "00" + r.umaban + "1");  // KisyuCode
  Put(line, 323, "480");             // BaTaijyu
  Put(line, 330, r.ijyo);            // IJyoCD
  Put(line, 358, r.odds);            // Odds
  Put(line, 362, r.ninki);           // Ninki
  Put(line, 536, "17");              // TrackCD
  Put(line, 538, "1600");            // Kyori
  Put(line, 542, "12");              // SyubetuCD
  Put(line, 544, jyoken);            // JyokenCD5
  // The last two bytes before the line end. A mark of one or two bytes fits; a third would
  // overwrite the CR.
  Put(line, 563, r.user_mark);       // UserYoso
  return line;
}

// Gives each test an empty start: the tables, settings, evaluation sources and pace texts are
// process-wide, so what one test leaves would otherwise show up in the next one's results.
class PredictStoredRaceTest : public test::StoreFolderTest {
 protected:
  PredictStoredRaceTest() : StoreFolderTest("kelto_predict_", /*data_tree=*/true) {}
  void SetUp() override {
    StoreFolderTest::SetUp();
    ResetRunnerTables();
    ResetComputeSettings();
    ResetEvaluationSources();
    ResetPaceTexts();
  }
  void TearDown() override {
    ResetRunnerTables();
    ResetComputeSettings();
    ResetPaceTexts();
    StoreFolderTest::TearDown();
  }

  // Opening the stream truncates, so a second call for the same course replaces the day and does
  // not append to it. Binary mode keeps CR LF as written, which the byte offsets depend on. The
  // ASSERT leaves only this function, not the calling test.
  static void WriteDay(const std::string& jyo, const std::vector<std::string>& lines) {
    const std::string path = SeFilePath("2024", "0602", jyo);
    ASSERT_FALSE(path.empty());
    fs::create_directories(fs::path(path).parent_path());
    std::ofstream out(path, std::ios::binary);
    for (const std::string& line : lines) out << line;
  }
  // The temporary stream closes at the end of the statement, so the text is on disk before the
  // next call. Call it before Predict.
  void WriteSettings(const std::string& text) { std::ofstream(root_ / "kelto2.ini", std::ios::binary) << text; }

  // Always asks for race 05, the default race number of SeRunner, with default reading options.
  // Only the form, which picks the table set, the course and the class code vary.
  static void Predict(const std::string& form, const std::string& jyo, const std::string& jyoken = "701") {
    PredictRaceFromStore(form, "2024", "0602", jyo, "05", "芝1600外"_sj, "良"_sj, jyoken, "", "2", "12", "000",
                         "");
  }
};

TEST(StoredRaceParams, ClassAndNameTextsComeTrimmedFromTheRaceLine) {
  const KindLayout& ra = RaLayout();
  std::string line(static_cast<std::size_t>(ra.line_length), ' ');
  // Looks the field up by name, so the test follows the layout table and not positions of its own.
  // A failed ASSERT returns from the lambda only, and the test goes on.
  const auto put = [&](std::string_view name, const std::string& text) {
    const FieldSpec* f = ra.Find(name);
    ASSERT_NE(f, nullptr) << name;
    Put(line, f->start, text);
  };
  put("JyokenCD5", "005");
  put("GradeCD", "A");
  put("JyuryoCD", "4");
  put("SyubetuCD", "11");
  put("KigoCD", "A01");
  put("Ryakusyo6", "テスト"_sj);
  // The form, key, course and going texts are given here and must come through unchanged. The
  // grade is given as "stale" to show that the line's value replaces one already there.
  const StoredRaceParams race = WithRaceLineTexts({.FormName = "frRcSel",
                                                   .Year = "2024",
                                                   .MonthDay = "0602",
                                                   .JyoCD = "05",
                                                   .RaceNum = "11",
                                                   .CourseText = "芝1600"_sj,
                                                   .GoingText = "良"_sj,
                                                   .GradeCD = "stale"},
                                                  line);
  EXPECT_EQ(race.FormName, "frRcSel");
  // The adjacent literals join into one text, so a single comparison covers all four key pieces.
  EXPECT_EQ(race.Year + race.MonthDay + race.JyoCD + race.RaceNum, "20240602" "05" "11");
  EXPECT_EQ(race.CourseText, "芝1600"_sj);
  EXPECT_EQ(race.GoingText, "良"_sj);
  EXPECT_EQ(race.JyokenCD5, "005");
  EXPECT_EQ(race.GradeCD, "A");
  EXPECT_EQ(race.JyuryoCD, "4");
  EXPECT_EQ(race.SyubetuCD, "11");
  EXPECT_EQ(race.KigoCD, "A01");
  EXPECT_EQ(race.Ryakusyo6, "テスト"_sj);
}

TEST(StoredRunnerTexts, OddsAndWeightTexts) {
  struct OddsCase {
    const char* odds;
    const char* ijyo;
    std::string text;
  } odds_cases[] = {
      {"0123", "0", "12.3"},      {"0015", "0", "1.5"},       {"9999", "0", "999.9"}, {"0000", "0", ""},
      {"----", "0", "取消"_sj},   {"----", "", "取消"_sj},    {"0123", "1", "取消"_sj}, {"0123", "2", "除外"_sj},
      {"0000", "3", "除外"_sj},   {"0123", "4", "12.3"},      {"    ", "0", ""},       {"abcd", "0", ""},
  };
  // The ijyo code is looked at before the odds: "0123" with code 1 gives 取消 though the odds are
  // valid, while code 4 leaves them at 12.3. Zero, blank and unreadable odds give an empty text.
  for (const OddsCase& c : odds_cases) EXPECT_EQ(StoredOddsText(c.odds, c.ijyo), c.text) << c.odds << " " << c.ijyo;

  struct FutanCase {
    const char* futan;
    const char* kg;
  } futan_cases[] = {{"575", "57.5"}, {"550", "55"}, {"540", "54"}, {"5", "0.5"}, {"", "0"}, {"x50", "0"}};
  // Tenths of a kilogram, with the decimal dropped when it is zero: "575" gives 57.5, "550" gives
  // 55. Empty or unreadable text counts as 0.
  for (const FutanCase& c : futan_cases) EXPECT_EQ(FutanKgText(c.futan), c.kg) << c.futan;
}

TEST(StoredRunnerTexts, TextsWrittenInPlaceEqualTheTextFormulas) {
  // Random stored texts (digits, blanks, signs, dashes, a full-width blank, letters): the texts written
  // into a reused text equal the formulas on texts (Copy, IntToStr, joined), whatever it held before.
  const auto odds_formula = [](std::string_view odds, std::string_view ijyo, bool one_yen) -> std::string {
    const std::string o = TrimSpaces(odds);
    // The code is compared untrimmed, so " 1" does not count as "1" and the odds decide.
    if (ijyo == "1") return "取消"_sj;
    if (ijyo == "2" || ijyo == "3") return "除外"_sj;
    if (o == "----") return "取消"_sj;
    const std::int64_t tenths = StrToIntDef(o, 0);
    // With one_yen the tenths are divided as integers, so anything under 10 becomes 0 and gives no
    // text: "0005" is empty here, but "0.5" without the option.
    if ((one_yen ? tenths / 10 : tenths) == 0) return "";
    return IntToStr(StrToIntDef(Copy(o, 1, 3), 0)) + "." + Copy(o, 4, 1);
  };
  const auto futan_formula = [](std::string_view futan) {
    const std::int64_t tenths = StrToIntDef(TrimSpaces(futan), 0);
    const std::int64_t magnitude = tenths < 0 ? -tenths : tenths;
    // The sign is written apart from the digits because whole kilograms alone would lose it: -5
    // tenths has a whole part of 0 and must still read "-0.5".
    std::string text = tenths < 0 ? "-" : "";
    text += IntToStr(magnitude / 10);
    if (magnitude % 10 != 0) text += "." + IntToStr(magnitude % 10);
    return text;
  };
  const std::string_view bytes[] = {"0", "1", "5", "9", "0", "3", " ", "-", "+", "a", "\x81\x40"};
  const std::string_view ijyo_codes[] = {"0", "1", "2", "3", "4", "", " 1"};
  unsigned seed = 11;
  // A small generator with a fixed seed, so each run tests the same texts and a failure can be
  // repeated. Unsigned arithmetic wraps by definition, and the upper bits are returned because the
  // low bits of such a generator repeat quickly.
  const auto next = [&seed] { return seed = seed * 1103515245u + 12345u, (seed >> 16) & 0x7fff; };
  // Both start filled and are never cleared between rounds, so a function that appended, or left
  // an old tail behind, would fail the comparison.
  std::string odds_text = "999.9", futan_text = "-57.5";
  for (int round = 0; round < 20000; ++round) {
    std::string odds, futan;
    for (int k = 0; k < 4; ++k) odds += bytes[next() % std::size(bytes)];
    // Four random pieces would form "----" about once in 14641 rounds, so it is forced in one
    // round of eight.
    if (next() % 8 == 0) odds = "----";
    for (int k = 0, n = static_cast<int>(next() % 5); k < n; ++k) futan += bytes[next() % std::size(bytes)];
    const std::string_view ijyo = ijyo_codes[next() % std::size(ijyo_codes)];
    const bool one_yen = next() % 2 == 0;
    StoredOddsTextInto(odds_text, odds, ijyo, one_yen);
    ASSERT_EQ(odds_text, odds_formula(odds, ijyo, one_yen)) << odds << "|" << ijyo << "|" << one_yen;
    FutanKgTextInto(futan_text, futan);
    ASSERT_EQ(futan_text, futan_formula(futan)) << futan;
  }
}

// Of seven lines, the one of race 06 and the one numbered "00" must drop out, leaving five, which
// the file holds in the order 03, 01, 05, 02, 04.
TEST_F(PredictStoredRaceTest, FillsTheSetInHorseNumberOrderAndMarksFiveRunners) {
  SeRunner other_race = R("01");
  other_race.race_num = "06";
  SeRunner no_number = R("00");
  WriteDay("05", {SeLine(R("03", "0123", "0", "03", "2", "3", "575", "A "), "05"), SeLine(other_race, "05"),
                  SeLine(R("01", "----", "0", "  ", "1", "2"), "05"), SeLine(no_number, "05"),
                  SeLine(R("05", "0000", "0", "05", " ", " "), "05"), SeLine(R("02", "9999", "2", "02"), "05"),
                  SeLine(R("04", "0035", "0", "04"), "05")});
  Predict("frTest", "05");

  ASSERT_EQ(OtherCardValues[0].size(), 5u);
  EXPECT_EQ(OtherCardKettoNums, (std::vector<std::string>{"2022000001", "2022000002", "2022000003", "2022000004",
                                                          "2022000005"}));
  // By horse number: 01 has dashes for odds, 02 has code 2, which overrides its "9999", 03 and 04
  // convert normally, and 05 has zero odds.
  EXPECT_EQ(OtherCardOdds, (std::vector<std::string>{"取消"_sj, "除外"_sj, "12.3", "3.5", ""}));
  EXPECT_EQ(OtherCardPopularity, (std::vector<std::string>{"", "02", "03", "04", "05"}));
  EXPECT_EQ(OtherCardValues[25], (std::vector<std::string>{"01", "02", "03", "04", "05"}));
  EXPECT_EQ(OtherCardValues[1][2], "A");  // the user's mark, trimmed
  EXPECT_EQ(OtherCardValues[30][0], "牡2 "_sj);
  EXPECT_EQ(OtherCardValues[30][2], "牝3 "_sj);
  EXPECT_EQ(OtherCardValues[30][4], "    ");  // no sex, no age
  // The distance aptitude is on without a setting; the jockey aptitude is not.
  EXPECT_EQ(OtherCardValues[18][0].size(), 30u);
  EXPECT_EQ(OtherCardValues[19][0], "");
  // Without past runs the row is empty: columns of the analysis hold nothing.
  EXPECT_EQ(OtherCardValues[2][0], "");

  // Five entries are evaluated and marked: ◎ ○ ▲ among the three that run.
  std::vector<std::string> marks = OtherCardValues[0];
  EXPECT_EQ(marks[0], "");
  EXPECT_EQ(marks[1], "");
  int given = 0;
  for (const std::string& m : marks)
    if (!m.empty()) ++given;
  // Runners 01 and 02 are out, so exactly three remain for the three marks.
  EXPECT_EQ(given, 3);
  EXPECT_EQ(marks[2], "◎"_sj);
  EXPECT_NE(OtherCardRankKeys[0][2], 0);
  EXPECT_TRUE(RaceCardValues[0].empty());  // set A untouched
}

// One runner fewer than in the test above: the columns are still filled, but marks stay empty and
// rank keys stay 0.
TEST_F(PredictStoredRaceTest, FourRunnersAreFilledButNeitherEvaluatedNorMarked) {
  WriteDay("05", {SeLine(R("01"), "05"), SeLine(R("02"), "05"), SeLine(R("03"), "05"), SeLine(R("04"), "05")});
  Predict("frTest", "05");
  ASSERT_EQ(OtherCardValues[0].size(), 4u);
  EXPECT_EQ(OtherCardValues[25][3], "04");
  for (int i = 0; i < 4; ++i) {
    EXPECT_EQ(OtherCardValues[0][i], "");
    for (const auto& keys : OtherCardRankKeys) EXPECT_EQ(keys[i], 0);
  }
}

TEST_F(PredictStoredRaceTest, RaceCardSetGetsTheNewcomerSummaries) {
  std::vector<std::string> lines;
  for (const char* n : {"01", "02", "03", "04", "05", "06"}) lines.push_back(SeLine(R(n), "05"));
  WriteDay("05", lines);
  Predict("frmMain", "05");
  ASSERT_EQ(RaceCardValues[0].size(), 6u);
  // Four texts, each padded to four bytes, so the trailing blanks are part of the expected value.
  EXPECT_EQ(RaceCardSummaries[0], "0   0   0   50  ");
  EXPECT_EQ(RaceCardValues[0][0], "◎"_sj);  // equal scores: the lowest horse number
  EXPECT_TRUE(OtherCardValues[0].empty());
}

TEST_F(PredictStoredRaceTest, AptitudeColumnsOnlyAtTheJraCourses) {
  // Both settings are switched on, so an empty column at course 30 can only come from the course
  // and not from a missing setting.
  WriteSettings("[COMP_IDX]\r\ndsthyo=1\r\nkshadd=1\r\n");
  for (const char* jyo : {"05", "30"}) {
    SCOPED_TRACE(jyo);
    std::vector<std::string> lines;
    for (const char* n : {"01", "02", "03", "04", "05"}) lines.push_back(SeLine(R(n), jyo));
    WriteDay(jyo, lines);
    Predict("frTest", jyo);
    ASSERT_EQ(OtherCardValues[0].size(), 5u);
    const bool jra = std::string(jyo) == "05";
    EXPECT_EQ(OtherCardValues[18][0].empty(), !jra);
    EXPECT_EQ(OtherCardValues[19][0], jra ? "0" : "");
    EXPECT_EQ(OtherCardValues[20][0], jra ? "0" : "");
  }
}

TEST_F(PredictStoredRaceTest, TheRaceLinesAreThoseOfTheWholeFileInHorseNumberOrder) {
  // Race 05's lines split by another race's, a line of number "00", equal numbers, a line cut short and
  // other lines after it: every line of the race but "00", by horse number (equal ones in file order), at
  // most max_entries of them, from the disk and from a read cache that indexes the file.
  const auto of_race = [](std::string umaban, std::string race, std::string ninki) {
    // The popularity serves as a tag for each line: two lines share number 03, and only "01" and
    // "06" show which came first in the file.
    SeRunner r = R(std::move(umaban), "0050", "0", std::move(ninki));
    r.race_num = std::move(race);
    return r;
  };
  const std::vector<SeRunner> runners = {of_race("03", "05", "01"), of_race("01", "04", "02"),
                                         of_race("07", "05", "03"), of_race("00", "05", "04"),
                                         of_race("02", "06", "05"), of_race("03", "05", "06"),
                                         of_race("09", "05", "07"), of_race("01", "05", "08"),
                                         of_race("05", "06", "09"), of_race("02", "05", "10")};
  std::vector<std::string> lines;
  for (const SeRunner& r : runners) lines.push_back(SeLine(r, "05"));
  // The cut at 400 bytes keeps the key, number and popularity, so 09 still belongs to the race.
  // The line is now 402 bytes long, and the lines after it no longer start at multiples of 566.
  lines[6] = lines[6].substr(0, 400) + "\r\n";  // cut short: out of step, read as a line of its own
  WriteDay("05", lines);
  const std::vector<std::pair<std::string, std::string>> race05 = {
      {"01", "08"}, {"02", "10"}, {"03", "01"}, {"03", "06"}, {"07", "03"}, {"09", "07"}};
  for (const bool cached : {false, true}) {
    // Lives until the end of this round of the outer loop, so all four passes share one scope and
    // the later ones read after the cache has been used.
    std::optional<ScopedReadCache> cache;
    if (cached) cache.emplace();
    for (int pass = 0; pass < 4; ++pass) {
      for (const int max : {0, 4}) {
        SCOPED_TRACE(std::to_string(cached) + " " + std::to_string(pass) + " " + std::to_string(max));
        StoredRaceOptions options;
        options.analyse = false;
        options.max_entries = max;
        const StoredRaceRunners got = PredictRaceFromStore("frTest", "2024", "0602", "05", "05", "芝1600"_sj,
                                                           "良"_sj, "701", "", "2", "12", "000", "", options);
        // Zero means no limit, which gives all six lines; a limit of 4 gives four.
        const std::size_t n = max > 0 ? 4 : race05.size();
        ASSERT_EQ(got.umaban.size(), n);
        for (std::size_t i = 0; i < n; ++i) {
          // With a limit the first lines of the file are taken, then ordered.
          if (max == 0) {
            EXPECT_EQ(got.umaban[i], race05[i].first);
            EXPECT_EQ(OtherCardPopularity[i], race05[i].second);
          }
        }
        if (max > 0) {
          // In file order the race has 03, 07, 00, 03, 09 and so on. The "00" line uses up no
          // place, so the first four are 03, 07, 03, 09, then sorted. Sorting before cutting would
          // give 01, 02, 03, 03.
          const std::vector<std::string> first4 = {"03", "03", "07", "09"};
          EXPECT_EQ(got.umaban, first4);
        }
      }
    }
  }
}

TEST_F(PredictStoredRaceTest, TheRaceLinesFollowTheReadingOptionsWithAndWithoutAScope) {
  // Race 05 in two runs split by race 06's line, a "00" line inside the first run: the back-test's reading
  // (file order, stopping after the race's first run) and the windows' reading, from the disk, from a scope
  // that groups the day's lines by race, and again after a write through the door moved race 06's line.
  const auto of_race = [](std::string umaban, std::string race) {
    SeRunner r = R(std::move(umaban));
    r.race_num = std::move(race);
    return SeLine(r, "06");
  };
  const std::vector<std::string> lines = {of_race("04", "05"), of_race("00", "05"), of_race("02", "05"),
                                          of_race("01", "06"), of_race("03", "05")};
  struct Case {
    bool number_order, stop_after_race;
    int max;
    std::vector<std::string> split, joined;  // with race 06 between the runs, and after it moved away
  };
  // File order is 04, 00, 02, then race 06's line, then 03. Stopping after the race's first run
  // therefore gives 04, 02, and all three once that line has moved to the end. In the last case
  // the limit of 2 takes 04 and 02 before sorting.
  const Case cases[] = {
      {true, false, 0, {"02", "03", "04"}, {"02", "03", "04"}},
      {false, false, 0, {"04", "02", "03"}, {"04", "02", "03"}},
      {false, true, 0, {"04", "02"}, {"04", "02", "03"}},
      {false, true, 1, {"04"}, {"04"}},
      {true, false, 2, {"02", "04"}, {"02", "04"}},
  };
  for (const bool cached : {false, true}) {
    // Restores the original order for the second round, since the first one left the lines
    // swapped. It writes with a plain stream, so it must come before the read scope is opened.
    WriteDay("06", lines);
    std::optional<ScopedReadCache> cache;
    if (cached) cache.emplace();
    for (const bool moved : {false, true}) {
      if (moved) {
        // Race 06's line and the last line of race 05 change places, through the door.
        const std::string path = SeFilePath("2024", "0602", "06");
        // Three whole lines of 566 bytes come first, so the fourth starts at offset 1698.
        const std::size_t at = 3 * lines[0].size();
        // The two lines have equal length, so swapping them overwrites exactly the last two lines
        // and leaves the file size as it was. With a scope open, the next reads must show the new
        // order and not the grouping made earlier.
        WriteAt(path, static_cast<std::int64_t>(at), lines[4] + lines[3]);
      }
      for (const Case& c : cases) {
        SCOPED_TRACE(std::to_string(cached) + " " + std::to_string(moved) + " " + std::to_string(c.number_order) +
                     std::to_string(c.stop_after_race) + " " + std::to_string(c.max));
        StoredRaceOptions options;
        options.analyse = false;
        options.horse_number_order = c.number_order;
        options.stop_after_race = c.stop_after_race;
        options.max_entries = c.max;
        const StoredRaceRunners got = PredictRaceFromStore("frTest", "2024", "0602", "06", "05", "芝1600"_sj,
                                                           "良"_sj, "701", "", "2", "12", "000", "", options);
        EXPECT_EQ(got.umaban, moved ? c.joined : c.split);
      }
    }
  }
}

TEST_F(PredictStoredRaceTest, MissingDayOrRaceLeavesAnEmptySet) {
  // A set filled by an earlier prediction.
  std::vector<std::string> lines;
  for (const char* n : {"01", "02", "03", "04", "05"}) lines.push_back(SeLine(R(n), "05"));
  WriteDay("05", lines);
  Predict("frTest", "05");
  // Makes sure the set is really full; otherwise the checks for emptiness below would prove
  // nothing.
  ASSERT_EQ(OtherCardValues[0].size(), 5u);

  // No SE file for the day at course 06: no error, nothing left of the earlier race.
  EXPECT_NO_THROW(Predict("frTest", "06"));
  // The marks, rank keys and odds are separate tables, so each is checked for leftovers.
  EXPECT_TRUE(OtherCardValues[0].empty());
  EXPECT_TRUE(OtherCardRankKeys[0].empty());
  EXPECT_TRUE(OtherCardOdds.empty());

  // A day file without the race.
  Predict("frTest", "05");
  // The day file exists and the set has just been filled again, so this shows that finding no line
  // of race 07 clears the tables too.
  EXPECT_NO_THROW(PredictRaceFromStore("frTest", "2024", "0602", "05", "07", "芝1600"_sj, "良"_sj, "701", "", "2",
                                       "12", "000", ""));
  EXPECT_TRUE(OtherCardValues[25].empty());
  // A key piece that cannot name a file.
  EXPECT_NO_THROW(PredictRaceFromStore("frTest", "2024", "06/2", "05", "05", "芝1600"_sj, "良"_sj, "701", "", "2",
                                       "12", "000", ""));
  EXPECT_TRUE(OtherCardValues[25].empty());
}

}  // namespace
}  // namespace kelto
