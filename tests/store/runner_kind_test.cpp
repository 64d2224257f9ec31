#include "store/runner_kind.h"

#include <gtest/gtest.h>

#include <fstream>
#include <map>
#include <memory>
#include <vector>

#include "platform/fs/files.h"
#include "platform/fs/line_positions.h"
#include "platform/fs/write_batch.h"
#include "platform/text/sj.h"
#include "runner_store_fixture.h"
#include "store/course_record.h"
#include "store/horse_master.h"
#include "store/horse_race_index.h"
#include "store/race_kinds.h"
#include "store/race_queries.h"
#include "store/store_paths.h"

namespace kelto {
namespace {

using namespace kelto::literals;
using namespace kelto::test;  // the record builders and the temp store

// ---- layout ---------------------------------------------------------------------------------------------

TEST(SeLayout, FieldPositions) {
  struct Row {
    const char* name;
    int start, length;
  };
  const Row rows[] = {
      {"DataKubun", 1, 1},        {"MakeDate", 2, 8},           {"Year", 10, 4},
      {"MonthDay", 14, 4},        {"JyoCD", 18, 2},             {"RaceNum", 24, 2},
      {"Wakuban", 26, 1},         {"Umaban", 27, 2},            {"KettoNum", 29, 10},
      {"Bamei", 39, 36},          {"SexCD", 77, 1},             {"ChokyosiCode", 84, 5},
      {"BanusiName", 103, 64},    {"reserved1", 227, 60},       {"Futan", 287, 3},
      {"KisyuCode", 295, 5},      {"MinaraiCDBefore", 322, 1},  {"BaTaijyu", 323, 3},
      {"ZogenSa", 327, 3},        {"IJyoCD", 330, 1},           {"NyusenJyuni", 331, 2},
      {"KakuteiJyuni", 333, 2},   {"Time", 337, 4},             {"ChakusaCDPP", 347, 3},
      {"Jyuni1c", 350, 2},        {"Jyuni4c", 356, 2},          {"Odds", 358, 4},
      {"Ninki", 362, 2},          {"Honsyokin", 364, 8},        {"Fukasyokin", 372, 8},
      {"reserved4", 383, 3},      {"HaronTimeL4", 386, 3},      {"HaronTimeL3", 389, 3},
      {"ChakuUma_KettoNum1", 392, 10}, {"ChakuUma_Bamei1", 402, 36}, {"ChakuUma_KettoNum3", 484, 10},
      {"ChakuUma_Bamei3", 494, 36},    {"TimeDiff", 530, 4},         {"RecordUpKubun", 534, 1},
      {"KyakusituKubun", 535, 1}, {"TrackCD", 536, 2},          {"Kyori", 538, 4},
      {"SyubetuCD", 542, 2},      {"JyokenCD5", 544, 3},        {"GradeCD", 547, 1},
      {"KigoCD", 548, 3},         {"Ryakusyo6", 551, 12},       {"UserYoso", 563, 2},
  };
  std::string line(566, ' ');
  for (std::size_t i = 0; i < line.size(); ++i) line[i] = static_cast<char>('#' + i % 80);
  for (const Row& r : rows) EXPECT_EQ(GetSEField(line, r.name), At(line, r.start, r.length)) << r.name;
  EXPECT_EQ(SeLayout().fields.size(), 75u);
  int sum = 0;
  for (int w : SeLayout().units) sum += w;
  EXPECT_EQ(sum + 2, 566);
  EXPECT_EQ(GetSEField(line, "DMJyuni"), "");
  EXPECT_EQ(GetSEField(line, "userYoso"), "");
  EXPECT_EQ(GetSEField(line.substr(0, 564), "UserYoso"), At(line, 563, 2));
}

// ---- fixtures -------------------------------------------------------------------------------------------

struct Runner {
  const char* jyo = "05";
  const char* race = "01";
  const char* umaban = "01";
  const char* ketto = "2020103456";
  const char* name = "Runner";
  const char* kubun = "7";
  const char* ijyo = "0";
  const char* nyusen = "02";
  const char* kakutei = "03";
  const char* day = "0604";
};

// An SE record at record positions (line position + 2 for characters 1-534).
std::string SeRecord(const Runner& r) {
  std::string s = BlankRecord("SE", 555);
  Put(s, 3, r.kubun);          // DataKubun
  Put(s, 4, "20230601");       // MakeDate
  Put(s, 12, "2023");          // Year
  Put(s, 16, r.day);           // MonthDay
  Put(s, 20, r.jyo);           // JyoCD
  Put(s, 22, "03");            // Kaiji
  Put(s, 24, "04");            // Nichiji
  Put(s, 26, r.race);          // RaceNum
  Put(s, 29, r.umaban);        // Umaban
  Put(s, 31, r.ketto);         // KettoNum
  Put(s, 41, r.name);          // Bamei
  Put(s, 79, "2");             // SexCD
  Put(s, 332, r.ijyo);         // IJyoCD
  Put(s, 333, r.nyusen);       // NyusenJyuni
  Put(s, 335, r.kakutei);      // KakuteiJyuni
  Put(s, 339, "1342");         // Time
  Put(s, 360, "0123");         // Odds
  Put(s, 366, "00005000");     // Honsyokin
  Put(s, 537, "DDDDDDDDDDDDDDDD");  // the data-mining prediction, never stored
  Put(s, 553, "3");            // KyakusituKubun
  return s;
}

void StoreRunner(const Runner& r) {
  RecordSE = SeRecord(r);
  StoreSERecord(r.jyo);
}

// An RA record of race `race` on 2023-06-04 at `jyo`, at record positions (line position + 2).
void StoreRace(const char* jyo, const char* race, const char* name = "Short Name") {
  std::string s = BlankRecord("RA", 1272);
  Put(s, 3, "7");
  Put(s, 12, "2023");
  Put(s, 16, "0604");
  Put(s, 20, jyo);
  Put(s, 22, "03");
  Put(s, 24, "04");
  Put(s, 26, race);
  Put(s, 593, name);   // Ryakusyo6, line 591
  Put(s, 615, "3");    // GradeCD, line 613
  Put(s, 617, "13");   // SyubetuCD, line 615
  Put(s, 619, "A01");  // KigoCD, line 617
  Put(s, 635, "703");  // JyokenCD5, line 633
  Put(s, 698, "1600"); // Kyori, line 696
  Put(s, 706, "23");   // TrackCD, line 704
  RecordRA = s;
  StoreRARecord(jyo);
}

// The summary the RA record above gives: TrackCD, Kyori, SyubetuCD, JyokenCD5, GradeCD, KigoCD, Ryakusyo6.
std::string ExpectedSummary(const std::string& name = "Short Name") {
  return "23" "1600" "13" "703" "3" "A01" + name + std::string(12 - name.size(), ' ');
}

void StoreHorse(const char* ketto, const char* sire) {
  std::string s = BlankRecord("UM", 1609);
  Put(s, 12, ketto);
  Put(s, 205, "1110000001");  // sire's number, line 203
  Put(s, 215, sire);          // line 213
  RecordUM = s;
  StoreUMRecord();
}

std::string SePath(const char* jyo, const char* day = "0604") { return SeFilePath("2023", day, jyo); }

// Overwrites bytes of a stored file in place, as the user-mark dialog does.
void PatchFile(const std::string& path, std::size_t offset, const std::string& bytes) {
  std::fstream f(path, std::ios::in | std::ios::out | std::ios::binary);
  f.seekp(static_cast<std::streamoff>(offset));
  f.write(bytes.data(), static_cast<std::streamsize>(bytes.size()));
}

class RunnerStore : public test::TempStoreTest {};

// ---- building the line ----------------------------------------------------------------------------------

TEST_F(RunnerStore, LineDropsThePredictionAndEndsWithSummaryAndMark) {
  StoreRace("05", "01");
  StoreRunner({});
  const std::string file = ReadAll(SePath("05"));
  ASSERT_EQ(file.size(), 566u);
  EXPECT_EQ(file.find('D'), std::string::npos);
  EXPECT_EQ(At(file, 1, 1), "7");
  EXPECT_EQ(At(file, 10, 16), "2023060405030401");
  EXPECT_EQ(At(file, 29, 10), "2020103456");
  EXPECT_EQ(At(file, 337, 4), "1342");
  EXPECT_EQ(At(file, 535, 1), "3");
  EXPECT_EQ(At(file, 536, 27), ExpectedSummary());
  EXPECT_EQ(At(file, 563, 2), "  ");
  EXPECT_EQ(At(file, 565, 2), "\r\n");
}

TEST_F(RunnerStore, AbnormalOutcomesTakePlaces96To99) {
  const struct {
    const char* ijyo;
    const char* places;
  } cases[] = {{"1", "9696"}, {"2", "9797"}, {"3", "9898"}, {"4", "9999"},
               {"0", "0203"}, {" ", "0203"}, {"5", "0203"}, {"X", "0203"}};
  for (const auto& c : cases) {
    Runner r;
    r.ijyo = c.ijyo;
    StoreRunner(r);
    const std::string line = FindSERecordByHorse("2023", "0604", "05", "01", "2020103456");
    EXPECT_EQ(At(line, 331, 4), c.places) << "IJyoCD " << c.ijyo;
  }
  EXPECT_EQ(SizeOf(SePath("05")), 566);
}

TEST_F(RunnerStore, SummaryArrivesWhenStoredAgainAfterTheRace) {
  StoreRunner({});
  EXPECT_EQ(At(ReadAll(SePath("05")), 536, 27), std::string(27, ' '));
  StoreRace("05", "01");
  StoreRunner({});
  const std::string file = ReadAll(SePath("05"));
  ASSERT_EQ(file.size(), 566u);
  EXPECT_EQ(At(file, 536, 27), ExpectedSummary());
}

TEST_F(RunnerStore, UserMarkSurvivesEveryStore) {
  Runner r;
  StoreRunner(r);
  const std::string path = SePath("05");
  EXPECT_EQ(At(ReadAll(path), 563, 2), "  ");
  const std::string mark = "◎"_sj;
  PatchFile(path, 562, mark);

  r.kubun = "2";
  r.nyusen = "05";
  StoreRunner(r);
  const std::string file = ReadAll(path);
  ASSERT_EQ(file.size(), 566u);
  EXPECT_EQ(At(file, 563, 2), mark);
  EXPECT_EQ(At(file, 1, 1), "2");
  EXPECT_EQ(At(file, 331, 2), "05");
}

TEST_F(RunnerStore, LocalTracksKeepCornersAndLast600m) {
  const struct {
    const char* jyo;
    bool kept;
  } cases[] = {{"44", true}, {"05", false}, {"A0", false}};
  for (const auto& c : cases) {
    SCOPED_TRACE(c.jyo);
    Runner r;
    r.jyo = c.jyo;
    RecordSE = SeRecord(r);
    Put(RecordSE, 352, "01020304");  // Jyuni1c-Jyuni4c, line 350
    Put(RecordSE, 391, "345");       // HaronTimeL3, line 391 - 2 = 389
    Put(RecordSE, 388, "456");       // HaronTimeL4, line 386
    StoreSERecord(c.jyo);
    RecordSE = SeRecord(r);          // a later record without corners and times
    Put(RecordSE, 388, "467");
    StoreSERecord(c.jyo);
    const std::string line = FindSERecordByHorse("2023", "0604", c.jyo, "01", "2020103456");
    ASSERT_EQ(line.size(), 564u);
    EXPECT_EQ(At(line, 350, 8), c.kept ? "01020304" : "        ");
    EXPECT_EQ(At(line, 389, 3), c.kept ? "345" : "   ");
    EXPECT_EQ(At(line, 386, 3), "467");  // never kept
  }
}

// ---- a small store --------------------------------------------------------------------------------------

TEST_F(RunnerStore, SmallSetInTheOrderRaUmSe) {
  StoreRace("05", "01", "First");
  StoreRace("05", "02", "Second");
  StoreRace("44", "01", "Local");
  StoreHorse("2020103451", "SireA");
  StoreHorse("2020103452", "SireB");
  const char* horses[] = {"2020103451", "2020103452", "2020103453"};
  const char* umaban[] = {"01", "02", "03"};
  for (const char* race : {"01", "02"})
    for (int i = 0; i < 3; ++i) {
      Runner r;
      r.race = race;
      r.umaban = umaban[i];
      r.ketto = horses[i];
      StoreRunner(r);
    }
  Runner local;
  local.jyo = "44";
  local.ketto = "2020103459";
  StoreRunner(local);
  Runner overseas;
  overseas.jyo = "A0";
  overseas.ketto = "2020103458";
  StoreRunner(overseas);

  for (const char* jyo : {"05", "44", "A0"}) {
    const std::int64_t size = SizeOf(SePath(jyo));
    EXPECT_GT(size, 0) << jyo;
    EXPECT_EQ(size % 566, 0) << jyo;
  }
  EXPECT_EQ(SizeOf(SePath("05")), 6 * 566);
  EXPECT_EQ(At(FindSERecordByUmaban("2023", "0604", "05", "02", "03"), 536, 27), ExpectedSummary("Second"));
  EXPECT_EQ(At(FindSERecordByHorse("2023", "0604", "44", "01", "2020103459"), 536, 27), ExpectedSummary("Local"));

  // SD: the six final JRA runners only, with the sire where the horse has a UM line.
  const std::string sd = ReadAll(DataDir + "SD/2023/06/SD2023060405.datn");
  ASSERT_EQ(sd.size(), 6u * 201);
  EXPECT_EQ(At(sd, 16, 10), "2020103451");
  EXPECT_EQ(At(sd, 81, 27), ExpectedSummary("First"));
  EXPECT_EQ(At(sd, 118, 5), "SireA");
  EXPECT_EQ(At(sd, 2 * 201 + 16, 10), "2020103453");
  EXPECT_EQ(At(sd, 2 * 201 + 108, 92), std::string(92, ' '));
  EXPECT_EQ(SizeOf(DataDir + "SD/2023/06/SD202306040A.datn"), -1);
  EXPECT_EQ(SizeOf(DataDir + "SD/2023/06/SD202306040B.datn"), -1);

  // Two races on one day give one index entry.
  EXPECT_EQ(GetHorseRaceIndex("2020103451"), "2023060405");
  EXPECT_EQ(GetHorseRaceIndex("2020103459"), "2023060444");
  EXPECT_EQ(GetHorseRaceIndex("2020103458"), "20230604A0");
}

TEST_F(RunnerStore, OnlyFinalResultsWriteSdLines) {
  Runner r;
  r.kubun = "2";
  StoreRunner(r);
  EXPECT_EQ(SizeOf(DataDir + "SD/2023/06/SD2023060405.datn"), -1);
  r.kubun = "7";
  StoreRunner(r);
  StoreRunner(r);
  EXPECT_EQ(SizeOf(DataDir + "SD/2023/06/SD2023060405.datn"), 201);
}

TEST_F(RunnerStore, RaceIndexFromRunners) {
  Runner r;
  r.day = "0604";
  StoreRunner(r);
  r.day = "0611";
  StoreRunner(r);
  r.day = "0528";
  StoreRunner(r);
  r.jyo = "09";  // a second race on a listed date, at another course: nothing added
  r.day = "0611";
  StoreRunner(r);
  EXPECT_EQ(GetHorseRaceIndex("2020103456"), "202306110520230604052023052805");
  EXPECT_EQ(GetSEField(FindLatestRunOfHorse("2020103456"), "MonthDay"), "0611");
  EXPECT_EQ(GetSEField(FindLatestRunOfHorse("2020103456"), "JyoCD"), "05");
  EXPECT_EQ(FindLatestRunOfHorse("2020103457"), "");
}

TEST_F(RunnerStore, RunnersWithoutAHorseKeyShareALineAndAddNoIndex) {
  for (const char* umaban : {"01", "02"}) {
    Runner r;
    r.umaban = umaban;
    r.ketto = "          ";
    r.kubun = "2";
    StoreRunner(r);
  }
  EXPECT_EQ(SizeOf(SePath("05")), 566);
  EXPECT_EQ(GetSEField(ReadAll(SePath("05")), "Umaban"), "02");
  Runner zero;
  zero.ketto = "0000000000";
  StoreRunner(zero);
  EXPECT_TRUE(test::fs::is_empty(DataDir + "UM"));
  EXPECT_EQ(SkippedKeyRecords, 0);
}

TEST_F(RunnerStore, RecordThatMakesNoPathIsSkipped) {
  Runner r;
  r.day = "06/4";
  StoreRunner(r);
  RecordSE = SeRecord({});
  StoreSERecord("..");
  EXPECT_EQ(SkippedKeyRecords, 2);
  EXPECT_TRUE(test::fs::is_empty(DataDir + "SE"));
  EXPECT_TRUE(test::fs::is_empty(DataDir + "UM"));
}

TEST_F(RunnerStore, PreviousLayoutSdLine) {
  Runner r;
  RecordSE = SeRecord(r);
  StoreSERecordOld("05");
  EXPECT_EQ(SizeOf(SePath("05")), 566);
  EXPECT_EQ(SizeOf(DataDir + "SD/2023/06/SD2023060405.dat"), 197);
  EXPECT_EQ(SizeOf(DataDir + "SD/2023/06/SD2023060405.datn"), -1);
}

// The writer builds a final result's SD line from the runner's stored fields; StoreSDLine builds it from the
// record. Random records (texts with NULs, half- and full-width spaces, abnormal outcomes) give the same SD
// lines both ways, in both layouts.
TEST_F(RunnerStore, SdLinesFromTheRunnerLineEqualThoseFromTheRecord) {
  StoreHorse("2020103451", "SireA");
  std::uint32_t x = 7;
  const auto next = [&x](int n) {
    x = x * 1103515245u + 12345u;
    return static_cast<int>((x >> 16) % static_cast<unsigned>(n));
  };
  const std::string pieces[] = {" ", "  ", "A", "\x81\x40", std::string(1, '\0'), "7", "\x83\x41", "9"};
  const auto text = [&](int width) {
    std::string t;
    while (static_cast<int>(t.size()) < width) t += pieces[next(8)];
    return t.substr(0, static_cast<std::size_t>(width));
  };
  for (int i = 0; i < 60; ++i) {
    const bool previous = i % 2 == 1;
    Runner r;
    r.ketto = i % 3 == 0 ? "2020103451" : "2020103452";
    r.ijyo = i % 4 == 0 ? "1" : (i % 4 == 1 ? "3" : " ");
    RecordSE = SeRecord(r);
    // The fields the SD line takes besides the day and the horse: Umaban, Bamei, IJyoCD, KakuteiJyuni,
    // Honsyokin, Fukasyokin.
    Put(RecordSE, 29, text(2));
    Put(RecordSE, 41, text(36));
    Put(RecordSE, 335, text(2));
    Put(RecordSE, 366, text(8));
    Put(RecordSE, 374, text(8));
    const std::string se_path = SePath("05");
    const std::string sd_path = DataDir + "SD/2023/06/SD2023060405" + (previous ? ".dat" : ".datn");
    test::fs::remove(sd_path);
    if (previous) StoreSERecordOld("05");
    else StoreSERecord("05");
    const std::string by_writer = ReadAll(sd_path);
    const std::string se_line = FindSERecordByHorse("2023", "0604", "05", "01", r.ketto);
    test::fs::remove(sd_path);
    if (previous) StoreSDLineOld("2023", "0604", "05", r.ketto, se_path, At(se_line, 536, 27));
    else StoreSDLine("2023", "0604", "05", r.ketto, se_path, At(se_line, 536, 27));
    EXPECT_EQ(by_writer, ReadAll(sd_path)) << i;
  }
}

// ---- lookups kept inside a write batch ------------------------------------------------------------------

// Inside a write batch the runners of a race read the race's line once, and a horse's final results read
// its UM line once: what they keep must never outlive a change of those lines, whoever makes it. Stored
// without a batch (where nothing is kept) the same steps give the reference.
TEST_F(RunnerStore, KeptRaceAndHorseLookupsFollowEveryChange) {
  const auto run = [this](const std::string& program, bool batched) {
    test::fs::create_directories(program);
    SetFolders(program);
    CreateDataTree();
    {
      std::unique_ptr<ScopedWriteBatch> batch;
      if (batched) batch = std::make_unique<ScopedWriteBatch>();
      StoreHorse("2020103451", "SireA");
      StoreHorse("2020103452", "SireA");
      StoreRace("05", "01", "First");
      Runner r;
      const auto runner = [&r](const char* race, const char* umaban, const char* ketto) {
        r.race = race;
        r.umaban = umaban;
        r.ketto = ketto;
        StoreRunner(r);
      };
      runner("01", "01", "2020103451");
      runner("01", "02", "2020103452");
      StoreRace("05", "01", "Renamed");  // the race's line replaced by the store
      runner("01", "03", "2020103453");
      // The line patched in place (Ryakusyo6 at characters 591-602), as the result edit does.
      WriteAt(RaFilePath("2023", "0604", "05"), 590, "Patched     ");
      runner("01", "04", "2020103454");
      StoreHorse("2020103451", "SireB");  // the horse's UM line replaced
      runner("02", "01", "2020103451");
      StoreRace("05", "02", "Second");
      runner("02", "02", "2020103452");
      runner("02", "01", "2020103451");
      if (batch) batch->Flush();
    }
    std::map<std::string, std::string> files;
    for (const auto& e : test::fs::recursive_directory_iterator(DataDir))
      if (e.is_regular_file()) files[test::fs::relative(e.path(), DataDir).string()] = ReadAll(e.path().string());
    return files;
  };
  const auto reference = run((root_ / "plain").string(), false);
  const auto batched = run((root_ / "batched").string(), true);
  EXPECT_EQ(batched, reference);

  // Ryakusyo6 of each runner's summary (characters 551-562), in the order the runners were stored.
  const std::string se = reference.at("SE/2023/06/SE2023060405.dat");
  ASSERT_EQ(se.size(), 6u * 566);
  const std::string names[] = {"First", "First", "Renamed", "Patched", "Second", "Second"};
  for (int i = 0; i < 6; ++i)
    EXPECT_EQ(At(se, i * 566 + 551, 12), names[i] + std::string(12 - names[i].size(), ' ')) << i;
  const std::string sd = reference.at("SD/2023/06/SD2023060405.datn");
  ASSERT_EQ(sd.size(), 6u * 201);
  EXPECT_EQ(At(sd, 118, 5), "SireA");
  EXPECT_EQ(At(sd, 4 * 201 + 118, 5), "SireB");
  EXPECT_EQ(At(sd, 4 * 201 + 81, 27), ExpectedSummary("Second"));
}

// ---- finders --------------------------------------------------------------------------------------------

TEST_F(RunnerStore, Finders) {
  Runner a;
  a.race = "03";
  a.umaban = "07";
  StoreRunner(a);
  Runner local;  // two local tracks of one day share the file
  local.jyo = "45";
  local.ketto = "2020103457";
  StoreRunner(local);

  EXPECT_EQ(GetSEField(FindSERecordByUmaban("2023", "0604", "05", "03", "07"), "KettoNum"), "2020103456");
  EXPECT_EQ(FindSERecordByUmaban("2023", "0604", "05", "03", "08"), "");
  EXPECT_EQ(FindSERecordByUmaban("2023", "0604", "05", "3", "07"), "");  // pieces at full width only
  EXPECT_EQ(GetSEField(FindSERecordByHorse("2023", "0604", "05", "03", "2020103456"), "Umaban"), "07");
  EXPECT_EQ(FindSERecordByHorse("2023", "0604", "05", "04", "2020103456"), "");
  EXPECT_EQ(GetSEField(FindSERecordByDayCourseHorse("2023", "0604", "05", "2020103456"), "RaceNum"), "03");
  EXPECT_EQ(FindSERecordByDayCourseHorse("2023", "0604", "44", "2020103457"), "");  // course compared
  EXPECT_EQ(GetSEField(FindSERecordByDayHorse("2023", "0604", "44", "2020103457"), "JyoCD"), "45");
  EXPECT_EQ(FindSERecordByDayHorse("2023", "0605", "05", "2020103456"), "");  // no file
  EXPECT_EQ(FindSERecordByHorse("2023", "0604", "05", "03", "2020103456").size(), 564u);
  EXPECT_EQ(GetSEField(FindLatestRunOfHorse("2020103457"), "JyoCD"), "45");
}

// Three races of nine runners in one day file, each runner with its own horse number.
struct DayOfRunners {
  std::vector<std::string> kettos;  // race r (1-3), horse u (1-9) at 9 * (r - 1) + u - 1
  std::vector<std::string> races, umabans;
  DayOfRunners() {
    for (int r = 1; r <= 3; ++r)
      for (int u = 1; u <= 9; ++u) {
        races.push_back("0" + std::to_string(r));
        umabans.push_back("0" + std::to_string(u));
        kettos.push_back("20201" + std::to_string(r) + "000" + std::to_string(u));
      }
  }
  void Store(const char* name = "Runner") const {
    for (std::size_t i = 0; i < kettos.size(); ++i) {
      Runner runner;
      runner.race = races[i].c_str();
      runner.umaban = umabans[i].c_str();
      runner.ketto = kettos[i].c_str();
      runner.name = name;
      StoreRunner(runner);
    }
  }
  // What the finders give matches the file as it is on disk.
  void ExpectFindersRight(const std::string& path) const {
    const std::string file = ReadAll(path);
    for (std::size_t i = 0; i < kettos.size(); ++i) {
      const std::size_t at = file.find(kettos[i]);
      const std::string on_disk = at == std::string::npos ? "" : file.substr(at - 28, 564);
      EXPECT_EQ(FindSERecordByDayHorse("2023", "0604", "05", kettos[i]), on_disk) << kettos[i];
      EXPECT_EQ(FindSERecordByUmaban("2023", "0604", "05", races[i], umabans[i]), on_disk) << kettos[i];
    }
    for (const char* race : {"01", "02", "03"}) {
      int on_disk = 0;
      for (std::size_t at = 0; at + 566 <= file.size(); at += 566) on_disk += file.compare(at + 23, 2, race) == 0;
      EXPECT_EQ(CountRunners("2023", "0604", "05", race), on_disk) << race;
    }
  }
};

TEST_F(RunnerStore, FindersFollowLinesRewrittenThroughTheStoreOrByAnotherProgram) {
  ForgetLinePositionsForTests();
  const DayOfRunners day;
  day.Store();
  const std::string path = SePath("05");
  test::WaitUntilSettled(path);
  for (int pass = 0; pass < 2; ++pass) day.ExpectFindersRight(path);
  EXPECT_GT(CurrentLinePositionStats().recalls, 0);

  // Stored again with new names: every line is rewritten in place.
  day.Store("Renamed");
  EXPECT_EQ(CurrentLinePositionStats().files, 0);
  day.ExpectFindersRight(path);
  EXPECT_EQ(GetSEField(FindSERecordByDayHorse("2023", "0604", "05", day.kettos[4]), "Bamei"), "Renamed" + std::string(29, ' '));
  test::WaitUntilSettled(path);
  for (int pass = 0; pass < 2; ++pass) day.ExpectFindersRight(path);

  // Another program writes the races in the other order (the same size), then cuts the last race off.
  const std::string file = ReadAll(path);
  const std::size_t race = 9 * 566;
  WriteAll(path, file.substr(2 * race) + file.substr(race, race) + file.substr(0, race));
  for (int pass = 0; pass < 2; ++pass) day.ExpectFindersRight(path);
  test::WaitUntilSettled(path);
  day.ExpectFindersRight(path);
  WriteAll(path, ReadAll(path).substr(0, 2 * race));
  day.ExpectFindersRight(path);
  EXPECT_EQ(CountRunners("2023", "0604", "05", "01"), 0);
}

// ---- a data folder whose path holds "A.dat" -------------------------------------------------------------

class RunnerStoreOddFolder : public test::TempStoreTest {
 protected:
  std::string AppFolder() const override { return (root_ / "old_A.dat").string(); }
};

TEST_F(RunnerStoreOddFolder, SdLinesStillWritten) {
  StoreRace("05", "01");
  StoreRunner({});
  ASSERT_NE(SePath("05").find("A.dat"), std::string::npos);
  const std::string sd = ReadAll(DataDir + "SD/2023/06/SD2023060405.datn");
  ASSERT_EQ(sd.size(), 201u);
  EXPECT_EQ(At(sd, 81, 27), ExpectedSummary());
}

// The odds cell of the card, the result and the odds update: whole tenths as "12.3".
TEST(WinOddsText, ReadsTheStoredOddsAsTenths) {
  const std::pair<const char*, const char*> cases[] = {
      {"0123", "12.3"}, {"1500", "150.0"}, {"0010", "1.0"}, {"0000", ""},   {"----", ""},
      {"", ""},         {"0005", "0.5"},   {"9999", "999.9"}, {" 123", "12.3"}, {"12345", "123.4"}};
  for (const auto& [odds, text] : cases) EXPECT_EQ(WinOddsText(odds), text) << odds;
}

}  // namespace
}  // namespace kelto
