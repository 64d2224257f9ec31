// The unpacking's field readers against the readers the rules use, and the values the unpacking derives
// per race (rest days, class change) and keeps between races (the context's room) against their plain forms.
#include <cstring>
#include <random>
#include <string>
#include <vector>

#include "evaluation_test_support.h"
#include "figures/class_points.h"
#include "figures/evaluation_fields.h"

namespace kelto::evaltest {
namespace {

// Every reader on one text: the same value as its counterpart (a real bit for bit), the trim the same view.
void ExpectSameReads(const std::string& s) {
  SCOPED_TRACE("text [" + s + "]");
  EXPECT_EQ(evalx::FieldInt(s, -150), evalx::ReadInt(s, -150));
  EXPECT_EQ(evalx::SignedFieldInt(s, -150), evalx::ReadInt(s, -150));
  EXPECT_EQ(evalx::FieldIntTrimmed(s, -150), evalx::ReadIntTrimmed(s, -150));
  const double fast = evalx::FieldReal(s, -1.5), plain = evalx::ReadReal(s, -1.5);
  EXPECT_EQ(std::memcmp(&fast, &plain, sizeof fast), 0) << fast << " " << plain;
  const std::string_view trimmed = evalx::FieldTrim(s), plain_trimmed = TrimSpacesView(s);
  EXPECT_EQ(trimmed.data(), plain_trimmed.data());
  EXPECT_EQ(trimmed.size(), plain_trimmed.size());
  for (std::size_t from = 1; from <= 3; ++from)
    for (std::size_t len = 1; len <= 3; ++len) {
      const std::string_view field = evalx::FieldAt(s, from, len);
      const std::string_view plain_field = CopyView(s, static_cast<int>(from), static_cast<int>(len));
      EXPECT_EQ(field.size(), plain_field.size());
      if (!field.empty()) {
        EXPECT_EQ(field.data(), plain_field.data());
      }
    }
}

TEST(EvaluationFieldReaders, ReadEveryTextAsTheRulesReadersDo) {
  const std::string cases[] = {
      // Blanks, markers and the fields as the analysis writes them.
      "", " ", "    ", "**", "****", "  **", "***  ", "--", "-.--", "++++", "xxxx", "0", "07", "0088", " 85 ",
      "85  ", "  85", "-150", " -12", "-12 ", "-0", "999999999", "-999999999", "12.3", " 7.5 ", "55.0", "0.25",
      // Texts next to them that must go the long way or read as the default.
      "1000000000", "-1000000000", "2147483648", "-2147483648", "0000000000012", "+7", " +5 ", "+", "-", "- 1",
      "--1", "+-1", "1 2", "12a", "1\t", "\t1", "12.", ".5", "1.2.3", "1e3", "1.5e2", "-7.25", "+2.5", "e5",
      "1234567890123456", "123456789012345", "12345678901234.5", "1234567890.123456", "0.0000000000000001",
      // Full-width spaces and two-byte characters at either end.
      "\x81\x40", " \x81\x40 ", "12\x81\x40", "\x81\x40" "12", "\x83\x41 ", "\x82\xa0\x81\x40", "\x83\x81\x40",
      "1\x81", "@", " @ ", "-3\x81\x40", "\x81\x40-0.25 ", "\x95\x5c", "\x81\x81\x40"};
  for (const std::string& s : cases) ExpectSameReads(s);
}

TEST(EvaluationFieldReaders, RandomTextsReadAsTheRulesReadersDo) {
  static const char* const kPieces[] = {" ", " ", "  ", "-", "+", ".", "*", "e", "\x81\x40", "\x82\xa0",
                                        "\t", "@", "x", "0", "1", "2", "3", "4", "5", "6", "7", "8", "9"};
  constexpr int kPieceCount = sizeof kPieces / sizeof kPieces[0];
  std::mt19937 random(20231);
  for (int n = 0; n < 200000; ++n) {
    std::string s;
    const int length = static_cast<int>(random() % 14);
    // Mostly digits, so that long numbers, signs between digits and fractions come up often.
    for (int k = 0; k < length; ++k) {
      const int pick = static_cast<int>(random() % (kPieceCount + 20));
      s += pick < kPieceCount ? kPieces[pick] : std::string(1, static_cast<char>('0' + pick % 10));
    }
    ExpectSameReads(s);
    if (HasFailure()) return;
  }
}

// The last-run block of one entry whose date is `date` (eight characters) and class `jyoken` / `grade`.
std::string LastRunText(const std::string& date, const std::string& jyoken, const std::string& grade) {
  LastRun last;
  last.year = date.substr(0, 4);
  last.month_day = date.substr(4);
  last.jyoken = jyoken;
  last.grade = grade;
  return last.Text();
}

using EvaluationFieldsTest = EvaluationTest;

TEST_F(EvaluationFieldsTest, RestDaysClassChangeAndPlacingsAreThoseOfTheirPlainForms) {
  std::mt19937 random(7);
  const auto digits = [&random](int n) {
    std::string s;
    for (int k = 0; k < n; ++k) s += static_cast<char>('0' + random() % 10);
    return s;
  };
  const std::string kJyoken[] = {"701", "703", "005", "016", "999", "   ", "-05", "+03", "abc", "010"};
  const std::string kGrades[] = {"A", "B", "C", "D", "E", "L", "_", " "};
  const std::string kRaceDays[][2] = {{"2024", "0601"}, {"2024", "0229"}, {"2023", "0229"},
                                      {"2024", "1301"}, {"1979", "1231"}, {"20 4", "0601"}};
  for (int n = 0; n < 3000; ++n) {
    // Dates near and far: plain valid ones, impossible days and months, old ones, blanks and signs.
    std::string date;
    switch (random() % 6) {
      case 0: date = std::to_string(1975 + random() % 55) + digits(4); break;
      case 1: date = "20" + digits(2) + "0" + std::to_string(1 + random() % 9) + std::to_string(random() % 3) + digits(1); break;
      case 2: date = "19800101"; break;
      case 3: date = " " + digits(7); break;
      case 4: date = "+" + digits(7); break;
      default: date = digits(4) + "  " + digits(2); break;
    }
    const std::string& jyoken = kJyoken[random() % 10];
    const std::string& grade = kGrades[random() % 8];
    const auto& day = kRaceDays[random() % 6];
    EvaluationParams p = Params("05", "芝1600"_sj, kJyoken[random() % 10], kGrades[random() % 8], "13", day[1]);
    p.Year = day[0];
    // Place texts of digits (whole, cut short, empty) and of blanks, markers and signs between them.
    std::string places = "0408" "2" "1" "0203";
    for (int k = 0; k < 60; ++k) {
      const int pick = static_cast<int>(random() % 16);
      places += pick < 10 ? static_cast<char>('0' + pick) : " * -+"[pick % 5];
      if (random() % 40 == 0) places += "\x81\x40";
    }
    places.resize(12 + random() % 60);
    // Figure lists: fields of digits, signs, markers and blanks, now and then a two-byte character or a
    // full-width space, one list or all of them cut short.
    std::string figures = "jockey  codes of twenty";
    static const char* const kFigurePieces[] = {"85  ", "102 ", "-5  ", "****", "    ", "  7 ", "0088", "1",
                                                " ",    "\x81\x40", "\x82\xa0", "+3  ", "-",    "12345"};
    figures.resize(20, ' ');
    while (figures.size() < 80) figures += kFigurePieces[random() % 14];
    figures.resize(20 + random() % 61);
    TableEntry t;
    t.columns = {{25, "01"}, {31, LastRunText(date, jyoken, grade)}, {32, places}, {39, figures}};
    FillSet("frTest", {t});
    const EntryValues e = UnpackEntry(PrepareRaceEvaluation(p), 0);
    SCOPED_TRACE(date + " " + jyoken + grade + " " + p.Year + p.MonthDay + " " + p.JyokenCD5 + p.GradeCD + " [" +
                 places + "]");
    const int rest_days = evalx::ReadInt(date, 0) >= 19800101 ? DaysBetween(date, p.Year + p.MonthDay) : 0;
    EXPECT_EQ(e.RestDays, rest_days);
    EXPECT_EQ(e.ClassChange, GetClassChange(jyoken, grade, p.JyokenCD5, p.GradeCD));
    const int items[6][5] = {
        {e.PlaceList1Item1, e.PlaceList1Item2, e.PlaceList1Item3, e.PlaceList1Item4, e.PlaceList1Item5},
        {e.PlaceList2Item1, e.PlaceList2Item2, e.PlaceList2Item3, e.PlaceList2Item4, e.PlaceList2Item5},
        {e.PlaceList3Item1, e.PlaceList3Item2, e.PlaceList3Item3, e.PlaceList3Item4, e.PlaceList3Item5},
        {e.PlaceList4Item1, e.PlaceList4Item2, e.PlaceList4Item3, e.PlaceList4Item4, e.PlaceList4Item5},
        {e.PlaceList5Item1, e.PlaceList5Item2, e.PlaceList5Item3, e.PlaceList5Item4, e.PlaceList5Item5},
        {e.PlaceList6Item1, e.PlaceList6Item2, e.PlaceList6Item3, e.PlaceList6Item4, e.PlaceList6Item5}};
    const int read_figures[3][3] = {{e.AllFig1, e.AllFig2, e.AllFig3},
                                    {e.SurfaceFig1, e.SurfaceFig2, e.SurfaceFig3},
                                    {e.SurfDistFig1, e.SurfDistFig2, e.SurfDistFig3}};
    for (int list = 0; list < 3; ++list) {
      const std::string text = TrimSpaces(Copy(figures, 21 + 20 * list, 20));
      for (int k = 0; k < 3; ++k)
        EXPECT_EQ(read_figures[list][k], StrToIntDef(TrimSpaces(Copy(text, 4 * k + 1, 4)), -150))
            << "[" << figures << "] " << list << " " << k;
    }
    for (int list = 0; list < 6; ++list) {
      const std::string text = TrimSpaces(Copy(places, 13 + 10 * list, 10));
      if (list < 2) {
        EXPECT_EQ(list == 0 ? e.PlaceList1 : e.PlaceList2, text);
      }
      for (int k = 0; k < 5; ++k)
        EXPECT_EQ(items[list][k], StrToIntDef(TrimSpaces(Copy(text, 2 * k + 1, 2)), 99)) << list << " " << k;
    }
    if (HasFailure()) return;
  }
}

// The evaluation keeps its context's room from race to race: a race after a larger one with other values
// gives what a fresh context gives.
TEST_F(EvaluationFieldsTest, ARaceAfterAnotherReadsNothingOfIt) {
  std::vector<TableEntry> large(16);
  for (int i = 0; i < 16; ++i) {
    large[i].columns = {{25, PadLeft(std::to_string(i + 1), 2)}, {8, std::to_string(70 + i)}, {7, "340"},
                        {6, "3.5"}, {34, "0600_57.0"}, {29, "480470490480" "33"}};
    large[i].odds = std::to_string(2 + i) + ".0";
    large[i].popularity = std::to_string(i + 1);
  }
  FillSet("frTest", large);
  EvaluateRaceEntries(Params("06", "ダ1200"_sj, "999", "A"));

  std::vector<TableEntry> small(3);
  for (int i = 0; i < 3; ++i) {
    small[i].columns = {{25, PadLeft(std::to_string(i + 1), 2)}, {8, "**"}, {2, std::to_string(60 + i)},
                        {31, LastRunText("20240101", "005", "_")}};
    small[i].odds = i == 1 ? "取消"_sj : "9.9";
  }
  FillSet("frTest", small);
  const EvaluationParams p = Params("05", "芝2000"_sj, "005", "", "13", "0601");
  const auto kept = EvaluateRaceEntries(p);

  const RaceContext fresh = PrepareRaceEvaluation(p);
  EXPECT_EQ(fresh.N, 3);
  EXPECT_EQ(fresh.MaxUmaban, 3);
  EXPECT_EQ(fresh.MaxFig8, -150);
  EXPECT_EQ(fresh.StarterCount, 2);
  ASSERT_EQ(kept.size(), 3u);
  int debut_odds_figure = 0;
  for (int i = 0; i < 3; ++i) {
    EntryValues e = UnpackEntry(fresh, i);
    e.DebutOddsFigure = debut_odds_figure;
    EvaluateFirstGroup(fresh, e);
    EvaluateSecondGroup(fresh, e);
    ComposeRankingKeys(fresh, e);
    debut_odds_figure = e.DebutOddsFigure;
    EXPECT_EQ(kept[i].RankKeys, e.RankKeys) << i;
    EXPECT_EQ(kept[i].MainFigure, e.MainFigure) << i;
    EXPECT_EQ(kept[i].RestDays, e.RestDays) << i;
    EXPECT_EQ(kept[i].OddsValue, e.OddsValue) << i;
  }
}

// The last-run block, whole or cut short anywhere, with fields of digits, signs, blanks and other bytes: every
// value is what the plain readers read at its place.
TEST_F(EvaluationFieldsTest, LastRunBlockReadsAsThePlainReaders) {
  struct IntField {
    int EntryValues::*value;
    int from, width;
  };
  static constexpr IntField kInts[] = {
      {&EntryValues::LastRunJyoCD, 9, 2},       {&EntryValues::LastRunJyokenCD, 25, 3},
      {&EntryValues::LastRunPlace, 31, 2},      {&EntryValues::LastRunTimeDiff, 33, 4},
      {&EntryValues::LastRunBodyWeight, 37, 3}, {&EntryValues::LastRunInterval, 40, 4},
      {&EntryValues::Age2, 44, 2},              {&EntryValues::LastRunDistance, 48, 4},
      {&EntryValues::LastRunTime, 52, 4},       {&EntryValues::LastRunLast3F, 56, 3},
      {&EntryValues::LastRunPlace2, 59, 2},     {&EntryValues::LastRunTimeDiff2, 61, 4},
      {&EntryValues::LastRunFigure, 65, 4},     {&EntryValues::LastRunCorner2, 71, 2},
      {&EntryValues::LastRunCorner3, 73, 2},    {&EntryValues::LastRunCorner4, 75, 2}};
  struct TextField {
    EntryText EntryValues::*text;
    int from, width;
    bool trimmed;
  };
  static constexpr TextField kTexts[] = {
      {&EntryValues::LastRunYear, 1, 4, false},          {&EntryValues::LastRunMonthDay, 5, 4, false},
      {&EntryValues::LastRunJyoCDText, 9, 2, false},     {&EntryValues::LastRunName, 13, 12, true},
      {&EntryValues::LastRunGradeCD, 28, 1, false},      {&EntryValues::LastRunSyubetuCD, 29, 2, false},
      {&EntryValues::LastRunPlaceText, 31, 2, false},    {&EntryValues::LastRunSurface, 46, 2, true},
      {&EntryValues::LastRunDistanceText, 48, 4, false}, {&EntryValues::LastRunTimeText, 52, 4, false},
      {&EntryValues::LastRunLast3FText, 56, 3, false}};
  static const char* const kPieces[] = {"0", "1", "5", "9", "0", "3",         " ",
                                        " ", "-", "+", "*", "\x81\x40", "\x8e\xc5", "a"};
  std::mt19937 random(76);
  for (int n = 0; n < 2000; ++n) {
    std::string last = LastRunText("20240101", "005", "_");
    for (int k = 0; k < 12; ++k) {
      const std::string piece = kPieces[random() % 14];
      last.replace(random() % last.size(), piece.size(), piece);
    }
    last.resize(random() % 3 == 0 ? random() % 90 : 76 + random() % 8, ' ');
    TableEntry t;
    t.columns = {{25, "01"}, {31, last}};
    FillSet("frTest", {t});
    const EntryValues e = UnpackEntry(PrepareRaceEvaluation(Params("05", "芝1600"_sj)), 0);
    SCOPED_TRACE("[" + last + "]");
    for (const IntField& f : kInts)
      EXPECT_EQ(e.*f.value, StrToIntDef(Copy(last, f.from, f.width), 0)) << f.from;
    for (const TextField& f : kTexts) {
      const std::string field = Copy(last, f.from, f.width);
      EXPECT_EQ(e.*f.text, f.trimmed ? TrimSpaces(field) : field) << f.from;
    }
    if (HasFailure()) return;
  }
}

// A record's text, seen in place or its own, reads the same after copies, moves and assignments (from a
// temporary, from itself, from a part of itself); a copy of an own text is a text of the copy's own.
TEST(EntryTexts, CopiesMovesAndAssignmentsKeepTheText) {
  const std::string table = "seen in the table";
  EntryText seen;
  seen.See(table);
  EntryText own;
  own = std::string("own text, long enough to be made on the heap");
  EntryText copy_of_seen(seen);
  EntryText copy_of_own(own);
  EXPECT_EQ(copy_of_seen.view().data(), table.data());  // still seen in place
  EXPECT_NE(copy_of_own.view().data(), own.view().data());
  EntryText moved(std::move(copy_of_own));
  EXPECT_EQ(moved, "own text, long enough to be made on the heap");
  EntryText assigned;
  assigned = own;
  const EntryText& itself = own;
  own = itself;
  EXPECT_EQ(own, assigned);
  own = own.view().substr(4, 4);
  EXPECT_EQ(own, "text");
  own.See(table);
  EXPECT_EQ(own, table);
  own.Own();
  EXPECT_NE(own.view().data(), table.data());
  EXPECT_EQ(own, table);
  EXPECT_EQ(seen + assigned, table + "own text, long enough to be made on the heap");
  EXPECT_EQ(EntryText(), "");
}

// The evaluation sees the set's texts in place; the records it hands out own theirs: they read the same
// after the set's texts are replaced and the set emptied.
TEST_F(EvaluationFieldsTest, HandedOutRecordsKeepTheirTextsAfterTheSetChanges) {
  TableEntry t;
  t.columns = {{25, "01"}, {30, "牝 4"_sj}, {38, "0123405678xxxxx2"}, {32, "000000000000" "0102      0304"},
               {31, LastRunText("20240101", "005", "_")}};
  t.ketto_num = "2020101234";
  t.odds = "3.5";
  FillSet("frTest", {t});
  const EvaluationParams p = Params("05", "芝1600"_sj);
  const std::vector<EntryValues> entries = EvaluateRaceEntries(p);
  const EntryValues unpacked = UnpackEntry(PrepareRaceEvaluation(p), 0);
  ASSERT_EQ(entries.size(), 1u);
  TableEntry other;
  for (int c = 0; c < kRunnerTableColumns; ++c) other.columns[c] = std::string(40, 'x');
  other.ketto_num = other.odds = std::string(40, 'y');
  FillSet("frTest", {other});
  InitRaceCardArrays("frTest", 0);
  for (const EntryValues* e : {&entries[0], &unpacked}) {
    EXPECT_EQ(e->KettoNum, "2020101234");
    EXPECT_EQ(e->OddsText, "3.5");
    EXPECT_EQ(e->JockeyCode, "01234");
    EXPECT_EQ(e->PrevJockeyCode, "05678");
    EXPECT_EQ(e->TrainerTozai, "2");
    EXPECT_EQ(e->SexText, "牝"_sj);
    EXPECT_EQ(e->LastRunYear, "2024");
    EXPECT_EQ(e->LastRunMonthDay, "0101");
    EXPECT_EQ(e->PlaceList1, "0102");
    EXPECT_EQ(e->PlaceList2, "0304");
  }
}

}  // namespace
}  // namespace kelto::evaltest
