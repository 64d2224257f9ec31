/*
 * Pins down the text and colours that code strings turn into. Raw codes go into a lookup function
 * and the result is compared with a CP932 literal or a colour number, so width in bytes counts as
 * much as wording. Class, symbol and grade texts come first, then the small tables, the course key
 * and the cell colours. Fallbacks for unknown codes differ between the functions, so they are
 * tested along with the known ones.
 */
#include "store/code_tables.h"

#include <gtest/gtest.h>

#include <string>

#include "platform/text/sj.h"

namespace kelto {
namespace {

using namespace kelto::literals;

struct ClassCase {
  std::string syubetu;
  std::string jyoken;
  std::string date;
  std::string expected;
};

TEST(RaceClassText, ClassWordingChangesOnFirstOfJune2019) {
  // Code 016 keeps the 1600万 wording on 20190531 and becomes ３勝クラス a day later. Codes 017 and 000
  // add nothing to the type, type 21 adds nothing to the class, and 99 with an empty condition
  // leaves the whole text empty.
  const ClassCase cases[] = {
      {"13", "016", "20190531", "３歳上1600万以下"_sj},
      {"13", "016", "20190601", "３歳上３勝クラス"_sj},
      {"13", "017", "20190601", "３歳上"_sj},
      {"13", "005", "20180101", "３歳上500万以下"_sj},
      {"13", "005", "20200101", "３歳上１勝クラス"_sj},
      {"14", "010", "20200101", "４歳上２勝クラス"_sj},
      {"14", "010", "", "４歳上1000万以下"_sj},  // an empty date counts as before the change
      {"12", "703", "20200101", "３歳未勝利"_sj},
      {"11", "701", "20180101", "２歳新馬"_sj},
      {"12", "702", "20180101", "３歳未出走"_sj},
      {"11", "000", "20200101", "２歳"_sj},
      {"11", "999", "20200101", "２歳OPEN"_sj},
      {"18", "999", "20200101", "障害OPEN"_sj},
      {"21", "999", "20200101", "OPEN"},
      {"99", "", "", ""},
  };
  for (const auto& c : cases)
    EXPECT_EQ(RaceClassText(c.syubetu, c.jyoken, c.date), c.expected) << c.syubetu << " " << c.jyoken << " " << c.date;
}

TEST(RaceClassText, Variants) {
  EXPECT_EQ(RaceClassTextList("13", "016", "20190531"), "３歳上1600万下"_sj);
  EXPECT_EQ(RaceClassTextList("13", "016", "20190601"), "３歳上３勝クラス"_sj);
  // The narrow form drops 歳 when 上 follows, giving ３上 for 13 and ４上 for 14, while 12 has no 上 and
  // stays ３歳.
  EXPECT_EQ(RaceClassTextNarrow("13", "005", "20190531"), "３上500万"_sj);
  EXPECT_EQ(RaceClassTextNarrow("14", "010", "20190601"), "４上2勝ｸﾗｽ"_sj);
  EXPECT_EQ(RaceClassTextNarrow("12", "999", "20190601"), "３歳OPEN"_sj);
  EXPECT_EQ(RaceClassTextShort("14", "999", "20190601"), "４上ＯＰ"_sj);
  EXPECT_EQ(RaceClassTextShort("12", "005", "20190601"), "３歳１勝級"_sj);
  EXPECT_EQ(RaceClassTextShort("19", "016", "20190531"), "障害1600万"_sj);
  // The long form joins type and class with one blank even when a part is empty: 11 with 000 ends
  // in a blank, and empty codes leave just the blank.
  EXPECT_EQ(RaceClassLongText("14", "010", "20200101"), "サラ系４歳以上 ２勝クラス"_sj);
  EXPECT_EQ(RaceClassLongText("11", "000", "20200101"), "サラ系２歳 "_sj);
  EXPECT_EQ(RaceClassLongText("24", "703", "20200101"), "アラブ系４歳以上 未勝利"_sj);
  EXPECT_EQ(RaceClassLongText("", "", ""), " ");
}

// ２歳 takes four bytes in CP932 and gets two blanks, ３歳上 fills six by itself, and an unknown type
// becomes six blanks, so the class starts at the same byte.
TEST(RaceClassText, PaddedTypeIsAlwaysSixBytes) {
  EXPECT_EQ(RaceClassTextPadded("11", "701", "anything", "20200101"), "２歳  新馬"_sj);
  EXPECT_EQ(RaceClassTextPadded("99", "999", "", "20200101"), "      OPEN");
  EXPECT_EQ(RaceClassTextPadded("13", "005", "", "20180101"), "３歳上500万下"_sj);
  EXPECT_EQ(RaceClassTextPadded("18", "999", "", ""), "障害  OPEN"_sj);
  EXPECT_EQ(RaceClassTextPadded("22", "000", "", ""), "      ");
}

// The two texts are looked up separately and joined. In N02 the middle 0 contributes nothing; in
// Z9 the first character is unknown and there is no third.
TEST(RaceSymbolText, FirstAndThirdCharacters) {
  EXPECT_EQ(RaceSymbolText("A 1"), "(混)(指)"_sj);
  EXPECT_EQ(RaceSymbolText("  4"), "(特)"_sj);
  EXPECT_EQ(RaceSymbolText("Z9"), "");
  EXPECT_EQ(RaceSymbolText("N02"), "(国際)(若手)"_sj);
  EXPECT_EQ(RaceSymbolText("L03"), "(市)(抽)[指]"_sj);
  EXPECT_EQ(RaceSymbolText(""), "");
}

TEST(SexLimitText, SecondCharacterNotTrimmed) {
  EXPECT_EQ(SexLimitText("A20"), "牝"_sj);
  EXPECT_EQ(SexLimitText("A3 "), "牡・ｾﾝ"_sj);
  EXPECT_EQ(SexLimitText("A4"), "牡・牝"_sj);
  // The leading blank holds its place and makes 1 the second character. Trimming would turn this
  // into the next case, which gives nothing.
  EXPECT_EQ(SexLimitText(" 1"), "牡"_sj);
  EXPECT_EQ(SexLimitText("1"), "");
  EXPECT_EQ(SexLimitText("A 1"), "");
}

TEST(GradeText, OpenAndLocalGrades) {
  // Condition 999 opens the grade table, 000 gives text for D but not for F or L, and 005 gives
  // none even with grade A. The empty name keeps the Jpn1 rule out.
  EXPECT_EQ(GradeText("999", "A", ""), "Ｇ１"_sj);
  EXPECT_EQ(GradeText("999", "F", ""), "J・G1"_sj);
  EXPECT_EQ(GradeText("999", "L", ""), "L");
  EXPECT_EQ(GradeText("999", "E", ""), "OPEN");
  EXPECT_EQ(GradeText("000", "D", ""), "重賞"_sj);
  EXPECT_EQ(GradeText("000", "F", ""), "");
  EXPECT_EQ(GradeText("000", "L", ""), "");
  EXPECT_EQ(GradeText("005", "A", ""), "");
}

TEST(GradeText, Jpn1Rule) {
  // The match may lie inside the name, as 第９回ＪＢＣレディ shows, but ＪＢＣ alone is too little and falls
  // back to Ｇ１.
  EXPECT_EQ(GradeText("999", "A", "ＪＢＣクラシック"_sj), "Jpn1");
  EXPECT_EQ(GradeText("703", "A", "ＭＣＳ南部杯"_sj), "Jpn1");  // the rule ignores the condition
  EXPECT_EQ(GradeText("000", "A", "マイルＣＳ南部杯"_sj), "Jpn1");
  EXPECT_EQ(GradeText("000", "A", "第９回ＪＢＣレディ"_sj), "Jpn1");
  EXPECT_EQ(GradeText("999", "B", "ＪＢＣスプリ"_sj), "Ｇ２"_sj);  // grade B is not A
  EXPECT_EQ(GradeText("999", "A", "ＪＢＣ"_sj), "Ｇ１"_sj);
  EXPECT_EQ(GradeClassShortText("13", "000", "A", "ＪＢＣスプリント"_sj, "20200101"), "Jpn1");
  // With an empty name, type 18, 999 and A give an empty tag, so the name rule has to take
  // precedence over the jump grades.
  EXPECT_EQ(GradeClassShortText("18", "999", "A", "ＪＢＣクラシ"_sj, "20200101"), "Jpn1");
}

TEST(GradeClassShortText, FlatAndJumpTags) {
  // Flat and jump types read the grade differently: F gives nothing for 13, A gives nothing for
  // 18, and H gives JG3 for 19. For flat class codes the date decides, so 016 is 1600 or 3勝.
  const struct {
    std::string syubetu, jyoken, grade, date, expected;
  } cases[] = {
      {"11", "999", "C", "20200101", "G3"},
      {"13", "999", "D", "20200101", "重"_sj},
      {"13", "999", "L", "20200101", "L"},
      {"13", "999", "F", "20200101", ""},
      {"12", "701", "", "20200101", ""},
      {"12", "000", "", "20200101", ""},
      {"13", "005", "", "20190531", "500"},
      {"13", "016", "", "20190531", "1600"},
      {"13", "016", "", "20190601", "3勝"_sj},
      {"13", "017", "", "20190601", ""},
      {"18", "999", "A", "20200101", ""},
      {"18", "999", "E", "20200101", "OP"},
      {"19", "999", "H", "20200101", "JG3"},
      {"18", "005", "", "20180101", ""},
  };
  for (const auto& c : cases)
    EXPECT_EQ(GradeClassShortText(c.syubetu, c.jyoken, c.grade, "", c.date), c.expected)
        << c.syubetu << " " << c.jyoken << " " << c.grade;
}

TEST(RaceClassGradeText, ClassLabels) {
  // No date is passed, so class codes keep their money figure: 005 is 500 and 016 is 1600. Types
  // 13 and 14 share the label 古馬.
  EXPECT_EQ(RaceClassGradeText("13", "999", "A"), "古馬Ｇ１"_sj);
  EXPECT_EQ(RaceClassGradeText("12", "005", "X"), "３歳500"_sj);
  EXPECT_EQ(RaceClassGradeText("14", "000", "D"), "古馬地方重"_sj);
  EXPECT_EQ(RaceClassGradeText("11", "000", "E"), "２歳地方OP"_sj);
  EXPECT_EQ(RaceClassGradeText("13", "000", "B"), "古馬Jpn2"_sj);
  EXPECT_EQ(RaceClassGradeText("19", "999", "L"), "障害リステッド"_sj);
  EXPECT_EQ(RaceClassGradeText("14", "016", ""), "古馬1600"_sj);
  EXPECT_EQ(RaceClassGradeText("12", "702", ""), "３歳未出走"_sj);
  EXPECT_EQ(RaceClassGradeText("21", "703", ""), "未勝利"_sj);
}

TEST(SmallTables, CodesAndFallbacks) {
  EXPECT_EQ(WeightRuleText("1"), "ハンデ"_sj);
  EXPECT_EQ(WeightRuleText("4"), "定量"_sj);
  EXPECT_EQ(WeightRuleText("5"), "");
  EXPECT_EQ(SexText("3"), "ｾﾝ"_sj);
  // Half-width ｾﾝ takes one byte per character in CP932, so it is as wide as the full-width 牡.
  EXPECT_EQ(SexText("3").size(), 2u);
  EXPECT_EQ(SexText("0"), "");
  EXPECT_EQ(SexCode("牡"_sj), "1");
  EXPECT_EQ(SexCode("ｾﾝ"_sj), "3");
  EXPECT_EQ(SexCode("セ"_sj), "3");
  EXPECT_EQ(SexCode("セン"_sj), "");
  EXPECT_EQ(GoingText("2"), "稍"_sj);
  // Going and weather show two asterisks for an unknown code; the other tables here give an empty
  // string.
  EXPECT_EQ(GoingText("0"), "**");
  EXPECT_EQ(GoingText(""), "**");
  EXPECT_EQ(WeatherText("4"), "小雨"_sj);
  EXPECT_EQ(WeatherText("7"), "**");
  EXPECT_EQ(CoatColorText("02"), "栃栗毛"_sj);
  EXPECT_EQ(CoatColorText("2"), "");
  EXPECT_EQ(CoatColorShort("11"), "白"_sj);
  EXPECT_EQ(CoatColorShort("12"), "");
  EXPECT_EQ(StableRegionText("2"), "栗東"_sj);
  EXPECT_EQ(StableRegionText(""), "");
}

TEST(CourseKeyText, SurfaceByTrackCode) {
  const struct {
    std::string track, kyori, key, distance_text;
  } cases[] = {
      {"17", "2000", "芝2000"_sj, "芝2000m"_sj},   {"10", "1600", "芝1600"_sj, "芝1600m"_sj},
      {"22", "1600", "芝1600"_sj, "芝1600m"_sj},   {"23", "1800", "ダ1800"_sj, "ダート1800m"_sj},
      {"29", "1150", "ダ1150"_sj, "ダート1150m"_sj}, {"52", "3000", "障3000"_sj, "障害3000m"_sj},
      {"", "1200", "??1200", "??1200m"},           {"30", "1200", "??1200", "??1200m"},
      {"60", "1200", "??1200", "??1200m"},         {"ab", "2000", "??2000", "??2000m"},
      {"09", "2000", "??2000", "??2000m"},         {"24", "", "ダ"_sj, "ダートm"_sj},
  };
  for (const auto& c : cases) {
    EXPECT_EQ(CourseKeyText(c.track, c.kyori), c.key) << c.track;
    EXPECT_EQ(TrackDistanceText(c.track, c.kyori), c.distance_text) << c.track;
  }
  // The key is six bytes of CP932: ダ is 83 5F.
  EXPECT_EQ(CourseKeyText("24", "1800"), std::string("\x83\x5F" "1800"));
}

TEST(CellColours, FramePlaceAndFigure) {
  EXPECT_EQ(FrameColor("1"), 0xFFFFFFu);
  EXPECT_EQ(FrameColor("2"), 0x000000u);
  EXPECT_EQ(FrameColor("3"), 0xFF0000u);
  EXPECT_EQ(FrameColor("4"), 0x0000FFu);
  EXPECT_EQ(FrameColor("5"), 0xFFFF00u);
  EXPECT_EQ(FrameColor("6"), 0x00FF00u);
  EXPECT_EQ(FrameColor("7"), 0xFF6600u);
  EXPECT_EQ(FrameColor("8"), 0xFF0099u);
  // Codes other than the single digits 1 to 8 fall back to white, which is also the colour of
  // frame 1.
  EXPECT_EQ(FrameColor("9"), 0xFFFFFFu);
  EXPECT_EQ(FrameColor("02"), 0xFFFFFFu);

  EXPECT_EQ(PlaceColor("01"), 0xFFFF00u);
  EXPECT_EQ(PlaceColor("02"), 0x87CEEBu);
  EXPECT_EQ(PlaceColor("03"), 0xFF6347u);
  EXPECT_EQ(PlaceColor("1"), 0xFFFFFFu);
  EXPECT_EQ(PlaceColor("04"), 0xFFFFFFu);

  // Figures are compared as numbers, with steps at 90 and 100; as text, 100 would sort before 90.
  // Negative and non-numeric input stays white.
  EXPECT_EQ(FigureColor("89"), 0xFFFFFFu);
  EXPECT_EQ(FigureColor("90"), 0x87CEEBu);
  EXPECT_EQ(FigureColor("99"), 0x87CEEBu);
  EXPECT_EQ(FigureColor("100"), 0xFFFF00u);
  EXPECT_EQ(FigureColor("-150"), 0xFFFFFFu);
  EXPECT_EQ(FigureColor("***"), 0xFFFFFFu);
  EXPECT_EQ(FigureColor(""), 0xFFFFFFu);
}

TEST(CellColours, FrameCellsKeepTheirColourFrameOneIncluded) {
  const struct {
    const char* frame;
    std::uint32_t background, font;
    // Frame 1 and an unknown frame both come out black on white, so this flag is what tells them
    // apart.
    bool kept;
  } cases[] = {{"1", 0xFFFFFF, 0x000000, true},  {"2", 0x000000, 0xFFFFFF, true}, {"4", 0x0000FF, 0xFFFFFF, true},
               {"8", 0xFF0099, 0x000000, true},  {"9", 0xFFFFFF, 0x000000, false}, {"", 0xFFFFFF, 0x000000, false},
               {"02", 0xFFFFFF, 0x000000, false}};
  for (const auto& c : cases) {
    SCOPED_TRACE(c.frame);
    // A fresh style for each row keeps the colours and flag of the row before from hiding a
    // missing assignment.
    CellStyle style;
    ApplyFrameStyle(c.frame, style);
    EXPECT_EQ(style.background, c.background);
    EXPECT_EQ(style.font_color, c.font);
    EXPECT_EQ(style.colour_kept, c.kept);
  }
}

}  // namespace
}  // namespace kelto
