#include "acquire/realtime_fetch.h"

#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "figures/runner_table.h"
#include "platform/fs/files.h"
#include "platform/text/sj.h"
#include "store/odds_kinds.h"
#include "store/race_kinds.h"
#include "store/runner_kind.h"
#include "store/store_paths.h"
#include "store/win5_kind.h"
#include "tests/acquire/data_get_test_support.h"
#include "tests/common/record_builder.h"
#include "tests/store/store_line_fixture.h"

namespace kelto {
namespace {

using namespace kelto::literals;
using test::BlankRecord;
using test::Put;
using testing_support::Concat;
using testing_support::RaLine;
using testing_support::ReadWhole;
using testing_support::SeLine;

// `content` with `value` at 1-based position `pos` of line `line_index` (lines of `length` bytes).
std::string With(std::string content, int length, int line_index, int pos, const std::string& value) {
  content.replace(static_cast<std::size_t>(line_index * length + pos - 1), value.size(), value);
  return content;
}

// A real-time record of `length` bytes for 2023-05-21 at course 05, race `race`, with DataKubun `kubun`.
std::string Realtime(std::string_view id, int length, std::string_view race = "11", std::string_view kubun = "1") {
  // The blank record gives the kind its full length first; the key is then written over it. Kinds
  // without a race number, such as WE, overwrite that part of the key afterwards.
  std::string r = BlankRecord(id, static_cast<std::size_t>(length));
  test::PutRaceKey(r, kubun, "20230521", "2023", "0521", "05", "02", "08", race);
  return r;
}

// Takes only kinds that FindKind knows: unlike Record, there is no fallback length here.
int RecordLength(std::string_view kind) { return FindKind(kind)->record_length; }

// Fixture for the fetch tests: the stored files belong to 2023-05-21 at course 05, the same day
// and course that Realtime writes into its records, so fetched records find their stored lines.
class RealtimeFetchTest : public test::DownloadFolderTest {
 protected:
  RealtimeFetchTest() : DownloadFolderTest("kelto_rt_") {}
  void SetUp() override {
    DownloadFolderTest::SetUp();
    LastRealtimeOpenResult = 0;
    RaceCardOdds.clear();
    RaceCardPopularity.clear();
  }

  std::string SePath() const { return SeFilePath("2023", "0521", "05"); }
  std::string RaPath() const { return RaFilePath("2023", "0521", "05"); }
  // Returns the text it wrote, which the tests keep as the base for With when they build the
  // expected file.
  std::string WriteLines(const std::string& path, const std::vector<std::string>& lines) {
    const std::string all = Concat(lines);
    CreateDirectories(ParentFolder(path));
    test::WriteAll(path, all);
    return all;
  }
  void AddRealtime(const std::string& spec, const std::string& name, const std::string& records) {
    // Real-time files are found by data kind and file name alone; no manifest line is written, as
    // AddFile does for the stored kinds.
    test::WriteAll(src_ + "realtime/" + spec + "/" + name, records);
  }

  // The message callback captures the fixture, so the texts collect in messages_ in the order
  // shown. The result refers to link_ and must not outlive the test.
  RealtimeFetch Fetch() {
    return RealtimeFetch{*link_,
                         [this](const std::string& text, MessageIcon) { messages_.push_back(text); },
                         [] {}};
  }

  std::vector<std::string> messages_;
};

// ---- odds ------------------------------------------------------------------------------------------------------

// The card's runner: horse number, scratch code and stored odds and popularity.
std::string CardRunner(const std::string& umaban, const std::string& ijyo, const std::string& odds_ninki,
                       unsigned seed) {
  // Position 330 holds the scratch code, position 358 six bytes: four digits of odds in tenths,
  // then two of popularity. "012301" is 12.3 at popularity 01.
  std::string l = SeLine({"2", "11", umaban, "HORSE" + umaban}, seed);
  Put(l, 330, ijyo);
  Put(l, 358, odds_ninki);
  return l;
}

// Covers the patching of stored runners, the card's texts and the storing of O1 to O4 from one
// file. Only horses listed before the blank entry change; 05 and 06 keep what they had.
TEST_F(RealtimeFetchTest, WinOddsUpToTheFirstBlankHorsePatchTheRunnersAndAllFourKindsAreStored) {
  // Stored out of horse-number order: the card's order is by horse number.
  const std::string before = WriteLines(
      SePath(), {CardRunner("02", "3", "999999", 1), CardRunner("01", "0", "999999", 2), CardRunner("03", "0", "999999", 3),
                 CardRunner("04", "0", "999999", 4), CardRunner("05", "0", "----99", 5), CardRunner("06", "0", "000099", 6)});
  std::string o1 = Realtime("O1", RecordLength("O1"));
  // Eight bytes an entry: horse number, odds, popularity. The fifth has a blank horse number and
  // ends the list, so the 9999 for horse 06 behind it must not reach the store.
  const char* entries[] = {"01012301", "02045603", "03004502", "04150004", "  999905", "06999906"};
  for (int i = 0; i < 6; ++i) Put(o1, 44 + 8 * i, entries[i]);
  AddRealtime("0B30", "202305210511.txt",
              o1 + Realtime("O2", RecordLength("O2")) + Realtime("O3", RecordLength("O3")) +
                  Realtime("O4", RecordLength("O4")));

  RealtimeFetch fetch = Fetch();
  Grid grid(81, 7);
  FetchRealtimeOdds(fetch, &grid, "frmMain", "2023", "0521", "05", "11");

  std::string expected = before;
  expected = With(expected, 566, 1, 358, "012301");  // horse 01
  expected = With(expected, 566, 0, 358, "045603");  // horse 02
  expected = With(expected, 566, 2, 358, "004502");
  expected = With(expected, 566, 3, 358, "150004");
  EXPECT_EQ(ReadWhole(SePath()), expected);
  for (auto find : {FindO1Record, FindO2Record, FindO3Record, FindO4Record})
    EXPECT_FALSE(find("2023", "0521", "05", "11").empty());
  EXPECT_EQ(LastRealtimeOpenResult, 0);
  EXPECT_TRUE(messages_.empty());

  // Horse 02 has odds of 45.6 but scratch code 3, so the card shows the exclusion text. Horse 05
  // shows the cancellation text for its stored "----", and horse 06's untouched 0000 becomes
  // "0.0".
  const std::vector<std::string> odds = {"12.3", "除外"_sj, "4.5", "150.0", "取消"_sj, "0.0"};
  const std::vector<std::string> popularity = {"01", "03", "02", "04", "99", "99"};
  EXPECT_EQ(RaceCardOdds, odds);
  EXPECT_EQ(RaceCardPopularity, popularity);
  for (int i = 0; i < 6; ++i) {
    // Column 14 takes the odds and column 80 the popularity; runners start at row 1, leaving row 0
    // alone. The grid's 81 columns and 7 rows just hold these indexes.
    EXPECT_EQ(grid.Cell(14, i + 1), odds[static_cast<std::size_t>(i)]);
    EXPECT_EQ(grid.Cell(80, i + 1), popularity[static_cast<std::size_t>(i)]);
  }
}

TEST_F(RealtimeFetchTest, AnotherCallerGetsTheStoreUpdatedButNoCardChange) {
  WriteLines(SePath(), {CardRunner("01", "0", "999999", 1)});
  std::string o1 = Realtime("O1", RecordLength("O1"));
  Put(o1, 44, "01012301");
  AddRealtime("0B30", "202305210511.txt", o1);
  // A marker value: had the routine cleared or refilled the card's list for this caller, it would
  // be gone.
  RaceCardOdds = {"keep"};
  RealtimeFetch fetch = Fetch();
  Grid grid(81, 2);
  FetchRealtimeOdds(fetch, &grid, "frmRaceResult", "2023", "0521", "05", "11");
  EXPECT_EQ(RaceCardOdds, std::vector<std::string>{"keep"});
  EXPECT_EQ(grid.Cell(14, 1), "");
  EXPECT_FALSE(FindO1Record("2023", "0521", "05", "11").empty());
}

TEST_F(RealtimeFetchTest, TrifectaRecordIsReadWholeAndTheOtherKindsSkipTheirFile) {
  std::string o6 = Realtime("O6", RecordLength("O6"));
  Put(o6, static_cast<int>(o6.size()) - 12, "1234567890");  // the last bytes before CR LF reach the store
  AddRealtime("0B36", "202305210511.txt", o6);
  // The O4 comes first on purpose: a kind that this request does not want ends the reading of the
  // file, so the O5 behind it is lost too.
  AddRealtime("0B35", "202305210511.txt", Realtime("O4", RecordLength("O4")) + Realtime("O5", RecordLength("O5")));
  RealtimeFetch fetch = Fetch();
  FetchRealtimeOdds(fetch, nullptr, "", "2023", "0521", "05", "11");

  // The value is that of the 0B30 open. The later opens find their files, yet do not overwrite it.
  EXPECT_EQ(LastRealtimeOpenResult, JVLink::kNoData);  // no 0B30 file yet: quiet, and the others still come
  const std::string line = FindO6Record("2023", "0521", "05", "11");
  ASSERT_EQ(line.size(), 83281u);
  EXPECT_NE(line.find("1234567890"), std::string::npos);
  EXPECT_TRUE(FindO5Record("2023", "0521", "05", "11").empty());  // behind the O4 of the same file
  EXPECT_TRUE(FindO4Record("2023", "0521", "05", "11").empty());
  for (const auto& call : link_->CallsNamed("JVRead")) EXPECT_EQ(call.note.find("cut"), std::string::npos) << call.note;
  EXPECT_TRUE(messages_.empty());
}

TEST_F(RealtimeFetchTest, FailedWinOddsOpenIsShownAndTheOtherOddsAreStillFetched) {
  AddRealtime("0B35", "202305210511.txt", Realtime("O5", RecordLength("O5")));
  link_->InjectFault(LocalJVLink::Call::kOpenRealtime, "0B30", JVLink::kInternalError, 1);
  RealtimeFetch fetch = Fetch();
  FetchRealtimeOdds(fetch, nullptr, "", "2023", "0521", "05", "11");
  // The failed win odds open stays on record although the 0B35 open after it succeeds.
  EXPECT_EQ(LastRealtimeOpenResult, JVLink::kInternalError);
  EXPECT_EQ(messages_, std::vector<std::string>{"JVOpenエラー："_sj + "-401"});
  EXPECT_FALSE(FindO5Record("2023", "0521", "05", "11").empty());
  EXPECT_EQ(link_->CallsNamed("JVClose").size(), 3u);  // every open closed once, the failed one too
}

TEST_F(RealtimeFetchTest, PersistentReadErrorEndsTheOddsReadSilentlyAndTheNextRequestStillRuns) {
  std::string o1 = Realtime("O1", RecordLength("O1"));
  AddRealtime("0B30", "202305210511.txt", o1);
  AddRealtime("0B35", "202305210511.txt", Realtime("O5", RecordLength("O5")));
  // Both files carry this name, so the fault hits the reads of 0B30 and 0B35 alike. Three opens
  // below show that a failed read ends its own request and not the whole fetch.
  link_->InjectFault(LocalJVLink::Call::kJVRead, "202305210511.txt", -999);
  RealtimeFetch fetch = Fetch();
  FetchRealtimeOdds(fetch, nullptr, "", "2023", "0521", "05", "11");
  EXPECT_TRUE(messages_.empty());
  EXPECT_EQ(link_->CallsNamed("OpenRealtime").size(), 3u);
  EXPECT_TRUE(FindO1Record("2023", "0521", "05", "11").empty());
}

// ---- weights ---------------------------------------------------------------------------------------------------

TEST_F(RealtimeFetchTest, WeightsStopAtTheFirstBlankHorseName) {
  const std::string before = WriteLines(SePath(), {SeLine({"2", "11", "01", "AAA"}, 1), SeLine({"2", "11", "02", "BBB"}, 2),
                                                   SeLine({"2", "11", "03", "CCC"}, 3)});
  std::string wh = Realtime("WH", RecordLength("WH"));
  const auto entry = [&](int i, const std::string& umaban, const std::string& name, const std::string& weight) {
    // Entries are 45 bytes apart from position 36: horse number 2 bytes, name 36, weight with its
    // signed change 7. Entry 1 starts at 81, with its weight at 119.
    const int at = 36 + 45 * i;
    Put(wh, at, umaban);
    Put(wh, at + 2, name);
    Put(wh, at + 38, weight);
  };
  entry(0, "01", "AAA", "480+006");
  entry(1, "02", "BBB", "512-010");
  entry(2, "03", "", "444+002");  // no name: the entries end here
  entry(3, "03", "CCC", "444+002");
  AddRealtime("0B11", "20230521.txt", wh);
  RealtimeFetch fetch = Fetch();
  FetchRealtimeWeights(fetch, "2023", "0521");
  // The seven weight bytes land at position 323. Horse 03 has a valid fourth entry, but it stands
  // behind the nameless one, so its line stays as stored.
  std::string expected = With(before, 566, 0, 323, "480+006");
  expected = With(expected, 566, 1, 323, "512-010");
  EXPECT_EQ(ReadWhole(SePath()), expected);
  EXPECT_TRUE(messages_.empty());
}

TEST_F(RealtimeFetchTest, ReadErrorsOfTheWeightsAreShownAndEndTheRead) {
  struct Case {
    int code;
    std::string message;
  } cases[] = {
      {JVLink::kFileSizeError, "20230521.txt"_sj + "のサイズに異常があります。"_sj},
      {JVLink::kFileDataError, "20230521.txt"_sj + "のデータに異常があります。"_sj},
      {JVLink::kDownloadFailed, "データのダウンロードに失敗しました。"_sj},
      {-999, "JVReadエラー："_sj + "-999"},
  };
  AddRealtime("0B11", "20230521.txt", Realtime("WH", RecordLength("WH")));
  for (const Case& c : cases) {
    SCOPED_TRACE(c.code);
    messages_.clear();
    // Drops the previous case's fault, which would otherwise still apply to the same file name.
    link_->ClearFaults();
    link_->InjectFault(LocalJVLink::Call::kJVRead, "20230521.txt", c.code);
    RealtimeFetch fetch = Fetch();
    FetchRealtimeWeights(fetch, "2023", "0521");
    // Exactly one message a case: a read that went on after the error would show the text again.
    EXPECT_EQ(messages_, std::vector<std::string>{c.message});
  }
}

TEST_F(RealtimeFetchTest, MaintenanceIsQuietOnlyForTheResultRequest) {
  // The empty name makes the fault apply to whichever data kind is opened, so one injection serves
  // all three fetches.
  link_->InjectFault(LocalJVLink::Call::kOpenRealtime, "", JVLink::kMaintenance);
  RealtimeFetch fetch = Fetch();
  FetchRealtimeResults(fetch, "2023", "0521", "05", "11");
  FetchRealtimeCancellation(fetch, "2023", "0521", "05", "11");
  // Results and cancellation both stay quiet, but the open result is still recorded; the weights
  // then show the same code.
  EXPECT_TRUE(messages_.empty());
  EXPECT_EQ(LastRealtimeOpenResult, JVLink::kMaintenance);
  FetchRealtimeWeights(fetch, "2023", "0521");
  EXPECT_EQ(messages_, std::vector<std::string>{"JVOpenエラー："_sj + "-504"});
}

// ---- results and cancellation ---------------------------------------------------------------------------------

class RealtimeResultTest : public RealtimeFetchTest {
 protected:
  void SetUp() override {
    // Must come first: it sets src_, below which the file is written.
    RealtimeFetchTest::SetUp();
    std::string file;
    // Race 11: a result in the making (RA 3, SE 5), a final runner (7, not this routine's), the payouts.
    file += Realtime("RA", RecordLength("RA"), "11", "3");
    file += Runner("11", "5", "01");
    file += Runner("11", "7", "02");
    file += Realtime("HR", RecordLength("HR"), "11", "2");
    // Race 12 of the same day, and race 10 called off.
    file += Realtime("RA", RecordLength("RA"), "12", "5");
    file += Runner("12", "5", "01");
    file += Realtime("RA", RecordLength("RA"), "10", "9");
    file += Runner("10", "9", "01");
    file += Realtime("HR", RecordLength("HR"), "10", "9");
    file += Realtime("JG", 80, "11", "1");
    // Results and cancellation read this same day file; which records they store depends on the
    // requested race and on DataKubun.
    AddRealtime("0B12", "20230521.txt", file);
  }
  static std::string Runner(std::string_view race, std::string_view kubun, std::string_view umaban) {
    std::string se = Realtime("SE", RecordLength("SE"), race, kubun);
    Put(se, 29, umaban);
    Put(se, 31, "2021100001");
    return se;
  }
  // Stored lines lack the two-byte kind, so the DataKubun at record position 3 is the line's first
  // byte.
  static std::string Kubun(const std::string& line) { return line.empty() ? "" : line.substr(0, 1); }
  std::vector<std::string> RunnerKubuns() {
    std::vector<std::string> out;
    const std::string all = ReadWhole(SePath());
    // By the same shift of two, the race number at record position 26 is at offset 23 and the
    // horse number at 29 is at offset 26. Race 11, horse 01, DataKubun 5 reads "1101:5".
    for (std::size_t at = 0; at + 566 <= all.size(); at += 566)
      out.push_back(all.substr(at + 23, 2) + all.substr(at + 26, 2) + ":" + all.substr(at, 1));
    return out;
  }
};

TEST_F(RealtimeResultTest, ResultsStoreOnlyTheRequestedRace) {
  RealtimeFetch fetch = Fetch();
  FetchRealtimeResults(fetch, "2023", "0521", "05", "11");
  EXPECT_EQ(Kubun(FindRARecord("2023", "0521", "05", "11")), "3");
  // Horse 02 of the same race is missing because its DataKubun is 7.
  EXPECT_EQ(RunnerKubuns(), std::vector<std::string>{"1101:5"});
  EXPECT_EQ(Kubun(FindHRRecord("2023", "0521", "05", "11")), "2");
  EXPECT_EQ(FindRARecord("2023", "0521", "05", "12"), "");
  EXPECT_EQ(FindRARecord("2023", "0521", "05", "10"), "");
  EXPECT_TRUE(messages_.empty());
}

TEST_F(RealtimeResultTest, CancellationStoresOnlyTheCalledOffRecords) {
  RealtimeFetch fetch = Fetch();
  FetchRealtimeCancellation(fetch, "2023", "0521", "05", "11");
  // Race 11 has no record with DataKubun 9, and race 10's are not asked for, so not even the files
  // are created.
  EXPECT_FALSE(FileExists(RaPath()));
  EXPECT_FALSE(FileExists(SePath()));
  FetchRealtimeCancellation(fetch, "2023", "0521", "05", "10");
  EXPECT_EQ(Kubun(FindRARecord("2023", "0521", "05", "10")), "9");
  EXPECT_EQ(RunnerKubuns(), std::vector<std::string>{"1001:9"});
  EXPECT_EQ(Kubun(FindHRRecord("2023", "0521", "05", "10")), "9");
  EXPECT_EQ(FindRARecord("2023", "0521", "05", "11"), "");
}

// ---- changes ---------------------------------------------------------------------------------------------------

TEST_F(RealtimeFetchTest, ChangesPatchEveryKindIntoTheStoredLines) {
  const std::string ra_before = WriteLines(RaPath(), {RaLine({"2", "11", "11", "1500"}, 1), RaLine({"2", "12", "24", "1540"}, 2)});
  const std::string se_before =
      WriteLines(SePath(), {SeLine({"2", "11", "01", "AAA"}, 3), SeLine({"2", "11", "02", "BBB"}, 4),
                            SeLine({"2", "12", "01", "CCC"}, 5)});
  std::string changes;
  std::string we = Realtime("WE", RecordLength("WE"));
  // Overwrites the race number that Realtime put at 26. The weather thus belongs to no single race
  // and reaches both stored ones.
  Put(we, 26, "05211010");  // announced 10:10
  Put(we, 34, "1320111");   // weather 3, turf going 2, dirt not announced
  changes += we;
  std::string av = Realtime("AV", RecordLength("AV"), "11", "2");
  Put(av, 36, "02");
  Put(av, 38, "BBB");
  changes += av;
  std::string jc = Realtime("JC", RecordLength("JC"), "11");
  Put(jc, 36, "01");
  Put(jc, 38, "AAA");
  Put(jc, 74, "57001234");
  Put(jc, 82, "新人騎手名前"_sj);
  Put(jc, 116, "1");
  Put(jc, 117, "55000999");
  Put(jc, 125, "前任者"_sj);
  Put(jc, 159, "0");
  changes += jc;
  std::string tc = Realtime("TC", RecordLength("TC"), "12");
  Put(tc, 36, "15551540");
  changes += tc;
  std::string cc = Realtime("CC", RecordLength("CC"), "11");
  // Distance and track after the change (1800, 24), then before it (1600, 11). The race line
  // stores them regrouped, both distances first, and the runner lines take only the new track and
  // distance.
  Put(cc, 36, "180024160011");
  changes += cc;
  AddRealtime("0B14", "20230521.txt", changes);

  RealtimeFetch fetch = Fetch();
  FetchRealtimeChanges(fetch, "2023", "0521");
  EXPECT_TRUE(messages_.empty());

  std::string ra = With(ra_before, 1270, 0, 886, "321");  // turf race 11 takes the weather and the turf going
  ra = With(ra, 1270, 1, 886, "3");                        // dirt race 12: the weather only
  ra = With(ra, 1270, 1, 872, "15551540");                 // start time after, then before
  ra = With(ra, 1270, 0, 696, "1800160024");               // distance after, before, track after
  ra = With(ra, 1270, 0, 706, "11");                       // track before
  EXPECT_EQ(ReadWhole(RaPath()), ra);

  std::string se = With(se_before, 566, 1, 330, "2");  // race 11 horse 02 excluded
  se = With(se, 566, 0, 287, "570550");                // weight carried after, before
  // Both jockey codes (01234, 00999), both names in eight bytes each, then the two one-digit
  // codes. The six-character new name is cut to four characters, the three-character old one is
  // padded with two spaces.
  se = With(se, 566, 0, 295, "0123400999" + "新人騎手"_sj + "前任者  "_sj + "10");
  se = With(se, 566, 0, 536, "241800");  // course change into every runner of race 11
  se = With(se, 566, 1, 536, "241800");
  EXPECT_EQ(ReadWhole(SePath()), se);
}

// ---- WIN5 ------------------------------------------------------------------------------------------------------

TEST_F(RealtimeFetchTest, Win5StoresTheDaysRecordAndIsSilentAboutReadErrors) {
  // A WF record has no race key, so it is built from blanks with its own dates: made on the 19th
  // at position 4, held on the 21st at 12.
  std::string wf = BlankRecord("WF", static_cast<std::size_t>(RecordLength("WF")));
  Put(wf, 3, "1");
  Put(wf, 4, "20230519");
  Put(wf, 12, "20230521");
  AddRealtime("0B51", "20230521.txt", wf);
  RealtimeFetch fetch = Fetch();
  FetchRealtimeWin5(fetch, "2023", "0521");
  EXPECT_FALSE(FindWFRecord("2023", "0521").empty());
  // Injected only after the first fetch has stored its record, so the second one meets the read
  // error, which must show no message, unlike the weights.
  link_->InjectFault(LocalJVLink::Call::kJVRead, "20230521.txt", -999);
  FetchRealtimeWin5(fetch, "2023", "0521");
  EXPECT_TRUE(messages_.empty());
}

}  // namespace
}  // namespace kelto
