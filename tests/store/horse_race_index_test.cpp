#include "store/horse_race_index.h"

#include <gtest/gtest.h>

#include <random>

#include "runner_store_fixture.h"
#include "store/text_helpers.h"

namespace kelto {
namespace {

using namespace kelto::test;  // the record builders and the temp store

class HorseRaceIndex : public test::TempStoreTest {
 protected:
  static constexpr const char* kHorse = "2020103456";
  // Eighth digit 4: letter C.
  std::string IndexPath() const { return DataDir + "UM/2020/UM2020103C.idx"; }
  void Add(const char* date, const char* course, const char* name = "Horse", const char* sex = "1") {
    AddHorseRaceIndexEntry(kHorse, name, sex, date, course);
  }
};

TEST_F(HorseRaceIndex, FirstEntryMakesTheLine) {
  Add("20230510", "05");
  const std::string file = ReadAll(IndexPath());
  ASSERT_EQ(file.size(), 1549u);
  EXPECT_EQ(At(file, 1, 10), kHorse);
  EXPECT_EQ(At(file, 11, 1), "1");
  EXPECT_EQ(At(file, 12, 36), "Horse" + std::string(31, ' '));
  EXPECT_EQ(At(file, 48, 10), "2023051005");
  EXPECT_EQ(At(file, 58, 1490), std::string(1490, ' '));
  EXPECT_EQ(At(file, 1548, 2), "\r\n");
  EXPECT_EQ(GetHorseRaceIndex(kHorse), "2023051005");
}

TEST_F(HorseRaceIndex, NewestFirstAndOneEntryPerDate) {
  Add("20230510", "05");
  Add("20230402", "09");
  Add("20230430", "06");  // between the two
  EXPECT_EQ(GetHorseRaceIndex(kHorse), "202305100520230430062023040209");

  Add("20230510", "08", "Renamed", "2");  // date already listed, whatever the course
  EXPECT_EQ(GetHorseRaceIndex(kHorse), "202305100520230430062023040209");
  const std::string file = ReadAll(IndexPath());
  EXPECT_EQ(At(file, 11, 1), "2");  // name and sex are still taken over
  EXPECT_EQ(At(file, 12, 7), "Renamed");

  Add("20220101", "44");  // older than all: to the end
  Add("20240101", "A0");  // newer than all: to the front
  EXPECT_EQ(GetHorseRaceIndex(kHorse), "20240101A02023051005202304300620230402092022010144");
  EXPECT_EQ(SizeOf(IndexPath()), 1549);
}

TEST_F(HorseRaceIndex, FullListKeepsTheNewest150) {
  // 150 days, one a day from 2020-01-01, added oldest first: each goes to the front.
  std::vector<std::string> days;
  for (int d = 0; d < 150; ++d) days.push_back(AddDaysYmd("20200101", d));
  for (const std::string& day : days) AddHorseRaceIndexEntry(kHorse, "Horse", "1", day, "05");
  std::string list = GetHorseRaceIndex(kHorse);
  ASSERT_EQ(list.size(), 1500u);
  EXPECT_EQ(list.substr(0, 10), days.back() + "05");
  EXPECT_EQ(list.substr(1490), "2020010105");

  AddHorseRaceIndexEntry(kHorse, "Horse", "1", "20190101", "05");  // older than every listed day
  EXPECT_EQ(GetHorseRaceIndex(kHorse), list);

  AddHorseRaceIndexEntry(kHorse, "Horse", "1", "20210101", "06");
  list = GetHorseRaceIndex(kHorse);
  ASSERT_EQ(list.size(), 1500u);
  EXPECT_EQ(list.substr(0, 10), "2021010106");
  EXPECT_EQ(list.substr(1490), "2020010205");  // the oldest fell out
  const std::string file = ReadAll(IndexPath());
  ASSERT_EQ(file.size(), 1549u);
  EXPECT_EQ(At(file, 1548, 2), "\r\n");
}

TEST_F(HorseRaceIndex, HorsesShareTheGroupFile) {
  AddHorseRaceIndexEntry("2020103400", "A", "1", "20230101", "05");
  EXPECT_EQ(GetHorseRaceIndex(kHorse), "");  // file present, horse absent
  Add("20230102", "06");
  AddHorseRaceIndexEntry("2020103400", "A", "1", "20230201", "05");
  EXPECT_EQ(SizeOf(IndexPath()), 2 * 1549);
  EXPECT_EQ(GetHorseRaceIndex("2020103400"), "20230201052023010105");
  EXPECT_EQ(GetHorseRaceIndex(kHorse), "2023010206");
  EXPECT_EQ(GetHorseRaceIndex("2020103499"), "");
}

TEST_F(HorseRaceIndex, OutOfStepFileKeepsEveryHorsesEntries) {
  // Another horse's line, a broken piece, then this horse's whole line: the file is out of step.
  AddHorseRaceIndexEntry("2020103400", "A", "1", "20230101", "05");
  Add("20230102", "06");
  Add("20230301", "07");
  const std::string other = ReadAll(IndexPath()).substr(0, 1549);
  const std::string mine = ReadAll(IndexPath()).substr(1549);
  const std::string piece = "2020103411" + std::string(88, 'x') + "\r\n";
  WriteAll(IndexPath(), other + piece + mine);

  // Merging into this horse's line keeps its earlier entries; a new horse is added after the last line end.
  Add("20230401", "08");
  AddHorseRaceIndexEntry("2020103499", "B", "2", "20230501", "09");
  EXPECT_EQ(GetHorseRaceIndex(kHorse), "202304010820230301072023010206");
  EXPECT_EQ(GetHorseRaceIndex("2020103400"), "2023010105");
  EXPECT_EQ(GetHorseRaceIndex("2020103499"), "2023050109");
  EXPECT_EQ(SizeOf(IndexPath()), 3 * 1549 + 100);
  EXPECT_EQ(ReadAll(IndexPath()).substr(0, 1649), other + piece);
}

TEST_F(HorseRaceIndex, TornLastLineIsRepaired) {
  AddHorseRaceIndexEntry("2020103400", "A", "1", "20230101", "05");
  WriteAll(IndexPath(), ReadAll(IndexPath()) + std::string(kHorse) + "1Horse");  // an interrupted write
  Add("20230102", "06");
  EXPECT_EQ(SizeOf(IndexPath()), 2 * 1549);
  EXPECT_EQ(GetHorseRaceIndex(kHorse), "2023010206");
  EXPECT_EQ(GetHorseRaceIndex("2020103400"), "2023010105");
}

TEST_F(HorseRaceIndex, BadPiecesAddNothing) {
  AddHorseRaceIndexEntry("123", "Horse", "1", "20230101", "05");
  AddHorseRaceIndexEntry(kHorse, "Horse", "1", "2023011", "05");
  AddHorseRaceIndexEntry(kHorse, "Horse", "1", "20230101", "5");
  AddHorseRaceIndexEntry(kHorse, "Horse", "1", "20230101", "/.");
  EXPECT_EQ(SkippedKeyRecords, 4);
  EXPECT_EQ(SizeOf(IndexPath()), -1);
  EXPECT_EQ(GetHorseRaceIndex(kHorse), "");
}

TEST_F(HorseRaceIndex, LongNameIsCutNotWidened) {
  const std::string name(40, 'N');
  AddHorseRaceIndexEntry(kHorse, name, "1", "20230101", " 05 ");  // a course code with spaces is trimmed
  const std::string file = ReadAll(IndexPath());
  ASSERT_EQ(file.size(), 1549u);
  EXPECT_EQ(At(file, 12, 36), std::string(36, 'N'));
  EXPECT_EQ(GetHorseRaceIndex(kHorse), "2023010105");
}

// Stored lists as this program writes them and as a damaged or foreign line may hold them: the merged list
// is the same whatever way the merge takes.
TEST_F(HorseRaceIndex, MergesIntoEveryKindOfStoredList) {
  std::string full;  // 150 entries, newest first: 20200529 .. 20200101
  for (int d = 149; d >= 0; --d) full += AddDaysYmd("20200101", d) + "05";
  const std::string kFullWidthSpace = "\x81\x40";
  struct Case {
    const char* name;
    std::string stored;  // the list field as stored, before padding
    const char* date;
    std::string expected;
  };
  const Case cases[] = {
      {"empty", "", "20230101", "2023010106"},
      {"full, older than all: falls out", full, "20191231", full},
      {"full, a listed date", full, "20200301", full},
      {"full, newest: the oldest falls out", full, "20200601", "2020060106" + full.substr(0, 1490)},
      {"full, in the middle", full, "20200529", full},
      {"leading spaces", "  2023051005", "20230601", "20230601062023051005"},
      {"full-width spaces around", kFullWidthSpace + "2023051005" + kFullWidthSpace, "20230401",
       "20230510052023040106"},
      {"an entry that is no date", "ABCDEFGH05", "20230601", "2023060106ABCDEFGH05"},
      {"a cut entry", "202305100520230", "20230601", "2023060106202305100520230"},
      {"after a cut entry", "202305100520230", "20230420", "2023051005202304200620230"},
      // Bytes just outside the printable ones inside an entry: the list is merged the general way.
      {"a DEL inside an entry", "2023051005202304\x7f\x7f" "05", "20230601", "20230601062023051005202304\x7f\x7f" "05"},
      {"a control byte inside an entry", "2023\x01\x01" "5105", "20230601", "20230601062023\x01\x01" "5105"},
      {"a tilde and a bang are printable", "2023051005~!~!~!~!~!", "20230601", "20230601062023051005~!~!~!~!~!"},
  };
  for (const Case& t : cases) {
    SCOPED_TRACE(t.name);
    std::string field = t.stored;
    field.resize(kRaceIndexListLength, ' ');
    WriteAll(IndexPath(), std::string(kHorse) + "1" + "Horse" + std::string(31, ' ') + field + "\r\n");
    Add(t.date, "06");
    EXPECT_EQ(GetHorseRaceIndex(kHorse), t.expected);
    EXPECT_EQ(SizeOf(IndexPath()), 1549);
  }
}

// The lists of an index file taken at once give every horse's list as the scan does: whole lines,
// a horse's second line (the first counts), pieces out of step, short and blank-keyed lines, a torn tail,
// and numbers the file lacks or that are not horse numbers.
TEST_F(HorseRaceIndex, FileListsTakenAtOnceGiveWhatTheScanGives) {
  std::mt19937 random(23);
  const auto pick = [&random](int n) { return static_cast<int>(random() % static_cast<unsigned>(n)); };
  const auto horse = [&pick] { return "20201034" + std::to_string(10 + pick(12)); };
  const auto list = [&pick] {
    std::string entries;
    for (int n = pick(4); n > 0; --n) entries += "2023" + std::to_string(1000 + pick(900)) + "0" + std::to_string(1 + pick(9));
    return entries + std::string(static_cast<std::size_t>(kRaceIndexListLength) - entries.size(), ' ');
  };
  for (int file = 0; file < 60; ++file) {
    std::string content;
    for (int line = pick(8); line >= 0; --line) {
      switch (pick(6)) {
        case 0: content += horse() + std::string(60, 'x') + "\r\n"; break;       // a piece out of step
        case 1: content += "20201\n"; break;                                         // too short for a number
        case 2: content += "          " + std::string(1537, ' ') + "\r\n"; break;  // a blank number
        default: content += horse() + "1" + std::string(36, 'N') + list() + "\r\n"; break;
      }
    }
    if (pick(4) == 0) content += horse() + "1Horse";  // a torn tail
    WriteAll(IndexPath(), content);
    const RaceIndexFileLists lists(content);
    for (int h = 10; h < 22; ++h) {
      const std::string number = "20201034" + std::to_string(h);
      EXPECT_EQ(lists.ListOf(number), GetHorseRaceIndex(number)) << file << " " << number;
    }
    for (const char* other : {"2020103", "202010341x", ""}) EXPECT_EQ(lists.ListOf(other), "");
  }
}

// A list is read trimmed as TrimSpaces trims it, whatever its bytes: the usual list (entries, then blanks)
// and lists with full-width spaces, a space inside or in front, a tab, a lead byte before "@".
TEST_F(HorseRaceIndex, ListsAreTrimmedAsTrimSpacesTrimsThem) {
  const std::string lists[] = {"2023051005",
                               "20230510052023043006",
                               "",
                               "2023051005\x81\x40",
                               "2023051005 \x81\x40 ",
                               "\x81\x40" "2023051005",
                               " 2023051005",
                               "2023051005 2023043006",
                               "2023051005\t",
                               "202305100\x81\x40",
                               "2023051005" + std::string(1490, 'x')};
  for (const std::string& list : lists) {
    const std::string field = list + std::string(static_cast<std::size_t>(kRaceIndexListLength) - list.size(), ' ');
    WriteAll(IndexPath(), std::string(kHorse) + "1" + std::string(36, 'N') + field + "\r\n");
    EXPECT_EQ(GetHorseRaceIndex(kHorse), TrimSpaces(field)) << list;
    EXPECT_EQ(RaceIndexFileLists(ReadAll(IndexPath())).ListOf(kHorse), TrimSpaces(field)) << list;
  }
}

}  // namespace
}  // namespace kelto
