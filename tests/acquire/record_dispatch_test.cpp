/*
 * Checks how DispatchRecord treats one raw downloaded record, given its kind, the download mode
 * and the start-date filter. Each test builds a fixed-length byte string with fields at set
 * positions, sends it through the fixture's Dispatch, and judges the result by the returned
 * outcome, the files found in the store folder and the number of SkipFile calls. Three outcomes
 * look alike on disk but differ in meaning: a record held back by date, a record whose key is
 * unusable, and a file whose remaining records are not wanted. Only the last of these may move the
 * skip counter.
 */
#include "acquire/record_dispatch.h"

#include <gtest/gtest.h>

#include <filesystem>
#include <string>
#include <utility>
#include <vector>

#include "platform/fs/files.h"
#include "platform/text/sj.h"
#include "store/folders.h"
#include "store/person_masters.h"
#include "store/store_frame.h"
#include "store/store_paths.h"
#include "tests/store/store_test_support.h"

namespace kelto {
namespace {

using namespace kelto::literals;
namespace fs = std::filesystem;

// A data control that only counts SkipFile calls; the dispatch calls nothing else.
class SkipCounter : public JVLink {
 public:
  // Tests compare this count to tell a dropped record, which leaves it unchanged, from an
  // abandoned file, which raises it by one.
  int skips = 0;
  int Initialize(const std::string&) override { return 0; }
  int ShowSettingsDialog() override { return 0; }
  int JVOpen(const std::string&, const std::string&, int, int&, int&, std::string&) override { return 0; }
  int JVStatus() override { return 0; }
  int JVRead(std::string&, int, std::string&) override { return 0; }
  void SkipFile() override { ++skips; }
  int DeleteDownloadedFile(const std::string&) override { return 0; }
  int JVClose() override { return 0; }
  int OpenRealtime(const std::string&, const std::string&) override { return 0; }
  int HasRaceVideo(const std::string&) override { return 0; }
  int PlayRaceVideo(const std::string&) override { return 0; }
  int HasVideoOfKind(const std::string&, const std::string&) override { return 0; }
  int PlayVideoOfKind(const std::string&, const std::string&) override { return 0; }
  int OpenVideoList(const std::string&, const std::string&) override { return 0; }
  int ReadVideoList(std::string&, int) override { return 0; }
  int MakeSilksImageFile(const std::string&, const std::string&) override { return 0; }
  int GetCourseImageFile(const std::string&, std::string&, std::string&) override { return 0; }
  std::string LinkVersion() const override { return "0490"; }
  std::string CurrentFileTimestamp() const override { return ""; }
};

// A record of `length` bytes (CR LF included): spaces, the given texts at their 1-based record positions.
std::string Record(std::string_view kind, int length, const std::vector<std::pair<int, std::string>>& fields) {
  // The last two bytes are kept for the CR LF added on return, so a length of 60 gives 58 bytes of
  // body. Stored file sizes further down are reckoned from this body length.
  std::string r(static_cast<std::size_t>(length - 2), ' ');
  r.replace(0, 2, kind);
  // Positions count bytes from 1, hence pos - 1. Replacing exactly text.size() bytes keeps the
  // later fields in place; a text running past the end of the body would lengthen the record.
  // Where entries overlap, the later one wins.
  for (const auto& [pos, text] : fields) r.replace(static_cast<std::size_t>(pos - 1), text.size(), text);
  return r + "\r\n";
}

// The race header every race-keyed kind shares: DataKubun 3, MakeDate 4, Year 12, MonthDay 16, JyoCD 20,
// Kaiji 22, Nichiji 24, RaceNum 26.
std::vector<std::pair<int, std::string>> RaceHeader(std::string_view data_kubun, std::string_view date,
                                                    std::string_view jyo = "06", std::string_view race = "11") {
  // The date is cut in two: "20240106" puts "2024" at 12 and "0106" at 16. MakeDate stays at
  // 20240101 whatever the race date is, so a test can tell which of the two dates the filter looks
  // at.
  return {{3, std::string(data_kubun)}, {4, "20240101"},          {12, std::string(date.substr(0, 4))},
          {16, std::string(date.substr(4, 4))}, {20, std::string(jyo)}, {22, "01"},
          {24, "02"},                           {26, std::string(race)}};
}

// Relies on the RaceHeader defaults, course 06 and race 11. The paths in kDatedKinds name course
// 06, so changing that default would break them.
std::string RaceRecord(std::string_view kind, int length, std::string_view data_kubun, std::string_view date) {
  return Record(kind, length, RaceHeader(data_kubun, date));
}

// GoogleTest builds a new fixture object for each test, so jvlink_.skips starts at 0 every time
// and one test's skips cannot leak into the next.
class RecordDispatchTest : public test::StoreFolderTest {
 protected:
  RecordDispatchTest() : StoreFolderTest("kelto_dispatch_", /*data_tree=*/true) {}
  // Leaving finalized out passes a null pointer, which the dispatch has to accept; only the test
  // of final races hands in a string to collect keys.
  DispatchOutcome Dispatch(const std::string& record, DownloadMode mode, int filter,
                           std::string* finalized = nullptr) {
    return DispatchRecord(jvlink_, record, RecordDispatchOptions{mode, filter, finalized});
  }
  SkipCounter jvlink_;
};

// The path is a function, not a finished string, because the table below is built before any
// fixture has run. Calling it inside the test gives the path for the store folder in force at that
// moment.
struct DatedCase {
  const char* kind;
  int length;
  // The file the record goes to, for a record of 2024-01-06 at course 06.
  std::string (*path)();
};

// The kinds differ in how finely their files are split: WF needs only the year, HR, TK, O1 and O4
// the year and day, and RA, SE, O6 and CK the course as well.
const DatedCase kDatedKinds[] = {
    {"RA", 1272, [] { return RaFilePath("2024", "0106", "06"); }},
    {"SE", 555, [] { return SeFilePath("2024", "0106", "06"); }},
    {"HR", 719, [] { return HrFilePath("2024", "0106"); }},
    {"TK", 21657, [] { return TkFilePath("2024", "0106"); }},
    {"O1", 962, [] { return O1FilePath("2024", "0106"); }},
    {"O4", 4031, [] { return O4FilePath("2024", "0106"); }},
    {"O6", 83285, [] { return O6FilePath("2024", "0106", "06"); }},
    {"WF", 7215, [] { return WfFilePath("2024"); }},
    {"CK", 6870, [] { return CkFilePath("2024", "0106", "06"); }},
};

TEST_F(RecordDispatchTest, RaceKindsAreStoredFromTheStartDateOn) {
  for (const DatedCase& c : kDatedKinds) {
    SCOPED_TRACE(c.kind);
    // One day before the filter: read, copied, not stored.
    DispatchOutcome before = Dispatch(RaceRecord(c.kind, c.length, "7", "20240105"), DownloadMode::kSetup, 20240106);
    // The outcome still carries the kind, so a caller can tell what was read even when nothing was
    // written.
    EXPECT_EQ(before.result, DispatchResult::kNotStored);
    EXPECT_EQ(before.kind, c.kind);
    // This has to be checked before the second dispatch, which creates a file at the same path.
    EXPECT_FALSE(FileExists(c.path()));
    // On the filter day: stored.
    DispatchOutcome on = Dispatch(RaceRecord(c.kind, c.length, "7", "20240106"), DownloadMode::kSetup, 20240106);
    // MakeDate is 20240101, earlier than the filter, yet the record is stored. So the race date is
    // what counts, and the filter day itself is included.
    EXPECT_EQ(on.result, DispatchResult::kStored);
    EXPECT_TRUE(FileExists(c.path()));
  }
  // A record that is too early is dropped alone. Skipping its file would also lose any later
  // records in it that do pass the filter.
  EXPECT_EQ(jvlink_.skips, 0);
}

TEST_F(RecordDispatchTest, RecordsSkippedForABadKeyAreNotCountedAsStored) {
  // A jockey code with a separator, an odds record whose course holds dots: their writers store nothing.
  const std::string ks = Record("KS", 4173, {{3, "1"}, {4, "20240101"}, {12, "0/../"}});
  // O6 suits this case because the course is part of its file path, so a course of ".." would end
  // up in a file name.
  const std::string o6 = Record("O6", 83285, RaceHeader("7", "20240106", ".."));
  for (DownloadMode mode : {DownloadMode::kSetup, DownloadMode::kUsual}) {
    EXPECT_EQ(Dispatch(ks, mode, 0).result, DispatchResult::kKeySkipped);
    EXPECT_EQ(Dispatch(o6, mode, 0).result, DispatchResult::kKeySkipped);
  }
  // Two bad records in each of two modes make 4. The counter is global, so the expected value also
  // depends on it being 0 when the test starts.
  EXPECT_EQ(SkippedKeyRecords, 4);
  // A good record after them is stored again.
  EXPECT_EQ(Dispatch(RaceRecord("O6", 83285, "7", "20240106"), DownloadMode::kSetup, 0).result,
            DispatchResult::kStored);
}

TEST_F(RecordDispatchTest, MastersAreStoredWhateverTheFilter) {
  // UM: KettoNum 12-21; KS: KisyuCode 12-16 (given to the writer trimmed); HN: HansyokuNum 12-21.
  const std::string um = Record("UM", 1609, {{3, "1"}, {4, "20240101"}, {12, "2021104321"}});
  const std::string ks = Record("KS", 4173, {{3, "1"}, {4, "20240101"}, {12, "01234"}});
  const std::string hn = Record("HN", 251, {{3, "1"}, {4, "20240101"}, {12, "1100000123"}});
  for (DownloadMode mode : {DownloadMode::kSetup, DownloadMode::kUsual}) {
    // 99999999 is later than any real date written as eight digits, so a record subject to the
    // filter could not be stored here.
    EXPECT_EQ(Dispatch(um, mode, 99999999).result, DispatchResult::kStored);
    EXPECT_EQ(Dispatch(ks, mode, 99999999).result, DispatchResult::kStored);
    EXPECT_EQ(Dispatch(hn, mode, 99999999).result, DispatchResult::kStored);
  }
  EXPECT_TRUE(FileExists(UmFilePath("2021104321", "datn")));
  // 1607 is the record length 1609 less CR LF. Had the second mode's store appended instead, the
  // size would be at least twice that.
  EXPECT_EQ(FileSize(UmFilePath("2021104321", "datn")), 1607);  // the second store replaced the line
  EXPECT_NE(FindKSRecord("01234"), "");
  EXPECT_TRUE(FileExists(HnFilePath("1100000123")));
}

TEST_F(RecordDispatchTest, CourseRecordsAreStoredAfter1966WhateverTheFilter) {
  // RC: RecInfoKubun 12, Year 13-16, MonthDay 17-20, JyoCD 21-22, RaceNum 27-28.
  const auto rc = [](std::string_view date, std::string_view race) {
    // The eight-digit date at 13 fills both Year and MonthDay. The course is fixed at 05, so both
    // records below aim at the same file.
    return Record("RC", 501, {{3, "1"}, {4, "20240101"}, {12, "1"}, {13, std::string(date)}, {21, "05"},
                              {23, "01"}, {25, "01"}, {27, std::string(race)}});
  };
  DispatchOutcome old = Dispatch(rc("19660100", "01"), DownloadMode::kSetup, 20240101);
  // 19660100 is the highest number below 19660101, so this pair of records pins the bound exactly.
  // The filter of 20240101 would hold back both if it applied.
  EXPECT_EQ(old.result, DispatchResult::kNotStored);
  EXPECT_FALSE(FileExists(RcFilePath("05")));
  DispatchOutcome first = Dispatch(rc("19660101", "02"), DownloadMode::kSetup, 20240101);
  EXPECT_EQ(first.result, DispatchResult::kStored);
  EXPECT_EQ(first.shown, "19660101 05 02");
  // 499 is one record of 501 bytes less CR LF, which confirms that the 1966-01-00 record left
  // nothing behind.
  EXPECT_EQ(FileSize(RcFilePath("05")), 499);
}

TEST_F(RecordDispatchTest, HillTrainingIsAppendedInUsualModeOnly) {
  // HC: TresenKubun 12, ChokyoDate 13-20, ChokyoTime 21-24, KettoNum 25-34.
  const auto hc = [](std::string_view date) {
    return Record("HC", 60, {{3, "1"}, {4, "20240101"}, {12, "0"}, {13, std::string(date)}, {21, "0715"},
                             {25, "2021104321"}, {35, "0525"}});
  };
  const std::string path = HcFilePath("2024", "0110");

  DispatchOutcome setup = Dispatch(hc("20240110"), DownloadMode::kSetup, 20240101);
  // In setup mode the date passes the filter, yet the whole file is given up: the mode is decisive
  // here, not the date.
  EXPECT_EQ(setup.result, DispatchResult::kFileSkipped);
  EXPECT_EQ(jvlink_.skips, 1);
  EXPECT_FALSE(FileExists(path));

  DispatchOutcome usual = Dispatch(hc("20240110"), DownloadMode::kUsual, 20240110);
  EXPECT_EQ(usual.result, DispatchResult::kStored);
  EXPECT_EQ(usual.shown, "2024.01.10 07:15 2021104321");
  Dispatch(hc("20240110"), DownloadMode::kUsual, 20240110);
  // Each line is the 60-byte record less CR LF. The same record sent twice gives 116 bytes, unlike
  // the masters, where a repeat replaces the line.
  EXPECT_EQ(FileSize(path), 2 * 58);  // appended, no key

  // In usual mode an early date drops just this record, so the skip count stays at the 1 left by
  // the setup call.
  EXPECT_EQ(Dispatch(hc("20240109"), DownloadMode::kUsual, 20240110).result, DispatchResult::kNotStored);
  EXPECT_EQ(jvlink_.skips, 1);
}

TEST_F(RecordDispatchTest, FinalRacesAreCollectedInUsualModeWhateverTheFilter) {
  // The same string goes to all the calls below, so it shows that keys are added to it in order
  // and never cleared in between.
  std::string keys;
  // Final, but before the filter: collected, not stored.
  EXPECT_EQ(Dispatch(Record("RA", 1272, RaceHeader("7", "20240105", "05", "03")), DownloadMode::kUsual, 20240106, &keys)
                .result,
            DispatchResult::kNotStored);
  // Final and stored.
  Dispatch(Record("RA", 1272, RaceHeader("7", "20240106", "06", "11")), DownloadMode::kUsual, 20240106, &keys);
  // Entries and a final SE record add nothing.
  Dispatch(Record("RA", 1272, RaceHeader("2", "20240107", "06", "01")), DownloadMode::kUsual, 20240106, &keys);
  // This SE record has the same race and the same final mark as the RA record stored above; only
  // its kind keeps it from adding the key a second time.
  Dispatch(Record("SE", 555, RaceHeader("7", "20240106", "06", "11")), DownloadMode::kUsual, 20240106, &keys);
  // Each key is 12 characters without a separator: date, course, race. The first is 20240105 05 03
  // and the second 20240106 06 11; Kaiji and Nichiji are left out.
  EXPECT_EQ(keys, "202401050503202401060611");

  // The setup collects nothing.
  std::string setup_keys;
  Dispatch(Record("RA", 1272, RaceHeader("7", "20240106", "06", "12")), DownloadMode::kSetup, 20240106, &setup_keys);
  EXPECT_EQ(setup_keys, "");
}

TEST_F(RecordDispatchTest, OtherKindsSkipTheRestOfTheirFile) {
  // The last two texts are shorter than a two-letter kind, so the dispatch must cope with a record
  // that holds little or nothing before its CR LF.
  for (const char* record : {"H1120240106", "JG1", "X", ""}) {
    SCOPED_TRACE(record);
    // The control is shared by all rounds, so the count is taken afresh and each round must add
    // exactly one.
    const int skips = jvlink_.skips;
    DispatchOutcome o = Dispatch(std::string(record) + "\r\n", DownloadMode::kUsual, 0);
    EXPECT_EQ(o.result, DispatchResult::kFileSkipped);
    EXPECT_EQ(o.shown, "");
    EXPECT_EQ(jvlink_.skips, skips + 1);
  }
  // Real-time kinds are not stored by a download either.
  EXPECT_EQ(Dispatch(RaceRecord("WH", 847, "1", "20240106"), DownloadMode::kUsual, 0).result,
            DispatchResult::kFileSkipped);
}

TEST_F(RecordDispatchTest, ShownTextsJoinTrimmedParts) {
  // SE: Umaban 29-30, Bamei 41-76 padded with a full-width space.
  std::vector<std::pair<int, std::string>> se = RaceHeader("7", "20240106");
  se.push_back({29, "03"});
  // Record fills the rest of the 36-byte field with ordinary spaces, so both kinds of padding must
  // be trimmed for the name to come out bare.
  se.push_back({41, "ホシノカゼ　"_sj});
  EXPECT_EQ(Dispatch(Record("SE", 555, se), DownloadMode::kSetup, 0).shown, "20240106 06 11 03 "_sj + "ホシノカゼ"_sj);
  // SK: KettoNum 12-21, the sire's number 67-76 and the dam's 77-86 joined by "x".
  const std::string sk =
      Record("SK", 208, {{3, "1"}, {4, "20240101"}, {12, "2021104321"}, {67, "1100000001"}, {77, "1200000002"}});
  EXPECT_EQ(Dispatch(sk, DownloadMode::kSetup, 0).shown, "2021104321 1100000001x1200000002");
  // CK: the race and KettoNum 28-37.
  std::vector<std::pair<int, std::string>> ck = RaceHeader("7", "20240106", "05", "02");
  // KettoNum starts at 28, right behind the two-digit RaceNum at 26-27, so no blank parts the two
  // in the record; the space in the shown text is put in by the dispatch.
  ck.push_back({28, "2021104321"});
  EXPECT_EQ(Dispatch(Record("CK", 6870, ck), DownloadMode::kSetup, 0).shown, "20240106 05 02 2021104321");
  // WF: the date only.
  EXPECT_EQ(Dispatch(RaceRecord("WF", 7215, "1", "20240107"), DownloadMode::kSetup, 0).shown, "20240107");
}

}  // namespace
}  // namespace kelto
